#include "fakelink.h"
#include "filelogger.h"
#include "modbusdata.h"
#include "qmbsyncport.h"
#include "testframes.h"

#include <QtTest>

#include <memory>

#include <cerrno>

using namespace modb_lib;
using namespace testframes;

namespace {

QVector<quint8> badCrc(QVector<quint8> frame)
{
    appendCrc(&frame);
    frame.last() ^= 0xFF;
    return frame;
}

const QVector<quint8> readTwo = bytes("010300100002");
const QVector<quint8> readTwoAnswer = bytes("010304000a000b");

} // namespace

Q_DECLARE_METATYPE(QList<FakeSerialLine::Chunk>)

// The synchronous port driving the serial master over a scripted line, set up
// as the device link sets it up: 19200 8N1, 3 sends, 40 ms gap, 20 ms steps.
class TestRtuMaster : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answeringDevice_returnsAnswerWithoutCrcAfterTheGap();
    void answerBytes_eachRestartTheSilence();
    void silentDevice_givesNoAnswerAfterThreeSends();
    void faultyAnswers_data();
    void faultyAnswers();
    void exceptionAnswers_data();
    void exceptionAnswers();
    void callLimit_endsCallAndHandsOutcomeToNextCall();
    void lineError_reopensAndResendsTheSameFrame();
    void lineInError_endsCallWithOpenErrorWithoutSending();
    void portHeldByOther_isReportedAsBusy();
    void nestedCall_isRefused();
    void failedRead_skipsNextSameShapedAnswerFromThatSlave();
    void skippedRead_expiresAfterTenSeconds();
    void refusedReads_keepOnlyTheLastTenSecondsOfEntries();
    void broadcast_isSentOnceAndEndsWithoutAnswer();
    void privilegeCode_isMaskedInTrafficButSentAsIs();
    void privilegeCode_isMaskedInEchoesOfTheRequest_data();
    void privilegeCode_isMaskedInEchoesOfTheRequest();
    void privilegeCode_isMaskedBeforeTheReceiveBufferIsCut_data();
    void privilegeCode_isMaskedBeforeTheReceiveBufferIsCut();

private:
    void respondWith(const QList<QVector<quint8>> &perWrite, qint64 delayMs = 10);

    std::unique_ptr<FakeLink> m_link;
    FakeClock *m_clock = nullptr;
    FakeSerialLine *m_line = nullptr;
    QMBSyncPort *m_port = nullptr;
};

void TestRtuMaster::init()
{
    m_link.reset(new FakeLink);
    m_link->openAsLink();
    m_clock = m_link->clock;
    m_line = m_link->line;
    m_port = m_link->port;
}

void TestRtuMaster::cleanup()
{
    m_link.reset();
    m_port = nullptr;
    m_line = nullptr;
    m_clock = nullptr;
}

// Write i gets perWrite[i] (an empty entry: silence; past the end: silence).
void TestRtuMaster::respondWith(const QList<QVector<quint8>> &perWrite, qint64 delayMs)
{
    m_line->setResponder([perWrite, delayMs](const QVector<quint8> &, int index) {
        QList<FakeSerialLine::Chunk> chunks;
        if (index < perWrite.size() && !perWrite.at(index).isEmpty())
            chunks.append({ delayMs, perWrite.at(index) });
        return chunks;
    });
}

void TestRtuMaster::answeringDevice_returnsAnswerWithoutCrcAfterTheGap()
{
    // The answer arrives in two pieces 10 ms apart: still one packet.
    m_line->setResponder([](const QVector<quint8> &, int) {
        const QVector<quint8> full = withCrc(readTwoAnswer);
        return QList<FakeSerialLine::Chunk> { { 10, full.mid(0, 4) }, { 20, full.mid(4) } };
    });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
    QCOMPARE(answer, readTwoAnswer);
    QCOMPARE(m_line->written().size(), 1);
    QCOMPARE(m_line->written().first().bytes, withCrc(readTwo));
    // Complete only after more than 40 ms of silence behind the last byte,
    // and seen so at once: the first millisecond past the gap.
    QVERIFY(m_clock->nowMs() - m_line->written().first().atMs > 20 + 40);
    QCOMPARE(m_clock->nowMs() - m_line->written().first().atMs, qint64(20 + 41));
}

