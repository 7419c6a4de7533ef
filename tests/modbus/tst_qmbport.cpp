/*
 * Checks how a Modbus port behaves on its own: status texts, line timing, poll interval, receive
 * buffer, end of packet, masked hex dumps and trace output. The port works on a scripted serial
 * line and a clock that the tests advance by hand, so no device is needed and a limit can be hit
 * to the millisecond. Tests that need a baud rate or received bytes open the port first; the
 * others use it unopened or call its static functions.
 */
#include "fakelink.h"
#include "modbusdata.h"
#include "qmbsyncport.h"
#include "testframes.h"
#include "tracecapture.h"

#include <QtTest>

#include <memory>

using namespace modb_lib;
using namespace testframes;

class TestQMBPort : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every data row, not just once per function,
    // so no settings or received bytes carry over from one row to the next.
    void init();
    void cleanup();

    void statusText_data();
    void statusText();
    void comErrorText_fallsBackForUnknownCodes();
    void lineTiming_data();
    void lineTiming();
    void pollInterval();
    void readBuffer_keepsAtMost256OlderBytes();
    void packet_isCompleteOnlyAfterMoreThanTheGap();
    void write_dropsBytesReceivedBefore();
    void requestLogHex_masksThePrivilegeCode_data();
    void requestLogHex_masksThePrivilegeCode();
    void receivedLogHex_masksEchoesOfThePrivilegeCode_data();
    void receivedLogHex_masksEchoesOfThePrivilegeCode();
    void traceWithoutLogger_goesToTheLinkCategory_data();
    void traceWithoutLogger_goesToTheLinkCategory();

private:
    // The three raw pointers below are taken from this link. They may be used only between init()
    // and cleanup().
    std::unique_ptr<FakeLink> m_link;
    FakeClock *m_clock = nullptr;
    FakeSerialLine *m_line = nullptr;
    QMBSyncPort *m_port = nullptr;
};

void TestQMBPort::init()
{
    m_link.reset(new FakeLink);
    m_clock = m_link->clock;
    m_line = m_link->line;
    m_port = m_link->port;
}

void TestQMBPort::cleanup()
{
    m_link.reset();
}

void TestQMBPort::statusText_data()
{
    // The first three columns are the arguments of statusText(). Their types must match the QFETCH
    // types exactly, and each row has to stream its values in this order.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("packet");
    QTest::addColumn<QString>("text");

    QTest::newRow("success") << 0 << QString() << 0 << QString();
    // The exception number is the status minus 256: 258 gives 2 and 511 gives 255. The neighbours
    // 256 and 512 are outside that range and get the fallback text.
    QTest::newRow("exception 2") << 258 << QString() << 0 << QStringLiteral("Устройство вернуло ошибку 2");
    QTest::newRow("exception 255") << 511 << QString() << 0 << QStringLiteral("Устройство вернуло ошибку 255");
    QTest::newRow("256") << 256 << QString() << 0 << QStringLiteral("<нет описания ошибки>");
    QTest::newRow("512") << 512 << QString() << 0 << QStringLiteral("<нет описания ошибки>");
    // For 544 the second half of the text comes from the packet code, and the error text is
    // dropped. With packet code 0 the prefix stays, with nothing behind the dash.
    QTest::newRow("bad answer") << 544 << QStringLiteral("ignored") << 261
                                << QStringLiteral("Устройство отвечает не в соответствии с протоколом - "
                                                  "Несовпадение полей пакета");
    QTest::newRow("bad answer, no packet text")
        << 544 << QString() << 0 << QStringLiteral("Устройство отвечает не в соответствии с протоколом - ");
    QTest::newRow("bad CRC ignores packet")
        << 17 << QString() << 262 << QStringLiteral("Несовпадение контрольной суммы");
    // Port errors work the other way round: the error text is appended and the packet code 255
    // adds nothing.
    QTest::newRow("write error with text")
        << 1104 << QStringLiteral("сбой") << 255 << QStringLiteral("Ошибка записи в порт - сбой");
    QTest::newRow("open error with text")
        << 1136 << QStringLiteral("x") << 255 << QStringLiteral("Ошибка открытия порта - x");
    QTest::newRow("busy") << 14 << QString() << 0 << QStringLiteral("Порт занят, выполняется запрос");
    // The call limit on a line that never failed (system code 0).
    QTest::newRow("read error, no code") << 1072 << QString() << 0
                                         << QStringLiteral("Ошибка чтения порта - Таймаут ожидания ответа");
    // Same status as the row before, but a given error text takes precedence over the time-out
    // wording.
    QTest::newRow("read error with text") << 1072 << QStringLiteral("Connection refused") << 0
                                          << QStringLiteral("Ошибка чтения порта - Connection refused");
    QTest::newRow("device busy") << 110 << QString() << 0 << QStringLiteral("Устройство занято");
    QTest::newRow("no answer") << 528 << QString() << 0 << QStringLiteral("Устройство не отвечает");
    QTest::newRow("no ip") << 560 << QString() << 0 << QStringLiteral("Невозможно определить IP-адрес устройства");
    QTest::newRow("bad request") << 769 << QString() << 263
                                 << QStringLiteral("Ошибочный запрос от главного устройства - "
                                                   "Широковещательный пакет при чтении");
    QTest::newRow("used by other") << 1137 << QString() << 0 << QStringLiteral("Порт занят другой программой");
    QTest::newRow("check error") << 1139 << QString() << 264
                                 << QStringLiteral("Ошибка проверки запроса перед отправкой - "
                                                   "Устройство возвратило ошибку");
    // Only the packet code differs from the row before, so the status picks the first half of the
    // text and the packet code the second.
    QTest::newRow("packet 260 text") << 1139 << QString() << 260
                                     << QStringLiteral("Ошибка проверки запроса перед отправкой - "
                                                       "Несовпадение кодов функции");
}

