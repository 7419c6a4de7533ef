/*
 * Tests PosixSerialLine on Linux pseudo-terminals: the line opens the slave side by its path while
 * the test reads, writes and changes settings through the master. Opening, raw settings, byte
 * transfer, locking, hang-up and error codes are checked against the kernel, without serial
 * hardware. The port listing is the exception and runs on a directory tree laid out like sysfs.
 * The parity argument is 0 for none, 1 for odd and 2 for even. Most calls report through a code
 * pointer, which the tests reset where an old value could pass for a new one.
 */
#include "posixserialline.h"

#include <QtTest>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using modb_lib::PosixSerialLine;
using modb_lib::SerialLine;

namespace {

// Upper bound for waiting on the kernel to move bytes through a pseudo-terminal;
// only reached when something is broken.
const int kPatienceMs = 5000;

// A pseudo-terminal pair: the line under test opens the slave by its path, the
// test plays the far end on the master. Termios calls on the master act on
// the slave's settings.
class PtyPair
{
public:
    // The slave can be opened only after grantpt and unlockpt have succeeded. A failure at any
    // step leaves the path empty, so tests check isValid() first. O_NOCTTY keeps the terminal from
    // becoming the controlling one of the test process.
    PtyPair()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0
            && ::ptsname_r(m_master, name, sizeof name) == 0)
            m_slavePath = QString::fromLocal8Bit(name);
    }
    ~PtyPair() { closeMaster(); }
    // A copy would close the same descriptor a second time.
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    QString slavePath() const { return m_slavePath; }
    int master() const { return m_master; }

    // May be called more than once: a test closes the master early to play a hang-up, and the
    // destructor calls this again.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    bool send(const QByteArray &bytes)
    {
        int done = 0;
        // A write to a terminal may take just part of the data, so it goes on from where the last
        // one stopped. An interrupted call is tried again; any other error ends the send.
        while (done < bytes.size()) {
            const ssize_t count = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (count < 0 && errno != EINTR)
                return false;
            if (count > 0)
                done += int(count);
        }
        return true;
    }

    // Reads until `count` bytes have come or the far end stays quiet too long.
    QByteArray receive(int count)
    {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        // The time limit covers the whole call and does not start again with each byte. The result
        // may be shorter than asked for, and also longer, since a read takes all that is waiting;
        // comparing it with the expected bytes catches both.
        while (bytes.size() < count && timer.elapsed() < kPatienceMs) {
            pollfd request = { m_master, POLLIN, 0 };
            // Waits in steps of 50 ms so that the time limit is looked at even when nothing comes.
            if (::poll(&request, 1, 50) <= 0 || !(request.revents & POLLIN))
                continue;
            char buffer[512];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got > 0)
                bytes.append(buffer, int(got));
        }
        return bytes;
    }

    bool hasPendingInput() const
    {
        pollfd request = { m_master, POLLIN, 0 };
        // A timeout of 0 makes this a look at the present moment, with no waiting.
        return ::poll(&request, 1, 0) > 0 && (request.revents & POLLIN);
    }

private:
    int m_master = -1;
    QString m_slavePath;
};

// Polls the line like the port does until `count` bytes have come, a read
// fails, or the patience runs out.
QByteArray readFromLine(PosixSerialLine *line, int count, int *result = nullptr, int *errorCode = nullptr)
{
    QByteArray bytes;
    QElapsedTimer timer;
    timer.start();
    // If reading fails, the bytes received before are still returned, and the last result and code
    // tell the caller why it stopped.
    int last = 0;
    int code = 0;
    while (bytes.size() < count && timer.elapsed() < kPatienceMs) {
        quint8 buffer[100];
        last = line->read(buffer, int(sizeof buffer), &code);
        if (last < 0)
            break;
        // Zero means that nothing has come yet, not the end of the data; the pause keeps the loop
        // from spinning.
        if (last == 0)
            QThread::msleep(1);
        bytes.append(reinterpret_cast<const char *>(buffer), last);
    }
    if (result)
        *result = last;
    if (errorCode)
        *errorCode = code;
    return bytes;
}

