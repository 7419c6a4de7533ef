// The master against an independent slave: pymodbus in a separate process,
// over MODBUS TCP on 127.0.0.1 and over RTU on a socat pseudo-terminal pair.
// The master blocks its thread while it polls, so the slave cannot live here.
// One slave a transport serves the whole class; before each test it is put
// back as started, and a test changes it by commands on its standard input.

#include "connection.h"
#include "connectionparameters.h"
#include "modbusdata.h"
#include "qfuncreadcoil.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qfuncwritesinglecoil.h"
#include "qmbsyncport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <type_traits>

namespace {

// Decides which slave process, connection settings and expected client count a test uses, so one
// test body serves both links. The data tables carry it as a column, hence the metatype
// declaration below.
enum class Transport { Tcp, Rtu };

// The text goes into the row names and is also the first argument of the slave script, so changing
// it changes the command line too.
const char *transportName(Transport t)
{
    return t == Transport::Tcp ? "tcp" : "rtu";
}

// Debian's interpreter: the one that has python3-pymodbus, whatever PATH says.
const QString PythonPath = QStringLiteral("/usr/bin/python3");
// Passed to the slaves as their unit and used as the master's default address. The two have to
// agree, or even the identification in connectLink() fails.
const int SlaveAddress = 5;
// Bounds each wait separately, not the sum: the terminal pair, the ready line and every command
// reply get their own 10 s.
const int StartLimitMs = 10000;

// Connection settings a test can change through plain fields before connecting. As constructed,
// they select the serial link with an empty port name; connectLink() fills in what the chosen
// transport needs.
class TestParameters : public ConnectionParameters
{
public:
    int address() const override { return m_address; }
    bool useTcpGateway() const override { return m_useTcpGateway; }
    QString gatewayIp() const override { return m_gatewayIp; }
    int gatewayPort() const override { return m_gatewayPort; }
    QString portName() const override { return m_portName; }
    int timeout() const override { return m_timeout; }

    int m_address = SlaveAddress;
    bool m_useTcpGateway = false;
    QString m_gatewayIp;
    int m_gatewayPort = 502;
    QString m_portName;
    int m_timeout = 1000;
};

// One pymodbus slave process and, for RTU, the socat pair of pseudo-terminals
// it listens on; the master gets the other end.
class PyModbusSlave
{
public:
    // Runs before the members are destroyed, so both processes have ended by the time m_dir
    // removes the directory that holds their terminal links.
    ~PyModbusSlave() { stop(); }

    // Meant to be called once per object. After a false result a process may still be running;
    // stop() or the destructor ends it.
    bool start(Transport transport, const QStringList &options, QString *error);
    // Runs one command of the slave (see pymodbus_slave.py) and waits until it is applied.
    bool command(const QString &line, QString *error);
    void stop();
    QString diagnostics();

    // Stays 0 until start() has read the port from the slave's ready line, and stays 0 on RTU.
    quint16 tcpPort() const { return m_tcpPort; }
    // A link name of our own choosing, known before socat runs; the system picks the real terminal
    // name behind it.
    QString masterDevice() const { return m_dir.filePath(QStringLiteral("master")); }

private:
    bool startPtyPair(QString *error);

