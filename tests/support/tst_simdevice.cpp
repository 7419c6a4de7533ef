/*
 * Checks the simulated MODBUS device from outside, over real TCP sockets and a pseudo-terminal,
 * using hand-built frames and pymodbus as an independent master. A typical test fills the register
 * and coil tables, may inject faults, starts a transport, sends request bytes and compares the
 * answer bytes, the tables and the request log. Peer with openPeer(), ask() and answerPdu() hides
 * the framing, so one exchange can run over both transports. The device works in a thread of its
 * own, so tests wait for an answer or in waitForRequests() before they look at the log.
 */
#include "simcrc.h"
#include "simdevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace testsupport;

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Builds an MBAP frame, for requests as well as for the answers expected. The length field counts
// the unit id and the PDU: with ids 1 and 1, the PDU 0300000001 gets the header 00 01 00 00 00 06
// 01 and makes 12 bytes. A protocol other than 0 makes a frame the server must refuse.
QByteArray mbap(int transactionId, int unit, const QByteArray &pdu, int protocol = 0)
{
    QByteArray frame;
    frame.append(static_cast<char>(transactionId >> 8)).append(static_cast<char>(transactionId & 0xFF));
    frame.append(static_cast<char>(protocol >> 8)).append(static_cast<char>(protocol & 0xFF));
    frame.append(static_cast<char>((pdu.size() + 1) >> 8)).append(static_cast<char>((pdu.size() + 1) & 0xFF));
    frame.append(static_cast<char>(unit)).append(pdu);
    return frame;
}

QByteArray rtuFrame(int unit, const QByteArray &pdu)
{
    QByteArray frame;
    frame.append(static_cast<char>(unit)).append(pdu);
    SimCrc::append(&frame);
    return frame;
}

bool connectTo(QTcpSocket *socket, quint16 port)
{
    socket->connectToHost(QHostAddress::LocalHost, port);
    // Without this option small segments may be held back and joined, and tcp_framing() would no
    // longer test the splits it names.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return socket->waitForConnected(3000);
}

// Reads until size bytes are in or timeoutMs has passed.
QByteArray readTcp(QTcpSocket *socket, int size, int timeoutMs = 3000)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    // The timeout covers the whole read, not each wait: left shrinks with every pass. On timeout
    // or disconnect the bytes so far are returned, so a failed comparison shows how far the answer
    // got.
    while (got.size() < size) {
        if (socket->bytesAvailable() == 0) {
            const int left = timeoutMs - static_cast<int>(timer.elapsed());
            if (left <= 0 || !socket->waitForReadyRead(left))
                break;
        }
        got += socket->read(size - got.size());
    }
    return got;
}

// Waits until the bytes have left Qt's buffer, since no event loop runs here to send them later.
bool sendTcp(QTcpSocket *socket, const QByteArray &bytes)
{
    return socket->write(bytes) == bytes.size() && socket->waitForBytesWritten(3000);
}

// The test's end of the pseudo-terminal, in raw mode like a serial port.
int openLine(const QString &path)
{
    // O_CLOEXEC matters because a child process that inherited the descriptor would keep the line
    // open after the test closes it. O_NOCTTY keeps the pty from becoming the controlling
    // terminal, and O_NONBLOCK leaves the waiting to poll() in readLine().
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fd;
    // A terminal in its default mode would echo input, hold it back until a line end and translate
    // 0x0D to 0x0A, which binary frames do not survive.
    termios settings {};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
    return fd;
}

bool writeLine(int fd, const QByteArray &bytes)
{
    return ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
}

QByteArray readLine(int fd, int size, int timeoutMs = 3000)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < size) {
        const int left = timeoutMs - static_cast<int>(timer.elapsed());
        if (left <= 0)
            break;
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, left) <= 0)
            break;
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, static_cast<size_t>(qMin<int>(size - got.size(), sizeof chunk)));
        if (n <= 0)
            break;
        got.append(chunk, static_cast<int>(n));
    }
    return got;
}

// One end of either transport, to run the same exchange over both.
struct Peer
{
    QString transport;
    QTcpSocket socket;
    // The helpers below decide by fd >= 0 which framing to use and do not look at transport, so a
    // Peer must go through openPeer() first.
    int fd = -1;
    // Counts up with each ask() over TCP, so the first request carries 1 and the second 2;
    // expected headers in the tests rely on this.
    int nextTransactionId = 1;
};

// transport must be set before the call. Starts the matching side of the device and connects to
// it; a port of 0 or an empty path means it did not start. A second Peer on the same device uses
// the running server again.
bool openPeer(SimDevice *sim, Peer *peer)
{
    if (peer->transport == QLatin1String("tcp")) {
        const quint16 port = sim->startTcp();
        return port != 0 && connectTo(&peer->socket, port);
    }
    const QString path = sim->startRtu();
    peer->fd = path.isEmpty() ? -1 : openLine(path);
    return peer->fd >= 0;
}

// Closes just the pty; a socket closes in its own destructor. Resetting fd makes a second call
// harmless.
void closePeer(Peer *peer)
{
    if (peer->fd >= 0)
        ::close(peer->fd);
    peer->fd = -1;
}

// Sends pdu to unit and returns the whole answer frame (MBAP header, or address to CRC),
// reading as many bytes as an answer carrying answerPduSize PDU bytes has.
QByteArray ask(Peer *peer, int unit, const QByteArray &pdu, int answerPduSize, int timeoutMs = 3000)
{
    if (peer->fd >= 0) {
        if (!writeLine(peer->fd, rtuFrame(unit, pdu)))
            return QByteArray();
        // Three bytes surround the PDU over RTU, seven precede it over TCP: a 4-byte PDU means
        // reading 7 or 11 bytes. Too small a size would leave the tail for the next ask().
        return readLine(peer->fd, answerPduSize + 3, timeoutMs);
    }
    if (!sendTcp(&peer->socket, mbap(peer->nextTransactionId++, unit, pdu)))
        return QByteArray();
    return readTcp(&peer->socket, answerPduSize + 7, timeoutMs);
}

// Whatever else arrives within quietMs; a test that expects silence waits for this.
QByteArray extraBytes(Peer *peer, int quietMs = 150)
{
    // Asks for more than will come, so the call runs the full quietMs and collects everything in
    // it. The TCP branch returns after the first arrival instead.
    if (peer->fd >= 0)
        return readLine(peer->fd, 4096, quietMs);
    peer->socket.waitForReadyRead(quietMs);
    return peer->socket.readAll();
}

int answerUnit(const Peer &peer, const QByteArray &frame)
{
    // The unit id is the first byte over RTU and the last of the seven header bytes over TCP. A
    // missing answer gives -1, which otherAddresses() uses as its expected value for silence.
    const int at = peer.fd >= 0 ? 0 : 6;
    return frame.size() > at ? static_cast<quint8>(frame.at(at)) : -1;
}

QByteArray answerPdu(const Peer &peer, const QByteArray &frame)
{
    // Cuts the CRC off without checking it, so 010302abcd06e1 becomes 0302abcd. Tests for which
    // the CRC matters compare the whole frame or call SimCrc::check().
    return peer.fd >= 0 ? frame.mid(1, frame.size() - 3) : frame.mid(7);
}

// The outcomes of the logged requests, one letter each: answered, ignored, bad crc, bad frame.
QString outcomeLetters(const QVector<SimRequest> &log)
{
    QString letters;
    // The string is indexed by the enum value, so its order must follow SimRequest::Outcome: 0
    // gives a, 3 gives f.
    for (const SimRequest &entry : log)
        letters += QLatin1Char("aicf"[entry.outcome]);
    return letters;
}

