/*
 * Sends requests through a link and checks both ends: the status, text and signals the caller
 * gets, and what the simulated device logged or stored. Before each test a fresh simulator starts
 * listening on TCP and m_params points at it; the serial tests then turn the same m_params towards
 * a serial path of that simulator. A link holds m_params by pointer, so tests change the
 * parameters in place, before or after handing them over. Faults are injected before the request
 * they are meant for, which may be the identification inside the connect. The warning hook and the
 * logging filter rules are process-wide and have to be put back after use.
 */
#include "connection.h"
#include "deviceaccess.h"
#include "filelogger.h"
#include "modbusdata.h"
#include "porttimeoutguard.h"
#include "qfuncreadcoil.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qfuncwritesinglecoil.h"
#include "qmbsyncport.h"
#include "simdevice.h"
#include "testparameters.h"
#include "tracecapture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace modb_lib;
using testsupport::SimDevice;
using testsupport::SimFault;
using testsupport::TestParameters;

namespace {

// Filled by recordWarning() as "title|text" and emptied by init(), so a test compares only the
// warnings it caused itself.
QStringList g_warnings;
void recordWarning(QObject *, const QString &title, const QString &text)
{
    g_warnings << title + QLatin1Char('|') + text;
}

// One request of the function on the link: read coils (1), read registers
// (3), write a coil (5), write one register (6), write registers (16).
QMBFunction *echoRequest(const Connection &link, int function)
{
    // The link must be connected, because its port is passed on to the request. The caller owns
    // the returned object. Functions 6 and 16 share one class: the bool argument picks the
    // single-register form, with two data bytes for one register and four for two. Any number not
    // listed ends up as function 16.
    switch (function) {
    case 1:
        return QFuncReadCoil::create(link.m_address, 0, 8, link.m_port);
    case 3:
        return QFuncReadHoldingReg::create(link.m_address, 100, 2, link.m_port);
    case 5:
        return QFuncWriteSingleCoil::create(link.m_address, 0, 1, link.m_port);
    case 6:
        return QFuncWriteHoldingReg::create(link.m_address, 100, QByteArray::fromHex("0102"), true, link.m_port);
    default:
        return QFuncWriteHoldingReg::create(link.m_address, 100, QByteArray::fromHex("01020304"), false, link.m_port);
    }
}

} // namespace

// The device link against the simulated device, over TCP on 127.0.0.1 and
// over a pseudo-terminal.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test calls a slot ending in _data first to fill the table, then the slot of the same name
    // once per row, with init() and cleanup() around each row. No simulator state passes from one
    // row to the next.
    void identification_data();
    void identification();
    void identificationFailures_data();
    void identificationFailures();
    void serialLink_identifiesAndReads();
    void serialLink_badCrcHintsAtPolarity();
    void serialLink_answerFromOtherAddressSaysSo();
    void serialLink_echoingLineSaysSo_data();
    void serialLink_echoingLineSaysSo();
    void serialLink_silentDevice();
    void serialPortInUse_isRefused();
    void invalidGatewayAddress_isRefused_data();
    void invalidGatewayAddress_isRefused();
    void validGatewayAddress_isTaken();
    void serialLinkWithoutPort_saysNoSuchDevice_data();
    void serialLinkWithoutPort_saysNoSuchDevice();
    void refusedGateway_isAnOpenError();
    void gatewayWithoutTheDevice_namesTheAddress_data();
    void gatewayWithoutTheDevice_namesTheAddress();
    void borrowedPort_doesNotChangeTheLinksIdentity();
    void isConnectedAndClose();
    void connectErrorText();
    void tcpLink_ignoresThePagesTimeout();
    void portTimeoutGuard();
    void tcpTraffic_masksThePrivilegeCode_data();
    void tcpTraffic_masksThePrivilegeCode();
    void tcpTraffic_isMutedWithTheLinkCategoryAlone();
    void serialLink_echoesKeepThePrivilegeCodeHidden_data();
    void serialLink_echoesKeepThePrivilegeCodeHidden();

private:
    std::unique_ptr<SimDevice> m_sim;
    // Links are given the address of this object, not of a copy made by the test, so it has to
    // stay alive as long as they do. connectErrorText() relies on a change made here after
    // setParameters() being seen by the link.
    TestParameters m_params;
};

