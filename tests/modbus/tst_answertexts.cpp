// What a caller of the link reads when the device answers with an exception
// or with an answer whose length does not fit the request, over MODBUS TCP
// and over the serial line, against the simulated device.

#include "connection.h"
#include "qfuncreadcoil.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qmbsyncport.h"
#include "simdevice.h"
#include "testparameters.h"

#include <QtTest>

#include <memory>

using namespace modb_lib;
using testsupport::SimDevice;
using testsupport::SimFault;

namespace {

const int Start = 40;
const QVector<quint16> Values { 0x0102, 0xA0B0, 0xFFFF };

struct Outcome
{
    int status = 0;
    QString text;
};

// One request of the given function (1: read of eight coils, 3: read, 16:
// write of three registers) on the link.
Outcome runRequest(Connection &link, int function)
{
    std::unique_ptr<QMBFunction> request;
    if (function == 1)
        request.reset(QFuncReadCoil::create(link.m_address, 0, 8, link.m_port));
    else if (function == 3)
        request.reset(QFuncReadHoldingReg::create(link.m_address, Start, quint16(Values.size()), link.m_port));
    else
        request.reset(QFuncWriteHoldingReg::create(
            link.m_address, Start, QByteArray::fromHex("000100020003"), false, link.m_port));
    Outcome outcome;
    outcome.status = request->exec();
    outcome.text = request->errorText();
    return outcome;
}

} // namespace

class TestAnswerTexts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exceptionAnswer_namesTheDevicesAnswer_data();
    void exceptionAnswer_namesTheDevicesAnswer();
    void answerOfWrongLength_isNamedForItsTransport_data();
    void answerOfWrongLength_isNamedForItsTransport();

private:
    // Connects the link over the transport ("tcp" or "rtu") to the simulated device.
    bool connectLink(Connection *link, const QString &transport);

    std::unique_ptr<SimDevice> m_sim;
    testsupport::TestParameters m_params;
};

void TestAnswerTexts::init()
{
    m_sim.reset(new SimDevice);
    m_sim->setHoldings(Start, Values);
    m_params = testsupport::TestParameters();
}

void TestAnswerTexts::cleanup()
{
    m_sim.reset();
}

bool TestAnswerTexts::connectLink(Connection *link, const QString &transport)
{
    if (transport == QLatin1String("tcp")) {
        m_params.port = m_sim->startTcp();
        if (m_params.port == 0)
            return false;
    } else {
        const QString path = m_sim->startRtu();
        if (path.isEmpty())
            return false;
        m_params.useSerial(path);
    }
    link->setParameters(&m_params);
    return link->connectToController().isEmpty();
}

void TestAnswerTexts::exceptionAnswer_namesTheDevicesAnswer_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    const QString returned = QStringLiteral("Устройство возвратило ошибку");
    const QString checkFailed = QStringLiteral("Ошибка проверки запроса перед отправкой - ") + returned;
    const QString outOfProtocol = QStringLiteral("Устройство отвечает не в соответствии с протоколом - ") + returned;
    for (const QString &transport : { QStringLiteral("tcp"), QStringLiteral("rtu") }) {
        const bool tcp = transport == QLatin1String("tcp");
        const char *t = tcp ? "tcp" : "rtu";
        // The four codes of the standard keep their own text with the code.
        QTest::addRow("%s, read, code 1", t)
            << transport << 3 << 1 << 257 << QStringLiteral("Устройство вернуло ошибку 1");
        QTest::addRow("%s, write, code 4", t)
            << transport << 16 << 4 << 260 << QStringLiteral("Устройство вернуло ошибку 4");
        QTest::addRow("%s, read, code 5", t) << transport << 3 << 5 << 1139 << checkFailed;
        // The serial line takes any other code for an answer out of
        // protocol; over TCP it is a failed request as code 5, named alike.
        QTest::addRow("%s, read, code 6", t)
            << transport << 3 << 6 << (tcp ? 1139 : 544) << (tcp ? checkFailed : outOfProtocol);
        QTest::addRow("%s, write, code 6", t)
            << transport << 16 << 6 << (tcp ? 1139 : 544) << (tcp ? checkFailed : outOfProtocol);
        // A gateway's own codes say what it found behind it, for the unit asked.
        QTest::addRow("%s, read, code 10", t)
            << transport << 3 << 10 << (tcp ? 1139 : 544)
            << (tcp ? QStringLiteral("Шлюз: нет пути к устройству с адресом 1") : outOfProtocol);
        QTest::addRow("%s, write, code 11", t)
            << transport << 16 << 11 << (tcp ? 1139 : 544)
            << (tcp ? QStringLiteral("Шлюз: устройство с адресом 1 не ответило") : outOfProtocol);
        QTest::addRow("%s, read, code 11", t)
            << transport << 3 << 11 << (tcp ? 1139 : 544)
            << (tcp ? QStringLiteral("Шлюз: устройство с адресом 1 не ответило") : outOfProtocol);
        // A coil read names them as a register read does.
        QTest::addRow("%s, read coils, code 2", t)
            << transport << 1 << 2 << 258 << QStringLiteral("Устройство вернуло ошибку 2");
        QTest::addRow("%s, read coils, code 10", t)
            << transport << 1 << 10 << (tcp ? 1139 : 544)
            << (tcp ? QStringLiteral("Шлюз: нет пути к устройству с адресом 1") : outOfProtocol);
        QTest::addRow("%s, read coils, code 6", t)
            << transport << 1 << 6 << (tcp ? 1139 : 544) << (tcp ? checkFailed : outOfProtocol);
        QTest::addRow("%s, read, code 255", t)
            << transport << 3 << 255 << (tcp ? 1139 : 544) << (tcp ? checkFailed : outOfProtocol);
    }
}