    // Declared before the processes and therefore destroyed after them.
    QTemporaryDir m_dir;
    QProcess m_socat;
    QProcess m_slave;
    quint16 m_tcpPort = 0;
};

// Starts socat with two linked pseudo-terminals and polls until both links lead somewhere. On
// success socat keeps running, because the pair lasts only as long as it does.
bool PyModbusSlave::startPtyPair(QString *error)
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty() || !m_dir.isValid()) {
        *error = QStringLiteral("socat or a temporary directory is missing");
        return false;
    }
    const QString slaveEnd = m_dir.filePath(QStringLiteral("slave"));
    // raw and echo=0 matter for RTU: frames are binary, so a terminal that translated control
    // bytes or echoed input would corrupt them or hand the sender its own request back.
    m_socat.start(socat,
        { QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0,link=%1").arg(slaveEnd),
            QStringLiteral("pty,raw,echo=0,link=%1").arg(masterDevice()) });
    if (!m_socat.waitForStarted()) {
        *error = QStringLiteral("socat did not start: %1").arg(m_socat.errorString());
        return false;
    }
    // socat makes the links once both terminals exist; QFileInfo follows them.
    const QDeadlineTimer deadline(StartLimitMs);
    // Both ends have to be checked: the slave opens one right after this and the master opens the
    // other later, so neither may still be missing when this returns.
    while (!QFileInfo::exists(slaveEnd) || !QFileInfo::exists(masterDevice())) {
        if (deadline.hasExpired() || m_socat.state() != QProcess::Running) {
            *error = QStringLiteral("socat made no terminal pair: %1")
                         .arg(QString::fromLocal8Bit(m_socat.readAllStandardError()));
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

// Brings the slave up in dependency order: script, terminal pair if needed, process, ready line.
// Returning only after the ready line means that the first connection or command does not race the
// interpreter's startup.
bool PyModbusSlave::start(Transport transport, const QStringList &options, QString *error)
{
    const QString sourceDir = qEnvironmentVariable("VELKORN_SOURCE_DIR");
    const QString script = QDir(sourceDir).filePath(QStringLiteral("tests/modbus/pymodbus_slave.py"));
    // The empty check is needed besides the file check: QDir with an empty path means the current
    // directory, so a script could be found there by chance.
    if (sourceDir.isEmpty() || !QFileInfo::exists(script)) {
        *error = QStringLiteral("VELKORN_SOURCE_DIR does not lead to pymodbus_slave.py");
        return false;
    }
    QStringList arguments { script, QString::fromLatin1(transportName(transport)) };
    // The pair has to exist before the slave is launched, since the slave gets its end as the
    // --device argument.
    if (transport == Transport::Rtu) {
        if (!startPtyPair(error))
            return false;
        arguments << QStringLiteral("--device") << m_dir.filePath(QStringLiteral("slave"));
    }
    arguments << options;

    // The child gets the caller's environment minus the two variables that would point the
    // interpreter at other modules or another installation. The last setting stops Python from
    // writing bytecode files.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PYTHONPATH"));
    env.remove(QStringLiteral("PYTHONHOME"));
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_slave.setProcessEnvironment(env);
    m_slave.start(PythonPath, arguments);
    if (!m_slave.waitForStarted()) {
        *error = QStringLiteral("%1 did not start: %2").arg(PythonPath, m_slave.errorString());
        return false;
    }
    // The slave leaves when its standard input closes: the write channel stays
    // open until stop().
    const QDeadlineTimer deadline(StartLimitMs);
    // Waits for a whole line, as output may arrive in pieces. remainingTime() is 0 once the
    // deadline has passed; the lower bound of 1 still allows one short wait, whose failure then
    // ends the loop.
    while (!m_slave.canReadLine()) {
        if (!m_slave.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            *error = QStringLiteral("the slave did not get ready: %1").arg(diagnostics());
            return false;
        }
    }
    const QByteArray line = m_slave.readLine().trimmed();
    // Anything else as the first line counts as a failed start. trimmed() has removed trailing
    // blanks, so a bare READY does not match: some word must follow it on RTU as well.
    if (!line.startsWith("READY ")) {
        *error = QStringLiteral("the slave said \"%1\": %2").arg(QString::fromLocal8Bit(line), diagnostics());
        return false;
    }
    // The prefix is six characters long, so "READY 40213" gives port 40213. The slave reports the
    // port, and the tests need no fixed number. Text that is not a number converts to 0.
    if (transport == Transport::Tcp)
        m_tcpPort = static_cast<quint16>(line.mid(6).toUInt());
    // Port 0 means that the master would have nothing to connect to, so a TCP slave without a
    // usable port counts as not started.
    return transport == Transport::Rtu || m_tcpPort != 0;
}

// Sends the command as one line and reads replies until its own acknowledgement comes back. Tests
// depend on this wait: the next MODBUS request travels another way and could otherwise overtake
// the change.
bool PyModbusSlave::command(const QString &line, QString *error)
{
    if (m_slave.state() != QProcess::Running) {
        *error = QStringLiteral("the slave is gone: %1").arg(diagnostics());
        return false;
    }
    // The newline ends the command, so the text must not contain one itself.
    m_slave.write(line.toUtf8() + '\n');
    m_slave.waitForBytesWritten(StartLimitMs);
    const QDeadlineTimer deadline(StartLimitMs);
    for (;;) {
        // Lines already buffered are used up before waiting again, because waitForReadyRead()
        // reports only new data and would sit out its time with the answer already here.
        while (m_slave.canReadLine()) {
            const QByteArray reply = m_slave.readLine().trimmed();
            // The acknowledgement repeats the command, as in "OK reset"; other lines are skipped
            // unless they start with FAILED. Since the reply is trimmed, a command with a trailing
            // blank would never match.
            if (reply == "OK " + line.toUtf8())
                return true;
            if (reply.startsWith("FAILED")) {
                *error = QString::fromLocal8Bit(reply);
                return false;
            }
        }
        if (!m_slave.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            *error = QStringLiteral("no answer to \"%1\": %2").arg(line, diagnostics());
            return false;
        }
    }
}

// Ends the slave before socat, so the slave does not lose its terminal while still running. The
// state checks allow a second call, or a call after a start that failed halfway.
void PyModbusSlave::stop()
{
    if (m_slave.state() != QProcess::NotRunning) {
        // End of input is the slave's signal to leave by itself; it is killed only if it has not
        // done so within 5 s.
        m_slave.closeWriteChannel();
        if (!m_slave.waitForFinished(5000)) {
            m_slave.kill();
            m_slave.waitForFinished();
        }
    }
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(5000)) {
            m_socat.kill();
            m_socat.waitForFinished();
        }
    }
}