QVector<quint8> toVector(const QByteArray &bytes)
{
    QVector<quint8> data;
    for (char byte : bytes)
        data.append(quint8(byte));
    return data;
}

// Used to find leaked descriptors. The listing opens one for itself, so the number means something
// only when compared with another count taken the same way.
int openDescriptorCount()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed for links to devices, pipes and sockets, which would otherwise be
    // left out.
    return fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

bool makePath(const QString &path)
{
    return QDir().mkpath(path);
}

// False also when just part of the contents was written.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

class TestPosixSerialLine : public QObject
{
    Q_OBJECT

private slots:
    void devicePath_data();
    void devicePath();
    void openSetsRawLine_data();
    void openSetsRawLine();
    void everyByteValuePassesUnchanged_data();
    void everyByteValuePassesUnchanged();
    void purgeDropsWhatArrivedBefore();
    void secondOpenerIsTurnedAwayUntilClose();
    void closedFarEndIsALineError();
    void failedOpens_data();
    void failedOpens();
    void closedLineRefusesIo();
    void errorText_data();
    void errorText();
    void availablePortsListsHardwareOnly();
};

void TestPosixSerialLine::devicePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // A bare name gets /dev/ in front; anything that is already an absolute path stays as it is.
    QTest::newRow("usb adapter") << "ttyUSB0"
                                 << "/dev/ttyUSB0";
    QTest::newRow("two-digit uart") << "ttyS10"
                                    << "/dev/ttyS10";
    QTest::newRow("pseudo-terminal") << "/dev/pts/5"
                                     << "/dev/pts/5";
    QTest::newRow("path elsewhere") << "/tmp/line"
                                    << "/tmp/line";
}

void TestPosixSerialLine::devicePath()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(PosixSerialLine::devicePath(name), path);
}

// The slave starts out cooked, with two stop bits and hardware flow control,
// so every setting checked below must have been made by open. (The pty driver
// always clears PARENB, so parity shows through PARODD and INPCK only.)
void TestPosixSerialLine::openSetsRawLine_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    // The termios constant and not the rate: on Linux B9600 and its like are codes, not the number
    // of bauds.
    QTest::addColumn<uint>("speed");
    QTest::newRow("1200 none") << 1200 << 0 << uint(B1200);
    QTest::newRow("2400 odd") << 2400 << 1 << uint(B2400);
    QTest::newRow("4800 even") << 4800 << 2 << uint(B4800);
    QTest::newRow("9600 none") << 9600 << 0 << uint(B9600);
    QTest::newRow("19200 even") << 19200 << 2 << uint(B19200);
    QTest::newRow("38400 odd") << 38400 << 1 << uint(B38400);
    QTest::newRow("57600 none") << 57600 << 0 << uint(B57600);
    QTest::newRow("115200 even") << 115200 << 2 << uint(B115200);
    // There is no termios constant for 56000. The nearest, 57600, is about 3 % off and is
    // accepted, whereas 14400, far from both 9600 and 19200, is refused in failedOpens.
    QTest::newRow("56000 is near 57600") << 56000 << 0 << uint(B57600);
}