void TestAnswerTexts::exceptionAnswer_namesTheDevicesAnswer()
{
    QFETCH(QString, transport);
    QFETCH(int, function);
    QFETCH(int, code);
    QFETCH(int, status);
    QFETCH(QString, text);
    Connection link;
    QVERIFY(connectLink(&link, transport));
    m_sim->clearLog();
    m_sim->inject(SimFault::exception(quint8(code)).onFunction(function).times(1));

    const Outcome outcome = runRequest(link, function);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.text, text);
    // Asked once: an exception is an answer.
    QCOMPARE(m_sim->requestCount(), 1);
    QCOMPARE(m_sim->requestLog().first().exceptionCode, code);

    // The link goes on.
    QCOMPARE(runRequest(link, function).status, 0);
}

void TestAnswerTexts::answerOfWrongLength_isNamedForItsTransport_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("function");
    // Bytes the answer carries more (fewer when negative) than the request asks for.
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<bool>("badCrc");
    QTest::addColumn<QString>("text");

    // A TCP frame has no checksum: its wrong length is named as such.
    const QString length = QStringLiteral("Длина ответа не соответствует запросу");
    QTest::newRow("tcp, read, one byte more") << QStringLiteral("tcp") << 3 << 1 << false << length;
    QTest::newRow("tcp, read, two bytes more") << QStringLiteral("tcp") << 3 << 2 << false << length;
    QTest::newRow("tcp, read, one byte less") << QStringLiteral("tcp") << 3 << -1 << false << length;
    QTest::newRow("tcp, read, data left out") << QStringLiteral("tcp") << 3 << -6 << false << length;
    QTest::newRow("tcp, write, two bytes more") << QStringLiteral("tcp") << 16 << 2 << false << length;
    QTest::newRow("tcp, write, one byte less") << QStringLiteral("tcp") << 16 << -1 << false << length;
    // The serial line keeps its checksum text, for a wrong length as well.
    const QString checksum = QStringLiteral("Несовпадение контрольной суммы");
    QTest::newRow("rtu, read, one byte more") << QStringLiteral("rtu") << 3 << 1 << false << checksum;
    QTest::newRow("rtu, read, one byte less") << QStringLiteral("rtu") << 3 << -1 << false << checksum;
    QTest::newRow("rtu, write, two bytes more") << QStringLiteral("rtu") << 16 << 2 << false << checksum;
    QTest::newRow("rtu, read, bad checksum") << QStringLiteral("rtu") << 3 << 0 << true << checksum;
}

void TestAnswerTexts::answerOfWrongLength_isNamedForItsTransport()
{
    QFETCH(QString, transport);
    QFETCH(int, function);
    QFETCH(int, extraBytes);
    QFETCH(bool, badCrc);
    QFETCH(QString, text);
    Connection link;
    QVERIFY(connectLink(&link, transport));
    // Every send of the request gets the same faulty answer.
    m_sim->inject(badCrc ? SimFault::badCrc().onFunction(function).times(3)
                         : SimFault::resizeAnswer(extraBytes).onFunction(function).times(3));

    const Outcome outcome = runRequest(link, function);
    QCOMPARE(outcome.status, 17);
    QCOMPARE(outcome.text, text);
    QVERIFY(m_sim->requestCount() >= 1);

    m_sim->clearFaults();
    QCOMPARE(runRequest(link, function).status, 0);
}

QTEST_GUILESS_MAIN(TestAnswerTexts)
#include "tst_answertexts.moc"