void TestConnection::init()
{
    m_sim.reset(new SimDevice);
    m_params = TestParameters();
    m_params.port = m_sim->startTcp();
    // A port of 0 means the simulator could not listen. A failed check in init() makes Qt Test
    // skip the test function, so no test runs against a missing device.
    QVERIFY(m_params.port != 0);
    g_warnings.clear();
    Connection::setWarningHook(recordWarning);
}

void TestConnection::cleanup()
{
    m_sim.reset();
    // The hook is a static setting of Connection, not part of one link, so it would stay installed
    // for later code if it were not taken out here.
    Connection::setWarningHook(nullptr);
}

void TestConnection::identification_data()
{
    QTest::addColumn<QByteArray>("slaveId");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("above4_10");

    // The first byte selects the kind (0x58 gives 4). Bytes 2 and 3 are the major version, bytes 4
    // and 5 the minor one, high byte first: 0x0004 and 0x000b read as 4.11.
    QTest::newRow("main controller 4.11") << QByteArray::fromHex("58ff0004000b") << 4 << "v 4.11" << true;
    // The comparison is strict: 4.10 itself does not count as above 4.10.
    QTest::newRow("32 outputs 4.10") << QByteArray::fromHex("59ff0004000a") << 5 << "v 4.10" << false;
    QTest::newRow("lights 5.0") << QByteArray::fromHex("57ff00050000") << 1 << "v 5.0" << true;
    // The major number decides first. 0x0063 is 99, yet 3.99 stays below 4.10 although 99 is
    // greater than 10.
    QTest::newRow("beeper 3.99") << QByteArray::fromHex("56ff00030063") << 2 << "v 3.99" << false;
    QTest::newRow("unsupported") << QByteArray::fromHex("55ff00010002") << 6 << "v 1.2" << false;
    // A first byte that is not recognised gives kind 0, but the connect still succeeds and the
    // version is read: 0x0102 is 258 and 0x0304 is 772. The seventh byte does not affect the
    // result.
    QTest::newRow("unknown, long") << QByteArray::fromHex("41ff0102030405") << 0 << "v 258.772" << true;
}

void TestConnection::identification()
{
    QFETCH(QByteArray, slaveId);
    QFETCH(int, kind);
    QFETCH(QString, version);
    QFETCH(bool, above4_10);
    m_sim->setReportSlaveId(slaveId);
    Connection link;
    link.setParameters(&m_params);
    QSignalSpy spy(&link, &Connection::connected);
    QCOMPARE(link.connectToController(), QString());
    QVERIFY(link.m_port);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), true);
    QCOMPARE(link.controllerKind(), kind);
    QCOMPARE(link.versionString(), version);
    QCOMPARE(link.isVersionAbove4_10(), above4_10);
    // The shortcut and the general comparison have to agree for every row, so a change to one must
    // be carried over to the other.
    QCOMPARE(link.isVersionAbove4_10(), link.isVersionAbove(4, 10));
}

void TestConnection::identificationFailures_data()
{
    QTest::addColumn<QByteArray>("slaveId");
    QTest::addColumn<int>("exception");
    QTest::addColumn<QString>("text");
    // Five bytes end in the middle of the minor number, one short of the six that the accepted
    // answers have at least. An exception value of -1 means that no fault is injected for the row.
    QTest::newRow("five data bytes") << QByteArray::fromHex("58ff000400") << -1
                                     << QStringLiteral("Обнаружен контроллер неизвестного типа");
    QTest::newRow("no data") << QByteArray() << -1 << QStringLiteral("Формат ответа не соответствует стандарту");
    // The identity set here would be accepted, so the failure comes from the injected exception
    // alone. The connect puts its own sentence behind the text of the request.
    QTest::newRow("exception") << QByteArray::fromHex(
        "58ff0004000b") << 1 << QStringLiteral("Устройство вернуло ошибку 1. Обнаружен контроллер неизвестного типа.");
}