void TestQMBPort::statusText()
{
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(int, packet);
    QFETCH(QString, text);
    QCOMPARE(m_port->statusText(status, error, packet), text);
}

void TestQMBPort::comErrorText_fallsBackForUnknownCodes()
{
    // Without an error text the line's last system error is described.
    m_line->failNextOpen(SerialLine::Failed, 9999);
    // The failure has to be scripted before this call, which is where the port meets code 9999. In
    // hex that is 270f, padded to eight digits in the text.
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    QCOMPARE(m_port->comErrorText(), QStringLiteral("Неизвестная ошибка 0x0000270f"));
    // The empty error text is what makes statusText() fall back to the description comErrorText()
    // gives.
    QCOMPARE(m_port->statusText(1104, QString(), 255),
        QStringLiteral("Ошибка записи в порт - Неизвестная ошибка 0x0000270f"));
}

void TestQMBPort::lineTiming_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("minGap");
    QTest::addColumn<double>("charTime");
    QTest::addColumn<int>("gap");
    // The character time is 10 bits, or 11 with parity, divided by the baud rate: 11000 / 1200 =
    // 9.16667 ms. The gap is the larger of minGap and 3.5 characters rounded up, so 32.08 ms
    // becomes 33 and beats the minimum of 10.
    QTest::newRow("19200 8N1, link gap") << 19200 << 0 << 40 << 0.52083 << 40;
    QTest::newRow("1200 with parity") << 1200 << 2 << 10 << 9.16667 << 33;
    QTest::newRow("9600, gap 5") << 9600 << 0 << 5 << 1.04167 << 5;
    // 3.5 characters take 3.65 ms here, rounded up to 4, which overrides a minimum of 2 but not
    // the 5 of the row before.
    QTest::newRow("9600, gap 2") << 9600 << 0 << 2 << 1.04167 << 4;
}

void TestQMBPort::lineTiming()
{
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, minGap);
    QFETCH(double, charTime);
    QFETCH(int, gap);
    m_port->open(QStringLiteral("ttyFAKE0"), baud, parity);
    m_port->setTimeBetweenPacketsMs(minGap);
    // The table gives the character time to five decimals, so it is compared with a tolerance.
    QVERIFY(qAbs(m_port->charTimeMs() - charTime) < 1e-4);
    QCOMPARE(m_port->gapMs(), gap);
}

void TestQMBPort::pollInterval()
{
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    // Intervals below 5 ms are raised to 5.
    m_port->setPollIntervalMs(3, false, false);
    QCOMPARE(m_port->workInterval(), 5);
    m_port->setPollIntervalChars(5.0, false, false); // ceil(2.6) raised to 5
    QCOMPARE(m_port->workInterval(), 5);
    m_port->setPollInterval(20);
    // With the second argument true, the 50 ms leave the current 20 in force; the same call with
    // false below replaces it.
    m_port->setPollIntervalMs(50, true, false);
    QCOMPARE(m_port->workInterval(), 20);
    m_port->setPollIntervalMs(50, false, false);
    QCOMPARE(m_port->workInterval(), 50);
    QVERIFY(m_port->workIntervalFixed());
}

