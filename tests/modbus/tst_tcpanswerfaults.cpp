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

enum class Fault { OtherTransaction, OtherUnit, ShortLength, SplitInHeader, SplitInData, Silence, Drop };

SimFault makeFault(Fault fault)
{
    switch (fault) {
    case Fault::OtherTransaction:
        return SimFault::wrongTransactionId();
    case Fault::OtherUnit:
        return SimFault::answerFrom(7);
    case Fault::ShortLength:
        return SimFault::shortLength(1);
    case Fault::SplitInHeader:
        return SimFault::split(40, 4);
    case Fault::SplitInData:
        return SimFault::split(40, 9);
    case Fault::Silence:
        return SimFault::silence();
    case Fault::Drop:
        break;
    }
    return SimFault::dropConnection();
}

const QVector<quint16> Values { 0x0102, 0xA0B0, 0xFFFF };
const int Start = 40;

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

    const QString protocol = QStringLiteral("Устройство отвечает не в соответствии с протоколом - ");
    QTest::newRow("other transaction id")
        << Fault::OtherTransaction << 544 << protocol
        << QStringLiteral("Ответ не соответствует запросу - код транзакции и идентификатор протокола") << 1 << 2;
    QTest::newRow("other unit id") << Fault::OtherUnit << 544 << protocol
                                   << QStringLiteral("Ответ не соответствует запросу - Адрес подустройства и функция")
                                   << 1 << 2;
    QTest::newRow("length field too short")
        << Fault::ShortLength << 544 << protocol
        << QStringLiteral("Фактическая длина ответа превышает указанную в заголовке ответа") << 1 << 2;
    // The length field decides when an answer is complete, however it arrives.
    QTest::newRow("split inside the header") << Fault::SplitInHeader << 0 << QString() << QString() << 1 << 1;
    QTest::newRow("split inside the data") << Fault::SplitInData << 0 << QString() << QString() << 1 << 1;
    QTest::newRow("silent gateway") << Fault::Silence << 1136
                                    << QStringLiteral("Ошибка открытия порта - Таймаут ожидания ответа")
                                    << QStringLiteral("Таймаут ожидания ответа") << 1 << 2;
    // A dropped connection is no failure: it is made again and the request sent anew.
    QTest::newRow("dropped connection") << Fault::Drop << 0 << QString() << QString() << 2 << 2;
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

QTEST_GUILESS_MAIN(TestTcpAnswerFaults)
#include "tst_tcpanswerfaults.moc"