void TestRtuMaster::answerBytes_eachRestartTheSilence()
{
    // Pieces 30 ms apart (less than the gap) keep the packet open however
    // long it runs; it ends 41 ms after the last of them.
    m_line->setResponder([](const QVector<quint8> &, int) {
        const QVector<quint8> full = withCrc(readTwoAnswer);
        QList<FakeSerialLine::Chunk> chunks;
        for (int i = 0; i < full.size(); ++i)
            chunks.append({ 5 + 30 * i, full.mid(i, 1) });
        return chunks;
    });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
    QCOMPARE(answer, readTwoAnswer);
    QCOMPARE(m_line->written().size(), 1);
    const qint64 lastByte = 5 + 30 * (withCrc(readTwoAnswer).size() - 1);
    QCOMPARE(m_clock->nowMs() - m_line->written().first().atMs, lastByte + 41);
}

void TestRtuMaster::silentDevice_givesNoAnswerAfterThreeSends()
{
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 528);
    QCOMPARE(m_port->errorText(), QStringLiteral("Устройство не отвечает"));
    const auto &written = m_line->written();
    QCOMPARE(written.size(), 3);
    for (int i = 0; i < written.size(); ++i) {
        QCOMPARE(written.at(i).bytes, withCrc(readTwo));
        if (i > 0) {
            QVERIFY(written.at(i).atMs - written.at(i - 1).atMs > 300 + 2);
            // Sent again as soon as the time-out (and 3.5 characters) has passed.
            QCOMPARE(written.at(i).atMs - written.at(i - 1).atMs, qint64(300 + 2 + 1));
        }
    }
    QVERIFY(answer.isEmpty());
}

void TestRtuMaster::faultyAnswers_data()
{
    QTest::addColumn<QList<QVector<quint8>>>("replies");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sends");
    QTest::addColumn<QString>("text");

    const QString crcText = QStringLiteral("Несовпадение контрольной суммы");
    QTest::newRow("bad CRC, then silence") << QList<QVector<quint8>> { badCrc(readTwoAnswer) } << 17 << 3 << crcText;
    QTest::newRow("bad CRC, then good") << QList<QVector<quint8>> { badCrc(readTwoAnswer), withCrc(readTwoAnswer) } << 0
                                        << 2 << QString();
    QTest::newRow("bad CRC three times") << QList<QVector<quint8>> { badCrc(readTwoAnswer), badCrc(readTwoAnswer),
        badCrc(readTwoAnswer) } << 17 << 3
                                         << crcText;
    // A sound frame from another address is no checksum fault.
    QTest::newRow("other slave") << QList<QVector<quint8>> { withCrc(bytes("020304000a000b")) } << 17 << 1
                                 << QStringLiteral("Ответ получен от устройства с другим адресом");
    QTest::newRow("too long") << QList<QVector<quint8>> { withCrc(bytes("010306000a000b000c")) } << 17 << 1 << crcText;
    // A line that hands the request back: sending again would only echo again.
    const QString echoText = QStringLiteral(
        "Вместо ответа получен собственный запрос: линия возвращает отправленный запрос (эхо адаптера)");
    QTest::newRow("echo alone") << QList<QVector<quint8>> { withCrc(readTwo), withCrc(readTwo), withCrc(readTwo) } << 17
                                << 1 << echoText;
    QTest::newRow("echo, then the answer")
        << QList<QVector<quint8>> { withCrc(readTwo) + withCrc(readTwoAnswer) } << 17 << 1 << echoText;
    QTest::newRow("byte count mismatch") << QList<QVector<quint8>> {
        withCrc(bytes("010302000a000b"))
    } << 544 << 1 << QStringLiteral("Устройство отвечает не в соответствии с протоколом - Несовпадение полей пакета");
}

void TestRtuMaster::faultyAnswers()
{
    QFETCH(QList<QVector<quint8>>, replies);
    QFETCH(int, status);
    QFETCH(int, sends);
    QFETCH(QString, text);
    respondWith(replies);
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), status);
    QCOMPARE(m_line->written().size(), sends);
    QCOMPARE(m_port->errorText(), text);
}

void TestRtuMaster::exceptionAnswers_data()
{
    QTest::addColumn<QVector<quint8>>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    for (int code = 1; code <= 4; ++code) {
        QVector<quint8> reply { 0x01, 0x83, static_cast<quint8>(code) };
        QTest::addRow("code %d", code) << withCrc(reply) << 256 + code
                                       << QStringLiteral("Устройство вернуло ошибку %1").arg(code);
    }
    QTest::newRow("code 5") << withCrc(bytes("018305")) << 1139
                            << QStringLiteral("Ошибка проверки запроса перед отправкой - Устройство возвратило ошибку");
    QTest::newRow("code 6") << withCrc(bytes("018306")) << 544
                            << QStringLiteral("Устройство отвечает не в соответствии с протоколом - "
                                              "Устройство возвратило ошибку");
    QTest::newRow("code 0") << withCrc(bytes("018300")) << 544
                            << QStringLiteral("Устройство отвечает не в соответствии с протоколом - "
                                              "Несовпадение полей пакета");
    // Accepted by the frame check, yet code 0 is no success.
    QTest::newRow("code 0, bit 0x10") << withCrc(bytes("019000")) << 544
                                      << QStringLiteral("Устройство отвечает не в соответствии с протоколом - "
                                                        "Устройство возвратило ошибку");
}