void TestConnection::identificationFailures()
{
    QFETCH(QByteArray, slaveId);
    QFETCH(int, exception);
    QFETCH(QString, text);
    m_sim->setReportSlaveId(slaveId);
    if (exception >= 0)
        m_sim->inject(SimFault::exception(static_cast<quint8>(exception)).onFunction(17));
    Connection link;
    link.setParameters(&m_params);
    QSignalSpy spy(&link, &Connection::connected);
    QCOMPARE(link.connectToController(), text);
    // A connect that fails at identification gives the port up again and leaves no type behind, so
    // callers can take a null m_port as "not connected".
    QVERIFY(!link.m_port);
    QCOMPARE(link.m_controllerType, 0);
    QCOMPARE(link.controllerKind(), 0);
    // Only the closing is signalled; the drop of the old port is not.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), false);
}

void TestConnection::serialLink_identifiesAndReads()
{
    // init() has already started the TCP side; clearing this flag is what makes the link use
    // serialPath instead.
    m_params.tcp = false;
    m_params.serialPath = m_sim->startRtu();
    QVERIFY(!m_params.serialPath.isEmpty());
    m_sim->setHoldings(100, { 0x1234, 0xABCD });
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    QCOMPARE(link.controllerKind(), 4);
    QCOMPARE(link.m_port->portName(), m_params.serialPath);
    // Timeout, gap and work interval as the open serial port reports them.
    // tcpLink_ignoresThePagesTimeout() expects 7000 and 5 for the timeout and work interval of a
    // TCP link.
    QCOMPARE(link.m_port->timeout(), 300);
    QCOMPARE(link.m_port->gapMs(), 40);
    QCOMPARE(link.m_port->workInterval(), 20);
    std::unique_ptr<QFuncReadHoldingReg> read(QFuncReadHoldingReg::create(link.m_address, 100, 2, link.m_port));
    QCOMPARE(read->exec(), 0);
    QCOMPARE(byteArrayToRegs(read->result()), QVector<quint16>({ 0x1234, 0xABCD }));
}

void TestConnection::serialLink_badCrcHintsAtPolarity()
{
    m_params.tcp = false;
    m_params.serialPath = m_sim->startRtu();
    m_sim->inject(SimFault::badCrc());
    Connection link;
    link.setParameters(&m_params);
    // The second sentence is added by the connect. A plain read over the serial line that meets a
    // bad checksum reports the first part only.
    QCOMPARE(link.connectToController(),
        QStringLiteral("Несовпадение контрольной суммы. Возможно перепутана полярность подключения связи."));
    QVERIFY(!link.m_port);
}

void TestConnection::serialLink_answerFromOtherAddressSaysSo()
{
    m_params.tcp = false;
    m_params.serialPath = m_sim->startRtu();
    // The link asks for address 1 and the answer carries 7. The frame has a good checksum, so
    // neither the checksum text nor the polarity hint may appear.
    m_sim->inject(SimFault::answerFrom(7));
    Connection link;
    link.setParameters(&m_params);
    // A sound frame: the wiring is right, the address is not.
    QCOMPARE(link.connectToController(), QStringLiteral("Ответ получен от устройства с другим адресом"));
    QVERIFY(!link.m_port);
}

// A two-wire adapter without echo suppression hands every request back: the
// text names the echo (not noise nor polarity) for every function, and the
// request is sent once. Writes of one coil or one register are answered by a
// copy of the request: an echo that comes alone is their sound answer.
void TestConnection::serialLink_echoingLineSaysSo_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("slave");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    const QString echoText = QStringLiteral(
        "Вместо ответа получен собственный запрос: линия возвращает отправленный запрос (эхо адаптера)");
    // Function 17 is the identification of the connect.
    QTest::newRow("connect, answer behind the echo") << 17 << 1 << 0 << 17 << echoText;
    // Nobody answers at address 5, so the echo is all that arrives. It must not be taken for an
    // identification nor reported as silence.
    QTest::newRow("connect, no device at the address") << 17 << 5 << 0 << 17 << echoText;
    // 100 ms is longer than the gap of 40 ms seen in serialLink_identifiesAndReads(), so the echo
    // ends as a frame of its own before the device answers.
    QTest::newRow("connect, answer after the gap") << 17 << 1 << 100 << 17 << echoText;
    const QList<QPair<int, const char *>> functions { { 1, "read coils" }, { 3, "read registers" }, { 5, "write coil" },
        { 6, "write register" }, { 16, "write registers" } };
    for (const auto &function : functions) {
        QTest::addRow("%s, answer behind the echo", function.second) << function.first << 1 << 0 << 17 << echoText;
        // With the delay, functions 5 and 6 see only the echo, which equals a correct answer, so
        // they end with status 0 and no text. Without it the real answer follows directly behind
        // the echo, and the surplus gives the echo away: status 17. Functions 1, 3 and 16 are
        // answered differently from their request, so they report the echo in both cases.
        const bool echoIsAnswer = function.first == 5 || function.first == 6;
        QTest::addRow("%s, answer after the gap", function.second)
            << function.first << 1 << 100 << (echoIsAnswer ? 0 : 17) << (echoIsAnswer ? QString() : echoText);
    }
}

