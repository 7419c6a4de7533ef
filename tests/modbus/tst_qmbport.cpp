#include "fakelink.h"
#include "modbusdata.h"
#include "qmbsyncport.h"
#include "testframes.h"

#include <QtTest>

#include <memory>

using namespace modb_lib;
using namespace testframes;

namespace {

QVector<quint8> rtu(const QByteArray &hex)
{
    return withCrc(bytes(hex));
}

} // namespace

class TestQMBPort : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkRequest_data();
    void checkRequest();
    void checkResponse_data();
    void checkResponse();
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

private:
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

void TestQMBPort::checkRequest_data()
{
    QTest::addColumn<QVector<quint8>>("request");
    QTest::addColumn<bool>("isRtu");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expected");

    QTest::newRow("read 125 registers") << rtu("0103000a007d") << true << 0 << 255;
    QTest::newRow("read 126 registers") << rtu("0103000a007e") << true << 261 << 0;
    QTest::newRow("read 0 registers") << rtu("0103000a0000") << true << 261 << 0;
    QTest::newRow("read 9 coils") << rtu("010100000009") << true << 0 << 7;
    QTest::newRow("read 8 coils") << rtu("010100000008") << true << 0 << 6;
    QTest::newRow("read 2001 coils") << rtu("0101000007d1") << true << 261 << 0;
    QTest::newRow("read, one byte short") << rtu("0103000a00") << true << 257 << 0;
    QTest::newRow("read, one byte long") << rtu("0103000a000100") << true << 258 << 0;
    QTest::newRow("bad CRC") << bytes("0103000a0001ffff") << true << 259 << 0;
    QTest::newRow("other slave") << rtu("0203000a0001") << true << 256 << 0;
    QTest::newRow("function with bit 0x80") << rtu("0183000a0001") << true << 261 << 0;
    QTest::newRow("too short") << bytes("0103") << true << 257 << 0;
    QTest::newRow("broadcast read, RTU") << rtu("0003000a0001") << true << 263 << 0;
    QTest::newRow("broadcast read, TCP") << bytes("0003000a0001") << false << 0 << 7;
    QTest::newRow("broadcast slave id, RTU") << rtu("0011") << true << 263 << 0;
    QTest::newRow("broadcast slave id, TCP") << bytes("0011") << false << 263 << 0;
    QTest::newRow("slave id") << rtu("0111") << true << 0 << 0;
    QTest::newRow("slave id, long") << rtu("011100") << true << 258 << 0;
    QTest::newRow("coil on") << rtu("01050001ff00") << true << 0 << 8;
    QTest::newRow("coil bad value") << rtu("010500010001") << true << 261 << 0;
    QTest::newRow("write single register") << rtu("01060001abcd") << true << 0 << 8;
    QTest::newRow("write 1 register") << rtu("011000010001021234") << true << 0 << 8;
    QTest::newRow("write 120 registers") << rtu("0110000100 78f0" + QByteArray(480, '0')) << true << 0 << 8;
    QTest::newRow("write 121 registers") << rtu("01100001 0079f2" + QByteArray(484, '0')) << true << 261 << 0;
    QTest::newRow("write, byte count mismatch") << rtu("01100001000104" + QByteArray(8, '0')) << true << 261 << 0;
    QTest::newRow("write, data short") << rtu("011000010002041234") << true << 257 << 0;
    QTest::newRow("write, TCP") << bytes("011000010001021234") << false << 0 << 8;
    QTest::newRow("write coils") << rtu("010f0000000a020102") << true << 0 << 8;
    QTest::newRow("diagnostics echo") << rtu("01080000abcd") << true << 0 << 8;
    QTest::newRow("diagnostics, odd length") << rtu("01080000abcdef") << true << 257 << 0;
    QTest::newRow("diagnostics, other") << rtu("01080001abcd") << true << 0 << 0;
    QTest::newRow("unknown function") << rtu("0107") << true << 0 << 0;
}

void TestQMBPort::checkRequest()
{
    QFETCH(QVector<quint8>, request);
    QFETCH(bool, isRtu);
    QFETCH(int, status);
    QFETCH(int, expected);
    int length = -1;
    QCOMPARE(m_port->checkRequest(1, request, &length, 0, isRtu), status);
    QCOMPARE(length, expected);
}

