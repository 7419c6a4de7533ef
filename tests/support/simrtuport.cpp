#include "simrtuport.h"

#include "simcrc.h"
#include "simdevice.h"
#include "simoutputqueue.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A request counts as complete after this much silence (3.5 characters are
// 2 ms at 19200 Bd; the pty has no baud rate, so leave room for scheduling).
constexpr int SilenceMs = 5;
// While nobody has the slave end open the master reports a hang-up on every
// poll; look again this often instead of spinning on it.
constexpr int HangupRetryMs = 20;

// Length of the request at the start of buffer: > 0 when known, 0 when more
// bytes are needed to tell, -1 when only silence can end it.
int expectedLength(const QByteArray &buffer)
{
    if (buffer.size() < 2)
        return 0;
    switch (static_cast<quint8>(buffer.at(1))) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return 8;
    case 15:
    case 16:
        return buffer.size() < 7 ? 0 : 9 + static_cast<quint8>(buffer.at(6));
    case 17:
        return 4;
    default:
        return -1;
    }
}

qint64 steadyNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

SimRtuPort::SimRtuPort(SimDevice *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_silence(this)
    , m_hangupRetry(this)
{
    m_silence.setSingleShot(true);
    m_silence.setTimerType(Qt::PreciseTimer);
    m_silence.setInterval(SilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &SimRtuPort::onSilence);
    m_hangupRetry.setSingleShot(true);
    m_hangupRetry.setInterval(HangupRetryMs);
    connect(&m_hangupRetry, &QTimer::timeout, this, [this] {
        if (m_notifier)
            m_notifier->setEnabled(true);
    });
}

SimRtuPort::~SimRtuPort()
{
    delete m_notifier; // before the fd it watches goes
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SimRtuPort::open(QString *error)
{
    m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        *error = QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const char *name = nullptr;
    if (::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0 || !(name = ::ptsname(m_fd))) {
        *error = QStringLiteral("pty setup: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Termios calls on the master act on the slave side; raw mode there keeps the
    // line discipline from echoing answers back to us or rewriting 0x0A/0x0D.
    termios settings {};
    if (::tcgetattr(m_fd, &settings) != 0) {
        *error = QStringLiteral("tcgetattr: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B19200);
    ::cfsetospeed(&settings, B19200);
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        *error = QStringLiteral("tcsetattr: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_output = new SimOutputQueue(
        [this](const QByteArray &bytes) {
            const int baud = m_device->rtuPacing();
            if (baud > 0)
                writePaced(bytes, baud);
            else
                writeToLine(bytes);
        },
        [this] { m_device->noteAnswerSent(); }, this);
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimRtuPort::onReadable);
    return true;
}

void SimRtuPort::onReadable()
{
    bool received = false;
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            if (m_buffer.isEmpty()) {
                m_requestStartNs = steadyNs();
                m_requestBytes = 0;
            }
            m_requestBytes += static_cast<int>(n);
            m_buffer.append(chunk, static_cast<int>(n));
            // The adapter hears its own transmission: whatever was sent comes
            // back, ahead of the answer (see dispatch()).
            if (m_device->rtuEcho())
                m_echo.append(chunk, static_cast<int>(n));
            received = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (n < 0 && errno == EIO)) {
            // The slave end was closed: a half-received request is gone with it.
            m_notifier->setEnabled(false);
            m_hangupRetry.start();
            m_buffer.clear();
            m_echo.clear();
            m_silence.stop();
        }
        break;
    }
    if (!received)
        return;
    takeFrames();
    if (m_buffer.isEmpty())
        m_silence.stop();
    else
        m_silence.start();
}

void SimRtuPort::takeFrames()
{
    while (!m_buffer.isEmpty()) {
        const int length = expectedLength(m_buffer);
        if (length <= 0 || m_buffer.size() < length)
            return;
        const QByteArray frame = m_buffer.left(length);
        // A CRC mismatch here may as well mean we are out of step: leave it to the silence.
        if (!SimCrc::check(frame))
            return;
        m_buffer.remove(0, length);
        dispatch(frame);
    }
}

void SimRtuPort::writeEcho()
{
    if (!m_echo.isEmpty())
        writeToLine(m_echo);
    m_echo.clear();
}

void SimRtuPort::onSilence()
{
    writeEcho();
    const QByteArray frame = m_buffer;
    m_buffer.clear();
    if (frame.isEmpty())
        return;
    const int unit = static_cast<quint8>(frame.at(0));
    if (frame.size() < 4)
        m_device->logRejectedFrame(SimRequest::Rtu, SimRequest::BadFrame, -1, unit, frame.mid(1));
    else if (!SimCrc::check(frame))
        m_device->logRejectedFrame(SimRequest::Rtu, SimRequest::BadCrc, -1, unit, frame.mid(1, frame.size() - 3));
    else
        dispatch(frame);
}

void SimRtuPort::dispatch(const QByteArray &frame)
{
    const int unit = static_cast<quint8>(frame.at(0));
    const SimAnswer answer = m_device->handleRequest(SimRequest::Rtu, -1, unit, frame.mid(1, frame.size() - 3));
    if (!answer.send) {
        writeEcho();
        return;
    }
    QByteArray out;
    out.append(static_cast<char>(answer.unit));
    out.append(answer.pdu);
    SimCrc::append(&out);
    if (!answer.garbage.isEmpty()) {
        out = answer.garbage;
    } else if (answer.corruptCrc) {
        out[out.size() - 2] = static_cast<char>(out.at(out.size() - 2) ^ 0xFF);
        out[out.size() - 1] = static_cast<char>(out.at(out.size() - 1) ^ 0xFF);
    }
    // An answer that goes out at once follows its echo in the same write, so
    // that the master sees both as one packet however the threads are scheduled.
    if (!m_echo.isEmpty() && answer.delayMs == 0 && answer.splitPauseMs < 0) {
        out.prepend(m_echo);
        m_echo.clear();
    }
    writeEcho();
    m_output->send(out, answer.delayMs, answer.splitPauseMs, answer.splitFirstBytes);
}

bool SimRtuPort::slaveClosed() const
{
    pollfd p { m_fd, POLLOUT, 0 };
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}

// Blocks the device's thread while the bytes cross the line: a paced line is
// half-duplex and busy anyway, and timers cannot step a character time of half
// a millisecond.
void SimRtuPort::writePaced(const QByteArray &bytes, int baud)
{
    const qint64 charNs = 10LL * 1000000000LL / baud;
    // The answer cannot start before the request has crossed the line.
    qint64 at = qMax(steadyNs(), qMax(m_lineFreeNs, m_requestStartNs + m_requestBytes * charNs));
    for (const char byte : bytes) {
        const timespec due = { time_t(at / 1000000000LL), long(at % 1000000000LL) };
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) { }
        if (slaveClosed())
            return;
        while (::write(m_fd, &byte, 1) < 0 && (errno == EINTR || errno == EAGAIN)) { }
        at += charNs;
    }
    m_lineFreeNs = at;
}

void SimRtuPort::writeToLine(const QByteArray &bytes)
{
    // Bytes written now would wait in the pty for the next opener; a real line loses them.
    if (slaveClosed())
        return;
    int done = 0;
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && ++stalls <= 10) {
            pollfd p { m_fd, POLLOUT, 0 };
            ::poll(&p, 1, 20);
            continue;
        }
        qWarning("SimRtuPort: answer cut short: %s", std::strerror(errno));
        return;
    }
}

} // namespace testsupport
