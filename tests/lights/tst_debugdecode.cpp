/*
 * Checks the decoding functions of DebugDecode against tables of raw register and byte values,
 * without a device, a link or a window. Apart from the board order test, the cases come in pairs:
 * a _data slot fills a table, and the slot of the same name decodes one row and compares. The
 * inputs take three shapes: a state block of ten registers, a block that begins at register 14,
 * and journal records as bytes. The board's own output order, where output 1 is bit 16 and not bit
 * 0, runs through the mask and fault tests.
 */
#include "debugdecode.h"
#include "lightsoutputs.h"

#include <QtTest>

#include <optional>

// addColumn and QFETCH look a column's type up in Qt's metatype system, so std::optional<bool> has
// to be declared there before its first use.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestDebugDecode : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs a _data slot first and then its partner once per row, matching them by name, so
    // rename both together.
    void stateBlock_data();
    void stateBlock();
    void outputOn_followsTheBoardOrder();
    void outputFault_data();
    void outputFault();
    void currentText_data();
    void currentText();
    void stateText_data();
    void stateText();
    void eventText_data();
    void eventText();
    void journalRecord_data();
    void journalRecord();
    void outputRegisters_data();
    void outputRegisters();
};

void TestDebugDecode::stateBlock_data()
{
    QTest::addColumn<QVector<quint16>>("state");
    QTest::addColumn<uint>("outputs");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("program");
    // Registers 0 and 1 form the mask, high half first. Register 3 splits into step 3 (high byte)
    // and 12 remaining (low byte), register 4 into program 7 (high byte) and mode 1 (low byte).
    QTest::newRow("full block") << QVector<quint16> { 0x8001, 0x0101, 0x8009, 0x030C, 0x0701, 0, 0, 0, 0, 0 }
                                << 0x80010101u << 0x8009 << 3 << 12 << 1 << 7;
    // Each byte field must come out as 255, neither sign-extended to -1 nor mixed with its
    // neighbour's bits.
    QTest::newRow("all bits") << QVector<quint16>(10, 0xFFFF) << 0xFFFFFFFFu << 0xFFFF << 255 << 255 << 255 << 255;
    // A short answer reads as zeros past its end.
    QTest::newRow("short answer") << QVector<quint16> { 0x1234 } << 0x12340000u << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("empty answer") << QVector<quint16>() << 0u << 0 << 0 << 0 << 0 << 0;
}

void TestDebugDecode::stateBlock()
{
    QFETCH(QVector<quint16>, state);
    QFETCH(uint, outputs);
    QFETCH(int, inputs);
    QFETCH(int, step);
    QFETCH(int, remaining);
    QFETCH(int, mode);
    QFETCH(int, program);
    QCOMPARE(DebugDecode::outputMask(state), quint32(outputs));
    QCOMPARE(int(DebugDecode::inputs(state)), inputs);
    QCOMPARE(DebugDecode::step(state), step);
    QCOMPARE(DebugDecode::stepRemaining(state), remaining);
    QCOMPARE(DebugDecode::mode(state), mode);
    QCOMPARE(DebugDecode::program(state), program);
}

void TestDebugDecode::outputOn_followsTheBoardOrder()
{
    // Outputs 1 (bit 16), 9 (bit 8), 17 (bit 0) and 32 (bit 31).
    const quint32 mask = (1u << 16) | (1u << 8) | (1u << 0) | (1u << 31);
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile)
        QCOMPARE(DebugDecode::outputOn(mask, tile), tile == 0 || tile == 8 || tile == 16 || tile == 31);
    // One bit at a time: bitOfTile() and outputOn() must agree on the order, and no two tiles may
    // share a bit.
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile) {
        const quint32 single = 1u << LightsOutputs::bitOfTile(tile);
        for (int other = 0; other < LightsOutputs::outputCount; ++other)
            QCOMPARE(DebugDecode::outputOn(single, other), other == tile);
    }
}

