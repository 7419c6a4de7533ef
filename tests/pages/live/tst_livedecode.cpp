// Decoding of the main controller's live registers and coils and of its alarm
// journal records, without a window.

#include "journalrecord.h"
#include "livedecode.h"

#include <QtTest>

using Registers = QVector<quint16>;
using Bytes = QVector<quint8>;
// The data tables below use both aliases as column types, and Qt Test stores and checks each
// column by its meta type.
Q_DECLARE_METATYPE(Registers)
Q_DECLARE_METATYPE(Bytes)

class TestLiveDecode : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: the one ending in _data fills a table, and its partner runs
    // once for each row. Renaming one without the other breaks the pair.
    void programAndPhaseTexts_data();
    void programAndPhaseTexts();
    void currents_areAmperesWithTwoDecimals_data();
    void currents_areAmperesWithTwoDecimals();
    void outputMask_bitOrderOfTheRegisters_data();
    void outputMask_bitOrderOfTheRegisters();
    void outputMask_bytesMostSignificantFirst_data();
    void outputMask_bytesMostSignificantFirst();
    void faults_eitherFlagAndShortAnswers();
    void journalRecord_decodesTheTimeStamp_data();
    void journalRecord_decodesTheTimeStamp();
    void journalRecord_incompleteIsInvalid();
};

// The rows sit on both sides of each change of rule: 24 and 25, 28 and 29 for programs, 32 and 33,
// 36 and 37, 254 and 255 for phases. A value without a text gives an empty string, not a number or
// a placeholder.
void TestLiveDecode::programAndPhaseTexts_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("program 0") << true << 0 << QStringLiteral("ЛПУ");
    QTest::newRow("program 1") << true << 1 << QStringLiteral("1-ПК");
    QTest::newRow("program 24") << true << 24 << QStringLiteral("24-ПК");
    QTest::newRow("program 25 latin") << true << 25 << QStringLiteral("OC");
    QTest::newRow("program 26") << true << 26 << QStringLiteral("КК");
    QTest::newRow("program 27") << true << 27 << QStringLiteral("ЖМ");
    QTest::newRow("program 28") << true << 28 << QStringLiteral("внешний вызов направления или фазы");
    QTest::newRow("program 29") << true << 29 << QString();
    QTest::newRow("program 65535") << true << 65535 << QString();
    QTest::newRow("phase 0") << false << 0 << QStringLiteral("КК");
    QTest::newRow("phase 1") << false << 1 << QStringLiteral("Фаза 1");
    QTest::newRow("phase 32") << false << 32 << QStringLiteral("Фаза 32");
    QTest::newRow("phase 33") << false << 33 << QStringLiteral("ЖМ");
    QTest::newRow("phase 34 cyrillic") << false << 34 << QStringLiteral("ОС");
    QTest::newRow("phase 35") << false << 35 << QStringLiteral("внешний вызов направлений");
    QTest::newRow("phase 36") << false << 36 << QStringLiteral("внешний вызов направлений");
    QTest::newRow("phase 37") << false << 37 << QString();
    QTest::newRow("phase 254") << false << 254 << QString();
    QTest::newRow("phase 255") << false << 255 << QStringLiteral("промтакт");
}

// One body serves both tables; the program column picks the function, so the same number can stand
// for different texts, as 0 does.
void TestLiveDecode::programAndPhaseTexts()
{
    QFETCH(bool, program);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(program ? LiveDecode::programText(value) : LiveDecode::phaseText(value), text);
    // The two OC texts differ in their alphabet.
    QVERIFY(LiveDecode::programText(25) != LiveDecode::phaseText(34));
}

// The input is a whole number of hundredths. 7 must keep its padding zero and give 0.07, and
// 65535, the top of the unsigned register, must give 655.35 rather than a negative value.
void TestLiveDecode::currents_areAmperesWithTwoDecimals_data()
{
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("0.00");
    QTest::newRow("30") << 30 << QStringLiteral("0.30");
    QTest::newRow("150") << 150 << QStringLiteral("1.50");
    QTest::newRow("7") << 7 << QStringLiteral("0.07");
    QTest::newRow("65535") << 65535 << QStringLiteral("655.35");
}

void TestLiveDecode::currents_areAmperesWithTwoDecimals()
{
    QFETCH(int, hundredths);
    QFETCH(QString, text);
    QCOMPARE(LiveDecode::currentText(quint16(hundredths)), text);
}