// Reading empties the buffers: a second call shows only what came since, and reply lines not yet
// read are lost. Between failures the error output gathers, so a report can hold text from earlier
// tests.
QString PyModbusSlave::diagnostics()
{
    // The three-argument form of arg() replaces the markers in one pass, so a "%2" inside the
    // process output is not taken for a marker.
    return QStringLiteral("slave: %1 %2; socat: %3")
        .arg(QString::fromLocal8Bit(m_slave.readAllStandardOutput()),
            QString::fromLocal8Bit(m_slave.readAllStandardError()),
            QString::fromLocal8Bit(m_socat.readAllStandardError()));
}

// The link's side of one request.
struct Reply
{
    // Neither success (0) nor a device exception (256 plus its code), so a Reply that was never
    // filled in cannot pass for an answer.
    int status = -1;
    QString error;
    QVector<quint8> data;
};

// Runs a request to its end and takes ownership of the object. Everything the test needs is taken
// into the Reply first, as the request is deleted on return.
template <typename Func> Reply execute(Func *func)
{
    const std::unique_ptr<Func> owner(func);
    Reply reply;
    reply.status = func->exec();
    reply.error = func->errorText();
    // Decided at compile time from the pointer type that create() returned. Write requests have no
    // result to fetch, so their data stays empty; the data of a failed read is fetched too, which
    // lets tests check that it is empty.
    if constexpr (std::is_base_of_v<QFuncReadReg, Func>)
        reply.data = func->result();
    return reply;
}

// This and the three helpers below take address and port from the connection at each call. A test
// can therefore redirect the next request by changing conn.m_address, and has to connect
// successfully first.
Reply readRegs(const Connection &conn, int start, int count)
{
    return execute(QFuncReadHoldingReg::create(conn.m_address, start, quint16(count), conn.m_port));
}

// With single set, one register goes out by function 6 instead of function 16; the tests set it
// only with exactly one value.
Reply writeRegs(const Connection &conn, int start, const QVector<quint16> &values, bool single = false)
{
    return execute(QFuncWriteHoldingReg::create(conn.m_address, start, regsToByteArray(values), single, conn.m_port));
}

Reply readCoilBits(const Connection &conn, int start, int count)
{
    return execute(QFuncReadCoil::create(conn.m_address, start, quint16(count), conn.m_port));
}

Reply setCoil(const Connection &conn, int coil, bool on)
{
    return execute(QFuncWriteSingleCoil::create(conn.m_address, coil, on ? 1 : 0, conn.m_port));
}

// The result of a coil read holds one byte per coil, not packed bits. Any nonzero byte counts as
// on, and the size is kept, so comparing vectors also checks the number of coils.
QVector<bool> coilStates(const QVector<quint8> &bytes)
{
    QVector<bool> states;
    for (quint8 b : bytes)
        states << (b != 0);
    return states;
}

// The slave's holding registers 10..15, 100..224 and coils 3..21 start out as
// below; 300..309 do not exist (exception 2), 400..409 fail inside the device
// (exception 4), register 999 counts the TCP connections accepted.
const QVector<quint16> MixedRegisters { 0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF, 0x1234 };
const int MixedStart = 10;
const int PatternStart = 100;
// The most registers one read answer can carry in MODBUS: 250 data bytes.
const int PatternCount = 125;
const int CoilStart = 3;
// Not a multiple of eight on purpose of coverage: 19 coils fill two bytes of an answer and three
// bits of a third.
const int CoilCount = 19;
const int RefusedAddress = 300;
const int FailingAddress = 400;
const int ClientCounter = 999;

// Gives neighbouring registers unrelated values, so a shifted or byte-swapped answer shows up. The
// cast keeps the low 16 bits: address 100 gives 4083069, which becomes 0x4D7D.
quint16 patternRegister(int address)
{
    return static_cast<quint16>(address * 0x9E37 + 0x8001);
}

// Coils outside 3..21 are off. The range test comes first and keeps the shift within 0..18; a
// negative shift would be undefined.
bool patternCoil(int coil)
{
    // Read from the lowest bit up, the pattern starts 1, 1, 0, 0, 1: coils 3, 4 and 7 are on, 5
    // and 6 are off. The coil rows below rely on these states.
    const quint32 bits = 0x4D2B3; // coil 3 is bit 0
    return coil >= CoilStart && coil < CoilStart + CoilCount && ((bits >> (coil - CoilStart)) & 1);
}

// Builds the script's "start=v,v,..." form; the mixed registers become
// "10=0,1,32767,32768,65535,4660".
QString numberList(int start, const QStringList &values)
{
    return QStringLiteral("%1=%2").arg(start).arg(values.join(QLatin1Char(',')));
}