void TestQMBPort::checkResponse_data()
{
    QTest::addColumn<QVector<quint8>>("answer");
    QTest::addColumn<QVector<quint8>>("request");
    QTest::addColumn<bool>("isRtu");
    QTest::addColumn<int>("status");

    const QVector<quint8> readOne = rtu("010300000001");
    QTest::newRow("good read") << rtu("01030200ff") << readOne << true << 0;
    QTest::newRow("two registers for one") << rtu("0103040001 0002") << readOne << true << 258;
    QTest::newRow("short") << rtu("010302ff") << readOne << true << 257;
    QTest::newRow("byte count") << rtu("01030300ff") << readOne << true << 261;
    QTest::newRow("bad CRC") << bytes("01030200ff0000") << readOne << true << 259;
    QTest::newRow("other slave") << rtu("02030200ff") << readOne << true << 256;
    QTest::newRow("other function") << rtu("01040200ff") << readOne << true << 261;
    QTest::newRow("exception 2") << rtu("018302") << readOne << true << 264;
    QTest::newRow("exception 0") << rtu("018300") << readOne << true << 261;
    QTest::newRow("exception 0, bit 0x10") << rtu("019000") << readOne << true << 264;
    QTest::newRow("exception, long") << rtu("01830200") << readOne << true << 258;
    QTest::newRow("request fails its own check") << rtu("01030200ff") << bytes("010300000001ffff") << true << 259;
    QTest::newRow("TCP read, exact") << bytes("01030200ff") << bytes("010300000001") << false << 0;
    QTest::newRow("TCP read, long") << bytes("01030200ff00") << bytes("010300000001") << false << 258;
    QTest::newRow("write echo") << rtu("011000010001") << rtu("011000010001021234") << true << 0;
    QTest::newRow("write echo, other count") << rtu("011000010002") << rtu("011000010001021234") << true << 261;
    QTest::newRow("coil echo") << rtu("01050001ff00") << rtu("01050001ff00") << true << 0;
    QTest::newRow("slave id") << rtu("0111035800ff") << rtu("0111") << true << 0;
    QTest::newRow("slave id, count too big") << rtu("0111045800ff") << rtu("0111") << true << 257;
    QTest::newRow("slave id, count too small") << rtu("0111025800ff") << rtu("0111") << true << 258;
    QTest::newRow("diagnostics echo differs") << rtu("01080000abce") << rtu("01080000abcd") << true << 262;
    QTest::newRow("coils, byte count") << rtu("0101020502") << rtu("01010000000a") << true << 0;
    QTest::newRow("coils, wrong byte count") << rtu("01010105 02") << rtu("01010000000a") << true << 261;
}

void TestQMBPort::checkResponse()
{
    QFETCH(QVector<quint8>, answer);
    QFETCH(QVector<quint8>, request);
    QFETCH(bool, isRtu);
    QFETCH(int, status);
    QCOMPARE(m_port->checkResponse(answer, request, isRtu), status);
}