// The registers run from high to low: output index i is bit i % 16 of register 11 - i / 16. Index
// 47, for example, gives 47 / 16 = 2 and 47 % 16 = 15, so it is bit 15 of register 9.
void TestLiveDecode::outputMask_bitOrderOfTheRegisters_data()
{
    QTest::addColumn<Registers>("mask"); // registers 8, 9, 10, 11
    QTest::addColumn<QList<int>>("on"); // outputs on, 0-based
    QTest::newRow("none") << Registers { 0, 0, 0, 0 } << QList<int> {};
    QTest::newRow("output 1 is bit 0 of register 11") << Registers { 0, 0, 0, 0x0001 } << QList<int> { 0 };
    QTest::newRow("output 16 is bit 15 of register 11") << Registers { 0, 0, 0, 0x8000 } << QList<int> { 15 };
    QTest::newRow("output 17 is bit 0 of register 10") << Registers { 0, 0, 0x0001, 0 } << QList<int> { 16 };
    QTest::newRow("outputs 1 and 32") << Registers { 0, 0, 0x8000, 0x0001 } << QList<int> { 0, 31 };
    QTest::newRow("output 48 is bit 15 of register 9") << Registers { 0, 0x8000, 0, 0 } << QList<int> { 47 };
    QTest::newRow("output 64 is bit 15 of register 8") << Registers { 0x8000, 0, 0, 0 } << QList<int> { 63 };
}

void TestLiveDecode::outputMask_bitOrderOfTheRegisters()
{
    QFETCH(Registers, mask);
    QFETCH(QList<int>, on);
    Registers registers(32, 0);
    // The four mask words go to their real places in a 32-register block, so the decoder's own
    // offset is tested along with the bit order.
    for (int r = 0; r < 4; ++r)
        registers[8 + r] = mask.at(r);
    // All 64 outputs are compared, not just those in the row, so a stray output that reads as on
    // fails the test too.
    for (int i = 0; i < 64; ++i)
        QCOMPARE(LiveDecode::outputOn(registers, i), on.contains(i));
    // Read back as bytes, the mask gives the registers it came from.
    const QByteArray bytes = LiveDecode::outputMaskBytes(LiveDecode::outputMask(registers));
    // Each register takes two bytes, the high one first. With 0x8000 in register 9, r is 1, bytes
    // 2 and 3 are 0x80 and 0x00, and joining them gives 0x8000 again.
    for (int r = 0; r < 4; ++r)
        QCOMPARE(quint16(quint8(bytes.at(2 * r)) << 8 | quint8(bytes.at(2 * r + 1))), mask.at(r));
}

// Bit 0 of the mask ends up in the last byte. Tile 47 is bit 7 of the sixth byte from the end (47
// / 8 = 5), which is the third byte from the front, hence 0x80 there and 0x01 at the end.
void TestLiveDecode::outputMask_bytesMostSignificantFirst_data()
{
    QTest::addColumn<QList<int>>("on");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("tiles 0 and 47") << QList<int> { 0, 47 } << QByteArray::fromHex("0000800000000001");
    QTest::newRow("tile 31 alone") << QList<int> { 31 } << QByteArray::fromHex("0000000080000000");
    QTest::newRow("tile 63") << QList<int> { 63 } << QByteArray::fromHex("8000000000000000");
    QTest::newRow("none") << QList<int> {} << QByteArray::fromHex("0000000000000000");
}

void TestLiveDecode::outputMask_bytesMostSignificantFirst()
{
    QFETCH(QList<int>, on);
    QFETCH(QByteArray, bytes);
    quint64 mask = 0;
    // The 1 is widened to 64 bits before the shift; shifting a plain int by 47 or 63 places would
    // be undefined.
    for (int i : on)
        mask |= quint64(1) << i;
    QCOMPARE(LiveDecode::outputMaskBytes(mask), bytes);
}

void TestLiveDecode::faults_eitherFlagAndShortAnswers()
{
    // For output index i, the first fault flag is coil 3 + i and the second is coil 67 + i. Index
    // 3 therefore has its flags at 6 and 70, and either of them alone is enough to report a fault.
    Bytes coils(190, 0);
    coils[70] = 0x08; // second flag of output 4, a coil byte as the link gives it (not 1)
    QVERIFY(LiveDecode::outputFault(coils, 3));
    QVERIFY(!LiveDecode::outputFault(coils, 2));
    // The second flag is cleared before the next case, so that the result there rests on a first
    // flag alone.
    coils[70] = 0;
    coils[3 + 47] = 1; // first flag of output 48
    QVERIFY(LiveDecode::outputFault(coils, 47));
    QVERIFY(!LiveDecode::outputFault(coils, 3));
    // Coil 35 is the first flag of output 33, which no 32-output tile shows.
    coils.fill(0);
    // Coil 34 is 3 + 31, the first flag of the last output on the 32-output page. Together with
    // the coil 35 case below it pins down the edge between neighbouring outputs.
    coils[34] = 1;
    QVERIFY(LiveDecode::outputFault(coils, 31));
    coils.fill(0);
    coils[35] = 1;
    QVERIFY(!LiveDecode::outputFault(coils, 31));
    // Nothing is read past an answer.
    QVERIFY(!LiveDecode::outputFault(Bytes {}, 0));
    // The ten coils are all set, so a false result can only come from the range check: 10 is the
    // first index past the end and -1 lies before the start.
    QVERIFY(!LiveDecode::coilOn(Bytes(10, 1), 10));
    QVERIFY(!LiveDecode::coilOn(Bytes(10, 1), -1));
}