void TestQMBPort::readBuffer_keepsAtMost256OlderBytes()
{
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    m_line->inject(0, QVector<quint8>(300, 0xAA));
    m_port->readPort();
    // One read delivers 256 of the 300 waiting bytes; the second brings the other 44.
    QCOMPARE(m_port->readBuffer().size(), 256);
    m_port->readPort();
    QCOMPARE(m_port->readBuffer().size(), 300);
    QVector<quint8> tail(10);
    // Values 1 to 10 differ from the 0xAA filling, so the last check shows that the new bytes sit
    // complete and in order at the end.
    std::iota(tail.begin(), tail.end(), quint8(1));
    m_line->inject(0, tail);
    // The older bytes are cut before the new ones are appended: 300 shrink to 256, plus 10 makes
    // 266. The limit therefore applies to what was there before the read, not to the total.
    m_port->readPort();
    QCOMPARE(m_port->readBuffer().size(), 266);
    QCOMPARE(m_port->readBuffer().mid(256), tail);
}

void TestQMBPort::packet_isCompleteOnlyAfterMoreThanTheGap()
{
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    m_port->setTimeBetweenPacketsMs(40);
    m_line->inject(0, { 1, 2, 3 });
    m_port->readPort();
    QVERIFY(!m_port->packetComplete());
    // Exactly 40 ms of silence is still inside the packet; the comparison is strict, so the 41st
    // millisecond ends it.
    m_clock->advance(40);
    m_port->readPort();
    QVERIFY(!m_port->packetComplete());
    m_clock->advance(1);
    m_port->readPort();
    QVERIFY(m_port->packetComplete());
}

void TestQMBPort::write_dropsBytesReceivedBefore()
{
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    m_line->inject(0, { 9, 9, 9 });
    m_port->readPort();
    QCOMPARE(m_port->readBuffer().size(), 3);
    // Bytes left from before a request must not be taken for the start of its answer, so writing
    // empties the buffer.
    m_port->writePort({ 1, 2 });
    QVERIFY(m_port->readBuffer().isEmpty());
    QVERIFY(!m_port->packetComplete());
}

void TestQMBPort::requestLogHex_masksThePrivilegeCode_data()
{
    QTest::addColumn<QVector<quint8>>("frame");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("hex");
    QTest::newRow("single register") << bytes("0110e70c0001022e69") << 0 << QStringLiteral("0110e70c000102****");
    // The masked place follows from the start register: e70c is one register after e70b, so its
    // value starts two bytes into the data.
    QTest::newRow("range ending on it") << bytes("0110e70b000204aaaa2e69") << 0
                                        << QStringLiteral("0110e70b000204aaaa****");
    QTest::newRow("function 6") << bytes("0106e70c2e69") << 0 << QStringLiteral("0106e70c****");
    // The six header bytes come before the slave address, hence offset 6. No CRC follows, so just
    // the two value bytes are masked.
    QTest::newRow("MBAP frame") << bytes("000100000009"
                                         "0110e70c0001022e69")
                                << 6
                                << QStringLiteral("000100000009"
                                                  "0110e70c000102****");
    QTest::newRow("other register") << bytes("0110e70d0001022e69") << 0 << QStringLiteral("0110e70d0001022e69");
    // Registers e70a and e70b are written, ending one short of e70c, so nothing is masked.
    QTest::newRow("range before it") << bytes("0110e70a0002041111 2222") << 0
                                     << QStringLiteral("0110e70a000204111122 22").remove(QLatin1Char(' '));
    QTest::newRow("read of it") << bytes("0103e70c0001") << 0 << QStringLiteral("0103e70c0001");
    // The CRC of a serial frame is all it takes to work the two bytes out again.
    QTest::newRow("serial frame, CRC too")
        << rtu("0110e70c0001022e69") << 0 << QStringLiteral("0110e70c000102********");
    QTest::newRow("serial function 6, CRC too") << rtu("0106e70c2e69") << 0 << QStringLiteral("0106e70c********");
    // The value lies in the middle here: its neighbours 1111 and 3333 stay readable, while the CRC
    // at the end is masked too.
    QTest::newRow("serial range around it, CRC too")
        << rtu("0110e70b00030611112e693333") << 0 << QStringLiteral("0110e70b0003061111****3333****");
    QTest::newRow("serial frame of another register")
        << rtu("0110e70d0001022e69") << 0 << QMBPort::toHex(rtu("0110e70d0001022e69"));
}

