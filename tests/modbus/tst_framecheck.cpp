/*
 * Runs FrameCheck over tables of single frames written as hex text and compares the status it
 * returns, 0 for a good frame, with the one in the row. The request test also compares the answer
 * length handed back through a pointer; the response test passes each answer together with the
 * request it belongs to. Rows built with rtu() end in a CRC, while bytes() gives just what is
 * written, as needed for TCP frames and for a wrong CRC. Rows share no state, so their order does
 * not matter.
 */
#include "framecheck.h"
#include "testframes.h"

#include <QtTest>

using namespace modb_lib;
using namespace testframes;

// The request and answer checks of single frames, serial and TCP.
class TestFrameCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and feeds it, row by row, from the slot of the same
    // name ending in _data; renaming one without the other breaks the pair.
    void checkRequest_data();
    void checkRequest();
    void checkResponse_data();
    void checkResponse();
};

void TestFrameCheck::checkRequest_data()
{
    // Values must be streamed in the order of these columns. The last one is the length of the
    // answer to wait for, 0 when the request is refused or the length cannot be told beforehand.
    QTest::addColumn<QVector<quint8>>("request");
    QTest::addColumn<bool>("isRtu");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expected");

    // An answer has five bytes around the data: address, function, byte count and two of CRC. So
    // 125 registers give 5 + 2 * 125 = 255 bytes, and one more register is refused.
    QTest::newRow("read 125 registers") << rtu("0103000a007d") << true << 0 << 255;
    QTest::newRow("read 126 registers") << rtu("0103000a007e") << true << 261 << 0;
    QTest::newRow("read 0 registers") << rtu("0103000a0000") << true << 261 << 0;
    // Coils are packed eight to a byte and rounded up: 9 coils take 2 bytes, 5 + 2 = 7, while 8
    // coils fit in one, 5 + 1 = 6.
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
    // Address 0 passes for a read over TCP but not over RTU. The length still counts two CRC
    // bytes, 5 + 2 = 7, although the TCP frame has none.
    QTest::newRow("broadcast read, TCP") << bytes("0003000a0001") << false << 0 << 7;
    QTest::newRow("broadcast slave id, RTU") << rtu("0011") << true << 263 << 0;
    QTest::newRow("broadcast slave id, TCP") << bytes("0011") << false << 263 << 0;
    // The device decides how much it tells about itself, so a good request still gives length 0.
    QTest::newRow("slave id") << rtu("0111") << true << 0 << 0;
    QTest::newRow("slave id, long") << rtu("011100") << true << 258 << 0;
    QTest::newRow("coil on") << rtu("01050001ff00") << true << 0 << 8;
    QTest::newRow("coil bad value") << rtu("010500010001") << true << 261 << 0;
    QTest::newRow("write single register") << rtu("01060001abcd") << true << 0 << 8;
    QTest::newRow("write 1 register") << rtu("011000010001021234") << true << 0 << 8;
    // The largest write: 0x78 = 120 registers, 0xf0 = 240 data bytes, hence 480 hex digits. The
    // next row is one register over, with its byte count and data in step, so the count alone gets
    // it refused.
    QTest::newRow("write 120 registers") << rtu("0110000100 78f0" + QByteArray(480, '0')) << true << 0 << 8;
    QTest::newRow("write 121 registers") << rtu("01100001 0079f2" + QByteArray(484, '0')) << true << 261 << 0;
    // The four data bytes agree with the byte count but not with the single register asked for, so
    // this is bad data (261) and not a wrong length.
    QTest::newRow("write, byte count mismatch") << rtu("01100001000104" + QByteArray(8, '0')) << true << 261 << 0;
    QTest::newRow("write, data short") << rtu("011000010002041234") << true << 257 << 0;
    QTest::newRow("write, TCP") << bytes("011000010001021234") << false << 0 << 8;
    QTest::newRow("write coils") << rtu("010f0000000a020102") << true << 0 << 8;
    QTest::newRow("diagnostics echo") << rtu("01080000abcd") << true << 0 << 8;
    // Diagnostics data goes in pairs of bytes; three bytes count as a frame that is still short.
    QTest::newRow("diagnostics, odd length") << rtu("01080000abcdef") << true << 257 << 0;
    QTest::newRow("diagnostics, other") << rtu("01080001abcd") << true << 0 << 0;
    QTest::newRow("unknown function") << rtu("0107") << true << 0 << 0;
}

void TestFrameCheck::checkRequest()
{
    QFETCH(QVector<quint8>, request);
    QFETCH(bool, isRtu);
    QFETCH(int, status);
    QFETCH(int, expected);
    // Starts at a value no row expects, so a check that returns without setting the length fails
    // the row, refused requests included.
    int length = -1;
    QCOMPARE(FrameCheck::checkRequest(1, request, &length, 0, isRtu), status);
    QCOMPARE(length, expected);
}