void TestDebugDecode::outputFault_data()
{
    QTest::addColumn<int>("register5");
    QTest::addColumn<int>("register9");
    QTest::addColumn<int>("register14");
    QTest::addColumn<int>("output");
    // An empty optional means that the output has no fault bit at all, which must stay distinct
    // from "no fault".
    QTest::addColumn<std::optional<bool>>("fault");
    const std::optional<bool> yes = true;
    const std::optional<bool> no = false;
    const std::optional<bool> unknown;
    // The low byte of register 5 begins at output 17 and the high byte at output 1: bit 1 is 17 +
    // 1 = 18, bit 9 is 1 + (9 - 8) = 2.
    QTest::newRow("register 5 bit 1 is output 18") << 0x0002 << 0 << 0 << 18 << yes;
    QTest::newRow("register 5 bit 9 is output 2") << 0x0200 << 0 << 0 << 2 << yes;
    QTest::newRow("register 5 bit 9 is not output 10") << 0x0200 << 0 << 0 << 10 << unknown;
    QTest::newRow("register 14 high byte bit 2 is output 3") << 0 << 0 << 0x0400 << 3 << yes;
    QTest::newRow("register 14 low byte is ignored") << 0 << 0 << 0x00FF << 17 << no;
    QTest::newRow("register 9 bit 1 is output 26") << 0 << 0x0002 << 0 << 26 << yes;
    QTest::newRow("register 9 high byte is ignored") << 0 << 0xFF00 << 0 << 32 << no;
    // With every bit set, a lookup in some wrong bit would answer "fault" instead of the empty
    // optional.
    QTest::newRow("output 9 has no fault bit") << 0xFFFF << 0xFFFF << 0xFFFF << 9 << unknown;
    QTest::newRow("output 16 has no fault bit") << 0xFFFF << 0xFFFF << 0xFFFF << 16 << unknown;
    QTest::newRow("all set, output 1") << 0xFFFF << 0xFFFF << 0xFFFF << 1 << yes;
    QTest::newRow("none set, output 24") << 0 << 0 << 0 << 24 << no;
}

void TestDebugDecode::outputFault()
{
    QFETCH(int, register5);
    QFETCH(int, register9);
    QFETCH(int, register14);
    QFETCH(int, output);
    QFETCH(std::optional<bool>, fault);
    QVector<quint16> state(10, 0);
    state[5] = quint16(register5);
    state[9] = quint16(register9);
    // This block begins at register 14, so its first element holds the fault bits; 29 and 100 lie
    // in the places of currents and must not affect the result.
    const quint16 currentFaults = DebugDecode::currentFaults({ quint16(register14), 29, 100 });
    QCOMPARE(DebugDecode::outputFault(state, currentFaults, output - 1), fault);
}

void TestDebugDecode::currentText_data()
{
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0.00";
    QTest::newRow("5") << 5 << "0.05";
    QTest::newRow("29") << 29 << "0.29";
    QTest::newRow("100") << 100 << "1.00";
    QTest::newRow("250") << 250 << "2.50";
    // The largest register value; read as a signed 16-bit number it would turn negative.
    QTest::newRow("65535") << 65535 << "655.35";
}

void TestDebugDecode::currentText()
{
    QFETCH(int, hundredths);
    QFETCH(QString, text);
    QCOMPARE(DebugDecode::currentText(quint16(hundredths)), text);
}

void TestDebugDecode::stateText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Отладка";
    QTest::newRow("1") << 1 << "Работа";
    QTest::newRow("2") << 2 << "Ошибка конф.";
    QTest::newRow("3") << 3 << "Авария ключа";
    QTest::newRow("4") << 4 << "Остановлен";
    QTest::newRow("7") << 7 << "Состояние 7";
}

void TestDebugDecode::stateText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(DebugDecode::stateText(code), text);
}

