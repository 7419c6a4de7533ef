#include "posixserialline.h"

#include "clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace modb_lib {

namespace {

void setError(int *errorCode, int code)
{
    if (errorCode)
        *errorCode = code;
}

struct Speed
{
    int baud;
    speed_t constant;
};

const Speed kSpeeds[] = {
    { 50, B50 },
    { 75, B75 },
    { 110, B110 },
    { 134, B134 },
    { 150, B150 },
    { 200, B200 },
    { 300, B300 },
    { 600, B600 },
    { 1200, B1200 },
    { 1800, B1800 },
    { 2400, B2400 },
    { 4800, B4800 },
    { 9600, B9600 },
    { 19200, B19200 },
    { 38400, B38400 },
    { 57600, B57600 },
    { 115200, B115200 },
#ifdef B230400
    { 230400, B230400 },
#endif
#ifdef B460800
    { 460800, B460800 },
#endif
#ifdef B500000
    { 500000, B500000 },
#endif
#ifdef B576000
    { 576000, B576000 },
#endif
#ifdef B921600
    { 921600, B921600 },
#endif
#ifdef B1000000
    { 1000000, B1000000 },
#endif
#ifdef B1152000
    { 1152000, B1152000 },
#endif
#ifdef B1500000
    { 1500000, B1500000 },
#endif
#ifdef B2000000
    { 2000000, B2000000 },
#endif
#ifdef B2500000
    { 2500000, B2500000 },
#endif
#ifdef B3000000
    { 3000000, B3000000 },
#endif
#ifdef B3500000
    { 3500000, B3500000 },
#endif
#ifdef B4000000
    { 4000000, B4000000 },
#endif
};

// The nearest standard speed. A rate termios lacks (56000) lands on the
// neighbour when it is within what a UART tolerates (3 %); anything further
// off would only produce garbage on the wire.
bool termiosSpeed(int baudRate, speed_t *constant)
{
    if (baudRate <= 0)
        return false;
    const Speed *best = nullptr;
    qint64 bestDistance = 0;
    for (const Speed &speed : kSpeeds) {
        const qint64 distance = qAbs(qint64(speed.baud) - baudRate);
        if (!best || distance < bestDistance) {
            best = &speed;
            bestDistance = distance;
        }
    }
    if (bestDistance * 100 > qint64(baudRate) * 3)
        return false;
    *constant = best->constant;
    return true;
}

// strerror_r comes in two flavours depending on the C library's feature macros.
[[maybe_unused]] const char *errorMessage(int result, const char *buffer)
{
    return result == 0 ? buffer : nullptr;
}

[[maybe_unused]] const char *errorMessage(const char *result, const char *)
{
    return result;
}

// Compares runs of digits by value so that ttyS2 sorts before ttyS10.
bool naturalLess(const QString &a, const QString &b)
{
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int endA = i;
            int endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            int startA = i;
            int startB = j;
            while (startA < endA - 1 && a.at(startA) == QLatin1Char('0'))
                ++startA;
            while (startB < endB - 1 && b.at(startB) == QLatin1Char('0'))
                ++startB;
            const int lengthA = endA - startA;
            const int lengthB = endB - startB;
            if (lengthA != lengthB)
                return lengthA < lengthB;
            const int order = QStringRef(&a, startA, lengthA).compare(QStringRef(&b, startB, lengthB));
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
        } else {
            if (a.at(i) != b.at(j))
                return a.at(i) < b.at(j);
            ++i;
            ++j;
        }
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b;
}

} // namespace

PosixSerialLine::~PosixSerialLine()
{
    close(nullptr);
}