void TestConnection::serialLink_echoingLineSaysSo()
{
    QFETCH(int, function);
    QFETCH(int, slave);
    QFETCH(int, delayMs);
    QFETCH(int, status);
    QFETCH(QString, text);
    m_params.useSerial(m_sim->startRtu());
    m_params.slave = slave;
    Connection link;
    link.setParameters(&m_params);
    if (function == 17) {
        if (delayMs > 0)
            m_sim->inject(SimFault::delay(delayMs));
        // The echo has to be on before the connect here, since the identification is itself the
        // request under test.
        m_sim->setRtuEcho(true);
        QCOMPARE(link.connectToController(), text);
        QVERIFY(!link.m_port);
    } else {
        // Connect on a quiet line first: with the echo already on, the identification would fail
        // and the function under test would never be sent. Clearing the log then leaves the
        // identification out of the count below.
        QCOMPARE(link.connectToController(), QString());
        m_sim->clearLog();
        if (delayMs > 0)
            m_sim->inject(SimFault::delay(delayMs));
        m_sim->setRtuEcho(true);
        std::unique_ptr<QMBFunction> request(echoRequest(link, function));
        QCOMPARE(request->exec(), status);
        QCOMPARE(request->errorText(), text);
    }
    // An echo is not worth another attempt, unlike silence, which serialLink_silentDevice() sees
    // answered with three sends.
    QCOMPARE(m_sim->requestCount(), 1);
}

void TestConnection::serialLink_silentDevice()
{
    m_params.tcp = false;
    m_params.serialPath = m_sim->startRtu();
    m_params.slave = 9; // nobody there
    Connection link;
    link.setParameters(&m_params);
    QSignalSpy spy(&link, &Connection::connected);
    QCOMPARE(link.connectToController(), QStringLiteral("Устройство не отвечает"));
    QVERIFY(!link.m_port);
    QCOMPARE(spy.count(), 1);
    // The simulator logs requests it does not answer too, so the attempts can be counted there.
    // Only those for unit 9 are taken: the first send and two repeats.
    int sends = 0;
    for (const auto &r : m_sim->requestLog())
        sends += r.unit == 9 ? 1 : 0;
    QCOMPARE(sends, 3);
}

void TestConnection::serialPortInUse_isRefused()
{
    m_params.tcp = false;
    m_params.serialPath = m_sim->startRtu();
    Connection first;
    first.setParameters(&m_params);
    QCOMPARE(first.connectToController(), QString());
    Connection second;
    second.setParameters(&m_params);
    const QString error = second.connectToController();
    // The system's own text for EBUSY is expected, built through strerror() so that the check
    // holds in whatever language the system reports it.
    QCOMPARE(error, QString::fromLocal8Bit(strerror(EBUSY)));
    QVERIFY(!second.m_port);
    // The refused second link must not cost the first one its port.
    QVERIFY(first.m_port);
}

