/*
 * Checks how an OstrelConfig is laid out in the controller's registers and how it is taken back.
 * Most tests follow one path: fresh() gives a configuration, the test plants values,
 * controllerWith() writes it into an in-memory RegisterImage, held() is compared with literal
 * words, and readBack() reads the image over a second configuration. Some tests alter the image
 * between write and read, with put() or answerShort(), to see what the read refuses or leaves
 * alone. The BCD, description and board list tests call their encoder or decoder directly, without
 * an image.
 */
#include "ostrelconfig.h"
#include "ostreldefaults.h"
#include "ostrelregistermap.h"
#include "registerimage.h"
#include "tablewalker.h"

#include <QtTest>

using namespace OstrelRegisterMap;

using Regs = QVector<quint16>;

namespace {

// A new project's configuration, which every rule takes: what a test plants
// is all a read names.
OstrelConfig fresh(int kind = 4)
{
    return OstrelDefaults::newConfig(kind);
}

// A controller that holds what a whole write of `config` sends.
RegisterImage controllerWith(const OstrelConfig &config)
{
    RegisterImage device;
    const bool written = RegisterTable::write(device, registerBlock, writeOrder(), config);
    // The result goes into a variable first because Q_ASSERT does not evaluate its argument when
    // assertions are compiled out; a write inside the macro would then not happen and the image
    // would stay unwritten.
    Q_ASSERT(written);
    return device;
}

// A whole read of the controller over `config`, the table walked as the
// program walks it; the reasons of what was refused.
QStringList readBack(RegisterImage &device, OstrelConfig *config)
{
    QStringList problems;
    // The target holds pointers to the caller's configuration and to the local list, and its
    // lambda refers to the caller's image, so all three must outlive both reads below.
    const RegisterTable::ReadTarget<RegisterBlock> target(
        config, &problems, {}, [&device](int start, int count) { return device.readText(start, count); });
    // Main parameters are read first, so their refusals come first in the list, which the main
    // parameters test relies on when it looks at problems.first(). The && skips the second read if
    // the first one fails.
    const bool read = RegisterTable::read(device, registerBlock, mainParametersReadOrder(), target)
        && RegisterTable::read(device, registerBlock, readOrder(), target);
    Q_ASSERT(read);
    return problems;
}

} // namespace

// Qt Test finds the tests through the meta-object, so each must be a private slot. A slot named
// like a test plus "_data" fills that test's table, and the test body then runs once per row;
// renaming one of the pair without the other breaks the link.
class TestOstrelRegisterMap : public QObject
{
    Q_OBJECT

private slots:
    void outputMask_goesMostSignificantWordFirst_data();
    void outputMask_goesMostSignificantWordFirst();
    void direction_keepsItsTenRegisterLayout();
    void conflictAndPhaseMasks_keepBit31();
    void bcdTime_encodes_data();
    void bcdTime_encodes();
    void bcdTime_decodesDigitsAndRefusesNoDigit_data();
    void bcdTime_decodesDigitsAndRefusesNoDigit();
    void dayPlan_sendsBcdTimesAndPlanNumber();
    void description_isCp1251WithNulPadding_data();
    void description_isCp1251WithNulPadding();
    void description_over128Bytes_isRefused();
    void description_outsideCp1251_isRefused();
    void mainParameters_timeZoneSignedOthersTruncated();
    void shortBlock_keepsWhatTheConfigurationHeld();
    void outputs_slotsPastTheModelAreZeros();
    void plan_stagesAreNotBcdAndNumberIsTheWholeRegister();
    void boardList_typeOnlyForThe32OutputController();
};