void TestFrameCheck::checkResponse_data()
{
    QTest::addColumn<QVector<quint8>>("answer");
    QTest::addColumn<QVector<quint8>>("request");
    QTest::addColumn<bool>("isRtu");
    QTest::addColumn<int>("status");

    // Most rows below answer this request for one register, whose good answer carries two data
    // bytes.
    const QVector<quint8> readOne = rtu("010300000001");
    QTest::newRow("good read") << rtu("01030200ff") << readOne << true << 0;
    // The byte count matches the data here, yet the frame is longer than the request allows: the
    // length is judged by what was asked, not by what the answer says of itself.
    QTest::newRow("two registers for one") << rtu("0103040001 0002") << readOne << true << 258;
    QTest::newRow("short") << rtu("010302ff") << readOne << true << 257;
    // As long as a good answer, so only the byte count of 3 in place of 2 gives it away.
    QTest::newRow("byte count") << rtu("01030300ff") << readOne << true << 261;
    QTest::newRow("bad CRC") << bytes("01030200ff0000") << readOne << true << 259;
    QTest::newRow("other slave") << rtu("02030200ff") << readOne << true << 256;
    QTest::newRow("other function") << rtu("01040200ff") << readOne << true << 261;
    QTest::newRow("exception 2") << rtu("018302") << readOne << true << 264;
    QTest::newRow("exception 0") << rtu("018300") << readOne << true << 261;
    QTest::newRow("exception 0, bit 0x10") << rtu("019000") << readOne << true << 264;
    QTest::newRow("exception, long") << rtu("01830200") << readOne << true << 258;
    // The answer is good, but the request has a wrong CRC and its status is the one returned: a
    // request that fails its check decides the result.
    QTest::newRow("request fails its own check") << rtu("01030200ff") << bytes("010300000001ffff") << true << 259;
    QTest::newRow("TCP read, exact") << bytes("01030200ff") << bytes("010300000001") << false << 0;
    QTest::newRow("TCP read, long") << bytes("01030200ff00") << bytes("010300000001") << false << 258;
    QTest::newRow("write echo") << rtu("011000010001") << rtu("011000010001021234") << true << 0;
    QTest::newRow("write echo, other count") << rtu("011000010002") << rtu("011000010001021234") << true << 261;
    QTest::newRow("coil echo") << rtu("01050001ff00") << rtu("01050001ff00") << true << 0;
    // With no length known from the request, the answer's own byte count is the measure. Three
    // data bytes with a count of 4 make the frame short, with a count of 2 long.
    QTest::newRow("slave id") << rtu("0111035800ff") << rtu("0111") << true << 0;
    QTest::newRow("slave id, count too big") << rtu("0111045800ff") << rtu("0111") << true << 257;
    QTest::newRow("slave id, count too small") << rtu("0111025800ff") << rtu("0111") << true << 258;
    QTest::newRow("diagnostics echo differs") << rtu("01080000abce") << rtu("01080000abcd") << true << 262;
    // 0x0a = 10 coils need two data bytes, so a byte count of 1 is refused in the next row even
    // though two bytes follow it.
    QTest::newRow("coils, byte count") << rtu("0101020502") << rtu("01010000000a") << true << 0;
    QTest::newRow("coils, wrong byte count") << rtu("01010105 02") << rtu("01010000000a") << true << 261;
    // A line that hands every request back: the echo alone or ahead of the
    // answer is named as such; an answer that is an echo by the protocol passes.
    QTest::newRow("echo of a read") << readOne << readOne << true << 265;
    QTest::newRow("echo, then the answer") << readOne + rtu("01030200ff") << readOne << true << 265;
    QTest::newRow("echo of a write") << rtu("011000010001021234") << rtu("011000010001021234") << true << 265;
    QTest::newRow("echo of a slave id request") << rtu("0111") << rtu("0111") << true << 265;
    QTest::newRow("diagnostics echo") << rtu("01080000abcd") << rtu("01080000abcd") << true << 0;
    QTest::newRow("echo of a refused request") << bytes("010300000001ffff") << bytes("010300000001ffff") << true << 259;
    // Shares its first five bytes with the request but is no echo. It has the length of a good
    // answer, so it fails on the byte count of 0.
    QTest::newRow("read that starts like the request") << rtu("0103000000") << readOne << true << 261;
    // Echo detection does not apply to TCP: the six bytes are simply one more than the five of a
    // good answer.
    QTest::newRow("TCP echo of a read") << bytes("010300000001") << bytes("010300000001") << false << 258;
}

void TestFrameCheck::checkResponse()
{
    QFETCH(QVector<quint8>, answer);
    QFETCH(QVector<quint8>, request);
    QFETCH(bool, isRtu);
    QFETCH(int, status);
    QCOMPARE(FrameCheck::checkResponse(answer, request, isRtu), status);
}

// The main function needs no display, and the moc file has to be included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFrameCheck)
#include "tst_framecheck.moc"