void TestPosixSerialLine::openSetsRawLine()
{
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(uint, speed);

    PtyPair pty;
    QVERIFY(pty.isValid());
    termios cooked;
    QCOMPARE(::tcgetattr(pty.master(), &cooked), 0);
    cooked.c_iflag |= ICRNL | INLCR | IXON | IXOFF | ISTRIP | PARMRK | IGNPAR;
    cooked.c_iflag &= ~INPCK;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    cooked.c_cflag |= CSTOPB | CRTSCTS;
    cooked.c_cflag &= ~CLOCAL;
    // Sets the opposite of what open must leave, so the later check of PARODD cannot pass on an
    // untouched setting.
    if (parity == 1)
        cooked.c_cflag &= ~PARODD;
    else
        cooked.c_cflag |= PARODD;
    // With these values a raw read would block until a byte arrives; open has to replace both with
    // 0.
    cooked.c_cc[VMIN] = 1;
    cooked.c_cc[VTIME] = 5;
    // A rate that no row asks for, so a speed left alone is noticed.
    QCOMPARE(::cfsetspeed(&cooked, B300), 0);
    QCOMPARE(::tcsetattr(pty.master(), TCSANOW, &cooked), 0);

    PosixSerialLine line;
    int code = 0;
    QString step;
    QCOMPARE(line.open(pty.slavePath(), baud, parity, &code, &step), SerialLine::Opened);
    QVERIFY(line.isOpen());

    termios set;
    QCOMPARE(::tcgetattr(pty.master(), &set), 0);
    QCOMPARE(uint(::cfgetospeed(&set)), speed);
    QCOMPARE(uint(::cfgetispeed(&set)), speed);
    QCOMPARE(set.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(bool(set.c_cflag & PARODD), parity == 1);
    QVERIFY(!(set.c_cflag & CSTOPB));
    QVERIFY(!(set.c_cflag & CRTSCTS));
    // CLOCAL makes the line ignore the modem control signals, and CREAD turns the receiver on.
    QCOMPARE(set.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    QCOMPARE(bool(set.c_iflag & INPCK), parity != 0);
    QCOMPARE(set.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | PARMRK | IGNPAR), tcflag_t(0));
    QVERIFY(!(set.c_oflag & OPOST));
    QCOMPARE(set.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
    // With both at 0 a read returns at once, with no bytes if none are waiting. The polling in
    // readFromLine depends on this.
    QCOMPARE(int(set.c_cc[VMIN]), 0);
    QCOMPARE(int(set.c_cc[VTIME]), 0);
    QVERIFY(line.close(&code));
    QVERIFY(!line.isOpen());
}

// No translation of CR/NL, no XON/XOFF, no signal or erase characters, no
// parity marking of 0xFF, no echo back to the far end.
void TestPosixSerialLine::everyByteValuePassesUnchanged_data()
{
    QTest::addColumn<int>("parity");
    QTest::newRow("none") << 0;
    QTest::newRow("odd") << 1;
    QTest::newRow("even") << 2;
}

void TestPosixSerialLine::everyByteValuePassesUnchanged()
{
    QFETCH(int, parity);
    // Includes the bytes a cooked terminal would act on, such as 0x03, 0x0a, 0x0d, 0x11 and 0x13.
    // At 256 bytes it is also more than the 100-byte buffer of readFromLine, so the data has to be
    // put together from several reads.
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(char(value));

    PtyPair pty;
    QVERIFY(pty.isValid());
    PosixSerialLine line;
    int code = 0;
    QString step;
    QCOMPARE(line.open(pty.slavePath(), 9600, parity, &code, &step), SerialLine::Opened);

    quint8 buffer[16];
    // A quiet open line gives 0 and no error.
    QCOMPARE(line.read(buffer, int(sizeof buffer), &code), 0);

    QVERIFY(pty.send(all));
    int result = 0;
    QCOMPARE(readFromLine(&line, all.size(), &result, &code), all);
    // Nothing may be left over; a doubled 0xFF from parity marking would leave extra bytes.
    QCOMPARE(line.read(buffer, int(sizeof buffer), &code), 0);

    code = 0;
    QVERIFY(line.write(toVector(all), &code));
    QCOMPARE(code, 0);
    QCOMPARE(pty.receive(all.size()), all);
    // An echo of the first pass would hold the same 256 values and could be taken for the line's
    // own output above, but then more bytes would still be waiting here.
    QVERIFY(!pty.hasPendingInput());
}

void TestPosixSerialLine::purgeDropsWhatArrivedBefore()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    PosixSerialLine line;
    int code = 0;
    QString step;
    QCOMPARE(line.open(pty.slavePath(), 19200, 2, &code, &step), SerialLine::Opened);

    // Stands for a late answer to an earlier request. Without the purge it would come out ahead of
    // the fresh bytes and be read as their beginning.
    QVERIFY(pty.send(QByteArray("stale answer")));
    QVERIFY(line.purgeInput(&code));
    const QByteArray fresh = QByteArray::fromHex("0103020007f986");
    QVERIFY(pty.send(fresh));
    QCOMPARE(readFromLine(&line, fresh.size()), fresh);
    quint8 buffer[16];
    // The fresh frame was all there was: nothing stale turns up behind it either.
    QCOMPARE(line.read(buffer, int(sizeof buffer), &code), 0);
}

void TestPosixSerialLine::secondOpenerIsTurnedAwayUntilClose()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    PosixSerialLine first;
    PosixSerialLine second;
    int code = 0;
    QString step;
    QCOMPARE(first.open(pty.slavePath(), 9600, 0, &code, &step), SerialLine::Opened);

    // Counted while the first line is open, so that the comparison below shows only what the
    // refused attempt leaves behind.
    const int descriptors = openDescriptorCount();
    // root passes TIOCEXCL and meets the lock; anyone else is refused by open.
    QCOMPARE(second.open(pty.slavePath(), 9600, 0, &code, &step), SerialLine::Busy);
    QCOMPARE(code, EBUSY);
    // Both ways of being refused must look alike to the caller, Busy with EBUSY; just the name of
    // the step may differ.
    QVERIFY2(step == QLatin1String("flock") || step == QLatin1String("open"), qPrintable(step));
    QVERIFY(!second.isOpen());
    QCOMPARE(openDescriptorCount(), descriptors);

    // The turned-away attempt left the holder's line working.
    QVERIFY(pty.send(QByteArray("\x01\x02", 2)));
    QCOMPARE(readFromLine(&first, 2), QByteArray("\x01\x02", 2));

    // Closing gives the device free at once. The two objects then change roles, which also shows
    // that a line object can be used again after it was closed or turned away.
    QVERIFY(first.close(&code));
    QCOMPARE(second.open(pty.slavePath(), 9600, 0, &code, &step), SerialLine::Opened);
    QCOMPARE(first.open(pty.slavePath(), 9600, 0, &code, &step), SerialLine::Busy);
    QCOMPARE(code, EBUSY);
}