struct ExpectedEntry
{
    int function;
    int start;
    int count;
    QVector<quint16> values;
};

} // namespace

// Qt Test runs the private slots in order and feeds each from the slot of the same name ending in
// _data, where there is one. A test that needs a device makes its own, so tests share no state and
// can be run singly.
class TestSimDevice : public QObject
{
    Q_OBJECT

private slots:
    void crc_knownVectors_data();
    void crc_knownVectors();

    void pymodbus_readsAndWrites_data();
    void pymodbus_readsAndWrites();
    void pymodbus_exceptionsAndSlaveId_data();
    void pymodbus_exceptionsAndSlaveId();

    void functions_data();
    void functions();
    void model_rangeLimits();

    void tcp_framing_data();
    void tcp_framing();
    void tcp_severalClients();

    void rtu_framing_data();
    void rtu_framing();
    void rtu_lineClosedAndReopened();

    void otherAddresses_data();
    void otherAddresses();

    void injectedException_data();
    void injectedException();
    void injectedSilence();
    void injectedAnswerShape_data();
    void injectedAnswerShape();
    void injectedTiming_data();
    void injectedTiming();

    void injectedDroppedConnection();
    void closedConnections_endInOrderBeforeAnyRequest();
    void rtu_echoAndPacing();
    void hooks();
    void shutdown_withClientsAndPendingAnswers();

private:
    QJsonArray runPymodbus(const QStringList &target, const QStringList &ops);
    // Not a slot, as Qt Test would take it for a test: it returns nothing and has no parameters.
    static void addTransportRows();
};

void TestSimDevice::addTransportRows()
{
    QTest::addColumn<QString>("transport");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("rtu") << QStringLiteral("rtu");
}

// Runs the pymodbus client script; one JSON object per operation.
QJsonArray TestSimDevice::runPymodbus(const QStringList &target, const QStringList &ops)
{
    const QString sourceDir = qEnvironmentVariable("VELKORN_SOURCE_DIR");
    if (sourceDir.isEmpty()) {
        // qFail() records the failure but does not end the test the way QFAIL() does, which cannot
        // be used in a function returning a value. Callers have to check currentTestFailed()
        // before they use the result.
        QTest::qFail("VELKORN_SOURCE_DIR is not set (run the test through ctest)", __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    process.start(
        Python, QStringList { sourceDir + QStringLiteral("/tests/support/pymodbus_client.py") } + target + ops);
    // One limit for the whole script with all its operations. The wait also fails when the
    // interpreter could not be started. After kill() the second wait lets the process end before
    // QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        QTest::qFail("pymodbus client did not finish", __FILE__, __LINE__);
        return {};
    }
    const QByteArray errors = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("pymodbus client failed (python3-pymodbus installed?): ")
                         + QString::fromUtf8(errors)),
            __FILE__, __LINE__);
        return {};
    }
    QJsonArray results;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    // Output ending in a newline leaves split() with an empty last element, skipped here. A line
    // that is not JSON still adds an empty object, which keeps later results at their index.
    for (const QByteArray &line : lines) {
        if (!line.trimmed().isEmpty())
            results.append(QJsonDocument::fromJson(line).object());
    }
    if (results.size() != ops.size())
        qWarning("pymodbus client: %s", errors.constData());
    return results;
}

// Independent check values of CRC-16/MODBUS; the wire order is low byte first.
void TestSimDevice::crc_knownVectors_data()
{
    // The crc column is the number, not the byte order on the wire: 0x0A84 is sent as 84 0a, as in
    // the frames of rtu_framing_data(). With no input the result is the start value 0xFFFF.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    QTest::newRow("check string") << QByteArray("123456789") << 0x4B37;
    QTest::newRow("read request") << hex("010300000001") << 0x0A84;
    QTest::newRow("report slave id") << hex("0111") << 0x2CC0;
    QTest::newRow("empty") << QByteArray() << 0xFFFF;
}

void TestSimDevice::crc_knownVectors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(SimCrc::compute(bytes)), crc);
    QByteArray frame = bytes;
    SimCrc::append(&frame);
    QByteArray wire;
    wire.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
    QCOMPARE(frame.right(2).toHex(), wire.toHex());
    // The empty row makes a frame of nothing but its CRC. Two bytes are too short to carry a
    // message, so check() must refuse them although the CRC matches.
    QCOMPARE(SimCrc::check(frame), frame.size() >= 3);
    // Flips one bit in each byte in turn, the two CRC bytes included; a CRC finds every single-bit
    // error. The size test skips the empty row.
    for (int i = 0; i < frame.size() && frame.size() >= 3; ++i) {
        QByteArray damaged = frame;
        damaged[i] = static_cast<char>(damaged.at(i) ^ 0x01);
        QVERIFY2(!SimCrc::check(damaged), qPrintable(QString::number(i)));
    }
}

void TestSimDevice::pymodbus_readsAndWrites_data()
{
    addTransportRows();
}