// Builds the command line shared by both slaves from the same constants and pattern functions that
// the tests compute their expectations with, so the two sides cannot drift apart.
QStringList standardSlave()
{
    QStringList mixed;
    for (quint16 v : MixedRegisters)
        mixed << QString::number(v);
    QStringList pattern;
    for (int i = 0; i < PatternCount; ++i)
        pattern << QString::number(patternRegister(PatternStart + i));
    QStringList coils;
    for (int i = 0; i < CoilCount; ++i)
        coils << QString::number(patternCoil(CoilStart + i) ? 1 : 0);
    // Both ends belong to the range: "300-309" is ten addresses. The same ranges serve registers
    // and coils, so one address constant works for either kind of request.
    const QString refused = QStringLiteral("%1-%2").arg(RefusedAddress).arg(RefusedAddress + 9);
    const QString failing = QStringLiteral("%1-%2").arg(FailingAddress).arg(FailingAddress + 9);
    QStringList options;
    options << QStringLiteral("--unit") << QString::number(SlaveAddress);
    options << QStringLiteral("--ident") << QStringLiteral("580000040011");
    options << QStringLiteral("--hr") << numberList(MixedStart, mixed);
    options << QStringLiteral("--hr") << numberList(PatternStart, pattern);
    options << QStringLiteral("--coils") << numberList(CoilStart, coils);
    options << QStringLiteral("--refuse-hr") << refused << QStringLiteral("--refuse-coils") << refused;
    options << QStringLiteral("--fail-hr") << failing << QStringLiteral("--fail-coils") << failing;
    options << QStringLiteral("--count-clients") << QString::number(ClientCounter);
    return options;
}

// Names the operation of an exceptionAnswer() row, so that the test can issue the same request
// twice at different addresses.
enum class Request { ReadRegisters, WriteRegisters, WriteRegister, ReadCoils, WriteCoil };

} // namespace

// addColumn() and QFETCH pass values through Qt's metatype system. The macro specialises a global
// template, so it has to stand outside the anonymous namespace and before the first use.
Q_DECLARE_METATYPE(Transport)
Q_DECLARE_METATYPE(Request)

#define VERIFY_OK(reply)                                                                                               \
    QVERIFY2((reply).status == 0, qPrintable(QStringLiteral("status %1: %2").arg((reply).status).arg((reply).error)))

class TestPyModbusPeer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the first two run once around the whole class, the other
    // two around every data row. If this one fails, no test runs.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connect_identifiesDevice_data();
    void connect_identifiesDevice();
    void connect_failures_data();
    void connect_failures();
    void readRegisters_data();
    void readRegisters();
    void writeRegisters_data();
    void writeRegisters();
    void readCoils_data();
    void readCoils();
    void writeCoil_data();
    void writeCoil();
    void exceptionAnswer_data();
    void exceptionAnswer();
    void tcp_requestsShareOneConnection();

private:
    // Dereferences without a check, which holds because tests run only after initTestCase() has
    // created both slaves.
    PyModbusSlave &slave(Transport transport) { return transport == Transport::Tcp ? *m_tcpSlave : *m_rtuSlave; }
    bool command(Transport transport, const QString &line);
    QString connectLink(Connection *conn, TestParameters *params, Transport transport);

    std::unique_ptr<PyModbusSlave> m_tcpSlave;
    std::unique_ptr<PyModbusSlave> m_rtuSlave;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    // A null value records that TMPDIR was not set at all, as opposed to set but empty.
    QByteArray m_savedTmpDir;
};

// Checks the tools first, so that a missing package is reported by name instead of as a slave that
// does not get ready.
void TestPyModbusPeer::initTestCase()
{
    QProcess probe;
    probe.start(PythonPath, { QStringLiteral("-c"), QStringLiteral("import pymodbus, serial_asyncio") });
    // waitForFinished() also returns false if the interpreter could not be started, so the exit
    // code is looked at only after a real run.
    QVERIFY2(probe.waitForFinished(StartLimitMs) && probe.exitCode() == 0,
        qPrintable(QStringLiteral("%1 lacks python3-pymodbus: %2")
                       .arg(PythonPath, QString::fromLocal8Bit(probe.readAllStandardError()))));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(), "socat is not installed");

    // Each serial port gets its own traffic log under the temporary directory,
    // and every row here has another device path: keep them in one that goes away.
    m_tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tempDir->isValid());
    m_savedTmpDir = qgetenv("TMPDIR");
    // Has to come before the slaves are created: their own QTemporaryDir follows TMPDIR and so
    // lies inside this directory, and the child processes inherit the setting.
    qputenv("TMPDIR", QFile::encodeName(m_tempDir->path()));

    // As behind a gateway, the TCP slave answers a unit it does not serve
    // with exception 0x0B (tcp_requestsShareOneConnection); the other tests
    // address only its own unit.
    QString error;
    m_tcpSlave = std::make_unique<PyModbusSlave>();
    QVERIFY2(
        m_tcpSlave->start(Transport::Tcp, standardSlave() << QStringLiteral("--gateway"), &error), qPrintable(error));
    m_rtuSlave = std::make_unique<PyModbusSlave>();
    QVERIFY2(m_rtuSlave->start(Transport::Rtu, standardSlave(), &error), qPrintable(error));
}