void TestRtuMaster::exceptionAnswers()
{
    QFETCH(QVector<quint8>, reply);
    QFETCH(int, status);
    QFETCH(QString, text);
    respondWith({ reply, reply, reply });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), status);
    QCOMPARE(m_port->errorText(), text);
    QCOMPARE(m_line->written().size(), 1);
}

void TestRtuMaster::callLimit_endsCallAndHandsOutcomeToNextCall()
{
    m_port->setTimeout(2000);
    // Silent for the three sends of the first request, answering afterwards.
    respondWith({ {}, {}, {}, withCrc(readTwoAnswer), withCrc(readTwoAnswer) });
    QVector<quint8> answer;
    const qint64 start = m_clock->nowMs();
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 1072);
    QVERIFY(m_clock->nowMs() - start > 5000);
    QVERIFY(m_port->errorText().startsWith(QStringLiteral("Ошибка чтения порта - ")));
    // The line never failed (code 0): the text names the time-out, not a success.
    QCOMPARE(m_port->errorText(), QStringLiteral("Ошибка чтения порта - Таймаут ожидания ответа"));
    QCOMPARE(m_line->written().size(), 3);

    // The abandoned exchange ends with its own failure before anything is sent.
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 528);
    QCOMPARE(m_line->written().size(), 3);

    // The failed read's first same-shaped answer is taken for a late one and
    // asked again.
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
    QCOMPARE(answer, readTwoAnswer);
    QCOMPARE(m_line->written().size(), 5);
}

void TestRtuMaster::lineError_reopensAndResendsTheSameFrame()
{
    respondWith({ {}, withCrc(readTwoAnswer) });
    m_line->failNextRead(EIO);
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
    QCOMPARE(answer, readTwoAnswer);
    QCOMPARE(m_line->opens(), 2);
    QCOMPARE(m_line->written().size(), 2);
    // One CRC on every send, also after the re-open.
    QCOMPARE(m_line->written().at(1).bytes, withCrc(readTwo));
}

void TestRtuMaster::lineInError_endsCallWithOpenErrorWithoutSending()
{
    m_line->failNextOpen(SerialLine::Failed, ENOENT);
    m_line->failNextOpen(SerialLine::Failed, ENOENT);
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    QCOMPARE(m_port->status(), 1136);
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 1136);
    QCOMPARE(m_line->written().size(), 0);
    QCOMPARE(
        m_port->errorText(), QStringLiteral("Ошибка открытия порта - ") + QString::fromLocal8Bit(strerror(ENOENT)));
    // The line is back: the next call goes through.
    respondWith({ withCrc(readTwoAnswer) });
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
}

void TestRtuMaster::portHeldByOther_isReportedAsBusy()
{
    QString text;
    int reported = 0;
    connect(m_port, &QMBPort::error, this, [&](const QString &msg, int status) {
        text = msg;
        reported = status;
    });
    m_line->failNextOpen(SerialLine::Busy, EBUSY);
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    QCOMPARE(m_port->status(), 1137);
    QCOMPARE(reported, 1137);
    QCOMPARE(text, QStringLiteral("Порт занят другой программой"));
    QCOMPARE(m_port->comError(), EBUSY);
}

void TestRtuMaster::nestedCall_isRefused()
{
    respondWith({ withCrc(readTwoAnswer) });
    int nestedStatus = -1;
    connect(m_port, &QMBPortMaster::onRTURequest, this, [&]() {
        QVector<quint8> nestedAnswer;
        nestedStatus = m_port->TxRxMessageInt(readTwo, &nestedAnswer, 3, 0);
    });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
    QCOMPARE(nestedStatus, 14);
    QCOMPARE(m_port->statusText(14, QString(), 0), QStringLiteral("Порт занят, выполняется запрос"));
    QCOMPARE(m_line->written().size(), 1);
}