// pymodbus as the master: what it reads must be the model, what it writes must
// land in the model, and the log must show the requests as pymodbus framed them.
void TestSimDevice::pymodbus_readsAndWrites()
{
    QFETCH(QString, transport);
    SimDevice sim;
    sim.setSlaveAddress(17);
    sim.setHoldings(10, { 0x1234, 0xABCD, 7 });
    sim.setCoils(20, { true, false, true, true, false, false, false, false, true });
    QStringList target;
    if (transport == QLatin1String("tcp")) {
        const quint16 port = sim.startTcp();
        QVERIFY(port != 0);
        target << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:%1").arg(port);
    } else {
        const QString path = sim.startRtu();
        QVERIFY(path.startsWith(QLatin1String("/dev/pts/")));
        target << QStringLiteral("--rtu") << path;
    }
    target << QStringLiteral("--slave") << QStringLiteral("17");

    // Operation, start and then a count or the values to write. The order matters: rh:100:3 reads
    // back what wrs wrote and rc:40:10 what wcs wrote, so both writes must come first.
    const QStringList ops = {
        QStringLiteral("rh:10:3"),
        QStringLiteral("wrs:100:1,2,65535"),
        QStringLiteral("wr:200:4242"),
        QStringLiteral("rh:100:3"),
        QStringLiteral("rc:20:9"),
        QStringLiteral("wc:30:1"),
        QStringLiteral("wcs:40:1,0,1,1,0,0,0,0,1,1"),
        QStringLiteral("rc:40:10"),
    };
    const QJsonArray results = runPymodbus(target, ops);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(results.size(), ops.size());
    const auto json = [&](int i) { return QJsonDocument(results.at(i).toObject()).toJson(QJsonDocument::Compact); };
    QCOMPARE(results.at(0).toObject().value(QLatin1String("registers")).toArray(), QJsonArray({ 0x1234, 0xABCD, 7 }));
    for (const int i : { 1, 2, 5, 6 })
        QVERIFY2(results.at(i).toObject().value(QLatin1String("ok")).toBool(), json(i).constData());
    QCOMPARE(results.at(3).toObject().value(QLatin1String("registers")).toArray(), QJsonArray({ 1, 2, 65535 }));
    QCOMPARE(
        results.at(4).toObject().value(QLatin1String("bits")).toArray(), QJsonArray({ 1, 0, 1, 1, 0, 0, 0, 0, 1 }));
    QCOMPARE(
        results.at(7).toObject().value(QLatin1String("bits")).toArray(), QJsonArray({ 1, 0, 1, 1, 0, 0, 0, 0, 1, 1 }));

    QCOMPARE(sim.holdings(100, 3), QVector<quint16>({ 1, 2, 65535 }));
    QCOMPARE(sim.holding(200), quint16(4242));
    QCOMPARE(sim.coils(29, 3), QVector<bool>({ false, true, false }));
    // Coil 50 lies past the ten written and must stay off: ten coils travel in two bytes, and the
    // six spare bits of the second must not reach the table.
    QCOMPARE(
        sim.coils(40, 11), QVector<bool>({ true, false, true, true, false, false, false, false, true, true, false }));

    const QVector<ExpectedEntry> expected = {
        { 3, 10, 3, {} },
        { 16, 100, 3, { 1, 2, 65535 } },
        { 6, 200, 1, { 4242 } },
        { 3, 100, 3, {} },
        { 1, 20, 9, {} },
        { 5, 30, 1, { 1 } },
        { 15, 40, 10, { 1, 0, 1, 1, 0, 0, 0, 0, 1, 1 } },
        { 1, 40, 10, {} },
    };
    const QVector<SimRequest> log = sim.requestLog();
    QCOMPARE(log.size(), expected.size());
    const SimRequest::Transport kind = transport == QLatin1String("tcp") ? SimRequest::Tcp : SimRequest::Rtu;
    for (int i = 0; i < log.size(); ++i) {
        const SimRequest &entry = log.at(i);
        const QByteArray what = entry.describe().toUtf8();
        QCOMPARE(entry.transport, kind);
        // pymodbus picks the transaction ids, so over TCP any id passes; RTU has none and logs -1.
        QVERIFY2(kind == SimRequest::Tcp ? entry.transactionId >= 0 : entry.transactionId == -1, what.constData());
        QCOMPARE(entry.unit, 17);
        QCOMPARE(entry.function, expected.at(i).function);
        QCOMPARE(entry.start, expected.at(i).start);
        QCOMPARE(entry.count, expected.at(i).count);
        QCOMPARE(entry.values, expected.at(i).values);
        QCOMPARE(int(static_cast<quint8>(entry.pdu.at(0))), expected.at(i).function);
        QVERIFY2(entry.outcome == SimRequest::Answered && entry.exceptionCode == -1, what.constData());
    }
    QCOMPARE(sim.answersSent(), ops.size());
}

void TestSimDevice::pymodbus_exceptionsAndSlaveId_data()
{
    addTransportRows();
}

// Exception answers, injected or earned, must reach pymodbus as exception
// responses, and the slave id bytes must pass verbatim (0x0A and 0x0D too: a
// pty out of raw mode would rewrite them).
void TestSimDevice::pymodbus_exceptionsAndSlaveId()
{
    QFETCH(QString, transport);
    SimDevice sim;
    sim.setReportSlaveId(hex("5a0a0d00"));
    sim.setHoldings(505, { 11, 12 });
    // Covers addresses 500 to 509 for one request: the first rh:505:2 gets exception 4, the second
    // the registers 11 and 12.
    sim.inject(SimFault::exception(0x04).onFunction(3).onAddresses(500, 10).times(1));
    QStringList target;
    if (transport == QLatin1String("tcp"))
        target << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:%1").arg(sim.startTcp());
    else
        target << QStringLiteral("--rtu") << sim.startRtu();

    // The last two earn their exceptions: two registers from 65535 run past the table, code 2, and
    // 126 registers are one more than a read allows, code 3.
    const QStringList ops = { QStringLiteral("rsid"), QStringLiteral("rh:505:2"), QStringLiteral("rh:505:2"),
        QStringLiteral("rh:65535:2"), QStringLiteral("rh:0:126") };
    const QJsonArray results = runPymodbus(target, ops);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(results.size(), ops.size());
    QCOMPARE(results.at(0).toObject().value(QLatin1String("identifier")).toString(), QStringLiteral("5a0a0d00"));
    QCOMPARE(results.at(1).toObject().value(QLatin1String("exception")).toInt(-1), 4);
    QCOMPARE(results.at(2).toObject().value(QLatin1String("registers")).toArray(), QJsonArray({ 11, 12 }));
    QCOMPARE(results.at(3).toObject().value(QLatin1String("exception")).toInt(-1), 2);
    QCOMPARE(results.at(4).toObject().value(QLatin1String("exception")).toInt(-1), 3);

    const QVector<SimRequest> log = sim.requestLog();
    QCOMPARE(log.size(), ops.size());
    const QVector<int> exceptions = { -1, 4, -1, 2, 3 };
    for (int i = 0; i < log.size(); ++i) {
        // An exception is an answer too, so the outcome stays Answered and exceptionCode tells
        // them apart.
        QCOMPARE(log.at(i).outcome, SimRequest::Answered);
        QCOMPARE(log.at(i).exceptionCode, exceptions.at(i));
    }
    QCOMPARE(log.at(0).function, 17);
    QCOMPARE(log.at(0).start, -1);
    QCOMPARE(sim.activeFaults(), 0);
}

// The function table: request PDU in, answer PDU out, checked byte for byte.
void TestSimDevice::functions_data()
{
    // An exception answer is the function code with 0x80 added and one code byte, so 8303 refuses
    // function 3 with code 3. In these rows 1 stands for an unsupported function, 2 for addresses
    // past the table and 3 for a bad count, length or value.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("read holdings") << hex("0300640003") << hex("0306000a0102fffe");
    // 0xFF83 is 65411, and 125 registers from there end exactly at 65535. 0xFA announces 250 data
    // bytes: 124 zero registers, then 0x002A from the last address.
    QTest::newRow("read 125 ending at 65535") << hex("03ff83007d") << hex("03fa") + QByteArray(249, '\0') + hex("2a");
    QTest::newRow("read 0 registers") << hex("0300000000") << hex("8303");
    QTest::newRow("read 126 registers") << hex("030000007e") << hex("8303");
    QTest::newRow("read past 65535") << hex("03ffff0002") << hex("8302");
    QTest::newRow("read short pdu") << hex("030000") << hex("8303");
    // The first coil goes into bit 0. Coils 20 to 27 are 1,0,1,1,0,0,1,1, which makes 0xCD; the
    // ninth sits alone in the second byte as 0x01.
    QTest::newRow("read coils lsb first") << hex("0100140009") << hex("0102cd01");
    QTest::newRow("read 2001 coils") << hex("01000007d1") << hex("8103");
    QTest::newRow("read coils past 65535") << hex("01fff00011") << hex("8102");
    QTest::newRow("write coil on") << hex("050020ff00") << hex("050020ff00");
    QTest::newRow("write coil bad value") << hex("0500201234") << hex("8503");
    QTest::newRow("write register") << hex("06000a1234") << hex("06000a1234");
    QTest::newRow("write registers") << hex("1003e8000204000a0102") << hex("1003e80002");
    QTest::newRow("write registers count/bytes mismatch") << hex("1003e8000203000a01") << hex("9003");
    QTest::newRow("write registers past 65535") << hex("10ffff000204000a0102") << hex("9002");
    QTest::newRow("write coils") << hex("0f0064000a02cd01") << hex("0f0064000a");
    QTest::newRow("write coils count/bytes mismatch") << hex("0f0064000a01cd") << hex("8f03");
    // 0x07B1 is 1969, one over the limit for a coil write. The byte count of 247 matches it, so
    // the refusal can come from the limit alone.
    QTest::newRow("write 1969 coils") << hex("0f000007b1f7") + QByteArray(247, '\0') << hex("8f03");
    QTest::newRow("report slave id") << hex("11") << hex("110658ff0004000b");
    QTest::newRow("read input registers unsupported") << hex("0400000001") << hex("8401");
    QTest::newRow("unknown function") << hex("2b0e0100") << hex("ab01");
}

