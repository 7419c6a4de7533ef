#include "connection.h"
#include "modbusdata.h"
#include "porttimeoutguard.h"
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

enum class Fault {
    OtherTransaction,
    OtherUnit,
    OtherFunction,
    ShortLength,
    Garbage,
    SplitInHeader,
    SplitInData,
    Silence,
    Drop,
    Reset
};

SimFault makeFault(Fault fault)
{
    switch (fault) {
    case Fault::OtherTransaction:
        return SimFault::wrongTransactionId();
    case Fault::OtherUnit:
        return SimFault::answerFrom(7);
    case Fault::OtherFunction:
        return SimFault::answerFunction(4);
    case Fault::ShortLength:
        return SimFault::shortLength(1);
    case Fault::Garbage:
        return SimFault::garbage(16);
    case Fault::SplitInHeader:
        return SimFault::split(40, 4);
    case Fault::SplitInData:
        return SimFault::split(40, 9);
    case Fault::Silence:
        return SimFault::silence();
    case Fault::Reset:
        return SimFault::resetConnection();
    case Fault::Drop:
        break;
    }
    return SimFault::dropConnection();
}

const QVector<quint16> Values { 0x0102, 0xA0B0, 0xFFFF };
const int Start = 40;
const QVector<quint16> OtherValues { 0x0A0B, 0x0C0D, 0x0E0F };
const int OtherStart = 400;

// Real time run faster: the link's limits (the call's 5000 ms, the
// connection's 7000 ms) come in a fifth of the time, in the same order.
class FastClock : public Clock
{
public:
    static constexpr int Factor = 5;

    FastClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed() * Factor; }
    QDateTime currentDateTimeUtc() const override { return QDateTime::currentDateTimeUtc(); }
    void sleepMs(int ms) override { QThread::msleep(static_cast<unsigned long>(qMax(0, ms / Factor))); }

private:
    QElapsedTimer m_timer;
};

std::unique_ptr<QFuncReadHoldingReg> readOf(Connection &link, int start)
{
    return std::unique_ptr<QFuncReadHoldingReg>(
        QFuncReadHoldingReg::create(link.m_address, start, quint16(Values.size()), link.m_port));
}

} // namespace

Q_DECLARE_METATYPE(Fault)

// What a caller of the link sees when a MODBUS TCP gateway answers out of
// line, each fault injected once by the simulated device; the request after
// it goes through again.
class TestTcpAnswerFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void faultyAnswer_givesStatusAndText_data();
    void faultyAnswer_givesStatusAndText();
    void resetConnections_areNamed();
    void callLimit_endsTheExchangeOfTheConnection_data();
    void callLimit_endsTheExchangeOfTheConnection();

private:
    std::unique_ptr<SimDevice> m_sim;
    testsupport::TestParameters m_params;
};

void TestTcpAnswerFaults::init()
{
    m_sim.reset(new SimDevice);
    m_params.port = m_sim->startTcp();
    QVERIFY(m_params.port != 0);
    m_sim->setHoldings(Start, Values);
}

void TestTcpAnswerFaults::cleanup()
{
    m_sim.reset();
}

void TestTcpAnswerFaults::faultyAnswer_givesStatusAndText_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("connectionText");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("connections");

    // An answer out of protocol says what was wrong with it.
    const QString protocol = QStringLiteral("Устройство отвечает не в соответствии с протоколом - ");
    const QString transaction
        = QStringLiteral("Ответ не соответствует запросу - код транзакции и идентификатор протокола");
    const QString unitOrFunction = QStringLiteral("Ответ не соответствует запросу - Адрес подустройства и функция");
    const QString length = QStringLiteral("Фактическая длина ответа превышает указанную в заголовке ответа");
    QTest::newRow("other transaction id")
        << Fault::OtherTransaction << 544 << protocol + transaction << transaction << 1 << 2;
    QTest::newRow("other unit id") << Fault::OtherUnit << 544 << protocol + unitOrFunction << unitOrFunction << 1 << 2;
    QTest::newRow("other function") << Fault::OtherFunction << 544 << protocol + unitOrFunction << unitOrFunction << 1
                                    << 2;
    QTest::newRow("length field too short") << Fault::ShortLength << 544 << protocol + length << length << 1 << 2;
    QTest::newRow("garbage") << Fault::Garbage << 544 << protocol + transaction << transaction << 1 << 2;
    // The length field decides when an answer is complete, however it arrives.
    QTest::newRow("split inside the header") << Fault::SplitInHeader << 0 << QString() << QString() << 1 << 1;
    QTest::newRow("split inside the data") << Fault::SplitInData << 0 << QString() << QString() << 1 << 1;
    QTest::newRow("silent gateway") << Fault::Silence << 1136
                                    << QStringLiteral("Ошибка открытия порта - Таймаут ожидания ответа")
                                    << QStringLiteral("Таймаут ожидания ответа") << 1 << 2;
    // A dropped connection is no failure: it is made again and the request sent anew.
    QTest::newRow("dropped connection") << Fault::Drop << 0 << QString() << QString() << 2 << 2;
    QTest::newRow("reset connection") << Fault::Reset << 0 << QString() << QString() << 2 << 2;
}