// A record is ten bytes: year, month, day, hour, minute and second as packed decimal digits, then
// the code and three parameters. In the base record 0x24 0x06 0x15 reads as 15 June 2024, with
// each hex digit taken as a decimal one.
void TestLiveDecode::journalRecord_decodesTheTimeStamp_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QDateTime>("stamp"); // invalid: the record is skipped
    const Bytes base { 0x24, 0x06, 0x15, 0x13, 0x45, 0x30, 0x01, 0x02, 0x03, 0x00 };
    const QDateTime expected(QDate(2024, 6, 15), QTime(13, 45, 30));
    QTest::newRow("example") << base << expected;
    // The two top bits of the hour byte do not belong to the hour. 0x53, 0x93 and 0xD3 all leave
    // 0x13 once those bits are masked off, so each must decode to 13.
    for (quint8 hour : { 0x53, 0x93, 0xD3 }) {
        Bytes b = base;
        b[3] = hour;
        QTest::addRow("hour byte %02x is 13", hour) << b << expected;
    }
    // Each call changes one byte of a fresh copy of the base record, so a row fails for that byte
    // only.
    auto changed = [&](int index, quint8 value) {
        Bytes b = base;
        b[index] = value;
        return b;
    };
    QTest::newRow("hour 24") << changed(3, 0x24) << QDateTime();
    QTest::newRow("month 13") << changed(1, 0x13) << QDateTime();
    QTest::newRow("31 June") << changed(2, 0x31) << QDateTime();
    QTest::newRow("minute 60") << changed(4, 0x60) << QDateTime();
    QTest::newRow("second 60") << changed(5, 0x60) << QDateTime();
    QTest::newRow("all zero") << Bytes(10, 0x00) << QDateTime();
    QTest::newRow("all 0xFF") << Bytes(10, 0xFF) << QDateTime();
    // The two year digits count from 2000, so 0x99 is 2099 and not 1999, and 0x00 is a valid year.
    QTest::newRow("year 99") << changed(0, 0x99) << QDateTime(QDate(2099, 6, 15), QTime(13, 45, 30));
    QTest::newRow("year 00") << changed(0, 0x00) << QDateTime(QDate(2000, 6, 15), QTime(13, 45, 30));
    QTest::newRow("29 Feb 2024") << Bytes { 0x24, 0x02, 0x29, 0x00, 0x00, 0x00, 0, 0, 0, 0 }
                                 << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("29 Feb 2023") << Bytes { 0x23, 0x02, 0x29, 0x00, 0x00, 0x00, 0, 0, 0, 0 } << QDateTime();
}

void TestLiveDecode::journalRecord_decodesTheTimeStamp()
{
    QFETCH(Bytes, bytes);
    QFETCH(QDateTime, stamp);
    // The record sits at an offset inside a block.
    const Bytes block = Bytes(20, 0xEE) + bytes;
    // The filler of 0xEE in front makes a decoder that ignores the start index read wrong values
    // instead of passing by chance.
    const JournalRecord record = JournalRecord::decode(block, 20);
    QCOMPARE(record.isValid(), stamp.isValid());
    if (stamp.isValid())
        QCOMPARE(record.timeStamp, stamp);
    // The code and parameters are compared for every row, so they must be filled in even when the
    // time stamp is not a valid date.
    QCOMPARE(record.code, int(bytes.at(6)));
    QCOMPARE(record.param1, int(bytes.at(7)));
    QCOMPARE(record.param2, int(bytes.at(8)));
    QCOMPARE(record.param3, int(bytes.at(9)));
}

// A record needs all ten bytes from its start index. The first case has nine, the second none, and
// the third has ten bytes in the block but only nine left from index 1.
void TestLiveDecode::journalRecord_incompleteIsInvalid()
{
    const Bytes bytes { 0x24, 0x06, 0x15, 0x13, 0x45, 0x30, 0x01, 0x02, 0x03 };
    QVERIFY(!JournalRecord::decode(bytes, 0).isValid());
    QVERIFY(!JournalRecord::decode(Bytes {}, 0).isValid());
    QVERIFY(!JournalRecord::decode(bytes + Bytes { 0 }, 1).isValid());
}

// The decoders need no widgets, so this main creates an application object without a GUI. The moc
// include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLiveDecode)
#include "tst_livedecode.moc"