void TestSimDevice::functions()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimDevice sim;
    sim.setHoldings(100, { 10, 0x0102, 0xFFFE });
    sim.setHolding(65535, 0x2A);
    sim.setCoils(20, { true, false, true, true, false, false, true, true, true });
    Peer peer;
    peer.transport = QStringLiteral("tcp");
    QVERIFY(openPeer(&sim, &peer));
    // The size comes from the expected answer, so a longer one would be cut to it here; the length
    // field in the header comparison below would still give it away.
    const QByteArray frame = ask(&peer, 1, request, answer.size());
    QCOMPARE(answerPdu(peer, frame).toHex(), answer.toHex());
    QCOMPARE(frame.left(7), mbap(1, 1, answer).left(7));

    const QVector<SimRequest> log = sim.requestLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().pdu, request);
    const bool exception = static_cast<quint8>(answer.at(0)) & 0x80;
    QCOMPARE(log.first().exceptionCode, exception ? int(static_cast<quint8>(answer.at(1))) : -1);
    // A refused write must leave the model alone.
    if (exception) {
        // Register 1000 is where the write with the mismatched byte count aims, coil 0x20 where
        // the one with the bad value does. For the other exception rows both are zero anyway.
        QCOMPARE(sim.holdings(1000, 2), QVector<quint16>({ 0, 0 }));
        QCOMPARE(sim.coil(0x20), false);
    }
}

void TestSimDevice::model_rangeLimits()
{
    SimDevice sim;
    sim.setHoldings(65534, { 1, 2 });
    QCOMPARE(sim.holdings(65534, 2), QVector<quint16>({ 1, 2 }));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside the table")));
    // Three values would need address 65536. The call is refused as a whole: the 1 and 2 stay,
    // though two of the new values would fit.
    sim.setHoldings(65534, { 3, 4, 5 });
    QCOMPARE(sim.holdings(65534, 2), QVector<quint16>({ 1, 2 }));
    sim.setCoils(65535, { true });
    QVERIFY(sim.coil(65535));
    QVERIFY(!sim.coil(65534));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("outside the table")));
    QCOMPARE(sim.coils(65535, 2), QVector<bool>());
}

// However TCP cuts the byte stream, each MBAP frame is answered once, in order,
// with its transaction id and unit id echoed.
void TestSimDevice::tcp_framing_data()
{
    QTest::addColumn<QList<QByteArray>>("segments");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("outcomes"); // see outcomeLetters()

    // Frame a reads two registers and is 12 bytes long, b writes 7 to register 5. A single
    // register write is answered by repeating the request, hence bAnswer equals b.
    const QByteArray a = mbap(0x1234, 1, hex("0300000002"));
    const QByteArray aAnswer = mbap(0x1234, 1, hex("0304abcd0001"));
    const QByteArray b = mbap(0xFFFE, 1, hex("0600050007"));
    const QByteArray bAnswer = b;
    QList<QByteArray> bytes;
    for (const char c : a)
        bytes << QByteArray(1, c);

    QTest::newRow("one frame") << QList<QByteArray> { a } << aAnswer << QStringLiteral("a");
    QTest::newRow("two frames in one segment")
        << QList<QByteArray> { a + b } << aAnswer + bAnswer << QStringLiteral("aa");
    QTest::newRow("split in header") << QList<QByteArray> { a.left(3), a.mid(3) } << aAnswer << QStringLiteral("a");
    // Nine bytes are the header and two bytes of the PDU. The second piece completes a and brings
    // the first byte of b, which must stay buffered until the rest arrives.
    QTest::newRow("split in pdu, next frame glued on")
        << QList<QByteArray> { a.left(9), a.mid(9) + b.left(1), b.mid(1) } << aAnswer + bAnswer << QStringLiteral("aa");
    QTest::newRow("byte by byte") << bytes << aAnswer << QStringLiteral("a");
    // The length field of this frame is right, so the server can step over it and answer b behind
    // it. It is logged as a bad frame.
    QTest::newRow("wrong protocol id skipped")
        << QList<QByteArray> { mbap(7, 1, hex("0300000002"), 1) + b } << bAnswer << QStringLiteral("fa");
}

void TestSimDevice::tcp_framing()
{
    QFETCH(QList<QByteArray>, segments);
    QFETCH(QByteArray, answers);
    QFETCH(QString, outcomes);
    SimDevice sim;
    sim.setHoldings(0, { 0xABCD, 1 });
    QTcpSocket socket;
    QVERIFY(connectTo(&socket, sim.startTcp()));
    for (const QByteArray &segment : qAsConst(segments)) {
        QVERIFY(sendTcp(&socket, segment));
        if (segments.size() > 1)
            QThread::msleep(15); // let each piece arrive as a read of its own
    }
    QCOMPARE(readTcp(&socket, answers.size()).toHex(), answers.toHex());
    // The log can be longer than the answers, since a refused frame has none; wait for the full
    // number before reading it.
    QVERIFY(sim.waitForRequests(outcomes.size()));
    socket.waitForReadyRead(100);
    QCOMPARE(socket.readAll(), QByteArray());
    const QVector<SimRequest> log = sim.requestLog();
    QCOMPARE(outcomeLetters(log), outcomes);
    if (outcomes.contains(QLatin1Char('f')))
        QCOMPARE(log.first().transactionId, 7);
    if (answers.contains(hex("0600050007")))
        QCOMPARE(sim.holding(5), quint16(7));
}

void TestSimDevice::tcp_severalClients()
{
    SimDevice sim;
    sim.setHoldings(0, { 100, 101, 102 });
    const quint16 port = sim.startTcp();
    QTcpSocket clients[3];
    for (QTcpSocket &client : clients)
        QVERIFY(connectTo(&client, port));
    // Interleave: every client sends before any reads, the middle one twice in one segment.
    for (int i = 0; i < 3; ++i) {
        // Client i asks for register i under transaction id 10 + i, so an answer that went to the
        // wrong client would differ in both id and value.
        QByteArray request = mbap(10 + i, 1, hex("0300") + QByteArray(1, char(i)) + hex("0001"));
        if (i == 1)
            request += mbap(20, 1, hex("0300020001"));
        QVERIFY(sendTcp(&clients[i], request));
    }
    for (int i = 0; i < 3; ++i) {
        QByteArray expected = mbap(10 + i, 1, hex("0302") + QByteArray(1, '\0') + QByteArray(1, char(100 + i)));
        if (i == 1)
            expected += mbap(20, 1, hex("030200") + QByteArray(1, char(102)));
        QCOMPARE(readTcp(&clients[i], expected.size()).toHex(), expected.toHex());
    }
    // A client leaving does not disturb the others.
    clients[0].disconnectFromHost();
    QVERIFY(sendTcp(&clients[2], mbap(30, 1, hex("0300000001"))));
    QCOMPARE(readTcp(&clients[2], 11).toHex(), mbap(30, 1, hex("03020064")).toHex());
    QCOMPARE(sim.requestCount(), 5);
    QCOMPARE(sim.answersSent(), 5);
}