SerialLine::OpenResult PosixSerialLine::open(
    const QString &portName, int baudRate, int parity, int *errorCode, QString *step)
{
    close(nullptr);

    // No port chosen would name the /dev directory itself: say there is no
    // such device rather than that it is a directory.
    if (portName.trimmed().isEmpty())
        return failOpen(Failed, ENODEV, "open", errorCode, step);
    const QByteArray path = QFile::encodeName(devicePath(portName));
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Another holder's TIOCEXCL refuses a non-root opener right here.
        const int code = errno == EISDIR ? ENODEV : errno;
        return failOpen(code == EBUSY ? Busy : Failed, code, "open", errorCode, step);
    }
    m_fd = fd;

    termios settings;
    if (::tcgetattr(m_fd, &settings) != 0)
        return failOpen(Failed, errno, "tcgetattr", errorCode, step);

    // flock binds root as well, unlike TIOCEXCL, so it is what detects a second user.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK)
            return failOpen(Busy, EBUSY, "flock", errorCode, step);
        return failOpen(Failed, code, "flock", errorCode, step);
    }

    ::cfmakeraw(&settings);
    settings.c_iflag &= ~(IXOFF | IXANY | INPCK | IGNPAR | PARMRK | ISTRIP);
    settings.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    switch (parity) {
    case 0:
        break;
    case 1:
        settings.c_cflag |= PARENB | PARODD;
        settings.c_iflag |= INPCK;
        break;
    case 2:
        settings.c_cflag |= PARENB;
        settings.c_iflag |= INPCK;
        break;
    default:
        return failOpen(Failed, EINVAL, "tcsetattr", errorCode, step);
    }
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;

    speed_t speed;
    if (!termiosSpeed(baudRate, &speed))
        return failOpen(Failed, EINVAL, "cfsetspeed", errorCode, step);
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0)
        return failOpen(Failed, errno, "cfsetspeed", errorCode, step);

    // RTS is not raised around sending: POSIX has no general way to do that,
    // and RS-485 adapters switch direction on their own.
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0)
        return failOpen(Failed, errno, "tcsetattr", errorCode, step);
    if (::tcflush(m_fd, TCIOFLUSH) != 0)
        return failOpen(Failed, errno, "tcflush", errorCode, step);
    // Keeps out programs that open the device without locking it; best effort.
    // Set last: a pseudo-terminal slave would keep it after a failed open.
    ::ioctl(m_fd, TIOCEXCL);
    // Start, 8 data, parity and stop bits, rounded up to whole milliseconds.
    m_byteTimeMs = std::max(2, (11000 + baudRate - 1) / baudRate);
    return Opened;
}

SerialLine::OpenResult PosixSerialLine::failOpen(
    OpenResult result, int code, const char *step, int *errorCode, QString *stepOut)
{
    // A plain close: TIOCNXCL here would lift the exclusion of whoever holds the line.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    setError(errorCode, code);
    if (stepOut)
        *stepOut = QString::fromLatin1(step);
    return result;
}

bool PosixSerialLine::close(int *errorCode)
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    // A pseudo-terminal slave outlives this descriptor while its master is open,
    // and would stay exclusive; failures here (a hung-up line) do not matter.
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    // Linux releases the descriptor even when close reports EINTR: no retry.
    if (::close(fd) != 0) {
        setError(errorCode, errno);
        return false;
    }
    return true;
}

int PosixSerialLine::read(quint8 *buffer, int maxBytes, int *errorCode)
{
    if (m_fd < 0) {
        setError(errorCode, EBADF);
        return -1;
    }
    if (!buffer || maxBytes <= 0)
        return 0;

    pollfd request = { m_fd, POLLIN, 0 };
    int ready;
    do {
        ready = ::poll(&request, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        setError(errorCode, errno);
        return -1;
    }
    // An unplugged adapter or a closed far end hangs the tty up; a read then
    // answers 0 as if the line were silent, so report it as a line failure.
    const bool hungUp = ready > 0 && (request.revents & (POLLHUP | POLLERR | POLLNVAL));
    if (hungUp) {
        int pending = 0;
        if ((request.revents & POLLNVAL) || ::ioctl(m_fd, FIONREAD, &pending) != 0 || pending <= 0) {
            setError(errorCode, EIO);
            return -1;
        }
    }

    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size_t(maxBytes));
        if (count > 0)
            return int(count);
        if (count == 0) {
            if (!hungUp)
                return 0;
            setError(errorCode, EIO);
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        setError(errorCode, errno);
        return -1;
    }
}