void TestConnection::invalidGatewayAddress_isRefused_data()
{
    QTest::addColumn<QString>("ip");
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << QStringLiteral("gateway");
    QTest::newRow("any address") << QStringLiteral("0.0.0.0");
    QTest::newRow("IPv6") << QStringLiteral("::1");
    // Forms the system's parser takes, but no four dotted numbers.
    QTest::newRow("three numbers") << QStringLiteral("1.2.3");
    QTest::newRow("short form") << QStringLiteral("127.1");
    QTest::newRow("hexadecimal") << QStringLiteral("0x7f000001");
    QTest::newRow("a number above 255") << QStringLiteral("127.0.0.256");
    QTest::newRow("five numbers") << QStringLiteral("127.0.0.1.1");
    QTest::newRow("broadcast") << QStringLiteral("255.255.255.255");
}

void TestConnection::invalidGatewayAddress_isRefused()
{
    QFETCH(QString, ip);
    m_params.ip = ip;
    Connection link;
    link.setParameters(&m_params);
    const QString error = link.connectToController();
    QVERIFY2(error.startsWith(QStringLiteral("Ошибка открытия порта - ")), qPrintable(error));
    QVERIFY(error.contains(QStringLiteral("IP-адрес шлюза")));
    // The address is quoted back exactly as entered, so an empty entry shows as a pair of quotes
    // with nothing between them.
    QCOMPARE(error, QStringLiteral("Ошибка открытия порта - неверный IP-адрес шлюза \"%1\"").arg(ip));
    QVERIFY(!link.m_port);
    // The address is turned down before anything is sent, although the simulator is listening on
    // the port in m_params.
    QCOMPARE(m_sim->requestCount(), 0);
}

void TestConnection::validGatewayAddress_isTaken()
{
    quint32 ip = 0;
    QVERIFY(Connection::parseGatewayIp(QStringLiteral("192.168.0.10"), &ip));
    // The first number goes into the highest byte: 192 is 0xC0, 168 is 0xA8, 0 is 0x00 and 10 is
    // 0x0A.
    QCOMPARE(ip, 0xC0A8000Au);
    // A leading zero is a decimal digit here, not an octal prefix.
    QVERIFY(Connection::parseGatewayIp(QStringLiteral("010.0.0.1"), &ip));
    // "010" gives 10, that is 0x0A in the top byte; read as octal it would have been 8.
    QCOMPARE(ip, 0x0A000001u);
    // Blanks around the address are tolerated by the connect, so an entry pasted with spaces still
    // works.
    m_params.ip = QStringLiteral(" 127.0.0.1 ");
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
}

void TestConnection::serialLinkWithoutPort_saysNoSuchDevice_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("none chosen") << QString();
    QTest::newRow("blank") << QStringLiteral("  ");
    QTest::newRow("a directory") << QStringLiteral("/tmp");
}

void TestConnection::serialLinkWithoutPort_saysNoSuchDevice()
{
    QFETCH(QString, port);
    m_params.tcp = false;
    m_params.serialPath = port;
    Connection link;
    link.setParameters(&m_params);
    const QString error = link.connectToController();
    QCOMPARE(error, QString::fromLocal8Bit(strerror(ENODEV)));
    // Opening a directory for writing makes the system report EISDIR. That text must not reach the
    // user, who is told that there is no such device.
    QVERIFY(error != QString::fromLocal8Bit(strerror(EISDIR)));
    QVERIFY(!link.m_port);
}

void TestConnection::refusedGateway_isAnOpenError()
{
    // A port nobody listens on: take a free one and close it again.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    m_params.port = server.serverPort();
    // Closing frees the number again, so the connection is refused at once instead of being
    // accepted by this server.
    server.close();
    Connection link;
    link.setParameters(&m_params);
    const QString error = link.connectToController();
    QVERIFY2(error.startsWith(QStringLiteral("Ошибка открытия порта - ")), qPrintable(error));
    QVERIFY(!link.m_port);
}