// RTU: frames cut by length or silence, CRC checked, low byte first on answers.
void TestSimDevice::rtu_framing_data()
{
    QTest::addColumn<QList<QByteArray>>("writes"); // written with a pause between them
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("outcomes"); // see outcomeLetters()

    QTest::newRow("read") << QList<QByteArray> { hex("010300000001840a") } << hex("010302abcd06e1")
                          << QStringLiteral("a");
    // No gap between the frames: the first must be cut at its eighth byte and the rest taken as
    // the second.
    QTest::newRow("two frames back to back") << QList<QByteArray> { hex("010300000001840a0106000a1234a4bf") }
                                             << hex("010302abcd06e10106000a1234a4bf") << QStringLiteral("aa");
    QTest::newRow("bad crc ignored") << QList<QByteArray> { hex("010300000001840b") } << QByteArray()
                                     << QStringLiteral("c");
    // A frame with a bad CRC is kept until the line falls silent; the pause between the writes
    // provides that, and the second frame then starts with an empty buffer.
    QTest::newRow("bad crc, then a good frame after silence") << QList<QByteArray> { hex("010300000001840b"),
        hex("010300000001840a") } << hex("010302abcd06e1") << QStringLiteral("ca");
    // The gap ends the two bytes as a runt, letter f. The other six are then read as a frame of
    // their own, from address 0, and fail the CRC, letter c.
    QTest::newRow("gap inside a frame breaks it")
        << QList<QByteArray> { hex("0103"), hex("00000001840a") } << QByteArray() << QStringLiteral("fc");
    QTest::newRow("other address ignored")
        << QList<QByteArray> { hex("070300000001846c") } << QByteArray() << QStringLiteral("i");
    // Function 0x2B has no length the port knows, so silence ends the request. The answer ab 01
    // refuses the function.
    QTest::newRow("unknown function ends by silence")
        << QList<QByteArray> { hex("012b0e01007077") } << hex("01ab019ef0") << QStringLiteral("a");
    // Address 0 speaks to every device, so nobody answers: the outcome is ignored although
    // register 7 takes 0x63.
    QTest::newRow("broadcast write applied, not answered")
        << QList<QByteArray> { hex("00060007006379f3") } << QByteArray() << QStringLiteral("i");
    QTest::newRow("report slave id") << QList<QByteArray> { hex("0111c02c") } << hex("01110658ff0004000bb8aa")
                                     << QStringLiteral("a");
    QTest::newRow("runt") << QList<QByteArray> { hex("01") } << QByteArray() << QStringLiteral("f");
}

void TestSimDevice::rtu_framing()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QByteArray, answers);
    QFETCH(QString, outcomes);
    SimDevice sim;
    sim.setHolding(0, 0xABCD);
    const QString path = sim.startRtu();
    QVERIFY(!path.isEmpty());
    const int fd = openLine(path);
    QVERIFY(fd >= 0);
    // A failed QVERIFY or QCOMPARE returns from the function at once; the guard closes the line
    // then too.
    const auto closeLine = qScopeGuard([fd] { ::close(fd); });
    for (int i = 0; i < writes.size(); ++i) {
        if (i > 0)
            QThread::msleep(50); // well over the frame gap
        QVERIFY(writeLine(fd, writes.at(i)));
    }
    QVERIFY(sim.waitForRequests(outcomes.size()));
    QCOMPARE(readLine(fd, answers.size()).toHex(), answers.toHex());
    QCOMPARE(readLine(fd, 1, 150).toHex(), QByteArray());

    const QVector<SimRequest> log = sim.requestLog();
    QCOMPARE(outcomeLetters(log), outcomes);
    for (const SimRequest &entry : log)
        QCOMPARE(entry.transport, SimRequest::Rtu);
    QCOMPARE(sim.answersSent(), outcomes.count(QLatin1Char('a')));
    // Matches two rows. Address and PDU are logged as received even when the CRC is wrong, without
    // the CRC bytes.
    if (QByteArray(QTest::currentDataTag()).startsWith("bad crc")) {
        QCOMPARE(log.first().unit, 1);
        QCOMPARE(log.first().pdu, hex("0300000001"));
    }
    if (QByteArray(QTest::currentDataTag()).startsWith("broadcast")) {
        QCOMPARE(log.first().unit, 0);
        QCOMPARE(sim.holding(7), quint16(0x63));
    }
}

// The master under test opens and closes the port as it likes; answers due while
// nobody listens are lost as on a real line, and the next opener is served.
void TestSimDevice::rtu_lineClosedAndReopened()
{
    SimDevice sim;
    sim.setHolding(0, 0xABCD);
    const QString path = sim.startRtu();
    int fd = openLine(path);
    QVERIFY(fd >= 0);
    // Holds fd by reference because the test closes and reopens the line; the -1 in between keeps
    // the guard from closing a number that is no longer ours.
    auto closeLine = qScopeGuard([&fd] {
        if (fd >= 0)
            ::close(fd);
    });
    QVERIFY(writeLine(fd, rtuFrame(1, hex("0300000001"))));
    QCOMPARE(readLine(fd, 7).toHex(), QByteArray("010302abcd06e1"));

    sim.inject(SimFault::delay(300).times(1));
    QVERIFY(writeLine(fd, rtuFrame(1, hex("0300000001"))));
    // The request must have been read before the line closes, otherwise it is lost with the close
    // and no delayed answer would be under way.
    QVERIFY(sim.waitForRequests(2));
    ::close(fd);
    fd = -1;
    QThread::msleep(600); // the delayed answer falls due while the line is closed

    fd = openLine(path);
    QVERIFY(fd >= 0);
    // A late answer left in the pty would show up here and be taken for the answer to the next
    // request.
    QCOMPARE(readLine(fd, 1, 100), QByteArray());
    QVERIFY(writeLine(fd, rtuFrame(1, hex("0300000001"))));
    QCOMPARE(readLine(fd, 7).toHex(), QByteArray("010302abcd06e1"));
    QCOMPARE(sim.requestCount(), 3);
}

void TestSimDevice::otherAddresses_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<bool>("answerOthers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expectedUnit");
    QTest::addColumn<QByteArray>("expectedPdu");

    for (const QString &transport : { QStringLiteral("tcp"), QStringLiteral("rtu") }) {
        const QByteArray tag = transport.toLatin1();
        QTest::addRow("%s ignored", tag.constData()) << transport << false << 0x0B << -1 << QByteArray();
        QTest::addRow("%s gateway exception", tag.constData()) << transport << true << 0x0B << 5 << hex("830b");
        QTest::addRow("%s chosen exception", tag.constData()) << transport << true << 0x0A << 5 << hex("830a");
    }
}

