// How often the link connects to a MODBUS TCP gateway: a gateway that drops
// every connection is asked again only after a pause that grows while it keeps
// failing, a gateway back in service is polled again within a second, and a
// sound gateway sees the requests it always saw.

#include "connection.h"
#include "deviceaccess.h"
#include "fakeclock.h"
#include "modbusdata.h"
#include "qfuncreadholdingreg.h"
#include "qmbsyncport.h"
#include "simdevice.h"
#include "testparameters.h"

#include <QtTest>

#include <memory>

using namespace modb_lib;
using testsupport::SimDevice;
using testsupport::SimFault;
using testsupport::SimRequest;

namespace {

const QVector<quint16> Values { 0x0102, 0xA0B0, 0xFFFF };
const int Start = 40;

enum class Refusal { Close, Reset };

// The link blocks the test's thread for the whole call, so the gateway comes
// back in service from the clock the link sleeps on, at a moment of its time.
class GatewayBackClock : public FakeClock
{
public:
    GatewayBackClock(SimDevice *sim, qint64 backAtMs)
        : m_sim(sim)
        , m_backAtMs(backAtMs)
    {
    }
    void sleepMs(int ms) override
    {
        FakeClock::sleepMs(ms);
        if (!m_back && nowMs() >= m_backAtMs) {
            m_back = true;
            m_sim->closeNextConnections(0);
        }
    }

private:
    SimDevice *m_sim;
    qint64 m_backAtMs;
    bool m_back = false;
};

int readOnce(QMBSyncPort *port, int slave, QVector<quint16> *values = nullptr)
{
    std::unique_ptr<QFuncReadHoldingReg> read(QFuncReadHoldingReg::create(slave, Start, quint16(Values.size()), port));
    const int status = read->exec();
    if (values)
        *values = byteArrayToRegs(read->result());
    return status;
}

} // namespace

Q_DECLARE_METATYPE(Refusal)

class TestTcpReconnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusingGateway_isAskedAtMostFiveTimesASecond_data();
    void refusingGateway_isAskedAtMostFiveTimesASecond();
    void gatewayBackInService_isPolledWithinASecond();
    void soundGateway_seesTheSameRequests_data();
    void soundGateway_seesTheSameRequests();

private:
    std::unique_ptr<QMBSyncPort> createPort();

    std::unique_ptr<SimDevice> m_sim;
    testsupport::TestParameters m_params;
};

void TestTcpReconnect::init()
{
    m_sim.reset(new SimDevice);
    m_params.port = m_sim->startTcp();
    QVERIFY(m_params.port != 0);
    m_sim->setHoldings(Start, Values);
}

void TestTcpReconnect::cleanup()
{
    m_sim.reset();
}

std::unique_ptr<QMBSyncPort> TestTcpReconnect::createPort()
{
    return testsupport::createLinkPort(m_params);
}

void TestTcpReconnect::refusingGateway_isAskedAtMostFiveTimesASecond_data()
{
    QTest::addColumn<Refusal>("refusal");
    // Connections the gateway sees for one attempt of the link.
    QTest::addColumn<int>("perAttempt");
    // The connection is made and then lost: each call runs until its limit.
    QTest::newRow("closes every connection") << Refusal::Close << 1;
    // Lost while it is being made or just after: many calls fail at once,
    // and each attempt is still one connection.
    QTest::newRow("resets every connection") << Refusal::Reset << 1;
}