// A gateway that finds no device at the unit asked answers for it with an
// exception: the connect and the address change say what the gateway said,
// naming the address, and each sent its request once.
void TestConnection::gatewayWithoutTheDevice_namesTheAddress_data()
{
    QTest::addColumn<bool>("addressChange");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QString noAnswer = QStringLiteral("Шлюз: устройство с адресом 5 не ответило");
    const QString noPath = QStringLiteral("Шлюз: нет пути к устройству с адресом 5");
    // For codes 10 and 11 the gateway's message stands alone. Code 4 below still gets the sentence
    // about an unknown controller added by the connect.
    QTest::newRow("connect, no answer") << false << 11 << noAnswer;
    QTest::newRow("connect, no path") << false << 10 << noPath;
    QTest::newRow("address change, no answer") << true << 11 << noAnswer;
    QTest::newRow("address change, no path") << true << 10 << noPath;
    // Other codes keep their texts.
    QTest::newRow("connect, code 4") << false << 4
                                     << QStringLiteral(
                                            "Устройство вернуло ошибку 4. Обнаружен контроллер неизвестного типа.");
    QTest::newRow("address change, code 12")
        << true << 12 << QStringLiteral("Ошибка проверки запроса перед отправкой - Устройство возвратило ошибку");
}

void TestConnection::gatewayWithoutTheDevice_namesTheAddress()
{
    QFETCH(bool, addressChange);
    QFETCH(int, code);
    QFETCH(QString, text);
    // Makes the simulator answer for units other than its own with the given exception code, as a
    // gateway does. Without it address 5 would simply stay silent.
    m_sim->setAnswerOtherAddresses(true, static_cast<quint8>(code));
    m_params.slave = 5;
    QString error;
    if (addressChange) {
        // As the connection page writes a new address over a borrowed port.
        const std::unique_ptr<QMBSyncPort> port = testsupport::createLinkPort(m_params);
        QVERIFY(port);
        // Writes one byte, the new address 9, to register 0xFFFF of unit 5 without any Connection.
        // The text therefore comes from DeviceAccess and the request, not from the connect.
        error = DeviceAccess(port.get(), m_params.slave).writeHoldingBytes(0xFFFF, QByteArray(1, char(9)));
    } else {
        Connection link;
        link.setParameters(&m_params);
        error = link.connectToController();
        QVERIFY(!link.m_port);
    }
    QCOMPARE(error, text);
    QCOMPARE(m_sim->requestCount(), 1);
    QCOMPARE(m_sim->requestLog().first().unit, 5);
}

void TestConnection::borrowedPort_doesNotChangeTheLinksIdentity()
{
    // Declared first so that it is destroyed last: the borrowed port is closed while its device
    // still exists.
    SimDevice other;
    other.setReportSlaveId(QByteArray::fromHex("56ff00020003"));
    TestParameters otherParams = m_params;
    otherParams.port = other.startTcp();

    Connection link;
    link.setParameters(&otherParams);
    QString error;
    // createPort() hands the port over to the caller. The link does not keep it, so m_port stays
    // null and the link counts as not connected.
    std::unique_ptr<QMBSyncPort> borrowed(link.createPort(&error));
    QVERIFY(borrowed);
    QString message;
    QVERIFY(link.identify(1, &message, borrowed.get()));
    QCOMPARE(message, QStringLiteral("v 2.3"));
    // Nothing is connected, so nothing is recorded.
    QCOMPARE(link.m_controllerType, 0);
    QCOMPARE(link.m_versionMajor, 0);

    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    QCOMPARE(link.controllerKind(), 4);
    // The borrowed port leads to the other device, version 2.3, while the link is connected to the
    // one with 4.11. The answer goes into message only; kind and version must go on describing the
    // link's own device.
    QVERIFY(link.identify(1, &message, borrowed.get()));
    QCOMPARE(link.controllerKind(), 4);
    QCOMPARE(link.versionString(), QStringLiteral("v 4.11"));
}

void TestConnection::isConnectedAndClose()
{
    Connection link;
    link.setParameters(&m_params);
    // The argument decides whether the user is warned. With false the answer is silent, with true
    // the same answer also goes through the warning hook.
    QVERIFY(!link.isConnected(false));
    QVERIFY(g_warnings.isEmpty());
    QVERIFY(!link.isConnected(true));
    QCOMPARE(g_warnings, QStringList { QStringLiteral("Ошибка|Необходимо подключиться к контроллеру.") });

    QSignalSpy spy(&link, &Connection::connected);
    // Closing signals "not connected" even though no port was open, so listeners must cope with
    // repeated signals of the same state.
    link.close();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), false);

    QCOMPARE(link.connectToController(), QString());
    QVERIFY(link.isConnected(true));
    link.close();
    QVERIFY(!link.m_port);
    QCOMPARE(link.m_versionMajor, 0);
    QCOMPARE(link.m_controllerType, 0);
    // Type and version are forgotten on closing, but the address stays.
    QCOMPARE(link.m_address, 1);

    // A link that was never given parameters reports an internal error instead of trying to open
    // something.
    Connection orphan;
    QCOMPARE(orphan.connectToController(), QStringLiteral("Внутренняя ошибка"));
}