void TestSimDevice::otherAddresses()
{
    QFETCH(QString, transport);
    QFETCH(bool, answerOthers);
    QFETCH(int, code);
    QFETCH(int, expectedUnit);
    QFETCH(QByteArray, expectedPdu);
    SimDevice sim;
    sim.setHolding(0, 0x55);
    if (answerOthers)
        sim.setAnswerOtherAddresses(true, static_cast<quint8>(code));
    Peer peer;
    peer.transport = transport;
    QVERIFY(openPeer(&sim, &peer));
    const auto done = qScopeGuard([&peer] { closePeer(&peer); });

    // Where silence is expected the full timeout runs out, so it is kept at 200 ms.
    const QByteArray frame = ask(&peer, 5, hex("0300000001"), expectedPdu.size(), expectedPdu.isEmpty() ? 200 : 3000);
    QVERIFY(sim.waitForRequests(1));
    QCOMPARE(answerUnit(peer, frame), expectedUnit);
    QCOMPARE(answerPdu(peer, frame).toHex(), expectedPdu.toHex());
    QCOMPARE(sim.requestLog().first().outcome, answerOthers ? SimRequest::Answered : SimRequest::Ignored);
    // The own address is still served normally, and moving it moves the service.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0300000001"), 4)).toHex(), QByteArray("03020055"));
    sim.setSlaveAddress(5);
    QCOMPARE(answerPdu(peer, ask(&peer, 5, hex("0300000001"), 4)).toHex(), QByteArray("03020055"));
    QCOMPARE(extraBytes(&peer), QByteArray());
}

void TestSimDevice::injectedException_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("code");
    for (const QString &transport : { QStringLiteral("tcp"), QStringLiteral("rtu") }) {
        for (const int code : { 0x00, 0x04, 0x0B, 0xFF })
            QTest::addRow("%s code %d", qPrintable(transport), code) << transport << code;
    }
}

// An injected exception hits only the matching function and addresses, as often as asked.
void TestSimDevice::injectedException()
{
    QFETCH(QString, transport);
    QFETCH(int, code);
    SimDevice sim;
    sim.setHoldings(95, { 1, 2, 3, 4, 5, 6 });
    // Addresses 100 to 109, for two requests. Requests that do not match must not use up the
    // count.
    sim.inject(SimFault::exception(static_cast<quint8>(code)).onFunction(3).onAddresses(100, 10).times(2));
    Peer peer;
    peer.transport = transport;
    QVERIFY(openPeer(&sim, &peer));
    const auto done = qScopeGuard([&peer] { closePeer(&peer); });
    const QByteArray refused = hex("83") + QByteArray(1, static_cast<char>(code));

    // Just below the range, and another function inside it: served.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("03005f0005"), 12)).size(), 12);
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0600640007"), 5)).toHex(), QByteArray("0600640007"));
    // 99 and 100 are read, so one register in the range is enough for a hit. The next request
    // reads 0x6D, 109, the last address of the range, and uses up the second.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0300630002"), 2)).toHex(), refused.toHex());
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("03006d0001"), 2)).toHex(), refused.toHex());
    // The same request as the first refused one, now served. Register 99 still has its 5 and 100
    // the 7 written above.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0300630002"), 6)).toHex(), QByteArray("030400050007"));
    QCOMPARE(sim.activeFaults(), 0);

    const QVector<SimRequest> log = sim.requestLog();
    QCOMPARE(log.size(), 5);
    QCOMPARE(log.at(2).exceptionCode, code);
    QCOMPARE(log.at(4).exceptionCode, -1);

    // Without a count the fault stays until cleared.
    sim.inject(SimFault::exception(static_cast<quint8>(code)));
    // This fault names no function, so it hits a write too; 0x86 is function 6 with the exception
    // bit. Register 1 stays 0, as the refused write is not carried out.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0600010001"), 2)).toHex(), hex("86").toHex() + refused.mid(1).toHex());
    QCOMPARE(sim.holding(1), quint16(0));
    QCOMPARE(sim.activeFaults(), 1);
    sim.clearFaults();
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0600010001"), 5)).toHex(), QByteArray("0600010001"));
    QCOMPARE(sim.holding(1), quint16(1));
    QCOMPARE(extraBytes(&peer), QByteArray());
}

// Silenced requests are neither answered nor executed, and do not use up other faults.
void TestSimDevice::injectedSilence()
{
    SimDevice sim;
    sim.inject(SimFault::silence().times(2));
    // If the silenced requests counted for this fault as well, it would be used up before the
    // third request and no answer would come from 9.
    sim.inject(SimFault::answerFrom(9).times(1));
    QTcpSocket socket;
    QVERIFY(connectTo(&socket, sim.startTcp()));
    QVERIFY(sendTcp(&socket,
        mbap(1, 1, hex("0600010011")) + mbap(2, 1, hex("0600020022")) + mbap(3, 1, hex("0600030033"))
            + mbap(4, 1, hex("0600040044"))));
    QCOMPARE(readTcp(&socket, 24).toHex(), (mbap(3, 9, hex("0600030033")) + mbap(4, 1, hex("0600040044"))).toHex());
    QCOMPARE(sim.holdings(1, 4), QVector<quint16>({ 0, 0, 0x33, 0x44 }));
    const QVector<SimRequest> log = sim.requestLog();
    QCOMPARE(log.size(), 4);
    QCOMPARE(log.at(0).outcome, SimRequest::Ignored);
    QCOMPARE(log.at(1).outcome, SimRequest::Ignored);
    QCOMPARE(log.at(2).outcome, SimRequest::Answered);
    QCOMPARE(sim.answersSent(), 2);
    QCOMPARE(sim.activeFaults(), 0);
}

void TestSimDevice::injectedAnswerShape_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("kind");
    QTest::newRow("tcp answer from 9") << QStringLiteral("tcp") << int(SimFault::AnswerFrom);
    QTest::newRow("rtu answer from 9") << QStringLiteral("rtu") << int(SimFault::AnswerFrom);
    QTest::newRow("tcp wrong transaction id") << QStringLiteral("tcp") << int(SimFault::WrongTransactionId);
    QTest::newRow("rtu bad crc") << QStringLiteral("rtu") << int(SimFault::BadCrc);
    QTest::newRow("tcp short length field") << QStringLiteral("tcp") << int(SimFault::ShortLength);
    QTest::newRow("tcp other function") << QStringLiteral("tcp") << int(SimFault::AnswerFunction);
    QTest::newRow("rtu other function") << QStringLiteral("rtu") << int(SimFault::AnswerFunction);
    QTest::newRow("tcp answer two bytes longer") << QStringLiteral("tcp") << int(SimFault::ResizeAnswer);
    QTest::newRow("rtu answer one byte shorter") << QStringLiteral("rtu") << int(SimFault::ResizeAnswer);
}