void TestQMBPort::requestLogHex_masksThePrivilegeCode()
{
    QFETCH(QVector<quint8>, frame);
    QFETCH(int, offset);
    QFETCH(QString, hex);
    QCOMPARE(QMBPort::requestLogHex(frame, offset), hex);
}

void TestQMBPort::receivedLogHex_masksEchoesOfThePrivilegeCode_data()
{
    QTest::addColumn<QVector<quint8>>("received");
    QTest::addColumn<QVector<quint8>>("request");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("hex");
    const QVector<quint8> write16 = rtu("0110e70b00030611112e693333");
    const QString masked16 = QStringLiteral("0110e70b0003061111****3333****");
    const QVector<quint8> answer16 = rtu("0110e70b0003");
    QTest::newRow("echo alone") << write16 << write16 << 0 << masked16;
    // The answer repeats the first six bytes of the request but carries no register values, so it
    // stays readable behind the masked echo.
    QTest::newRow("echo, then the answer") << write16 + answer16 << write16 << 0 << masked16 + QMBPort::toHex(answer16);
    QTest::newRow("answer alone") << answer16 << write16 << 0 << QMBPort::toHex(answer16);
    // Ten bytes end on the first byte of the code. A partial echo is masked as far as it goes.
    QTest::newRow("echo cut after the first code byte")
        << write16.mid(0, 10) << write16 << 0 << QStringLiteral("0110e70b0003061111**");
    QVector<quint8> garbled = write16;
    // Index 9 is the first code byte. With one bit flipped the rest would still give most of the
    // code away, so masking goes by position and not by comparing the value.
    garbled[9] ^= 0x01;
    QTest::newRow("echo with a garbled code") << garbled << write16 << 0 << masked16;
    // The echo is found behind other bytes too, not just at the start of the buffer.
    QTest::newRow("echo behind noise") << bytes("ff00") + write16 << write16 << 0 << QStringLiteral("ff00") + masked16;
    const QVector<quint8> write6 = rtu("0106e70c2e69");
    // A normal answer to function 6 is identical to the request, so it needs the same masking as
    // an echo.
    QTest::newRow("function 6 answer") << write6 << write6 << 0 << QStringLiteral("0106e70c********");
    QTest::newRow("function 6 echo and answer")
        << write6 + write6 << write6 << 0 << QStringLiteral("0106e70c********0106e70c********");
    QTest::newRow("other register") << rtu("0106e70d2e69") << rtu("0106e70d2e69") << 0
                                    << QMBPort::toHex(rtu("0106e70d2e69"));
    QTest::newRow("read of it") << rtu("0103022e69") << rtu("0103e70c0001") << 0 << QMBPort::toHex(rtu("0103022e69"));
    QTest::newRow("MBAP answer to function 6") << bytes("000100000006"
                                                        "0106e70c2e69")
                                               << bytes("000100000006"
                                                        "0106e70c2e69")
                                               << 6
                                               << QStringLiteral("000100000006"
                                                                 "0106e70c****");
}

void TestQMBPort::receivedLogHex_masksEchoesOfThePrivilegeCode()
{
    QFETCH(QVector<quint8>, received);
    QFETCH(QVector<quint8>, request);
    QFETCH(int, offset);
    QFETCH(QString, hex);
    QCOMPARE(QMBPort::receivedLogHex(received, request, offset), hex);
}

void TestQMBPort::traceWithoutLogger_goesToTheLinkCategory_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("shown");
    QTest::newRow("default rules") << QString() << true;
    QTest::newRow("link muted") << QStringLiteral("velkorn.link.debug=false") << false;
    // Muting the default category must change nothing, which shows that the trace does not go
    // there.
    QTest::newRow("default category muted") << QStringLiteral("default.debug=false") << true;
}

// A port that was never opened has no log file: its trace goes to the debug
// output under the link's category.
void TestQMBPort::traceWithoutLogger_goesToTheLinkCategory()
{
    QFETCH(QString, rules);
    QFETCH(bool, shown);
    QVERIFY(!m_port->logger());
    QLoggingCategory::setFilterRules(rules);
    QStringList categories;
    {
        TraceCapture traces;
        // Setting the gap is used here simply because it writes a trace line on a port that is not
        // open.
        m_port->setTimeBetweenPacketsMs(40);
        categories = traces.categories();
    }
    // The rules apply to the whole process. They are reset before the comparison because a failing
    // QCOMPARE returns at once and would leave them set for later tests.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(categories, shown ? QStringList { QStringLiteral("velkorn.link") } : QStringList());
}

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestQMBPort)
#include "tst_qmbport.moc"