void TestPosixSerialLine::closedFarEndIsALineError()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    PosixSerialLine line;
    int code = 0;
    QString step;
    QCOMPARE(line.open(pty.slavePath(), 9600, 0, &code, &step), SerialLine::Opened);
    quint8 buffer[16];
    // Shows the line working and silent before the hang-up, so that the error below comes from the
    // hang-up.
    QCOMPARE(line.read(buffer, int(sizeof buffer), &code), 0);

    // Closing the master hangs up the slave, much as when a USB adapter is pulled out. This has to
    // arrive as -1: a result of 0 would look like a silent device, and callers would go on
    // waiting.
    pty.closeMaster();
    int result = 0;
    code = 0;
    QCOMPARE(readFromLine(&line, 1, &result, &code), QByteArray());
    QCOMPARE(result, -1);
    QCOMPARE(code, EIO);
    // It stays an error rather than turning into silence.
    code = 0;
    QCOMPARE(line.read(buffer, int(sizeof buffer), &code), -1);
    QCOMPARE(code, EIO);

    code = 0;
    QVERIFY(!line.write(QVector<quint8>({ 0x01, 0x03 }), &code));
    // Any error code will do for the write, while reads are held to EIO.
    QVERIFY(code != 0);
    // The result is ignored because the device has already hung up; what matters is that the line
    // no longer counts as open.
    line.close(&code);
    QVERIFY(!line.isOpen());
}