bool PosixSerialLine::waitForInput(qint64 timeoutUs, Clock *clock)
{
    if (m_fd < 0)
        return SerialLine::waitForInput(timeoutUs, clock);
    if (timeoutUs <= 0)
        return false;
    const qint64 deadline = clock->nowUs() + timeoutUs;
    for (;;) {
        const qint64 remaining = deadline - clock->nowUs();
        if (remaining <= 0)
            return false;
        const timespec wait = { time_t(remaining / 1000000), long(remaining % 1000000) * 1000 };
        pollfd request = { m_fd, POLLIN, 0 };
        const int ready = ::ppoll(&request, 1, &wait, nullptr);
        if (ready > 0)
            return true; // bytes, or a hang-up that the next read reports
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true; // let the read find out what is wrong
    }
}

bool PosixSerialLine::purgeInput(int *errorCode)
{
    if (m_fd < 0) {
        setError(errorCode, EBADF);
        return false;
    }
    if (::tcflush(m_fd, TCIFLUSH) != 0) {
        setError(errorCode, errno);
        return false;
    }
    return true;
}

bool PosixSerialLine::write(const QVector<quint8> &data, int *errorCode)
{
    if (m_fd < 0) {
        setError(errorCode, EBADF);
        return false;
    }
    Clock *clock = Clock::system();
    // 2 ms a byte covers 9600 baud and up; slower lines get their character time.
    const qint64 deadline = clock->nowMs() + 1200 + qint64(m_byteTimeMs) * data.size();

    const size_t total = size_t(data.size());
    size_t written = 0;
    while (written < total) {
        const ssize_t count = ::write(m_fd, data.constData() + written, total - written);
        if (count > 0) {
            written += size_t(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            setError(errorCode, errno);
            return false;
        }
        // The output buffer is full: wait for room.
        const qint64 remaining = deadline - clock->nowMs();
        if (remaining <= 0) {
            setError(errorCode, ETIMEDOUT);
            return false;
        }
        pollfd request = { m_fd, POLLOUT, 0 };
        const int ready = ::poll(&request, 1, int(remaining));
        if (ready < 0 && errno != EINTR) {
            setError(errorCode, errno);
            return false;
        }
        if (ready > 0 && !(request.revents & POLLOUT) && (request.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            setError(errorCode, EIO);
            return false;
        }
    }

    // Wait until the driver has sent everything, so that the answer time-out
    // starts when the request is on the wire.
    for (;;) {
        int queued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) {
            setError(errorCode, errno);
            return false;
        }
        if (queued <= 0)
            return true;
        if (clock->nowMs() >= deadline) {
            setError(errorCode, ETIMEDOUT);
            return false;
        }
        clock->sleepMs(1);
    }
}

QString PosixSerialLine::errorText(int errorCode) const
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    // Locale-independent test for a code the system does not know.
    if (!::strerrorname_np(errorCode))
        return QString();
#endif
    char buffer[256] = {};
    const char *message = errorMessage(::strerror_r(errorCode, buffer, sizeof buffer), buffer);
    if (!message || !*message)
        return QString();
    // glibc makes up "Unknown error N" for codes it has no text for.
    if (std::strncmp(message, "Unknown error", 13) == 0)
        return QString();
    return QString::fromLocal8Bit(message);
}

QString PosixSerialLine::devicePath(const QString &portName)
{
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

QStringList PosixSerialLine::availablePorts()
{
    return availablePorts(QStringLiteral("/sys/class/tty"));
}

QStringList PosixSerialLine::availablePorts(const QString &sysClassTty)
{
    const QDir root(sysClassTty);
    const QStringList entries = root.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QStringList ports;
    for (const QString &name : entries) {
        const QString base = root.filePath(name);
        // Virtual consoles, ptmx and the like have no device (and driver) behind them.
        if (!QFileInfo::exists(base + QStringLiteral("/device/driver")))
            continue;
        // The 8250 driver registers a fixed number of ports whether or not a
        // UART answers; absent ones have type 0 (unknown).
        if (name.startsWith(QLatin1String("ttyS"))) {
            QFile type(base + QStringLiteral("/type"));
            if (type.exists()) {
                if (!type.open(QIODevice::ReadOnly))
                    continue;
                bool ok = false;
                const int value = QString::fromLatin1(type.readAll()).trimmed().toInt(&ok);
                if (!ok || value == 0)
                    continue;
            }
        }
        ports.append(name);
    }
    std::sort(ports.begin(), ports.end(), naturalLess);
    return ports;
}

} // namespace modb_lib