void TestTcpReconnect::refusingGateway_isAskedAtMostFiveTimesASecond()
{
    QFETCH(Refusal, refusal);
    QFETCH(int, perAttempt);
    if (refusal == Refusal::Close)
        m_sim->closeNextConnections(1000000);
    else
        m_sim->resetNextConnections(1000000);
    FakeClock clock;
    std::unique_ptr<QMBSyncPort> port = createPort();
    QVERIFY(port);
    port->setClock(&clock);

    // A live page whose user answers every failure with "Повторить", for five
    // seconds of the link's time.
    const qint64 start = clock.nowMs();
    int calls = 0;
    while (clock.nowMs() - start < 5000 && calls < 500) {
        QVERIFY(readOnce(port.get(), m_params.slave) != 0);
        ++calls;
    }
    const qint64 elapsed = clock.nowMs() - start;
    QVERIFY(elapsed >= 5000);
    const int connections = m_sim->connectionsAccepted();
    const QByteArray counted = QStringLiteral("%1 connections in %2 ms").arg(connections).arg(elapsed).toLatin1();
    // Asked again and again, never sooner than 200 ms after the last time...
    QVERIFY2(connections >= 2, counted.constData());
    QVERIFY2(connections <= 1 + elapsed / 200, counted.constData());
    // ... and after two failures in a row 800 ms apart.
    QVERIFY2(connections <= perAttempt * (2 + elapsed / 800), counted.constData());
    QCOMPARE(m_sim->requestCount(), 0);
}

void TestTcpReconnect::gatewayBackInService_isPolledWithinASecond()
{
    m_sim->closeNextConnections(1000000);
    // Back while the pause between two attempts is at its longest.
    const qint64 backAt = FakeClock().nowMs() + 3100;
    GatewayBackClock clock(m_sim.get(), backAt);
    std::unique_ptr<QMBSyncPort> port = createPort();
    QVERIFY(port);
    port->setClock(&clock);
    qint64 answeredAt = -1;
    connect(port.get(), &QMBPortMaster::onTCPResponse, this, [&] {
        if (answeredAt < 0)
            answeredAt = clock.nowMs();
    });

    QVector<quint16> values;
    QCOMPARE(readOnce(port.get(), m_params.slave, &values), 0);
    QCOMPARE(values, Values);
    QVERIFY(m_sim->connectionsAccepted() > 2);
    QVERIFY2(answeredAt >= backAt && answeredAt <= backAt + 1000,
        qPrintable(QStringLiteral("answered %1 ms after the gateway was back").arg(answeredAt - backAt)));
    QCOMPARE(m_sim->requestCount(), 1);
}

void TestTcpReconnect::soundGateway_seesTheSameRequests_data()
{
    QTest::addColumn<int>("drops");
    QTest::addColumn<int>("connections");
    QTest::newRow("steady connection") << 0 << 1;
    // A lost connection is made again and the request sent anew, each time.
    QTest::newRow("first read dropped twice") << 2 << 3;
}

void TestTcpReconnect::soundGateway_seesTheSameRequests()
{
    QFETCH(int, drops);
    QFETCH(int, connections);
    if (drops > 0)
        m_sim->inject(SimFault::dropConnection().onFunction(3).times(drops));
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    const DeviceAccess access(link);

    QVector<quint16> registers;
    QCOMPARE(access.readHoldingRegisters(Start, Values.size(), &registers), QString());
    QCOMPARE(registers, Values);
    QCOMPARE(access.writeHoldingRegisters(100, { 7, 8 }), QString());
    QVector<quint8> coils;
    QCOMPARE(access.readCoils(0, 8, &coils), QString());
    QCOMPARE(access.writeCoil(3, 1), QString());
    QCOMPARE(access.readHoldingRegisters(Start, Values.size(), &registers), QString());
    QCOMPARE(registers, Values);

    QStringList expected { QStringLiteral("fc17 -1+0") };
    for (int i = 0; i <= drops; ++i)
        expected << QStringLiteral("fc3 40+3");
    expected << QStringLiteral("fc16 100+2") << QStringLiteral("fc1 0+8") << QStringLiteral("fc5 3+1")
             << QStringLiteral("fc3 40+3");
    QCOMPARE(requestLines(m_sim->requestLog()), expected);
    QCOMPARE(m_sim->connectionsAccepted(), connections);
    QCOMPARE(m_sim->activeFaults(), 0);
}

QTEST_GUILESS_MAIN(TestTcpReconnect)
#include "tst_tcpreconnect.moc"