void TestRtuMaster::failedRead_skipsNextSameShapedAnswerFromThatSlave()
{
    const QVector<quint8> readTen = bytes("0503000a000a");
    const QVector<quint8> readTenElsewhere = bytes("05030064000a");
    QVector<quint8> tenRegs = bytes("050314");
    tenRegs.resize(3 + 20);
    QVector<quint8> tenRegsLater = tenRegs;
    tenRegsLater[4] = 0x42;
    respondWith({ {}, {}, {}, withCrc(tenRegs), withCrc(tenRegsLater) });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTen, &answer), 528);
    QCOMPARE(m_port->skippedReads().size(), 1);

    // A good answer of the same shape within 10 s may be the late answer to
    // the abandoned read: it is dropped and the read is asked again.
    QCOMPARE(m_port->TxRxMessage(readTenElsewhere, &answer), 0);
    QCOMPARE(m_line->written().size(), 5);
    QCOMPARE(answer, tenRegsLater);
    QVERIFY(m_port->skippedReads().isEmpty());

    // A write that fails leaves no entry.
    QCOMPARE(m_port->TxRxMessage(bytes("05100001000102abcd"), &answer), 528);
    QVERIFY(m_port->skippedReads().isEmpty());
}

void TestRtuMaster::skippedRead_expiresAfterTenSeconds()
{
    respondWith({ {}, {}, {}, withCrc(readTwoAnswer) });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 528);
    QCOMPARE(m_port->skippedReads().size(), 1);
    m_clock->advance(10001);
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
    QCOMPARE(m_line->written().size(), 4);
    QVERIFY(m_port->skippedReads().isEmpty());
}

void TestRtuMaster::refusedReads_keepOnlyTheLastTenSecondsOfEntries()
{
    bool refuse = true;
    m_line->setResponder([&refuse](const QVector<quint8> &, int) {
        return QList<FakeSerialLine::Chunk> { { 5, withCrc(refuse ? bytes("018302") : readTwoAnswer) } };
    });
    QVector<quint8> answer;
    // A live page polling once a second a controller that keeps refusing.
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 258);
        const QDateTime now = m_clock->currentDateTimeUtc();
        QVERIFY2(m_port->skippedReads().size() <= 11, qPrintable(QString::number(m_port->skippedReads().size())));
        for (const auto &entry : m_port->skippedReads())
            QVERIFY(entry.until >= now);
        m_clock->advance(1000);
    }
    QVERIFY(m_port->skippedReads().size() >= 9);

    // Skipping is as before: the next good answer of that shape is taken for
    // a late one, dropped, and the read asked again.
    refuse = false;
    const int before = m_line->written().size();
    QCOMPARE(m_port->TxRxMessage(readTwo, &answer), 0);
    QCOMPARE(answer, readTwoAnswer);
    QCOMPARE(m_line->written().size(), before + 2);
    QVERIFY(m_port->skippedReads().isEmpty());
}

void TestRtuMaster::broadcast_isSentOnceAndEndsWithoutAnswer()
{
    const QVector<quint8> broadcastWrite = bytes("00100001000102abcd");
    QVector<quint8> answer;
    const qint64 start = m_clock->nowMs();
    QCOMPARE(m_port->TxRxMessage(broadcastWrite, &answer), 0);
    QCOMPARE(m_line->written().size(), 1);
    QVERIFY(answer.isEmpty());
    QVERIFY(m_clock->nowMs() - start > 300 / 4);

    // A read to address 0 is reported before it goes out.
    int reported = 0;
    connect(m_port, &QMBPort::error, this, [&](const QString &, int status) { reported = status; });
    QCOMPARE(m_port->TxRxMessage(bytes("000300000001"), &answer), 0);
    QCOMPARE(reported, 769);
    QCOMPARE(m_line->written().size(), 2);
}

void TestRtuMaster::privilegeCode_isMaskedInTrafficButSentAsIs()
{
    // Registers 59147..59149 with the access code 0x2E69 in the middle.
    const QVector<quint8> request = bytes("0110e70b00030611112e693333");
    const QVector<quint8> echo = request.mid(0, 6);
    respondWith({ withCrc(echo) });
    QStringList traffic;
    connect(m_port, &QMBPortMaster::onRTURequest, this, [&](const QString &hex) { traffic << hex; });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(request, &answer), 0);
    QCOMPARE(m_line->written().first().bytes, withCrc(request));
    QCOMPARE(traffic.size(), 1);
    QVERIFY(!traffic.first().contains(QStringLiteral("2e69")));
    QVERIFY(traffic.first().startsWith(QStringLiteral("0110e70b0003061111****3333")));
    // The CRC behind the data would give the code back: it is masked as well,
    // in the signal and in the port's log file.
    const QString masked = QStringLiteral("0110e70b0003061111****3333****");
    QCOMPARE(traffic.first(), masked);
    QFile log(m_port->logger()->currentFilePath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QStringList writes
        = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')).filter(QStringLiteral(" write "));
    QCOMPARE(writes.size(), 1);
    QVERIFY2(writes.first().trimmed().endsWith(QStringLiteral("write ") + masked), qPrintable(writes.first()));
}

