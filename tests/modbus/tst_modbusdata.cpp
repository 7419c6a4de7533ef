/*
 * Checks the byte-level helpers: the CRC against known values, the conversions between byte
 * arrays, byte vectors and registers, and the reading of big-endian numbers. Each helper is called
 * directly with literal data, so no port or link is needed and the tests do not depend on each
 * other.
 */
#include "modbusdata.h"

#include <QtTest>

class TestModbusData : public QObject
{
    Q_OBJECT

private slots:
    void crc_matchesIndependentVectors_data();
    void crc_matchesIndependentVectors();
    void appendCrc_framesAreSelfChecking();
    void registerConversions();
    void readBigEndian_data();
    void readBigEndian();
};

// The standard CRC-16/MODBUS check values; the library returns them
// byte-swapped, so the low-order byte leads on the wire.
void TestModbusData::crc_matchesIndependentVectors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("modbusCrc");
    QTest::newRow("check string") << QByteArray("123456789") << 0x4B37;
    QTest::newRow("read request") << QByteArray::fromHex("010300000001") << 0x0A84;
    QTest::newRow("report slave id") << QByteArray::fromHex("0111") << 0x2CC0;
    QTest::newRow("empty") << QByteArray() << 0xFFFF;
}

void TestModbusData::crc_matchesIndependentVectors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, modbusCrc);
    // Swaps the two bytes to match the library: 0x0A84 becomes 0x840A, which is why the frame in
    // the next test ends in 84 0a.
    const quint16 swapped = static_cast<quint16>((modbusCrc >> 8) | ((modbusCrc & 0xFF) << 8));
    const QVector<quint8> data = byteArrayToVector(bytes);
    QCOMPARE(crc16(data), bytes.isEmpty() ? quint16(0xFFFF) : swapped);
    // The pointer-and-size form must agree with the vector form, also for no bytes.
    QCOMPARE(crc16Data(data.constData(), data.size()), crc16(data));
}

void TestModbusData::appendCrc_framesAreSelfChecking()
{
    QVector<quint8> frame = byteArrayToVector(QByteArray::fromHex("010300000001"));
    appendCrc(&frame);
    QCOMPARE(vectorToByteArray(frame).toHex(), QByteArray("010300000001840a"));
    QVERIFY(checkCrc(frame, 0));
    // Flips one bit in each byte in turn, the two CRC bytes included; a CRC detects every
    // single-bit error.
    for (int i = 0; i < frame.size(); ++i) {
        QVector<quint8> damaged = frame;
        damaged[i] ^= 0x01;
        QVERIFY2(!checkCrc(damaged, 0), qPrintable(QString::number(i)));
    }
    // A prefix in front of the frame is skipped by the offset.
    QVector<quint8> prefixed = frame;
    prefixed.prepend(0x55);
    QVERIFY(checkCrc(prefixed, 1));
    QVERIFY(!checkCrc(prefixed, 0));
}

void TestModbusData::registerConversions()
{
    // A trailing odd byte is dropped: 12 34 56 gives one register, and a lone byte gives none.
    QCOMPARE(byteArrayToRegs(byteArrayToVector(QByteArray::fromHex("123456"))), QVector<quint16>({ 0x1234 }));
    QCOMPARE(byteArrayToRegs(byteArrayToVector(QByteArray::fromHex("12"))), QVector<quint16>());
    QCOMPARE(byteArrayToRegs({}), QVector<quint16>());
    QCOMPARE(regsToByteArray({ 0x1234, 0xABCD }), QByteArray::fromHex("1234abcd"));
    QCOMPARE(byteArrayToRegs(byteArrayToVector(regsToByteArray({ 0, 0xFFFF, 0x8001 }))),
        QVector<quint16>({ 0, 0xFFFF, 0x8001 }));
    // Zero must not end the data, and bytes from 0x80 up must survive the change between signed
    // char and quint8.
    const QByteArray all = QByteArray::fromHex("00ff7f80");
    QCOMPARE(vectorToByteArray(byteArrayToVector(all)), all);
}

void TestModbusData::readBigEndian_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("value");
    // The six bytes are 00 07 00 00 00 06, so offset 4 reads 00 06 = 6. Offset 5 with length 2
    // would need a seventh byte and gives 0, which callers cannot tell from a real zero.
    QTest::newRow("length field") << 4 << 2 << 6;
    QTest::newRow("past the end") << 5 << 2 << 0;
    QTest::newRow("zero length") << 0 << 0 << 0;
    QTest::newRow("four bytes") << 0 << 4 << 0x00070000;
    QTest::newRow("one byte") << 1 << 1 << 7;
}

void TestModbusData::readBigEndian()
{
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(int, value);
    // The :: is needed because the test slot has the same name and would hide the library
    // function.
    QCOMPARE(::readBigEndian(QByteArray::fromHex("000700000006"), offset, length), value);
}

QTEST_GUILESS_MAIN(TestModbusData)
#include "tst_modbusdata.moc"