void TestPosixSerialLine::failedOpens_data()
{
    // A keyword that the test turns into a path, or a literal path or empty name passed on
    // unchanged. The step names the call at which opening must stop, so the rows fix the order of
    // the checks as well as the error code.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("step");
    QTest::newRow("missing device") << "missing" << 9600 << 0 << ENOENT << "open";
    // No port chosen must not end as "/dev/" and the text of a directory.
    QTest::newRow("no port name") << "" << 9600 << 0 << ENODEV << "open";
    QTest::newRow("a directory") << "dir" << 9600 << 0 << ENODEV << "open";
    // Can be opened but is no terminal, so the failure shows up only when its settings are read.
    QTest::newRow("null device") << "/dev/null" << 9600 << 0 << ENOTTY << "tcgetattr";
    QTest::newRow("regular file") << "file" << 9600 << 0 << ENOTTY << "tcgetattr";
    QTest::newRow("rate between speeds") << "pty" << 14400 << 0 << EINVAL << "cfsetspeed";
    QTest::newRow("rate zero") << "pty" << 0 << 0 << EINVAL << "cfsetspeed";
    QTest::newRow("negative rate") << "pty" << -9600 << 0 << EINVAL << "cfsetspeed";
    // Only 0, 1 and 2 are known. Any other parity must be refused, not treated as none.
    QTest::newRow("unknown parity") << "pty" << 9600 << 7 << EINVAL << "tcsetattr";
}

void TestPosixSerialLine::failedOpens()
{
    QFETCH(QString, target);
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, errorCode);
    QFETCH(QString, step);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PtyPair pty;
    QVERIFY(pty.isValid());
    QString path = target;
    // Temporary names that look like real ports keep the test away from the machine's own devices.
    if (target == QLatin1String("missing"))
        path = dir.filePath(QStringLiteral("ttyUSB7"));
    if (target == QLatin1String("pty"))
        path = pty.slavePath();
    if (target == QLatin1String("dir"))
        path = dir.path();
    if (target == QLatin1String("file")) {
        path = dir.filePath(QStringLiteral("ttyS0"));
        QVERIFY(writeFile(path, "not a tty"));
    }

    // Counted after the pseudo-terminal is set up, so any difference later comes from the failed
    // open.
    const int descriptors = openDescriptorCount();
    PosixSerialLine line;
    int code = 0;
    QString failedStep;
    // Failed is kept apart from Busy, which is for a device that someone else holds.
    QCOMPARE(line.open(path, baud, parity, &code, &failedStep), SerialLine::Failed);
    QCOMPARE(code, errorCode);
    QCOMPARE(failedStep, step);
    QVERIFY(!line.isOpen());
    QCOMPARE(openDescriptorCount(), descriptors);
    QVERIFY(!line.errorText(code).isEmpty());

    // Only these rows have a real terminal that can be opened once the arguments are right. The
    // same object is used, so a failed attempt must not spoil it for the next one.
    if (target == QLatin1String("pty")) {
        // The failed attempt holds no lock on the device.
        QCOMPARE(line.open(path, 9600, 0, &code, &failedStep), SerialLine::Opened);
    }
}

void TestPosixSerialLine::closedLineRefusesIo()
{
    PosixSerialLine line;
    int code = 0;
    // Closing a line that was never opened counts as success, whereas reading, writing and purging
    // fail with EBADF.
    QVERIFY(line.close(&code));
    quint8 buffer[4];
    QCOMPARE(line.read(buffer, int(sizeof buffer), &code), -1);
    QCOMPARE(code, EBADF);
    // Reset so that EBADF must come from the next call and not from the one before.
    code = 0;
    QVERIFY(!line.write(QVector<quint8>({ 0x01 }), &code));
    QCOMPARE(code, EBADF);
    code = 0;
    QVERIFY(!line.purgeInput(&code));
    QCOMPARE(code, EBADF);
}

void TestPosixSerialLine::errorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("known");
    QTest::newRow("ENOENT") << ENOENT << true;
    QTest::newRow("EBUSY") << EBUSY << true;
    QTest::newRow("EIO") << EIO << true;
    // A number the system has no message for gives an empty text, which lets the caller see that
    // there is nothing to show.
    QTest::newRow("past the last errno") << 99999 << false;
    QTest::newRow("negative") << -1 << false;
    QTest::newRow("largest int") << INT_MAX << false;
}

void TestPosixSerialLine::errorText()
{
    QFETCH(int, code);
    QFETCH(bool, known);
    // The text depends on the code alone: the line is const and was never opened.
    const PosixSerialLine line;
    QCOMPARE(line.errorText(code).isEmpty(), !known);
}

