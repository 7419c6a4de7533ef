#include "ostrelregistermap.h"

#include <QtTest>

using namespace OstrelRegisterMap;

using Regs = QVector<quint16>;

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
    void bcdTime_decodesIgnoringTopBits_data();
    void bcdTime_decodesIgnoringTopBits();
    void dayPlan_sendsBcdTimesAndPlanNumber();
    void description_isCp1251WithNulPadding_data();
    void description_isCp1251WithNulPadding();
    void description_over128Bytes_isRefused();
    void description_outsideCp1251_isRefused();
    void mainParameters_timeZoneSignedOthersTruncated();
    void outputs_slotsPastTheModelAreZeros();
    void plan_stagesAreNotBcdAndNumberIsTheWholeRegister();
    void boardList_typeOnlyForThe32OutputController();
};

void TestOstrelRegisterMap::outputMask_goesMostSignificantWordFirst_data()
{
    QTest::addColumn<quint64>("mask");
    QTest::addColumn<Regs>("words");
    QTest::newRow("outputs 1 and 32") << quint64(0x80000001u) << Regs { 0x0000, 0x0000, 0x8000, 0x0001 };
    QTest::newRow("output 48") << (quint64(1) << 47) << Regs { 0x0000, 0x8000, 0x0000, 0x0000 };
    QTest::newRow("bit 63") << (quint64(1) << 63) << Regs { 0x8000, 0x0000, 0x0000, 0x0000 };
    QTest::newRow("all") << ~quint64(0) << Regs { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
}

void TestOstrelRegisterMap::outputMask_goesMostSignificantWordFirst()
{
    QFETCH(quint64, mask);
    QFETCH(Regs, words);
    DirectionEntry d;
    d.outputMask = mask;
    const Regs regs = encodeDirection(d);
    QCOMPARE(regs.mid(5, 4), words);
    QCOMPARE(decodeDirection(regs).outputMask, mask);
}

void TestOstrelRegisterMap::direction_keepsItsTenRegisterLayout()
{
    const DirectionEntry d { 2, 4, 3, 70000, -1, quint64(0x0102030405060708ull), 1 };
    const Regs regs = encodeDirection(d);
    QCOMPARE(regs, (Regs { 2, 4, 3, 4464, 0xFFFF, 0x0102, 0x0304, 0x0506, 0x0708, 1 }));
    const DirectionEntry back = decodeDirection(regs);
    QCOMPARE(back.type, 2);
    QCOMPARE(back.greenBlinkTime, 4);
    QCOMPARE(back.yellowTime, 3);
    QCOMPARE(back.redTime, 4464); // an int above 16 bits keeps its low bits
    QCOMPARE(back.yellowRedTime, 65535); // a negative int does not survive
    QCOMPARE(back.outputMask, quint64(0x0102030405060708ull));
    QCOMPARE(back.mode, 1);
}

void TestOstrelRegisterMap::conflictAndPhaseMasks_keepBit31()
{
    QVector<quint32> masks(31, 0);
    masks[0] = 0x80000001u;
    masks[30] = 0xFFFFFFFFu;
    const Regs conflictRegs = encodeConflicts(masks);
    QCOMPARE(conflictRegs.size(), 62);
    QCOMPARE(conflictRegs.mid(0, 2), (Regs { 0x8000, 0x0001 }));
    QCOMPARE(conflictRegs.mid(60, 2), (Regs { 0xFFFF, 0xFFFF }));
    QCOMPARE(decodeConflicts(conflictRegs), masks);

    QVector<PhaseEntry> phases(32);
    phases[1] = { 0x80000000u, 17 };
    phases[31] = { 0x00010002u, 65535 };
    const Regs phaseRegs = encodePhases(phases);
    QCOMPARE(phaseRegs.size(), 96);
    QCOMPARE(phaseRegs.mid(3, 3), (Regs { 17, 0x8000, 0x0000 }));
    QCOMPARE(phaseRegs.mid(93, 3), (Regs { 65535, 0x0001, 0x0002 }));
    const QVector<PhaseEntry> back = decodePhases(phaseRegs);
    QCOMPARE(back.at(1).directionMask, 0x80000000u);
    QCOMPARE(back.at(1).minTime, quint16(17));
    QCOMPARE(back.at(31).directionMask, 0x00010002u);
}

void TestOstrelRegisterMap::bcdTime_encodes_data()
{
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
    const quint16 model = static_cast<quint16>(hours << 8 | minutes);
    QCOMPARE(int(encodeBcdTime(model)), bcd);
    QCOMPARE(decodeBcdTime(static_cast<quint16>(bcd)), model);
}

void TestOstrelRegisterMap::bcdTime_decodesIgnoringTopBits_data()
{
    QTest::addColumn<int>("bcd");
    QTest::addColumn<int>("model");
    QTest::newRow("07:30") << 0x0730 << 1822;
    QTest::newRow("24:00") << 0x2400 << 6144;
    QTest::newRow("bits 14-15 set") << 0xC730 << 1822;
    QTest::newRow("bit 15 with 24:00") << 0xA400 << 6144;
    // A units digit that is no decimal digit is no time: its part is refused.
    QTest::newRow("hours' units 0xA") << 0x0A30 << (0xFF << 8 | 30);
    QTest::newRow("minutes' units 0xF") << 0x073F << (7 << 8 | 0xFF);
}

void TestOstrelRegisterMap::bcdTime_decodesIgnoringTopBits()
{
    QFETCH(int, bcd);
    QFETCH(int, model);
    QCOMPARE(int(decodeBcdTime(static_cast<quint16>(bcd))), model);
}

void TestOstrelRegisterMap::dayPlan_sendsBcdTimesAndPlanNumber()
{
    DayPlanEntry rows[12];
    rows[0] = { 0, 6144, 0 };
    rows[1] = { 1822, 6144, 3 };
    const Regs regs = encodeDayPlan(rows);
    QCOMPARE(regs.size(), 36);
    QCOMPARE(regs.mid(0, 6), (Regs { 0x0000, 0x2400, 0, 0x0730, 0x2400, 3 }));

    Regs answer = regs;
    answer[5] = 0x1203; // the whole register: a high byte is no plan number
    const QVector<DayPlanEntry> back = decodeDayPlan(answer);
    QCOMPARE(back.size(), 12);
    QCOMPARE(back.at(1).startTime, quint16(1822));
    QCOMPARE(back.at(1).finishTime, quint16(6144));
    QCOMPARE(back.at(1).number, 0x1203);
}

void TestOstrelRegisterMap::description_isCp1251WithNulPadding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Regs>("regs");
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
    QCOMPARE(encodeDescription(text, &out), QString());
    QCOMPARE(out, regs);
}

