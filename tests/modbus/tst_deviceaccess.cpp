// The one way pages, projects and the window make a single request: each
// operation's request on the wire, its result, and the texts of its failures.

#include "connection.h"
#include "deviceaccess.h"
#include "simdevice.h"
#include "testparameters.h"

#include <QtTest>

#include <memory>

using testsupport::SimDevice;
using testsupport::SimFault;
using testsupport::SimRequest;
using testsupport::TestParameters;

using Registers = QVector<quint16>;
using Bytes = QVector<quint8>;
// Makes the type known to QVariant, which QTest::addColumn and QFETCH need to carry it through a
// data table.
Q_DECLARE_METATYPE(Registers)
Q_DECLARE_METATYPE(Bytes)

namespace {

// Joins the values in hex without a prefix, so { 0x12, 0xAB } becomes "12 ab" in a failure
// message.
QString toText(const Registers &values)
{
    QStringList list;
    for (quint16 v : values)
        list << QString::number(v, 16);
    return list.join(QLatin1Char(' '));
}

} // namespace

class TestDeviceAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void operations_data();
    void operations();
    void operations_exceptionGivesTheErrorText_data();
    void operations_exceptionGivesTheErrorText();
    void operations_withoutPortSendNothing_data();
    void operations_withoutPortSendNothing();
    void writeCoil_onlyOneSwitchesOn_data();
    void writeCoil_onlyOneSwitchesOn();

private:
    // Runs the row's operation; what it read goes to `read` (registers, or
    // bytes widened to registers).
    QString run(const QString &operation, Registers *read);
    void addOperationRows();

    // The link holds a raw pointer to the parameters, so it must not outlive them; cleanup()
    // releases the three in that order.
    std::unique_ptr<SimDevice> m_device;
    std::unique_ptr<TestParameters> m_parameters;
    std::unique_ptr<Connection> m_link;
};

void TestDeviceAccess::init()
{
    // QtTest calls init() before every data row, so each row gets a fresh device, link and
    // register contents.
    m_device = std::make_unique<SimDevice>();
    // What startTcp() returns goes into the parameters, and a port of 0 ends the set-up before any
    // connection is tried. The 3 must match setSlaveAddress() below.
    m_parameters = std::make_unique<TestParameters>(m_device->startTcp(), 3);
    QVERIFY(m_parameters->port != 0);
    m_device->setSlaveAddress(3);
    m_device->setHoldings(100, { 0x1234, 0xABCD, 0x0001 });
    m_device->setCoils(20, { true, false, true, true, false, false, false, false, true, false });
    m_link = std::make_unique<Connection>();
    m_link->setParameters(m_parameters.get());
    QCOMPARE(m_link->connectToController(), QString());
    // The tests count requests from zero and look at the first log entry, so whatever connecting
    // may have logged is dropped here.
    m_device->clearLog();
}

void TestDeviceAccess::cleanup()
{
    // The link goes first, while the parameters it points to and the device at its other end still
    // exist.
    m_link.reset();
    m_parameters.reset();
    m_device.reset();
}

QString TestDeviceAccess::run(const QString &operation, Registers *read)
{
    const DeviceAccess device(*m_link);
    if (operation == QLatin1String("readHoldingRegisters"))
        return device.readHoldingRegisters(100, 3, read);
    if (operation == QLatin1String("readHoldingBytes")) {
        // The marker shows whether the call touched the buffer: after a failed read that leaves it
        // alone, the caller gets the single value 0xEE back.
        Bytes bytes { 0xEE };
        const QString error = device.readHoldingBytes(100, 2, &bytes);
        read->clear();
        for (quint8 b : bytes)
            read->append(b);
        return error;
    }
    if (operation == QLatin1String("readCoils")) {
        Bytes coils { 0xEE };
        const QString error = device.readCoils(20, 10, &coils);
        read->clear();
        // Any value but 0 is "on"; the untouched 0xEE stays itself.
        for (quint8 c : coils)
            read->append(c == 0xEE ? 0xEE : c ? 1 : 0);
        return error;
    }
    if (operation == QLatin1String("writeHoldingRegisters"))
        return device.writeHoldingRegisters(200, { 0x0102, 0xFFFE });
    // Eight hex digits are four bytes, which travel as the two registers 0x1234 and 0x5678.
    if (operation == QLatin1String("writeHoldingBytes"))
        return device.writeHoldingBytes(210, QByteArray::fromHex("12345678"));
    if (operation == QLatin1String("writeCoil"))
        return device.writeCoil(30, 1);
    // Aborts the run, because an empty string means success here and a misspelt operation name
    // would otherwise look like one.
    qFatal("no operation %s", qPrintable(operation));
    return QString();
}

void TestDeviceAccess::addOperationRows()
{
    // Three tests share these rows, and each fetches just the columns it needs.
    QTest::addColumn<QString>("operation");
    // Modbus function codes: 1 reads coils, 3 reads holding registers, 5 writes one coil, 16
    // writes several registers.
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("start");
    // Counted in registers or coils, not bytes: the byte operations have 2 here for four bytes of
    // data.
    QTest::addColumn<int>("count");
    QTest::addColumn<Registers>("written"); // on the wire; coils as 0/1
    QTest::addColumn<Registers>("read"); // what the caller gets

    QTest::newRow("read holding registers")
        << "readHoldingRegisters" << 3 << 100 << 3 << Registers() << Registers { 0x1234, 0xABCD, 0x0001 };
    // High byte of each register first.
    QTest::newRow("read holding bytes") << "readHoldingBytes" << 3 << 100 << 2 << Registers()
                                        << Registers { 0x12, 0x34, 0xAB, 0xCD };
    // One byte a coil.
    QTest::newRow("read coils") << "readCoils" << 1 << 20 << 10 << Registers()
                                << Registers { 1, 0, 1, 1, 0, 0, 0, 0, 1, 0 };
    QTest::newRow("write holding registers")
        << "writeHoldingRegisters" << 16 << 200 << 2 << Registers { 0x0102, 0xFFFE } << Registers();
    QTest::newRow("write holding bytes") << "writeHoldingBytes" << 16 << 210 << 2 << Registers { 0x1234, 0x5678 }
                                         << Registers();
    QTest::newRow("write coil") << "writeCoil" << 5 << 30 << 1 << Registers { 1 } << Registers();
}