// The slaves go first, since their directories lie inside m_tempDir; the directory itself goes
// last.
void TestPyModbusPeer::cleanupTestCase()
{
    m_tcpSlave.reset();
    m_rtuSlave.reset();
    // Null means that initTestCase() gave up before it touched TMPDIR, so there is nothing to
    // restore.
    if (!m_tempDir)
        return;
    if (m_savedTmpDir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmpDir);
    m_tempDir.reset();
}

// Every test starts from the slaves' data, identification and refusals as started.
void TestPyModbusPeer::init()
{
    // Both slaves are reset for every row, whichever transport it uses. The reset covers the
    // connection counter too: each TCP row of connect_identifiesDevice() expects it to read 1.
    QVERIFY(command(Transport::Tcp, QStringLiteral("reset")));
    QVERIFY(command(Transport::Rtu, QStringLiteral("reset")));
}

void TestPyModbusPeer::cleanup()
{
    // Collected only after a failure, while the processes are still there to be asked.
    if (QTest::currentTestFailed() && m_tcpSlave && m_rtuSlave) {
        qInfo().noquote() << "tcp" << m_tcpSlave->diagnostics();
        qInfo().noquote() << "rtu" << m_rtuSlave->diagnostics();
    }
}

// Logs the slave's error here, since callers wrap the call in QVERIFY, which would report just a
// false value.
bool TestPyModbusPeer::command(Transport transport, const QString &line)
{
    QString error;
    if (slave(transport).command(line, &error))
        return true;
    qWarning().noquote() << transportName(transport) << error;
    return false;
}

// Points the parameters at the slave of the given transport and connects; an empty string means
// success, otherwise it is the error text. The connection is given a pointer, and the tests
// declare params before conn so that it outlives it.
QString TestPyModbusPeer::connectLink(Connection *conn, TestParameters *params, Transport transport)
{
    if (transport == Transport::Tcp) {
        params->m_useTcpGateway = true;
        params->m_gatewayIp = QStringLiteral("127.0.0.1");
        params->m_gatewayPort = m_tcpSlave->tcpPort();
    } else {
        params->m_portName = m_rtuSlave->masterDevice();
    }
    conn->setParameters(params);
    return conn->connectToController();
}

// The expected fields sit at fixed places: byte 0 is the type, byte 1 is passed over, bytes 2-3
// are the major and 4-5 the minor version, high byte first. 580000040011 thus gives type 0x58 and
// version 4.17.
void TestPyModbusPeer::connect_identifiesDevice_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<int>("typeByte");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    // pymodbus sends the given bytes and then its run indicator 0xFF.
    for (Transport t : { Transport::Tcp, Transport::Rtu }) {
        const char *n = transportName(t);
        QTest::addRow("%s: kind 4", n) << t << "580000040011" << 0x58 << 4 << 4 << 17;
        // 0x0102 is 258 and 0x0304 is 772; the bytes a1a2a3 after them must not disturb the
        // result.
        QTest::addRow("%s: kind 1, long identification", n) << t << "57ff01020304a1a2a3" << 0x57 << 1 << 258 << 772;
        // Both versions have the top bit set, so reading them as signed 16-bit numbers would turn
        // them negative and fail the row.
        QTest::addRow("%s: kind 6, high version bytes", n) << t << "5500ff0180fe" << 0x55 << 6 << 0xFF01 << 0x80FE;
        QTest::addRow("%s: kind 2", n) << t << "560000010000" << 0x56 << 2 << 1 << 0;
        // An unlisted type byte is no error: the connection succeeds with kind 0 and still reports
        // the versions.
        QTest::addRow("%s: unknown type byte", n) << t << "420000070008" << 0x42 << 0 << 7 << 8;
        // Six data bytes with the run indicator as the last one.
        QTest::addRow("%s: kind 5, shortest identification", n) << t << "5900000300" << 0x59 << 5 << 3 << 0xFF;
    }
}

void TestPyModbusPeer::connect_identifiesDevice()
{
    QFETCH(Transport, transport);
    QFETCH(QString, ident);
    QFETCH(int, typeByte);
    QFETCH(int, kind);
    QFETCH(int, major);
    QFETCH(int, minor);
    QVERIFY(command(transport, QStringLiteral("ident ") + ident));

    TestParameters params;
    Connection conn;
    // Has to exist before connecting, as the signal is emitted during connectToController() and a
    // later spy would miss it.
    QSignalSpy connected(&conn, &Connection::connected);
    QCOMPARE(connectLink(&conn, &params, transport), QString());
    QVERIFY(conn.m_port);
    QCOMPARE(conn.m_address, SlaveAddress);
    QCOMPARE(conn.m_controllerType, typeByte);
    QCOMPARE(conn.controllerKind(), kind);
    QCOMPARE(conn.m_versionMajor, major);
    QCOMPARE(conn.m_versionMinor, minor);
    QCOMPARE(conn.versionString(), QStringLiteral("v %1.%2").arg(major).arg(minor));
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), true);

    // The link goes on with the port it identified on (over TCP, the same connection).
    const Reply after = readRegs(conn, ClientCounter, 1);
    VERIFY_OK(after);
    // The counter is 1 over TCP if the identification and this read shared a connection; a
    // reconnect in between would make it 2. The RTU slave accepts no TCP connections and stays at
    // 0.
    QCOMPARE(byteArrayToRegs(after.data), QVector<quint16>({ quint16(transport == Transport::Tcp ? 1 : 0) }));
}