void TestOstrelRegisterMap::outputMask_goesMostSignificantWordFirst_data()
{
    QTest::addColumn<quint64>("mask");
    QTest::addColumn<Regs>("words");
    QTest::newRow("outputs 1 and 32") << quint64(0x80000001u) << Regs { 0x0000, 0x0000, 0x8000, 0x0001 };
    // The cast comes before the shift because a plain int is too narrow for it. Output 48 is bit
    // 47, which is 32 + 15, so it lands as bit 15 of the second word from the top.
    QTest::newRow("output 48") << (quint64(1) << 47) << Regs { 0x0000, 0x8000, 0x0000, 0x0000 };
    QTest::newRow("bit 63") << (quint64(1) << 63) << Regs { 0x8000, 0x0000, 0x0000, 0x0000 };
    QTest::newRow("all") << ~quint64(0) << Regs { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
}

void TestOstrelRegisterMap::outputMask_goesMostSignificantWordFirst()
{
    QFETCH(quint64, mask);
    QFETCH(Regs, words);
    OstrelConfig config = fresh();
    config.directions[1].outputMask = mask;
    RegisterImage device = controllerWith(config);
    // The second direction is used, so the row stride is checked as well: one whole row is
    // skipped, then the five registers ahead of the mask.
    QCOMPARE(device.held(DirectionsRegister + DirectionRegisters + 5, 4), words);
    OstrelConfig back = fresh();
    readBack(device, &back);
    QCOMPARE(back.directions.at(1).outputMask, mask);
}

void TestOstrelRegisterMap::direction_keepsItsTenRegisterLayout()
{
    OstrelConfig config = fresh();
    // The fields are type, green blink, yellow, red and yellow-red times, output mask, mode. 70000
    // - 65536 = 4464 is what the red time's register holds, and -1 becomes 0xFFFF, read back as
    // 65535; both are then refused by their rules.
    config.directions[0] = { 2, 4, 3, 70000, -1, quint64(0x0102030405060708ull), 1 };
    config.directions[1] = { 3, 5, 6, 7, 8, 0, 2 };
    RegisterImage device = controllerWith(config);
    // An int above 16 bits goes as its low bits, a negative one as its two's complement.
    QCOMPARE(device.held(DirectionsRegister, DirectionRegisters),
        (Regs { 2, 4, 3, 4464, 0xFFFF, 0x0102, 0x0304, 0x0506, 0x0708, 1 }));
    OstrelConfig back = fresh();
    const QStringList problems = readBack(device, &back);
    // The second row holds acceptable times and must arrive complete, which shows that refusals in
    // the first row do not stop the read.
    const DirectionEntry &second = back.directions.at(1);
    QVERIFY(second.type == 3 && second.greenBlinkTime == 5 && second.yellowTime == 6 && second.redTime == 7
        && second.yellowRedTime == 8 && second.mode == 2);
    // The registers past a time's range are named and keep what was held.
    QCOMPARE(back.directions.at(0).redTime, fresh().directions.at(0).redTime);
    QCOMPARE(back.directions.at(0).outputMask, quint64(0x0102030405060708ull));
    QVERIFY(problems.contains(OstrelRules::redTime.problem(OstrelConfig::directionName(0), "4464")));
    QVERIFY(problems.contains(OstrelRules::yellowRedTime.problem(OstrelConfig::directionName(0), "65535")));
}

void TestOstrelRegisterMap::conflictAndPhaseMasks_keepBit31()
{
    OstrelConfig config = fresh();
    config.conflicts[0] = 0x80000001u;
    config.conflicts[30] = 0xFFFFFFFFu;
    // The entry is mask first, then minimum time, but the registers carry the time first and then
    // the mask's high and low words. At three registers a phase, phase 31 starts at 31 * 3 = 93;
    // conflicts take two each, so row 30 starts at 60.
    config.phases[1] = { 0x80000000u, 17 };
    config.phases[31] = { 0x00010002u, 99 };
    RegisterImage device = controllerWith(config);
    QCOMPARE(device.held(ConflictsRegister, 2), (Regs { 0x8000, 0x0001 }));
    QCOMPARE(device.held(ConflictsRegister + 60, 2), (Regs { 0xFFFF, 0xFFFF }));
    QCOMPARE(device.held(PhasesRegister + 3, 3), (Regs { 17, 0x8000, 0x0000 }));
    QCOMPARE(device.held(PhasesRegister + 93, 3), (Regs { 99, 0x0001, 0x0002 }));
    OstrelConfig back = fresh();
    QCOMPARE(readBack(device, &back), QStringList());
    QCOMPARE(back.conflicts, config.conflicts);
    QCOMPARE(back.phases.at(1).directionMask, 0x80000000u);
    QCOMPARE(back.phases.at(1).minTime, quint16(17));
    QCOMPARE(back.phases.at(31).directionMask, 0x00010002u);
}

void TestOstrelRegisterMap::bcdTime_encodes_data()
{
    // The columns are int, and QFETCH must name the same type as addColumn, so the tests cast to
    // quint16 only when they call the codec.
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("bcd");
    QTest::newRow("00:00") << 0 << 0 << 0x0000;
    QTest::newRow("07:30") << 7 << 30 << 0x0730;
    QTest::newRow("23:59") << 23 << 59 << 0x2359;
    QTest::newRow("24:00") << 24 << 0 << 0x2400;
}

void TestOstrelRegisterMap::bcdTime_encodes()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, bcd);
    // The configuration keeps a time as hours in the high byte and minutes in the low byte, in
    // plain binary: 07:30 is 7 * 256 + 30 = 1822, while its register holds 0x0730.
    const quint16 model = static_cast<quint16>(hours << 8 | minutes);
    QCOMPARE(int(encodeBcdTime(model)), bcd);
    QCOMPARE(decodeBcdTime(static_cast<quint16>(bcd)), model);
}