void TestQMBPort::statusText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("packet");
    QTest::addColumn<QString>("text");

    QTest::newRow("success") << 0 << QString() << 0 << QString();
    QTest::newRow("exception 2") << 258 << QString() << 0 << QStringLiteral("Устройство вернуло ошибку 2");
    QTest::newRow("exception 255") << 511 << QString() << 0 << QStringLiteral("Устройство вернуло ошибку 255");
    QTest::newRow("256") << 256 << QString() << 0 << QStringLiteral("<нет описания ошибки>");
    QTest::newRow("512") << 512 << QString() << 0 << QStringLiteral("<нет описания ошибки>");
    QTest::newRow("bad answer") << 544 << QStringLiteral("ignored") << 261
                                << QStringLiteral("Устройство отвечает не в соответствии с протоколом - "
                                                  "Несовпадение полей пакета");
    QTest::newRow("bad answer, no packet text")
        << 544 << QString() << 0 << QStringLiteral("Устройство отвечает не в соответствии с протоколом - ");
    QTest::newRow("bad CRC ignores packet")
        << 17 << QString() << 262 << QStringLiteral("Несовпадение контрольной суммы");
    QTest::newRow("write error with text")
        << 1104 << QStringLiteral("сбой") << 255 << QStringLiteral("Ошибка записи в порт - сбой");
    QTest::newRow("open error with text")
        << 1136 << QStringLiteral("x") << 255 << QStringLiteral("Ошибка открытия порта - x");
    QTest::newRow("busy") << 14 << QString() << 0 << QStringLiteral("Порт занят, выполняется запрос");
    // The call limit on a line that never failed (system code 0).
    QTest::newRow("read error, no code") << 1072 << QString() << 0
                                         << QStringLiteral("Ошибка чтения порта - Таймаут ожидания ответа");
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
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    QCOMPARE(m_port->comErrorText(), QStringLiteral("Неизвестная ошибка 0x0000270f"));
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
    QTest::newRow("19200 8N1, link gap") << 19200 << 0 << 40 << 0.52083 << 40;
    QTest::newRow("1200 with parity") << 1200 << 2 << 10 << 9.16667 << 33;
    QTest::newRow("9600, gap 5") << 9600 << 0 << 5 << 1.04167 << 5;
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
    QVERIFY(qAbs(m_port->charTimeMs() - charTime) < 1e-4);
    QCOMPARE(m_port->gapMs(), gap);
}

void TestQMBPort::pollInterval()
{
    m_port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    m_port->setPollIntervalMs(3, false, false);
    QCOMPARE(m_port->workInterval(), 5);
    m_port->setPollIntervalChars(5.0, false, false); // ceil(2.6) raised to 5
    QCOMPARE(m_port->workInterval(), 5);
    m_port->setPollInterval(20);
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
    QCOMPARE(m_port->readBuffer().size(), 256);
    m_port->readPort();
    QCOMPARE(m_port->readBuffer().size(), 300);
    QVector<quint8> tail(10);
    std::iota(tail.begin(), tail.end(), quint8(1));
    m_line->inject(0, tail);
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
    QTest::newRow("range ending on it") << bytes("0110e70b000204aaaa2e69") << 0
                                        << QStringLiteral("0110e70b000204aaaa****");
    QTest::newRow("function 6") << bytes("0106e70c2e69") << 0 << QStringLiteral("0106e70c****");
    QTest::newRow("MBAP frame") << bytes("000100000009"
                                         "0110e70c0001022e69")
                                << 6
                                << QStringLiteral("000100000009"
                                                  "0110e70c000102****");
    QTest::newRow("other register") << bytes("0110e70d0001022e69") << 0 << QStringLiteral("0110e70d0001022e69");
    QTest::newRow("range before it") << bytes("0110e70a0002041111 2222") << 0
                                     << QStringLiteral("0110e70a000204111122 22").remove(QLatin1Char(' '));
    QTest::newRow("read of it") << bytes("0103e70c0001") << 0 << QStringLiteral("0103e70c0001");
    // The CRC of a serial frame is all it takes to work the two bytes out again.
    QTest::newRow("serial frame, CRC too")
        << rtu("0110e70c0001022e69") << 0 << QStringLiteral("0110e70c000102********");
    QTest::newRow("serial function 6, CRC too") << rtu("0106e70c2e69") << 0 << QStringLiteral("0106e70c********");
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
    QTest::newRow("echo, then the answer") << write16 + answer16 << write16 << 0 << masked16 + QMBPort::toHex(answer16);
    QTest::newRow("answer alone") << answer16 << write16 << 0 << QMBPort::toHex(answer16);
    QTest::newRow("echo cut after the first code byte")
        << write16.mid(0, 10) << write16 << 0 << QStringLiteral("0110e70b0003061111**");
    QVector<quint8> garbled = write16;
    garbled[9] ^= 0x01;
    QTest::newRow("echo with a garbled code") << garbled << write16 << 0 << masked16;
    QTest::newRow("echo behind noise") << bytes("ff00") + write16 << write16 << 0 << QStringLiteral("ff00") + masked16;
    const QVector<quint8> write6 = rtu("0106e70c2e69");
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

QTEST_GUILESS_MAIN(TestQMBPort)
#include "tst_qmbport.moc"