void TestPyModbusPeer::connect_failures_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("error");
    // Expected for an answer that is too short and, after the exception text, for a refused one. A
    // complete answer with an unlisted type byte does not lead to it.
    const QString unknown = QStringLiteral("Обнаружен контроллер неизвестного типа");
    for (Transport t : { Transport::Tcp, Transport::Rtu }) {
        const char *n = transportName(t);
        // Five data bytes: the kind, a filler, the major version, one byte of the minor.
        QTest::addRow("%s: identification too short", n)
            << t << QStringList { QStringLiteral("ident 58000004") } << SlaveAddress << 1000 << unknown;
        // The identification is valid here, so the refusal alone has to cause the failure.
        QTest::addRow("%s: identification refused", n)
            << t << QStringList { QStringLiteral("ident 580000040011"), QStringLiteral("refuse-id 1") } << SlaveAddress
            << 1000 << QStringLiteral("Устройство вернуло ошибку 1. %1.").arg(unknown);
        QTest::addRow("%s: identification fails in the device", n)
            << t << QStringList { QStringLiteral("refuse-id 4") } << SlaveAddress << 1000
            << QStringLiteral("Устройство вернуло ошибку 4. %1.").arg(unknown);
    }
    // The slave ignores other addresses; over TCP the master would wait its 7 s.
    QTest::addRow("rtu: nobody at the address")
        << Transport::Rtu << QStringList { QStringLiteral("ident 580000040011") } << SlaveAddress + 1 << 200
        << QStringLiteral("Устройство не отвечает");
}

// Besides the error text, checks that a failed attempt leaves nothing half set: no port, type 0
// and version 0.0, even where the short answer did deliver a type byte.
void TestPyModbusPeer::connect_failures()
{
    QFETCH(Transport, transport);
    QFETCH(QStringList, commands);
    QFETCH(int, address);
    QFETCH(int, timeoutMs);
    QFETCH(QString, error);
    for (const QString &line : commands)
        QVERIFY(command(transport, line));

    TestParameters params;
    params.m_address = address;
    params.m_timeout = timeoutMs;
    Connection conn;
    QCOMPARE(connectLink(&conn, &params, transport), error);
    QVERIFY(!conn.m_port);
    QCOMPARE(conn.m_controllerType, 0);
    QCOMPARE(conn.m_versionMajor, 0);
    QCOMPARE(conn.m_versionMinor, 0);
}

void TestPyModbusPeer::readRegisters_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<int>("start");
    QTest::addColumn<QVector<quint16>>("expected");
    QVector<quint16> pattern;
    for (int i = 0; i < PatternCount; ++i)
        pattern << patternRegister(PatternStart + i);
    for (Transport t : { Transport::Tcp, Transport::Rtu }) {
        const char *n = transportName(t);
        QTest::addRow("%s: values with the high bit", n) << t << MixedStart << MixedRegisters;
        // Register 13 holds 0x8000, so reading from inside the block also catches a start address
        // that is off by one.
        QTest::addRow("%s: one register", n) << t << MixedStart + 3 << QVector<quint16> { 0x8000 };
        QTest::addRow("%s: 125 registers", n) << t << PatternStart << pattern;
    }
}

void TestPyModbusPeer::readRegisters()
{
    QFETCH(Transport, transport);
    QFETCH(int, start);
    QFETCH(QVector<quint16>, expected);
    TestParameters params;
    Connection conn;
    QCOMPARE(connectLink(&conn, &params, transport), QString());

    const Reply reply = readRegs(conn, start, expected.size());
    VERIFY_OK(reply);
    // The raw answer has two bytes per register; checking its size first tells a truncated answer
    // from wrong values.
    QCOMPARE(reply.data.size(), 2 * expected.size());
    QCOMPARE(byteArrayToRegs(reply.data), expected);
}

void TestPyModbusPeer::writeRegisters_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<int>("start");
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<bool>("single");
    QVector<quint16> many;
    // Runs from 0xFFFF down to 0x109A without wrapping, so all 120 values differ and none is zero;
    // a lost or misplaced register cannot look like an untouched one.
    for (int i = 0; i < 120; ++i)
        many << static_cast<quint16>(0xFFFF - i * 0x0203);
    for (Transport t : { Transport::Tcp, Transport::Rtu }) {
        const char *n = transportName(t);
        QTest::addRow("%s: several", n) << t << 20 << QVector<quint16> { 0xBEEF, 0x0000, 0x8001 } << false;
        // The same kind of one-register write goes out by function 6 here and by function 16 in
        // the next row.
        QTest::addRow("%s: one, function 6", n) << t << 21 << QVector<quint16> { 0x1357 } << true;
        QTest::addRow("%s: one, function 16", n) << t << 22 << QVector<quint16> { 0xFFFF } << false;
        QTest::addRow("%s: 120 registers", n) << t << 500 << many << false;
    }
}