void TestConnection::connectErrorText()
{
    Connection link;
    link.setParameters(&m_params);
    // Changed after setParameters() on purpose: the text is built from the current parameters, and
    // no connection is needed for it.
    m_params.ip = QStringLiteral("10.0.0.7");
    QCOMPARE(
        link.connectErrorText(QStringLiteral("X")), QStringLiteral("Ошибка подключения к контроллеру 10.0.0.7. X"));
    // Over TCP the controller is named by the gateway's IP address, over the serial line by its
    // slave address and the port.
    m_params.tcp = false;
    m_params.slave = 5;
    m_params.serialPath = QStringLiteral("ttyUSB0");
    QCOMPARE(link.connectErrorText(QStringLiteral("X")),
        QStringLiteral("Ошибка подключения к контроллеру 5. Порт ttyUSB0. X"));
}

void TestConnection::tcpLink_ignoresThePagesTimeout()
{
    m_params.answerTimeout = 1234;
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    // 1234 was asked for, yet the TCP port waits 7000: the answer timeout of the parameters does
    // not apply to this transport.
    QCOMPARE(link.m_port->timeout(), 7000);
    QCOMPARE(link.m_port->workInterval(), 5);
    QVERIFY(!link.m_port->rtuMode());
}

void TestConnection::portTimeoutGuard()
{
    std::unique_ptr<QMBSyncPort> port(QMBSyncPort::create(nullptr));
    port->setTimeout(300);
    {
        // The guard remembers 300, sets 1500 and puts 300 back when the block ends. The inner
        // braces are what ends its life before the next check.
        PortTimeoutGuard guard(port.get(), 1500);
        QCOMPARE(port->timeout(), 1500);
    }
    QCOMPARE(port->timeout(), 300);
    {
        PortTimeoutGuard guard(port.get(), 300);
        port->setTimeout(999); // nothing was saved, so nothing is restored
    }
    QCOMPARE(port->timeout(), 999);
    // A null port is allowed; both construction and destruction have to leave it alone.
    PortTimeoutGuard nullGuard(nullptr, 100);
}

void TestConnection::tcpTraffic_masksThePrivilegeCode_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("function 16") << false;
    // Its answer is the echo of the request: the "Ответ:" line must hide it too.
    QTest::newRow("function 6") << true;
}