void TestTcpAnswerFaults::faultyAnswer_givesStatusAndText()
{
    QFETCH(Fault, fault);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, connectionText);
    QFETCH(int, requests);
    QFETCH(int, connections);

    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    QCOMPARE(m_sim->connectionsAccepted(), 1);
    m_sim->clearLog();
    m_sim->inject(makeFault(fault).onFunction(3).times(1));

    {
        // A short answer time-out keeps the silent gateway's row short.
        PortTimeoutGuard guard(link.m_port, 300);
        std::unique_ptr<QFuncReadHoldingReg> read(
            QFuncReadHoldingReg::create(link.m_address, Start, quint16(Values.size()), link.m_port));
        QCOMPARE(read->exec(), status);
        QCOMPARE(read->errorText(), text);
        if (status == 0)
            QCOMPARE(byteArrayToRegs(read->result()), Values);
        else
            QVERIFY(read->result().isEmpty());
        QCOMPARE(link.m_port->tcpErrorText(link.m_address), connectionText);
    }
    QCOMPARE(m_sim->activeFaults(), 0);
    const QVector<SimRequest> log = m_sim->requestLog();
    QCOMPARE(log.size(), requests);
    for (const SimRequest &request : log)
        QCOMPARE(request.start, Start);

    // The link goes on, on a new connection where the fault closed the old one.
    std::unique_ptr<QFuncReadHoldingReg> again(
        QFuncReadHoldingReg::create(link.m_address, Start, quint16(Values.size()), link.m_port));
    QCOMPARE(again->exec(), 0);
    QCOMPARE(byteArrayToRegs(again->result()), Values);
    QCOMPARE(m_sim->connectionsAccepted(), connections);
    QVERIFY(link.m_port);
}

void TestTcpAnswerFaults::resetConnections_areNamed()
{
    // The gateway resets every connection as soon as it takes it; the
    // socket itself would call that "Invalid socket descriptor".
    m_sim->resetNextConnections(1000000);
    std::unique_ptr<QMBSyncPort> port = testsupport::createLinkPort(m_params);
    QVERIFY(port);
    // Where the reset meets the connection is a race on the wire: while it
    // is being made, it fails the call; once made, the link makes it anew
    // until the call's limit. A few calls see the first kind.
    int status = 0;
    QString text;
    for (int call = 0; call < 3 && status != 1136; ++call) {
        std::unique_ptr<QFuncReadHoldingReg> read(
            QFuncReadHoldingReg::create(m_params.slave, Start, quint16(Values.size()), port.get()));
        status = read->exec();
        text = read->errorText();
    }
    QCOMPARE(status, 1136);
    QCOMPARE(text, QStringLiteral("Ошибка открытия порта - Шлюз разорвал соединение"));
    QCOMPARE(port->tcpErrorText(m_params.slave), QStringLiteral("Шлюз разорвал соединение"));
    QCOMPARE(m_sim->requestCount(), 0);
}

void TestTcpAnswerFaults::callLimit_endsTheExchangeOfTheConnection_data()
{
    QTest::addColumn<bool>("answersLate");
    // The connection would wait 7000 ms, longer than the call.
    QTest::newRow("silent gateway") << false;
    // The first answer comes 7000 ms after its request, while the next
    // request waits 3000 ms for its own.
    QTest::newRow("late answer") << true;
}

void TestTcpAnswerFaults::callLimit_endsTheExchangeOfTheConnection()
{
    QFETCH(bool, answersLate);
    m_sim->setHoldings(OtherStart, OtherValues);
    Connection link;
    link.setParameters(&m_params);
    QCOMPARE(link.connectToController(), QString());
    FastClock clock;
    link.m_port->setClock(&clock);
    QCOMPARE(link.m_port->timeout(), 7000);
    // Link milliseconds as the simulated device counts them (real ones).
    const auto real = [](int ms) { return ms / FastClock::Factor; };
    std::unique_ptr<PortTimeoutGuard> longWait(answersLate ? new PortTimeoutGuard(link.m_port, 1000000) : nullptr);
    m_sim->clearLog();
    if (answersLate) {
        m_sim->inject(SimFault::delay(real(7000)).onAddresses(Start, 1).times(1));
        m_sim->inject(SimFault::delay(real(3000)).onAddresses(OtherStart, 1).times(1));
    } else {
        m_sim->inject(SimFault::silence().times(1));
    }

    std::unique_ptr<QFuncReadHoldingReg> first = readOf(link, Start);
    QCOMPARE(first->exec(), 1072);
    QCOMPARE(first->errorText(), QStringLiteral("Ошибка чтения порта - Таймаут ожидания ответа"));

    // The next request goes out at once, on a new connection, and gets its
    // own answer, never the late one of the first request.
    std::unique_ptr<QFuncReadHoldingReg> next = readOf(link, OtherStart);
    QCOMPARE(next->exec(), 0);
    QCOMPARE(byteArrayToRegs(next->result()), OtherValues);
    const QVector<SimRequest> log = m_sim->requestLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).start, Start);
    QCOMPARE(log.at(1).start, OtherStart);
    QCOMPARE(m_sim->connectionsAccepted(), 2);
    link.m_port->setClock(Clock::system());
}

QTEST_GUILESS_MAIN(TestTcpAnswerFaults)
#include "tst_tcpanswerfaults.moc"