// Reads back one register more on each side: the neighbours stay zero.
void TestPyModbusPeer::writeRegisters()
{
    QFETCH(Transport, transport);
    QFETCH(int, start);
    QFETCH(QVector<quint16>, values);
    QFETCH(bool, single);
    TestParameters params;
    Connection conn;
    QCOMPARE(connectLink(&conn, &params, transport), QString());

    VERIFY_OK(writeRegs(conn, start, values, single));
    // For the row starting at 500 this reads 499..620, which is 122 registers and still fits one
    // read of at most 125.
    const Reply back = readRegs(conn, start - 1, values.size() + 2);
    VERIFY_OK(back);
    QCOMPARE(byteArrayToRegs(back.data), QVector<quint16> { 0 } + values + QVector<quint16> { 0 });
}

void TestPyModbusPeer::readCoils_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    for (Transport t : { Transport::Tcp, Transport::Rtu }) {
        const char *n = transportName(t);
        QTest::addRow("%s: all, three bytes", n) << t << CoilStart << CoilCount;
        QTest::addRow("%s: one", n) << t << CoilStart << 1;
        // Coils 4..11 fill the answer's byte completely; a wrong rounding of the byte count would
        // show here, and in the next row, where the ninth coil needs a second byte.
        QTest::addRow("%s: one byte exactly", n) << t << CoilStart + 1 << 8;
        QTest::addRow("%s: nine from inside the pattern", n) << t << CoilStart + 5 << 9;
        // Covers coils 13..28: the pattern ends at 21, so the last seven have to read as off.
        QTest::addRow("%s: beyond the pattern", n) << t << CoilStart + 10 << 16;
    }
}

void TestPyModbusPeer::readCoils()
{
    QFETCH(Transport, transport);
    QFETCH(int, start);
    QFETCH(int, count);
    TestParameters params;
    Connection conn;
    QCOMPARE(connectLink(&conn, &params, transport), QString());

    // Computed from the same function that filled the slave, and valid because init() has undone
    // earlier coil writes.
    QVector<bool> expected;
    for (int i = 0; i < count; ++i)
        expected << patternCoil(start + i);
    const Reply reply = readCoilBits(conn, start, count);
    VERIFY_OK(reply);
    QCOMPARE(coilStates(reply.data), expected);
}

void TestPyModbusPeer::writeCoil_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<int>("coil");
    QTest::addColumn<bool>("on");
    for (Transport t : { Transport::Tcp, Transport::Rtu }) {
        const char *n = transportName(t);
        // Coil 5 starts off and coil 3 in the next row starts on, so both writes change something.
        // Coil 4 is already on, and writing it must leave it so.
        QTest::addRow("%s: switch an off coil on", n) << t << CoilStart + 2 << true;
        QTest::addRow("%s: switch an on coil off", n) << t << CoilStart << false;
        QTest::addRow("%s: on stays on", n) << t << CoilStart + 1 << true;
        // Coil 20 is bit 17 of the pattern and off at first; reading from coil 3, it comes back in
        // the third byte.
        QTest::addRow("%s: a coil in the third byte", n) << t << CoilStart + 17 << true;
    }
}

// Reads the whole pattern back: only the written coil may change.
void TestPyModbusPeer::writeCoil()
{
    QFETCH(Transport, transport);
    QFETCH(int, coil);
    QFETCH(bool, on);
    TestParameters params;
    Connection conn;
    QCOMPARE(connectLink(&conn, &params, transport), QString());

    QVector<bool> expected;
    for (int i = 0; i < CoilCount; ++i)
        expected << (CoilStart + i == coil ? on : patternCoil(CoilStart + i));
    VERIFY_OK(setCoil(conn, coil, on));
    const Reply back = readCoilBits(conn, CoilStart, CoilCount);
    VERIFY_OK(back);
    QCOMPARE(coilStates(back.data), expected);
}

void TestPyModbusPeer::exceptionAnswer_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("code");
    for (Transport t : { Transport::Tcp, Transport::Rtu }) {
        const char *n = transportName(t);
        QTest::addRow("%s: read registers, no such address", n) << t << Request::ReadRegisters << RefusedAddress << 2;
        // The request reads two registers, 299 and 300. Only the second is missing, yet the whole
        // read has to be refused.
        QTest::addRow("%s: read registers overlapping a missing one", n)
            << t << Request::ReadRegisters << RefusedAddress - 1 << 2;
        QTest::addRow("%s: write registers, no such address", n) << t << Request::WriteRegisters << RefusedAddress << 2;
        QTest::addRow("%s: write register, no such address", n) << t << Request::WriteRegister << RefusedAddress << 2;
        QTest::addRow("%s: read coils, no such address", n) << t << Request::ReadCoils << RefusedAddress << 2;
        QTest::addRow("%s: write coil, no such address", n) << t << Request::WriteCoil << RefusedAddress << 2;
        QTest::addRow("%s: read registers, device failure", n) << t << Request::ReadRegisters << FailingAddress << 4;
        QTest::addRow("%s: write coil, device failure", n) << t << Request::WriteCoil << FailingAddress << 4;
    }
}