void TestPosixSerialLine::availablePortsListsHardwareOnly()
{
    // Takes the place of the sysfs root, so the result does not depend on the ports of the machine
    // running the test.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    const QString devices = sys.filePath(QStringLiteral("devices"));
    const QString drivers = sys.filePath(QStringLiteral("drivers"));
    const QString tty = sys.filePath(QStringLiteral("class/tty"));
    QVERIFY(makePath(drivers + QStringLiteral("/usb-serial")));
    QVERIFY(makePath(tty));

    // Laid out like sysfs: the class entry links to the device, which links to its driver.
    auto entry = [&](const QString &name, const QString &driver, const QByteArray &type) {
        const QString device = devices + QLatin1Char('/') + name;
        const QString node = tty + QLatin1Char('/') + name;
        bool ok = makePath(device) && makePath(node);
        // A null driver means no device link at all, as for a virtual terminal; an empty one means
        // a device to which no driver is bound.
        if (!driver.isNull()) {
            ok = ok && QFile::link(device, node + QStringLiteral("/device"));
            if (!driver.isEmpty())
                ok = ok && QFile::link(drivers + QLatin1Char('/') + driver, device + QStringLiteral("/driver"));
        }
        // Null leaves the type file out, which is not the same as a type of 0.
        if (!type.isNull())
            ok = ok && writeFile(node + QStringLiteral("/type"), type);
        return ok;
    };
    const QString noDevice;
    // Must be empty but not null, or the helper would take it for noDevice and make no device
    // link.
    const QString noDriver = QLatin1String("");
    // Entries are made out of order, so the sorted result cannot come from the order of creation.
    QVERIFY(entry(QStringLiteral("ttyUSB10"), QStringLiteral("usb-serial"), QByteArray()));
    QVERIFY(entry(QStringLiteral("ttyUSB2"), QStringLiteral("usb-serial"), QByteArray()));
    QVERIFY(entry(QStringLiteral("ttyUSB0"), QStringLiteral("usb-serial"), QByteArray()));
    QVERIFY(entry(QStringLiteral("ttyACM0"), QStringLiteral("usb-serial"), QByteArray()));
    QVERIFY(entry(QStringLiteral("ttyS10"), QStringLiteral("usb-serial"), "4\n"));
    QVERIFY(entry(QStringLiteral("ttyS2"), QStringLiteral("usb-serial"), "4\n"));
    // A port without a type file is listed, while ttyS1, whose type is 0, is left out. ttyS3 has a
    // type but no driver and is left out too.
    QVERIFY(entry(QStringLiteral("ttyS0"), QStringLiteral("usb-serial"), QByteArray()));
    QVERIFY(entry(QStringLiteral("ttyS1"), QStringLiteral("usb-serial"), "0\n"));
    QVERIFY(entry(QStringLiteral("ttyS3"), noDriver, "4\n"));
    QVERIFY(entry(QStringLiteral("ttyUSB1"), noDriver, QByteArray()));
    // A driver link into nowhere: the module has gone.
    QVERIFY(entry(QStringLiteral("ttyUSB3"), QStringLiteral("unloaded"), QByteArray()));
    QVERIFY(entry(QStringLiteral("tty0"), noDevice, QByteArray()));
    QVERIFY(entry(QStringLiteral("ptmx"), noDevice, QByteArray()));
    // A plain file among the entries has to be passed over without upsetting the listing.
    QVERIFY(writeFile(tty + QStringLiteral("/stray"), "x"));

    // Sorted by name and then by number: ttyS2 comes before ttyS10, which plain text order would
    // turn round.
    const QStringList expected = { QStringLiteral("ttyACM0"), QStringLiteral("ttyS0"), QStringLiteral("ttyS2"),
        QStringLiteral("ttyS10"), QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB2"), QStringLiteral("ttyUSB10") };
    QCOMPARE(PosixSerialLine::availablePorts(tty), expected);
    // A missing class directory gives an empty list, not an error.
    QCOMPARE(PosixSerialLine::availablePorts(sys.filePath(QStringLiteral("absent"))), QStringList());
}

QTEST_GUILESS_MAIN(TestPosixSerialLine)
#include "tst_posixserialline.moc"