void TestDebugDecode::eventText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("output");
    QTest::addColumn<QString>("text");
    // Event records number outputs differently from the tiles: 24 and 17 lose 16, 3 gains 16, 0
    // becomes 16, while 12 and 30 stay as they are.
    QTest::newRow("open circuit, 24 is 8") << 1 << 24 << "Обрыв цепи  8";
    QTest::newRow("open circuit, 17 is 1") << 1 << 17 << "Обрыв цепи  1";
    QTest::newRow("open circuit, 3 is 19") << 1 << 3 << "Обрыв цепи  19";
    QTest::newRow("open circuit, 0 is 16") << 1 << 0 << "Обрыв цепи  16";
    QTest::newRow("open circuit, 12 stays") << 1 << 12 << "Обрыв цепи  12";
    QTest::newRow("short circuit") << 2 << 30 << "КЗ ключа  30";
    QTest::newRow("GPS: no output") << 3 << 5 << "Ошибка приемника GPS";
    QTest::newRow("clock: no output") << 4 << 5 << "Ошибка часов";
    QTest::newRow("current") << 5 << 20 << "ток при вкл. ключе >2,5А - КЗ  4";
    QTest::newRow("other code") << 9 << 5 << "Код9";
}

void TestDebugDecode::eventText()
{
    QFETCH(int, code);
    QFETCH(int, output);
    QFETCH(QString, text);
    QCOMPARE(DebugDecode::eventText(code, output), text);
}

void TestDebugDecode::journalRecord_data()
{
    QTest::addColumn<QVector<quint8>>("record");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("text");
    // Bytes 0 and 1 are the number, high byte first, so 0x01 and 0x02 give 0x0102. Byte 8 is the
    // event code and byte 9 the output, here 17, shown as 1.
    QTest::newRow("open circuit of output 1") << QVector<quint8> { 0x01, 0x02, 0x24, 0x06, 0x15, 0x13, 0x45, 0x30, 1,
        17 } << 0x0102 << false << "Обрыв цепи  1";
    QTest::newRow("clock error") << QVector<quint8> { 0, 7, 0, 0, 0, 0, 0, 0, 4, 0 } << 7 << false << "Ошибка часов";
    QTest::newRow("end mark") << QVector<quint8> { 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 1, 1 } << 0xFFFF << true
                              << "Обрыв цепи  17";
    // This record has just two bytes; the absent event code reads as 0.
    QTest::newRow("0xFFFE is a record") << QVector<quint8> { 0xFF, 0xFE } << 0xFFFE << false << "Код0";
}

void TestDebugDecode::journalRecord()
{
    QFETCH(QVector<quint8>, record);
    QFETCH(int, number);
    QFETCH(bool, ends);
    QFETCH(QString, text);
    QCOMPARE(DebugDecode::journalNumber(record), number);
    QCOMPARE(DebugDecode::journalEnds(record), ends);
    QCOMPARE(DebugDecode::journalEventText(record), text);
}

void TestDebugDecode::outputRegisters_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<bool>("power");
    QTest::addColumn<QVector<quint16>>("registers");
    QTest::newRow("nothing") << 0u << false << QVector<quint16> { 0, 0, 0 };
    // Bits 16 and 31 make 0x80010000, whose high half goes to the first register. Power is bit 15
    // of the third one, outside the mask.
    QTest::newRow("outputs 1 and 32, power")
        << ((1u << 16) | (1u << 31)) << true << QVector<quint16> { 0x8001, 0x0000, 0x8000 };
    QTest::newRow("all") << 0xFFFFFFFFu << true << QVector<quint16> { 0xFFFF, 0xFFFF, 0x8000 };
}

void TestDebugDecode::outputRegisters()
{
    QFETCH(uint, mask);
    QFETCH(bool, power);
    QFETCH(QVector<quint16>, registers);
    QCOMPARE(DebugDecode::outputRegisters(mask, power), registers);
    // What the page writes, a poll reads back.
    QCOMPARE(DebugDecode::outputMask(registers), quint32(mask));
    QCOMPARE(bool(DebugDecode::inputs(registers) & DebugDecode::PowerInput), power);
}

// No widget is created here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDebugDecode)
#include "tst_debugdecode.moc"