// After the exception the same request elsewhere still works on the link: the
// master must not hold the failure against the next answer of the same shape.
void TestPyModbusPeer::exceptionAnswer()
{
    QFETCH(Transport, transport);
    QFETCH(Request, request);
    QFETCH(int, address);
    QFETCH(int, code);
    TestParameters params;
    Connection conn;
    QCOMPARE(connectLink(&conn, &params, transport), QString());

    // Every request that can span several addresses uses two, so a row's address is the first of a
    // pair. The values and counts are the same in both runs; only the address differs.
    auto run = [&](int at) {
        switch (request) {
        case Request::ReadRegisters:
            return readRegs(conn, at, 2);
        case Request::WriteRegisters:
            return writeRegs(conn, at, { 0x0102, 0x0304 });
        case Request::WriteRegister:
            return writeRegs(conn, at, { 0x0506 }, true);
        case Request::ReadCoils:
            return readCoilBits(conn, at, 2);
        case Request::WriteCoil:
            return setCoil(conn, at, true);
        }
        // Reached only for a value outside the enumeration; its status -1 then fails the
        // comparisons below.
        return Reply();
    };
    const Reply failed = run(address);
    // Device exceptions are reported as 256 plus the code, so exception 2 becomes 258 and cannot
    // be mixed up with the plain 0 of success.
    QCOMPARE(failed.status, 256 + code);
    QCOMPARE(failed.error, QStringLiteral("Устройство вернуло ошибку %1").arg(code));
    QVERIFY(failed.data.isEmpty());
    // The port keeps the status of its last request as well; it has to agree with what the request
    // object reported.
    QCOMPARE(conn.m_port->status(), 256 + code);

    // Coil 3 and register 10 both begin existing blocks. The write requests change them, which is
    // harmless to later rows because init() resets the slaves.
    const int good = (request == Request::ReadCoils || request == Request::WriteCoil) ? CoilStart : MixedStart;
    const Reply again = run(good);
    VERIFY_OK(again);
    if (request == Request::ReadRegisters)
        QCOMPARE(byteArrayToRegs(again.data), MixedRegisters.mid(0, 2));
    if (request == Request::ReadCoils)
        QCOMPARE(coilStates(again.data), QVector<bool>({ patternCoil(CoilStart), patternCoil(CoilStart + 1) }));
}

// One TCP connection carries the identification and every request after it,
// whatever the answers; the slave counts the connections it accepted. As
// behind a gateway, a unit the slave does not serve is reached through the
// same connection and answers exception 0x0B, which must not pass as success.
void TestPyModbusPeer::tcp_requestsShareOneConnection()
{
    TestParameters params;
    Connection conn;
    QCOMPARE(connectLink(&conn, &params, Transport::Tcp), QString());
    QCOMPARE(conn.controllerKind(), 4);

    const Reply first = readRegs(conn, MixedStart, MixedRegisters.size());
    VERIFY_OK(first);
    QCOMPARE(byteArrayToRegs(first.data), MixedRegisters);
    VERIFY_OK(writeRegs(conn, 30, { 0x0A0B, 0x0C0D }));
    const Reply second = readRegs(conn, 30, 2);
    VERIFY_OK(second);
    QCOMPARE(byteArrayToRegs(second.data), QVector<quint16>({ 0x0A0B, 0x0C0D }));
    // 256 plus exception 2: an error in the middle of the sequence, after which the connection has
    // to stay in use.
    QCOMPARE(readRegs(conn, RefusedAddress, 1).status, 258);
    VERIFY_OK(setCoil(conn, CoilStart + 2, true));
    const Reply coils = readCoilBits(conn, CoilStart + 2, 1);
    VERIFY_OK(coils);
    QCOMPARE(coilStates(coils.data), QVector<bool>({ true }));

    // Affects only the following requests, since the helpers read the address at each call; the
    // open port is left alone. It is set back before the counter is read, because the other unit
    // would not answer with it.
    conn.m_address = SlaveAddress + 1;
    const Reply absent = readRegs(conn, MixedStart, 1);
    QVERIFY2(modb_lib::isFailure(absent.status), qPrintable(QString::number(absent.status)));
    QVERIFY(absent.data.isEmpty());
    conn.m_address = SlaveAddress;

    // Still 1 after reads, writes and two exceptions: no answer made the master reconnect.
    const Reply counter = readRegs(conn, ClientCounter, 1);
    VERIFY_OK(counter);
    QCOMPARE(byteArrayToRegs(counter.data), QVector<quint16>({ 1 }));
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPyModbusPeer)

#include "tst_pymodbuspeer.moc"