// The next answer comes out wrong in exactly the injected way; the one after is right.
void TestSimDevice::injectedAnswerShape()
{
    QFETCH(QString, transport);
    QFETCH(int, kind);
    SimDevice sim;
    sim.setHolding(0, 0xABCD);
    // Faults that do not fit the transport stay unused in front of the one under test.
    sim.inject(transport == QLatin1String("tcp") ? SimFault::badCrc() : SimFault::wrongTransactionId());
    switch (kind) {
    case SimFault::AnswerFrom:
        sim.inject(SimFault::answerFrom(9).times(1));
        break;
    case SimFault::WrongTransactionId:
        sim.inject(SimFault::wrongTransactionId().times(1));
        break;
    case SimFault::ShortLength:
        sim.inject(SimFault::shortLength(1).times(1));
        break;
    case SimFault::AnswerFunction:
        sim.inject(SimFault::answerFunction(4).times(1));
        break;
    case SimFault::ResizeAnswer:
        // Plus two appends zero bytes, minus one cuts the last data byte; the byte count inside
        // the PDU stays at 2 in both cases.
        sim.inject(SimFault::resizeAnswer(transport == QLatin1String("tcp") ? 2 : -1).times(1));
        break;
    default:
        sim.inject(SimFault::badCrc().times(1));
        break;
    }
    Peer peer;
    peer.transport = transport;
    QVERIFY(openPeer(&sim, &peer));
    const auto done = qScopeGuard([&peer] { closePeer(&peer); });

    const bool tcp = transport == QLatin1String("tcp");
    // The expected size follows the resized answer, 6 or 3 PDU bytes instead of 4; a wrong size
    // would time out or leave bytes for the second ask().
    const QByteArray first = ask(&peer, 1, hex("0300000001"), kind != SimFault::ResizeAnswer ? 4 : tcp ? 6 : 3);
    if (tcp) {
        const int transactionId = kind == SimFault::WrongTransactionId ? 2 : 1;
        const int unit = kind == SimFault::AnswerFrom ? 9 : 1;
        const char *pdu = kind == SimFault::AnswerFunction ? "0402abcd"
            : kind == SimFault::ResizeAnswer               ? "0302abcd0000"
                                                           : "0302abcd";
        QByteArray expected = mbap(transactionId, unit, hex(pdu));
        // Byte 5 is the low half of the length field: 5 becomes 4, while all 11 bytes are still
        // sent.
        if (kind == SimFault::ShortLength)
            expected[5] = static_cast<char>(expected.at(5) - 1);
        QCOMPARE(first.toHex(), expected.toHex());
        QCOMPARE(ask(&peer, 1, hex("0300000001"), 4).toHex(), mbap(2, 1, hex("0302abcd")).toHex());
    } else {
        if (kind == SimFault::AnswerFrom) {
            // The CRC is computed over the altered frame, so it is valid; the address alone is
            // wrong. The function and size cases expect a valid CRC as well.
            QCOMPARE(first.toHex(), QByteArray("090302abcde720"));
        } else if (kind == SimFault::AnswerFunction) {
            QCOMPARE(first.toHex(), rtuFrame(1, hex("0402abcd")).toHex());
        } else if (kind == SimFault::ResizeAnswer) {
            QCOMPARE(first.toHex(), rtuFrame(1, hex("0302ab")).toHex());
        } else {
            QCOMPARE(first.left(5).toHex(), QByteArray("010302abcd"));
            QVERIFY(!SimCrc::check(first));
        }
        QCOMPARE(ask(&peer, 1, hex("0300000001"), 4).toHex(), QByteArray("010302abcd06e1"));
    }
    // What remains is the fault for the other transport injected at the start.
    QCOMPARE(sim.activeFaults(), 1);
}

void TestSimDevice::injectedTiming_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<bool>("split");
    QTest::newRow("tcp split") << QStringLiteral("tcp") << true;
    QTest::newRow("rtu split") << QStringLiteral("rtu") << true;
    QTest::newRow("tcp delay") << QStringLiteral("tcp") << false;
    QTest::newRow("rtu delay") << QStringLiteral("rtu") << false;
}

// A split answer arrives as two pieces with the pause between them; a delayed one
// not before its delay. Only lower bounds are checked, with a wide margin: a pause
// may come out longer on a busy machine, never shorter.
void TestSimDevice::injectedTiming()
{
    QFETCH(QString, transport);
    QFETCH(bool, split);
    SimDevice sim;
    sim.setHolding(0, 0xABCD);
    sim.inject(split ? SimFault::split(1000, 5).times(1) : SimFault::delay(1000).times(1));
    Peer peer;
    peer.transport = transport;
    QVERIFY(openPeer(&sim, &peer));
    const auto done = qScopeGuard([&peer] { closePeer(&peer); });
    const auto read = [&peer](int size, int timeoutMs) {
        return peer.fd >= 0 ? readLine(peer.fd, size, timeoutMs) : readTcp(&peer.socket, size, timeoutMs);
    };

    const bool tcp = transport == QLatin1String("tcp");
    const QByteArray whole = tcp ? mbap(1, 1, hex("0302abcd")) : hex("010302abcd06e1");
    QVERIFY(tcp ? sendTcp(&peer.socket, mbap(1, 1, hex("0300000001")))
                : writeLine(peer.fd, rtuFrame(1, hex("0300000001"))));
    // Five bytes break the TCP answer inside its header and the RTU answer just before its CRC.
    const QByteArray first = split ? read(5, 3000) : QByteArray();
    QCOMPARE(first.toHex(), split ? whole.left(5).toHex() : QByteArray());
    QCOMPARE(read(1, 150), QByteArray());
    // An answer is counted when its last piece goes out, so a first piece alone leaves the count
    // at 0.
    QCOMPARE(sim.answersSent(), 0);
    const QByteArray rest = read(whole.size() - first.size(), 5000);
    QCOMPARE((first + rest).toHex(), whole.toHex());
    // The bytes can arrive here before the device's thread has counted them, hence the retry.
    QTRY_COMPARE(sim.answersSent(), 1);
    // Used up: the next answer comes whole.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0300000001"), 4)).toHex(), QByteArray("0302abcd"));
}

// The gateway drops the connection instead of answering; the next connection is served.
void TestSimDevice::injectedDroppedConnection()
{
    SimDevice sim;
    sim.setHolding(0, 0xABCD);
    sim.inject(SimFault::dropConnection().times(1));
    Peer peer;
    peer.transport = QStringLiteral("tcp");
    QVERIFY(openPeer(&sim, &peer));
    QVERIFY(sendTcp(&peer.socket, mbap(1, 1, hex("0300000001"))));
    // The connection may be gone already, and waitForDisconnected() fails on an unconnected
    // socket, so the state is checked first.
    QVERIFY(peer.socket.state() == QAbstractSocket::UnconnectedState || peer.socket.waitForDisconnected(3000));
    QCOMPARE(sim.requestCount(), 1);
    QCOMPARE(sim.requestLog().first().outcome, SimRequest::Ignored);
    QCOMPARE(sim.connectionsAccepted(), 1);

    Peer again;
    again.transport = peer.transport;
    QVERIFY(openPeer(&sim, &again));
    const auto done = qScopeGuard([&again] { closePeer(&again); });
    QCOMPARE(answerPdu(again, ask(&again, 1, hex("0300000001"), 4)).toHex(), QByteArray("0302abcd"));
    QCOMPARE(sim.connectionsAccepted(), 2);
    QCOMPARE(sim.activeFaults(), 0);
}

// A gateway whose device side is down: it takes the next connections and
// closes each in order at once; the one after them is served.
void TestSimDevice::closedConnections_endInOrderBeforeAnyRequest()
{
    SimDevice sim;
    sim.setHolding(0, 0xABCD);
    sim.closeNextConnections(2);
    const quint16 port = sim.startTcp();
    QVERIFY(port != 0);
    for (int i = 0; i < 2; ++i) {
        QTcpSocket socket;
        QVERIFY(connectTo(&socket, port));
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
        // A reset may be reported with the same error, so the reset count below is needed to tell
        // the two apart.
        QCOMPARE(socket.error(), QAbstractSocket::RemoteHostClosedError);
    }
    QCOMPARE(sim.connectionsAccepted(), 2);
    QCOMPARE(sim.connectionsReset(), 0);

    Peer peer;
    peer.transport = QStringLiteral("tcp");
    QVERIFY(openPeer(&sim, &peer));
    const auto done = qScopeGuard([&peer] { closePeer(&peer); });
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0300000001"), 4)).toHex(), QByteArray("0302abcd"));
    QCOMPARE(sim.connectionsAccepted(), 3);
    QCOMPARE(sim.requestCount(), 1);
}