void TestOstrelRegisterMap::bcdTime_decodesDigitsAndRefusesNoDigit_data()
{
    // A refused half decodes to 0xFF while the other half is still decoded, so 0x0A30 gives 0xFF1E
    // and 0x073F gives 0x07FF. Neither byte can then pass for a real hour or minute.
    QTest::addColumn<int>("bcd");
    QTest::addColumn<int>("model");
    QTest::newRow("07:30") << 0x0730 << 1822;
    QTest::newRow("24:00") << 0x2400 << 6144;
    // A units digit that is no decimal digit is no time: its part is refused.
    QTest::newRow("hours' units 0xA") << 0x0A30 << (0xFF << 8 | 30);
    QTest::newRow("minutes' units 0xF") << 0x073F << (7 << 8 | 0xFF);
}

void TestOstrelRegisterMap::bcdTime_decodesDigitsAndRefusesNoDigit()
{
    QFETCH(int, bcd);
    QFETCH(int, model);
    QCOMPARE(int(decodeBcdTime(static_cast<quint16>(bcd))), model);
}

// A day plan row as the read takes it: BCD times, the plan number as the
// whole register; a word that is no time of day is named as its digits.
void TestOstrelRegisterMap::dayPlan_sendsBcdTimesAndPlanNumber()
{
    OstrelConfig config = fresh();
    // A row is start, finish and plan number, three registers in that order. 6144 is 24 * 256, the
    // 24:00 that ends a day, and goes out as 0x2400.
    config.dayPlans[0][0] = { 0, 6144, 0 };
    config.dayPlans[0][1] = { 1822, 6144, 3 };
    config.dayPlans[0][2] = { 1822, 6144, 4 };
    RegisterImage device = controllerWith(config);
    QCOMPARE(device.held(DayPlansRegister, 6), (Regs { 0x0000, 0x2400, 0, 0x0730, 0x2400, 3 }));

    // Offset 5 is the plan number of row 1. 0x1203 is 4611 as a whole register; taking just its
    // low byte would give 3, the very number that was written.
    device.put(DayPlansRegister + 5, { 0x1203 }); // a high byte is no plan number
    device.put(DayPlansRegister + 6, { 0xC730 }); // bits 14-15 carry no part of a time
    OstrelConfig back = config;
    // Both values differ from what was written, 3 and 1822, so finding them after the read proves
    // that the held value stayed rather than that the register was taken.
    back.dayPlans[0][1].number = 7;
    back.dayPlans[0][2].startTime = 600;
    const QStringList problems = readBack(device, &back);
    QCOMPARE(back.dayPlans[0][1].startTime, quint16(1822));
    QCOMPARE(back.dayPlans[0][1].finishTime, quint16(6144));
    QCOMPARE(back.dayPlans[0][1].number, 7);
    QCOMPARE(back.dayPlans[0][2].startTime, quint16(600));
    QCOMPARE(back.dayPlans[0][2].number, 4);
    // The full list is compared, so exactly these two refusals are expected, in row order. Row 2
    // loses only its start time; its plan number 4 is still taken.
    QCOMPARE(problems,
        (QStringList { OstrelRules::dayPlanNumber.problem(OstrelConfig::dayPlanRowName(0, 1), "4611"),
            OstrelRules::dayPlanStart.problem(OstrelConfig::dayPlanRowName(0, 2), "C7:30") }));
}

void TestOstrelRegisterMap::description_isCp1251WithNulPadding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Regs>("regs");
    // An even byte count is followed by a whole zero register, an odd one by a single NUL in the
    // low byte of its last register. So 127 bytes make 63 full registers and 0x7800, 64 in all,
    // and an empty text still takes one register.
    QTest::newRow("Тест") << QStringLiteral("Тест") << Regs { 0xD2E5, 0xF1F2, 0x0000 };
    QTest::newRow("odd count") << QStringLiteral("abc") << Regs { 0x6162, 0x6300 };
    QTest::newRow("empty") << QString() << Regs { 0x0000 };
    QTest::newRow("127 bytes") << QString(127, QLatin1Char('x')) << (Regs(63, 0x7878) << 0x7800);
}