void TestRtuMaster::privilegeCode_isMaskedInEchoesOfTheRequest_data()
{
    QTest::addColumn<QVector<quint8>>("request");
    QTest::addColumn<QList<QVector<quint8>>>("replies");
    QTest::addColumn<int>("status");
    const QVector<quint8> write16 = bytes("0110e70b00030611112e693333");
    const QVector<quint8> write6 = bytes("0106e70c2e69");
    const QVector<quint8> echo16 = withCrc(write16);
    const QVector<quint8> echo6 = withCrc(write6);
    // A line that returns the request ahead of the answer: one packet, the echo, one send.
    QTest::newRow("function 16 on an echoing line")
        << write16 << QList<QVector<quint8>> { echo16 + withCrc(write16.mid(0, 6)), echo16, echo16 } << 17;
    QTest::newRow("function 6 on an echoing line")
        << write6 << QList<QVector<quint8>> { echo6 + echo6, echo6 + echo6, echo6 + echo6 } << 17;
    // The normal answer to function 6 is the echo of the request.
    QTest::newRow("function 6 answered") << write6 << QList<QVector<quint8>> { echo6 } << 0;
}

void TestRtuMaster::privilegeCode_isMaskedInEchoesOfTheRequest()
{
    QFETCH(QVector<quint8>, request);
    QFETCH(QList<QVector<quint8>>, replies);
    QFETCH(int, status);
    respondWith(replies);
    QStringList responses;
    connect(m_port, &QMBPortMaster::onRTUResponse, this, [&](const QString &hex) { responses << hex; });
    QVector<quint8> answer;
    QCOMPARE(m_port->TxRxMessage(request, &answer), status);
    QCOMPARE(responses.size(), m_line->written().size());
    for (const QString &hex : qAsConst(responses)) {
        QVERIFY2(!hex.contains(QStringLiteral("2e69")), qPrintable(hex));
        QVERIFY2(hex.contains(QStringLiteral("****")), qPrintable(hex));
    }
    QFile log(m_port->logger()->currentFilePath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral(" read ")));
    QVERIFY2(!text.contains(QStringLiteral("2e69")), qPrintable(text));
}

void TestRtuMaster::privilegeCode_isMaskedBeforeTheReceiveBufferIsCut_data()
{
    // The echo of the request, then more than 256 bytes before the line
    // falls silent; the buffer keeps 256 older bytes at each read.
    QTest::addColumn<QList<FakeSerialLine::Chunk>>("chunks");
    const QVector<quint8> echo = withCrc(bytes("0110e70c0001022e69"));
    const QVector<quint8> noise(600, 0x55);
    // The cut takes the address of the echo alone: what is left no longer
    // starts like the request.
    QTest::newRow("cut inside the echo") << QList<FakeSerialLine::Chunk> {
        { 10, echo + noise.mid(0, 257 - echo.size()) }, { 30, noise.mid(0, 10) }
    };
    // The code arrives in a read of its own, the head of the echo in the one before.
    QTest::newRow("echo split across reads")
        << QList<FakeSerialLine::Chunk> { { 10, noise.mid(0, 250) + echo.mid(0, 7) }, { 30, echo.mid(7) + noise } };
}

void TestRtuMaster::privilegeCode_isMaskedBeforeTheReceiveBufferIsCut()
{
    QFETCH(QList<FakeSerialLine::Chunk>, chunks);
    const QVector<quint8> request = bytes("0110e70c0001022e69");
    const QString crc = QMBPort::toHex(withCrc(request).mid(request.size()));
    m_line->setResponder([chunks](const QVector<quint8> &, int) { return chunks; });
    QStringList responses;
    connect(m_port, &QMBPortMaster::onRTUResponse, this, [&](const QString &hex) { responses << hex; });
    QVector<quint8> answer;
    QVERIFY(m_port->TxRxMessage(request, &answer) != 0);

    QFile log(m_port->logger()->currentFilePath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral("read - cut 256 bytes")));
    for (const QString &dump : responses + QStringList(text)) {
        QVERIFY2(!dump.contains(QStringLiteral("2e69")), qPrintable(dump));
        QVERIFY2(!dump.contains(crc), qPrintable(dump));
    }
}

QTEST_GUILESS_MAIN(TestRtuMaster)
#include "tst_rtumaster.moc"