void TestOstrelRegisterMap::description_over128Bytes_isRefused()
{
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
    QCOMPARE(encodeDescription(QStringLiteral("Узел ☺ €"), &out),
        QStringLiteral("«Название программы»: символов «☺» нет в кодировке CP1251"));
    QCOMPARE(out, (Regs { 1, 2 }));
}

void TestOstrelRegisterMap::mainParameters_timeZoneSignedOthersTruncated()
{
    const Regs regs = encodeMainParameters({ 247, -3, 70000, -1 });
    QCOMPARE(regs, (Regs { 247, 0xFFFD, 4464, 0xFFFF }));
    const MainParameters back = decodeMainParameters(regs);
    QCOMPARE(back.mbAddress, quint16(247));
    QCOMPARE(back.timezone, qint16(-3));
    QCOMPARE(back.timeRU, 4464);
    QCOMPARE(back.maxStageTime, 65535);

    const Regs display = encodeDisplay({ 2, 1, 100, 70000 });
    QCOMPARE(display, (Regs { 2, 1, 100, 4464 }));
    QCOMPARE(decodeDisplay(display).toovLight, 100);
}

void TestOstrelRegisterMap::outputs_slotsPastTheModelAreZeros()
{
    QVector<PowerOutEntry> outs(32, PowerOutEntry { 5, 1, true, 30 });
    outs[16] = { 7, 3, false, 150 };
    const Regs second = encodeOutputs(outs, 16);
    QCOMPARE(second.size(), 48);
    QCOMPARE(second.mid(0, 6), (Regs { 3, 0, 150, 1, 1, 30 }));
    QCOMPARE(encodeOutputs(outs, 32), Regs(48, 0));

    Regs answer(48, 0);
    answer[0] = 2;
    answer[1] = 7; // any value but 0 is a monitored lamp
    answer[2] = 45;
    const QVector<PowerOutEntry> back = decodeOutputs(answer);
    QCOMPARE(back.size(), 16);
    QCOMPARE(back.at(0).direction, 0);
    QCOMPARE(back.at(0).colorID, 2);
    QVERIFY(back.at(0).faultControl);
    QCOMPARE(back.at(0).current, 45);
    QVERIFY(!back.at(1).faultControl);
}

void TestOstrelRegisterMap::plan_stagesAreNotBcdAndNumberIsTheWholeRegister()
{
    CoordinationPlan plan;
    plan.type = 1;
    plan.cicleTime = 90;
    plan.shiftCicle = 65535;
    plan.stages[0] = { 200, 3, 1822, 100 };
    plan.stages[23] = { 24, 1, 80, 90 };
    const Regs regs = encodePlan(plan);
    QCOMPARE(regs.size(), 99);
    QCOMPARE(regs.mid(0, 7), (Regs { 1, 90, 65535, 200, 3, 1822, 100 }));
    QCOMPARE(regs.mid(95, 4), (Regs { 24, 1, 80, 90 }));

    Regs answer = regs;
    answer[3] = 0xAB07;
    const CoordinationPlan back = decodePlan(answer);
    QCOMPARE(back.stages[0].number, 0xAB07);
    QCOMPARE(back.stages[0].startTime, quint16(1822));
    QCOMPARE(back.stages[23].finishTime, quint16(90));
    QCOMPARE(back.shiftCicle, quint16(65535));
}

void TestOstrelRegisterMap::boardList_typeOnlyForThe32OutputController()
{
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
    QCOMPARE(full.at(0).type, 1);
    QCOMPARE(full.at(0).address, 5);
    QCOMPARE(full.at(0).slot, 2);
    QCOMPARE(full.at(0).versionMajor, 4);
    QCOMPARE(full.at(0).versionMinor, 11);
    QCOMPARE(full.at(1).type, 2);
    QCOMPARE(full.at(2).type, 0);

    const QVector<BoardEntry> types = decodeBoardList(regs, true);
    QCOMPARE(types.at(0).type, 1);
    QCOMPARE(types.at(0).address, 0);
    QCOMPARE(types.at(0).versionMinor, 0);
}

QTEST_GUILESS_MAIN(TestOstrelRegisterMap)
#include "tst_ostrelregistermap.moc"