void TestOstrelRegisterMap::description_isCp1251WithNulPadding()
{
    QFETCH(QString, text);
    QFETCH(Regs, regs);
    Regs out;
    // An empty string returned means success; otherwise the return value is the message for the
    // user.
    QCOMPARE(encodeDescription(text, &out), QString());
    QCOMPARE(out, regs);
}

void TestOstrelRegisterMap::description_over128Bytes_isRefused()
{
    // The vector starts filled so that the last check can tell an untouched output from one
    // cleared or partly written before the refusal.
    Regs out { 1, 2 };
    // 128 Cyrillic letters are 128 bytes, 130 with the NUL bytes.
    QCOMPARE(encodeDescription(QString(128, QChar(0x0416)), &out),
        QStringLiteral("Слишком большая длина текста описания программы."));
    QCOMPARE(out, (Regs { 1, 2 }));
}

// A character the code page lacks would reach the controller as "?".
void TestOstrelRegisterMap::description_outsideCp1251_isRefused()
{
    Regs out { 1, 2 };
    // The euro sign is in CP1251, so the message must name only the smiley.
    QCOMPARE(encodeDescription(QStringLiteral("Узел ☺ €"), &out),
        QStringLiteral("«Название программы»: символов «☺» нет в кодировке CP1251"));
    QCOMPARE(out, (Regs { 1, 2 }));
}

void TestOstrelRegisterMap::mainParameters_timeZoneSignedOthersTruncated()
{
    OstrelConfig config = fresh();
    config.mbAddress = 247;
    // The time zone is the one value here that reads back signed: -3 goes out as 0xFFFD and must
    // return as -3, not 65533. The 70000 in timeRU goes out as 4464, which its rule refuses, so
    // the held value stays.
    config.timezone = -3;
    config.timeRU = 70000;
    config.maxStageTime = 5;
    config.toovType = 1;
    config.toovSource = 1;
    config.toovLight = 100;
    config.timeoutKZ = 70000;
    RegisterImage device = controllerWith(config);
    QCOMPARE(device.held(MainParametersRegister, 4), (Regs { 247, 0xFFFD, 4464, 5 }));
    QCOMPARE(device.held(DisplayRegister, 4), (Regs { 1, 1, 100, 4464 }));
    OstrelConfig back = fresh();
    const QStringList problems = readBack(device, &back);
    QCOMPARE(back.mbAddress, 247);
    QCOMPARE(back.timezone, -3);
    QCOMPARE(back.maxStageTime, 5);
    QCOMPARE(back.toovLight, 100);
    QCOMPARE(back.timeRU, fresh().timeRU);
    QCOMPARE(problems.first(), OstrelRules::timeRU.problem(QString(), "4464"));
}

// A controller that answers fewer registers than asked: what the block is
// too short for keeps what the configuration held.
void TestOstrelRegisterMap::shortBlock_keepsWhatTheConfigurationHeld()
{
    OstrelConfig config = fresh();
    config.directions[0] = { 3, 5, 6, 7, 8, 0, 2 };
    config.phases[0] = { 5, 10 };
    RegisterImage device = controllerWith(config);
    // One register short of a full row. The answer still includes the type, 3, yet the held type 1
    // must stay: a row is not taken in part.
    device.answerShort(DirectionsRegister, DirectionRegisters - 1);
    // Four registers would cover phase 0, which needs three, yet its held values 9 and 20 must
    // survive: the short phase block is dropped as a whole.
    device.answerShort(PhasesRegister, 4);
    OstrelConfig back = fresh();
    back.directions[0].type = 1;
    back.phases[0] = { 9, 20 };
    // A short answer is skipped silently and adds nothing to the problems.
    QCOMPARE(readBack(device, &back), QStringList());
    QCOMPARE(back.directions.at(0).type, 1);
    QCOMPARE(back.phases.at(0).directionMask, 9u);
    QCOMPARE(back.phases.at(0).minTime, quint16(20));
    QCOMPARE(back.directions.at(1).type, config.directions.at(1).type);
}