// An echoing line returns the request ahead of the answer; a paced one takes at
// least the character time of its baud rate for every byte of request and
// answer (only that lower bound is checked: a busy machine is slower, never faster).
void TestSimDevice::rtu_echoAndPacing()
{
    SimDevice sim;
    sim.setHoldings(0, QVector<quint16>(100, 0x1234));
    sim.setRtuEcho(true);
    sim.setRtuPacing(19200);
    Peer peer;
    peer.transport = QStringLiteral("rtu");
    QVERIFY(openPeer(&sim, &peer));
    const auto done = qScopeGuard([&peer] { closePeer(&peer); });
    const QByteArray request = rtuFrame(1, hex("0300000064"));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(writeLine(peer.fd, request));
    // 205 bytes of answer: address, function, byte count, 200 data bytes and two of CRC. Reading
    // both in one call lets the timer cover the echo and the answer.
    const QByteArray got = readLine(peer.fd, request.size() + 205, 5000);
    // Whole milliseconds, rounded down, so the 110.9 ms are compared as 110.
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(got.size(), request.size() + 205);
    QCOMPARE(got.left(request.size()).toHex(), request.toHex());
    QVERIFY(SimCrc::check(got.mid(request.size())));
    QCOMPARE(got.mid(request.size(), 3).toHex(), QByteArray("0103c8"));
    // 8 + 205 characters of 10 bits at 19200 Bd: 110.9 ms.
    QVERIFY2(elapsed >= 110, qPrintable(QString::number(elapsed)));
}

// The hooks emulate device logic: here a privilege register guarding a block of
// registers, a computed register, and a command register that acts on another.
void TestSimDevice::hooks()
{
    SimDevice sim;
    QThread *const testThread = QThread::currentThread();
    // Atomic because the hooks write them in the device's thread while the test reads them in its
    // own.
    QAtomicInt wrongThread = 0;
    QAtomicInt reads = 0;
    QVector<QPair<int, QVector<quint16>>> coilWrites;
    // Returning a code refuses the write with that exception; nullopt lets the device carry it
    // out.
    sim.setWriteHook([&](SimDevice::Table table, int start, const QVector<quint16> &values) -> std::optional<quint8> {
        if (QThread::currentThread() == testThread)
            wrongThread = 1;
        if (table == SimDevice::Table::Coils) {
            coilWrites.append({ start, values });
            return std::nullopt;
        }
        // True when the write touches 1000 to 1009 at all, for ranges that start below it too. The
        // unlocking write to 999 passes: 999 + 1 is not greater than 1000.
        if (start + values.size() > 1000 && start < 1010 && sim.holding(999) != 0x5A5A)
            return quint8(0x04);
        if (start == 3000) {
            // Calls back into the device in the middle of a request, which must not deadlock.
            sim.setHoldings(start, values);
            sim.setHolding(3001, static_cast<quint16>(values.first() * 2));
        }
        return std::nullopt;
    });
    sim.setReadHook([&](SimDevice::Table table, int start, QVector<quint16> *values) -> std::optional<quint8> {
        if (QThread::currentThread() == testThread)
            wrongThread = 1;
        // Register 2000 is overwritten in the values for the answer, at its place in the request:
        // a read from 1999 has it at index 1. The table is untouched.
        if (table == SimDevice::Table::Holdings && start <= 2000 && start + values->size() > 2000)
            (*values)[2000 - start] = static_cast<quint16>(++reads);
        if (table == SimDevice::Table::Holdings && start == 4000)
            return quint8(0x06);
        return std::nullopt;
    });
    Peer peer;
    peer.transport = QStringLiteral("tcp");
    QVERIFY(openPeer(&sim, &peer));

    // 0x03E8 is 1000. Register 999 does not hold 0x5A5A yet, so code 4 comes back and nothing is
    // stored.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("1003e8000204000a000b"), 2)).toHex(), QByteArray("9004"));
    QCOMPARE(sim.holdings(999, 3), QVector<quint16>({ 0, 0, 0 }));
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0603e75a5a"), 5)).toHex(), QByteArray("0603e75a5a"));
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("1003e8000204000a000b"), 5)).toHex(), QByteArray("1003e80002"));
    QCOMPARE(sim.holdings(1000, 2), QVector<quint16>({ 10, 11 }));

    // Registers 1999 and 2000: the second carries the read counter at 1, the next read then gives
    // 2.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0307cf0002"), 6)).toHex(), QByteArray("030400000001"));
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0307d00001"), 4)).toHex(), QByteArray("03020002"));
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("030fa00001"), 2)).toHex(), QByteArray("8306"));
    QCOMPARE(sim.holding(2000), quint16(0)); // computed on read, never stored

    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("060bb80015"), 5)).toHex(), QByteArray("060bb80015"));
    QCOMPARE(sim.holdings(3000, 2), QVector<quint16>({ 0x15, 0x2A }));
    // Three coils in 0xFD, binary 11111101: the low bits are 1, 0, 1. The five spare bits are set
    // as well and must not reach the hook.
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("0f000a000301fd"), 5)).toHex(), QByteArray("0f000a0003"));
    QCOMPARE(answerPdu(peer, ask(&peer, 1, hex("05000bff00"), 5)).toHex(), QByteArray("05000bff00"));
    QCOMPARE(coilWrites.size(), 2);
    QCOMPARE(coilWrites.at(0).first, 10);
    QCOMPARE(coilWrites.at(0).second, QVector<quint16>({ 1, 0, 1 }));
    QCOMPARE(coilWrites.at(1).second, QVector<quint16>({ 1 }));
    QCOMPARE(int(wrongThread), 0);
    // The hooks hold references to locals declared after sim, which are destroyed before it; with
    // the hooks still set, the device would be left with dangling references.
    sim.setWriteHook(nullptr);
    sim.setReadHook(nullptr);
}

// Destroying the device with clients connected, the line open and an answer still
// pending must end cleanly (the sanitizers watch for leaks and dangling calls).
void TestSimDevice::shutdown_withClientsAndPendingAnswers()
{
    auto sim = std::make_unique<SimDevice>();
    const quint16 port = sim->startTcp();
    const QString path = sim->startRtu();
    QCOMPARE(sim->startTcp(), port);
    QCOMPARE(sim->startRtu(), path);
    QTcpSocket socket;
    QVERIFY(connectTo(&socket, port));
    const int fd = openLine(path);
    QVERIFY(fd >= 0);
    const auto closeLine = qScopeGuard([fd] { ::close(fd); });
    // No times(), so both requests below are held back, far longer than the test needs.
    sim->inject(SimFault::delay(5000));
    QVERIFY(sendTcp(&socket, mbap(1, 1, hex("0300000001"))));
    QVERIFY(writeLine(fd, rtuFrame(1, hex("0300000001"))));
    // Without this wait the device might be destroyed before it has read the requests, with no
    // answer pending.
    QVERIFY(sim->waitForRequests(2));
    sim.reset();

    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
    QCOMPARE(socket.readAll(), QByteArray());
    pollfd p { fd, POLLIN, 0 };
    // The hang-up shows that the master end is closed; poll() reports it though just POLLIN was
    // asked for.
    QCOMPARE(::poll(&p, 1, 3000), 1);
    QVERIFY(p.revents & POLLHUP);
}

QTEST_GUILESS_MAIN(TestSimDevice)
#include "tst_simdevice.moc"