void TestConnection::tcpTraffic_masksThePrivilegeCode()
{
    QFETCH(bool, single);
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    QString traffic;
    QStringList categories;
    int status = -1;
    {
        // The capture lasts for this block only, so status, texts and categories are copied out
        // and compared after it has ended.
        TraceCapture traces;
        std::unique_ptr<QFuncWriteHoldingReg> write(QFuncWriteHoldingReg::create(
            link.m_address, QMBPort::PrivilegeRegister, regsToByteArray({ 0x2E69 }), single, link.m_port));
        status = write->exec();
        traffic = traces.texts().join(QLatin1Char('\n'));
        categories = traces.categories();
    }
    QCOMPARE(status, 0);
    // Masking concerns the printed text alone: the device must still receive the real value.
    QCOMPARE(m_sim->holding(QMBPort::PrivilegeRegister), quint16(0x2E69));
    QVERIFY2(traffic.contains(QStringLiteral("Запрос: 127.0.0.1")), qPrintable(traffic));
    QVERIFY(traffic.contains(QStringLiteral("****")));
    // Compared without regard to case, because the hex digits could be printed either way. The
    // check for asterisks above shows that the value was masked and not merely left out.
    QVERIFY(!traffic.contains(QStringLiteral("2e69"), Qt::CaseInsensitive));
    QVERIFY2(traffic.contains(QStringLiteral("Ответ: ")), qPrintable(traffic));
    QCOMPARE(categories, QStringList { QStringLiteral("velkorn.link") });
    // The log file is a second way out for the same bytes, separate from the debug output, and is
    // checked on its own.
    QFile log(link.m_port->logger()->currentFilePath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    QVERIFY(!QString::fromUtf8(log.readAll()).contains(QStringLiteral("2e69"), Qt::CaseInsensitive));
}

// The traffic lines can be muted by their category while the rest of the
// program's debug output stays.
void TestConnection::tcpTraffic_isMutedWithTheLinkCategoryAlone()
{
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.link.debug=false"));
    QStringList shown;
    int status = -1;
    {
        TraceCapture traces;
        std::unique_ptr<QFuncReadHoldingReg> read(QFuncReadHoldingReg::create(link.m_address, 100, 2, link.m_port));
        status = read->exec();
        qDebug() << "still shown";
        shown = traces.texts();
    }
    // The rules hold for the whole process. They are reset before the first comparison because a
    // failed QCOMPARE returns at once and would leave the category muted for the tests that
    // follow.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(status, 0);
    // Exactly one line may remain: the request's own traffic is gone, while a plain qDebug(),
    // which belongs to the default category, gets through.
    QCOMPARE(shown, QStringList { QStringLiteral("still shown") });
}

// A two-wire line without echo suppression hands the request back ahead of
// the answer; the answer to function 6 is an echo by itself. Neither may show
// the access code in the port's log or its traffic signals.
void TestConnection::serialLink_echoesKeepThePrivilegeCodeHidden_data()
{
    QTest::addColumn<bool>("echo");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("status");
    // The request and the answer arrive as one packet: the echo, named as such after one send.
    QTest::newRow("echoing line, function 16") << true << false << 17;
    QTest::newRow("echoing line, function 6") << true << true << 17;
    QTest::newRow("function 6") << false << true << 0;
}

void TestConnection::serialLink_echoesKeepThePrivilegeCodeHidden()
{
    QFETCH(bool, echo);
    QFETCH(bool, single);
    QFETCH(int, status);
    m_params.tcp = false;
    m_params.serialPath = m_sim->startRtu();
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    m_sim->setRtuEcho(echo);
    QStringList responses;
    connect(link.m_port, &QMBPortMaster::onRTUResponse, this, [&](const QString &hex) { responses << hex; });
    // Registers 59147..59149 with the code in the middle, or the register alone.
    const QVector<quint16> values = single ? QVector<quint16> { 0x2E69 } : QVector<quint16> { 0x1111, 0x2E69, 0x3333 };
    // PrivilegeRegister is 59148. The block of three starts one below it, so the code is the
    // second value and masking has to find it by register number, not by its place at the start of
    // the data.
    const int start = single ? QMBPort::PrivilegeRegister : QMBPort::PrivilegeRegister - 1;
    std::unique_ptr<QFuncWriteHoldingReg> write(
        QFuncWriteHoldingReg::create(link.m_address, start, regsToByteArray(values), single, link.m_port));
    QCOMPARE(write->exec(), status);
    // Holds for the rows with status 17 too: the device carried out the write, and only its answer
    // was spoilt by the echo.
    QCOMPARE(m_sim->holding(QMBPort::PrivilegeRegister), quint16(0x2E69));
    // Without this the loop below would pass even if no response had been signalled at all.
    QVERIFY(!responses.isEmpty());
    for (const QString &hex : qAsConst(responses)) {
        QVERIFY2(!hex.contains(QStringLiteral("2e69")), qPrintable(hex));
        QVERIFY2(hex.contains(QStringLiteral("****")), qPrintable(hex));
    }
    QFile log(link.m_port->logger()->currentFilePath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QString text = QString::fromUtf8(log.readAll());
    // Proves that received bytes were logged in the first place; otherwise the missing code would
    // say nothing about masking.
    QVERIFY(text.contains(QStringLiteral(" read ")));
    QVERIFY2(!text.contains(QStringLiteral("2e69")), qPrintable(text));
}

// Supplies main() with an event loop but no GUI, so the tests run without a display. The .moc file
// is included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