void TestOstrelRegisterMap::outputs_slotsPastTheModelAreZeros()
{
    OstrelConfig config = fresh(5);
    // Every output of the model gets non-zero values, so zeros found in the image can only belong
    // to slots that have no output behind them.
    for (PowerOutEntry &out : config.powerOuts)
        out = { 0, 1, true, 30 };
    // Output 16 opens the second block, as a block is 16 outputs of three registers, 48 in all.
    // Each row is colour, fault control, current; the direction is not among the three.
    config.powerOuts[16] = { 0, 3, false, 150 };
    RegisterImage device = controllerWith(config);
    QCOMPARE(device.held(OutputsRegister + OutputBlockRegisters, 6), (Regs { 3, 0, 150, 1, 1, 30 }));
    QCOMPARE(device.held(OutputsRegister + 2 * OutputBlockRegisters, OutputBlockRegisters), Regs(48, 0));

    device.put(OutputsRegister, { 2, 1, 45, 3, 0, 0 });
    OstrelConfig back = fresh(5);
    QCOMPARE(readBack(device, &back), QStringList());
    QCOMPARE(back.powerOuts.at(0).direction, 0);
    QCOMPARE(back.powerOuts.at(0).colorID, 2);
    QVERIFY(back.powerOuts.at(0).faultControl);
    QCOMPARE(back.powerOuts.at(0).current, 45);
    QVERIFY(!back.powerOuts.at(1).faultControl);
}

void TestOstrelRegisterMap::plan_stagesAreNotBcdAndNumberIsTheWholeRegister()
{
    OstrelConfig config = fresh();
    CoordinationPlan &plan = config.coordinationPlans[0];
    plan.type = 1;
    plan.cicleTime = 90;
    plan.shiftCicle = 65535;
    // Stage times go as plain numbers, 822 staying 822, unlike the BCD times of a day plan. The
    // three header registers and four per stage put stage 23 at 3 + 23 * 4 = 95.
    plan.stages[0] = { 200, 3, 822, 100 };
    plan.stages[23] = { 24, 1, 80, 90 };
    RegisterImage device = controllerWith(config);
    QCOMPARE(device.held(CoordinationPlansRegister, 7), (Regs { 1, 90, 65535, 200, 3, 822, 100 }));
    QCOMPARE(device.held(CoordinationPlansRegister + 95, 4), (Regs { 24, 1, 80, 90 }));

    // 0xAB07 is 43783 as a whole register and is refused as such, although its low byte alone
    // would read as 7. The held 5 stays, and the stage's other fields are still taken.
    device.put(CoordinationPlansRegister + 3, { 0xAB07 });
    OstrelConfig back = config;
    back.coordinationPlans[0].stages[0].number = 5;
    const QStringList problems = readBack(device, &back);
    const CoordinationPlan &read = back.coordinationPlans.at(0);
    QCOMPARE(read.stages[0].number, 5);
    QCOMPARE(read.stages[0].startTime, quint16(822));
    QCOMPARE(read.stages[23].finishTime, quint16(90));
    QCOMPARE(read.shiftCicle, quint16(65535));
    QCOMPARE(problems,
        QStringList { OstrelRules::stageNumber.problem(
            CoordinationPlan::stageName(0, OstrelConfig::coordinationPlanName(0)), "43783") });
}

void TestOstrelRegisterMap::boardList_typeOnlyForThe32OutputController()
{
    // 84 registers are 12 boards of seven: type, address, slot, major and minor version, then the
    // two unused ones. The second board therefore starts at index 7.
    Regs regs(84, 0);
    regs[0] = 1;
    regs[1] = 5;
    regs[2] = 2;
    regs[3] = 4;
    regs[4] = 11;
    regs[5] = 99; // two unused registers a board
    regs[7] = 2;
    const QVector<BoardEntry> full = decodeBoardList(regs, false);
    QCOMPARE(full.size(), 12);
    // The 99 planted in an unused register must not show up in any field.
    QCOMPARE(full.at(0).type, 1);
    QCOMPARE(full.at(0).address, 5);
    QCOMPARE(full.at(0).slot, 2);
    QCOMPARE(full.at(0).versionMajor, 4);
    QCOMPARE(full.at(0).versionMinor, 11);
    // A board whose registers are all zero keeps its place in the list with type 0, so an index
    // still matches the position in the block.
    QCOMPARE(full.at(1).type, 2);
    QCOMPARE(full.at(2).type, 0);

    // With the flag set, the same registers yield the type alone, and the address and version stay
    // 0 although the registers hold 5 and 11.
    const QVector<BoardEntry> types = decodeBoardList(regs, true);
    QCOMPARE(types.at(0).type, 1);
    QCOMPARE(types.at(0).address, 0);
    QCOMPARE(types.at(0).versionMinor, 0);
}

// The guiless main runs the tests under a QCoreApplication, with no display needed. The moc
// include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOstrelRegisterMap)
#include "tst_ostrelregistermap.moc"