void TestDeviceAccess::operations_data()
{
    addOperationRows();
}

void TestDeviceAccess::operations()
{
    QFETCH(QString, operation);
    QFETCH(int, function);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(Registers, written);
    QFETCH(Registers, read);

    Registers got;
    QCOMPARE(run(operation, &got), QString());

    // Exactly one request, for the link's slave address.
    const QVector<SimRequest> log = m_device->requestLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().unit, 3);
    QCOMPARE(log.first().function, function);
    QCOMPARE(log.first().start, start);
    QCOMPARE(log.first().count, count);
    QCOMPARE(log.first().outcome, SimRequest::Answered);
    // An empty list means that the row has nothing to compare: reads carry no written values and
    // writes return none.
    if (!written.isEmpty())
        QCOMPARE(log.first().values, written);
    if (!read.isEmpty())
        QVERIFY2(got == read, qPrintable(QStringLiteral("got %1").arg(toText(got))));
    // The writes arrived.
    if (function == 16)
        QCOMPARE(m_device->holdings(start, count), written);
    // Function 5 has a single row, the one for coil 30, so the address can be fixed here and in
    // the exception test.
    if (function == 5)
        QVERIFY(m_device->coil(30));
    // A finished request leaves the connection open for the next one.
    QVERIFY(m_link->isConnected(false));
}

void TestDeviceAccess::operations_exceptionGivesTheErrorText_data()
{
    addOperationRows();
}

void TestDeviceAccess::operations_exceptionGivesTheErrorText()
{
    QFETCH(QString, operation);
    QFETCH(int, function);
    QFETCH(int, start);
    QFETCH(int, count);
    // The fault hits one request with this function code and is then used up, which lets the
    // second run at the end succeed.
    m_device->inject(SimFault::exception(4).onFunction(function).times(1));
    const Registers holdingsBefore = m_device->holdings(start, count);

    // Only readHoldingRegisters gets this vector directly. The byte and coil reads fill buffers
    // inside run(), so for them an untouched result shows as 0xEE and not 0xDEAD.
    Registers got { 0xDEAD };
    QCOMPARE(run(operation, &got), QStringLiteral("Устройство вернуло ошибку 4"));
    QCOMPARE(m_device->requestLog().size(), 1);
    QCOMPARE(m_device->requestLog().first().exceptionCode, 4);
    // A failed read leaves the caller's data alone; a refused write changes nothing.
    if (operation.startsWith(QLatin1String("readHoldingRegisters")))
        QCOMPARE(got, Registers { 0xDEAD });
    else if (operation.startsWith(QLatin1String("read")))
        QCOMPARE(got, Registers { 0xEE });
    if (function == 16)
        QCOMPARE(m_device->holdings(start, count), holdingsBefore);
    if (function == 5)
        QVERIFY(!m_device->coil(30));

    // The next request goes through: the failure belonged to that request alone.
    QCOMPARE(run(operation, &got), QString());
}

void TestDeviceAccess::operations_withoutPortSendNothing_data()
{
    addOperationRows();
}

void TestDeviceAccess::operations_withoutPortSendNothing()
{
    QFETCH(QString, operation);
    // Only the link is closed. The device keeps running and would still log a request, so a count
    // of 0 shows that nothing was sent.
    m_link->close();
    Registers got { 0xDEAD };
    QCOMPARE(run(operation, &got), DeviceAccess::notConnectedText());
    // Pins the wording itself, since the comparison above would hold for whatever text the
    // function returned.
    QCOMPARE(DeviceAccess::notConnectedText(), QStringLiteral("Необходимо подключиться к контроллеру."));
    QCOMPARE(m_device->requestCount(), 0);
}

void TestDeviceAccess::writeCoil_onlyOneSwitchesOn_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1 on") << 1 << true;
    QTest::newRow("0 off") << 0 << false;
    // Unlike a C++ truth test, a value that is neither 0 nor 1 switches the coil off.
    QTest::newRow("2 off") << 2 << false;
    QTest::newRow("-1 off") << -1 << false;
}

void TestDeviceAccess::writeCoil_onlyOneSwitchesOn()
{
    QFETCH(int, value);
    QFETCH(bool, on);
    // Starting from the opposite state forces a visible change: for the value 2 the coil begins on
    // and must end off.
    m_device->setCoil(40, !on);
    QCOMPARE(DeviceAccess(*m_link).writeCoil(40, value), QString());
    QCOMPARE(m_device->coil(40), on);
    // The log shows the value reduced to 0 or 1, so 2 and -1 both appear as 0.
    QCOMPARE(m_device->requestLog().first().values, Registers { quint16(on ? 1 : 0) });
}

QTEST_GUILESS_MAIN(TestDeviceAccess)
#include "tst_deviceaccess.moc"
