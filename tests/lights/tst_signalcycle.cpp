/*
 * Builds small crossings from outputs, stages and blink times, runs them through SignalCycle and
 * compares lamp masks, step rows and totals with hand-worked values. The helpers in the unnamed
 * namespace make the input and turn masks and rows into text, so a failed comparison shows
 * readable hex and step lists. Phases count from 1, with 0 standing for all-red, while programs
 * and row indexes count from 0. Each test builds its own SignalCycle, because the object keeps
 * phase and transition masks between calls. The mask tests fix the pieces, and the table and
 * totals tests then check what those pieces add up to.
 */
#include "signalcycle.h"

#include "boardbitorder.h"
#include "lightsoutputs.h"

#include <QtTest>

using TestStage = SignalCycle::Stage;
// The variants test passes a QVector of stages through a QTest column, which needs the element
// type known to the meta-type system. The macro has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(SignalCycle::Stage)

// A crossing of two vehicle directions and one pedestrian direction:
//   direction 1 vehicle: outputs 1 red, 2 yellow, 3 green  (bits 16, 17, 18)
//   direction 2 vehicle: outputs 4 red, 5 yellow, 6 green  (bits 19, 20, 21)
//   direction 1 pedestrian: outputs 9 red, 10 green         (bits 8, 9)
//   output 17: red but not used (type 3)                    (bit 0)
//   output 25: red wait display (type 4)                    (bit 24)
// Stage 1 gives vehicle 1 and the pedestrians green, stage 2 vehicle 2.
namespace {

// A bit can't be had by shifting by the output number: output 4 is bit 19 but output 10 is bit 9.
// These constants spell out the board's order independently of the code under test.
constexpr quint32 R1 = 1u << 16, Y1 = 1u << 17, G1 = 1u << 18;
constexpr quint32 R2 = 1u << 19, Y2 = 1u << 20, G2 = 1u << 21;
constexpr quint32 PR_ = 1u << 8, PG = 1u << 9;
constexpr quint32 UNUSED = 1u << 0, WAIT = 1u << 24;

// All 32 outputs start as type 3, which takes no part in the masks, so just the outputs set below
// matter. Colours are 1 red, 2 yellow and 3 green; types are 0 vehicle, 1 pedestrian, 2 section, 3
// unused and 4 wait display.
QVector<SignalCycle::Output> crossingOutputs()
{
    QVector<SignalCycle::Output> outs(32, SignalCycle::Output { 1, 3, 0 });
    // Takes the output number as printed on the board, from 1, hence the step down to the vector
    // index.
    auto set = [&outs](int output, int direction, int type, int color) {
        outs[output - 1] = { direction, type, color };
    };
    set(1, 1, 0, 1);
    set(2, 1, 0, 2);
    set(3, 1, 0, 3);
    set(4, 2, 0, 1);
    set(5, 2, 0, 2);
    set(6, 2, 0, 3);
    set(9, 1, 1, 1);
    set(10, 1, 1, 3);
    set(17, 5, 3, 1);
    set(25, 7, 4, 1);
    return outs;
}

// Each character of toggles belongs to one direction column, in the order that directions() gives.
// For the crossing, "101" means vehicle 1 and the pedestrians are green and vehicle 2 is red.
TestStage stage(const char *toggles, QVector<int> greens, quint16 tpr = 2, quint16 tpy = 1, quint16 tya = 3)
{
    TestStage s;
    s.tpr = tpr;
    s.tpy = tpy;
    s.tya = tya;
    // Columns not named are filled with '0', a red direction, and not with 'x', which would leave
    // the direction's lamps out of the mask.
    s.greenToggle = QByteArray(toggles).leftJustified(32, '0');
    // Grows the list to twelve programs with zeros, so a stage given as { 20 } has green in
    // program 0 and none in the other eleven.
    greens.resize(12);
    s.programTimes = greens;
    return s;
}

// Blinking-green times of the columns (1 vehicle), (2 vehicle), (1 pedestrian).
const QVector<int> crossingBlink { 3, 2, 4 };

// The blink times follow the direction columns, so a test that passes its own outputs must pass
// matching times too. An explicit {} means no blink times at all; it does not bring back the
// default.
SignalCycle cycleOf(const QVector<TestStage> &stages, const QVector<int> &blink = crossingBlink,
    const QVector<SignalCycle::Output> &outputs = crossingOutputs())
{
    return SignalCycle(outputs, stages, blink);
}

// Puts label, transition time and every step into one string, so one comparison covers a whole row
// and a mismatch shows which step differs.
QString describe(const CycleRow &row)
{
    QStringList steps;
    // Indexed by the numeric step kind, so the names must stay in the order of that enum; the same
    // table is repeated in cycleTable_variants.
    static const char *kinds[] = { "PR", "PY", "AG", "YA" };
    for (int s = 0; s < row.stepCount; ++s) {
        steps << QStringLiteral("%1:%2 %3s keys %4 blink %5")
                     .arg(row.stepNumbers.at(s))
                     .arg(QLatin1String(kinds[row.stepKinds.at(s)]))
                     .arg(row.stepTimes.at(s))
                     .arg(row.stepKeys.at(s), 8, 16, QLatin1Char('0'))
                     .arg(row.blinkKeys.at(s), 8, 16, QLatin1Char('0'));
    }
    return row.label + QLatin1String(" | t") + QString::number(row.transitionTime) + QLatin1String(" | ")
        + steps.join(QLatin1String(", "));
}

// Eight digits with leading zeros keep every board byte at a fixed place, which makes two masks
// easy to compare by eye.
QString hex(quint32 v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

} // namespace

class TestSignalCycle : public QObject
{
    Q_OBJECT

private slots:
    void boardBitOrder_data();
    void boardBitOrder();
    void directions_vehiclesThenSectionsThenPedestrians();
    void phaseMasks_followTogglesAndSkipUnusedOutputs();
    void nextPhase_data();
    void nextPhase();
    void transitionMasks_ofTheCrossing();
    void cycleTable_ofTheCrossing();
    void cycleTable_variants_data();
    void cycleTable_variants();
    void cycleTable_skipZeroGreen_usesMasksOutOfLastPhaseWithRow();
    void greenTotals_giveStageTotalsAndCycleTime();
    void greenTotals_zeroGreenStageStillCountsItsTransition();
    void moreStagesThanPhaseMasks_areComputedWithoutMask();
};

void TestSignalCycle::boardBitOrder_data()
{
    addBoardBitOrderRows();
}

void TestSignalCycle::boardBitOrder()
{
    QFETCH(int, output);
    QFETCH(int, bit);
    // Output numbers start at 1 and tiles at 0. Checking both directions shows that the two
    // mappings are inverse to each other for each row.
    QCOMPARE(LightsOutputs::bitOfTile(output - 1), bit);
    QCOMPARE(LightsOutputs::tileOfBit(bit), output - 1);
}

void TestSignalCycle::directions_vehiclesThenSectionsThenPedestrians()
{
    // The filler has direction 9 with type 3, so an unused output that leaked into the list would
    // show up as an extra entry.
    QVector<SignalCycle::Output> outs(32, SignalCycle::Output { 9, 3, 1 });
    outs[0] = { 3, 0, 1 };
    outs[1] = { 1, 0, 3 };
    outs[2] = { 2, 2, 3 };
    outs[3] = { 1, 1, 1 };
    outs[4] = { 3, 0, 3 }; // same direction twice: one entry
    outs[5] = { 1, 2, 2 }; // direction 1 also as a section: an entry of its own
    outs[6] = { 4, 4, 1 }; // wait display: no entry
    // Groups come in the type order 0, 2, 1, and directions rise within a group whatever the
    // output order: output 1 holds direction 3 and output 2 direction 1, yet { 1, 0 } comes first.
    // This order decides which column a toggle or blink time belongs to.
    const QVector<DirectionEntry> expected { { 1, 0 }, { 3, 0 }, { 1, 2 }, { 2, 2 }, { 1, 1 } };
    QCOMPARE(cycleOf({}, {}, outs).directions(), expected);
}

void TestSignalCycle::phaseMasks_followTogglesAndSkipUnusedOutputs()
{
    // Columns: (1 vehicle), (2 vehicle), (1 pedestrian); an 'x' adds nothing.
    SignalCycle cycle = cycleOf({ stage("101", { 20 }), stage("010", { 30 }), stage("x1x", { 30 }) });
    const QVector<quint32> masks = cycle.computePhaseMasks();
    // Three stages give four masks, because entry 0 is all-red and stage n sits at index n.
    QCOMPARE(masks.size(), 4);
    // The wait display's red is in the all-red entry, the unused output's is not.
    QCOMPARE(hex(masks.at(0)), hex(R1 | R2 | PR_ | WAIT));
    QVERIFY(!(masks.at(0) & UNUSED));
    QCOMPARE(hex(masks.at(1)), hex(G1 | R2 | PG));
    QCOMPARE(hex(masks.at(2)), hex(R1 | G2 | PR_));
    // With 'x' in columns 1 and 3 neither the green nor the red of those directions is set, unlike
    // the '0' of stage 2, which lights R1 and PR_.
    QCOMPARE(hex(masks.at(3)), hex(G2));
}

void TestSignalCycle::nextPhase_data()
{
    QTest::addColumn<QVector<int>>("greens"); // program 1 green of each stage
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("next");
    QTest::newRow("from all-red to the first") << QVector<int> { 10, 10, 10 } << 0 << 1;
    QTest::newRow("from all-red past a zero first") << QVector<int> { 0, 10, 10 } << 0 << 2;
    QTest::newRow("middle") << QVector<int> { 10, 10, 10 } << 1 << 2;
    QTest::newRow("skips zero green") << QVector<int> { 10, 0, 10 } << 1 << 3;
    QTest::newRow("last wraps to 1") << QVector<int> { 10, 10, 10 } << 3 << 1;
    QTest::newRow("only zeros after: 1") << QVector<int> { 10, 10, 0, 0 } << 2 << 1;
    // Past the last stage the answer is 1 without looking at its green, so a caller can be sent to
    // a stage with zero green. From all-red the first stage is tested, as the second row shows.
    QTest::newRow("first not tested on wrap") << QVector<int> { 0, 10 } << 2 << 1;
}

void TestSignalCycle::nextPhase()
{
    QFETCH(QVector<int>, greens);
    QFETCH(int, phase);
    QFETCH(int, next);
    QVector<TestStage> stages;
    for (int g : greens)
        stages << stage("101", { g, 99, 99 }); // other programs never decide
    SignalCycle cycle = cycleOf(stages);
    QCOMPARE(cycle.nextPhase(phase), next);
}

void TestSignalCycle::transitionMasks_ofTheCrossing()
{
    SignalCycle cycle = cycleOf({ stage("101", { 20 }), stage("010", { 30 }) });
    // Here the masks are stored by hand because calcMasks is called directly; cycleTable fills
    // phaseMasks itself.
    cycle.phaseMasks = cycle.computePhaseMasks();

    // From all-red into phase 1.
    cycle.calcMasks(0);
    QCOMPARE(hex(cycle.StabilGreenMask), hex(0));
    QCOMPARE(hex(cycle.AdditionBMask), hex(0));
    // Nothing is green in all-red, so no lamp blinks or changes to yellow, and the whole all-red
    // mask, wait display included, carries through this step.
    QCOMPARE(hex(cycle.AdditionYaMask), hex(R1 | R2 | PR_ | WAIT));
    QCOMPARE(hex(cycle.AdditionPyMask), hex(Y1)); // the pedestrians have no yellow step
    QCOMPARE(hex(cycle.AdditionPyPrREDMask), hex(R1 | PR_ | R2));
    QCOMPARE(hex(cycle.SupressPyPrGREENMask), hex(G1 | PG));

    // From phase 1 into phase 2: vehicle 1 and the pedestrians end.
    cycle.calcMasks(1);
    QCOMPARE(hex(cycle.StabilGreenMask), hex(0));
    // Both greens of phase 1 end, so both blink and none is left as stable green.
    QCOMPARE(hex(cycle.AdditionBMask), hex(G1 | PG));
    // The pedestrians have no yellow: their red stays lit after their green.
    QCOMPARE(hex(cycle.AdditionYaMask), hex(Y1 | PR_ | R2));
    QCOMPARE(hex(cycle.AdditionPyMask), hex(Y2));
    QCOMPARE(hex(cycle.AdditionPyPrREDMask), hex(R2 | R1 | PR_));
    QCOMPARE(hex(cycle.SupressPyPrGREENMask), hex(G2));
    // Two directions end together, vehicle 1 with 3 s and the pedestrians with 4 s, and the longer
    // time counts.
    QCOMPARE(int(cycle.endingBlinkTime(1)), 4);
    QVERIFY(cycle.endingDirectionHasYellow(1));

    const QVector<quint16> blink = cycle.outputBlinkTimes();
    // The list is indexed by mask bit and not by output: 18 is G1, 21 is G2 and 9 is PG.
    QCOMPARE(int(blink.at(18)), 3);
    QCOMPARE(int(blink.at(21)), 2);
    QCOMPARE(int(blink.at(9)), 4);
    QCOMPARE(int(blink.at(16)), 0); // not green
}

void TestSignalCycle::cycleTable_ofTheCrossing()
{
    SignalCycle cycle = cycleOf({ stage("101", { 20 }), stage("010", { 30 }) });
    QVector<CycleRow> rows;
    cycle.cycleTable(rows, false, 0);
    QCOMPARE(rows.size(), 2);
    // The AG step includes the blinking end: 20 + 4 = 24 s. The transition is 2 + 1 + 3 + 4 = 10
    // s, so the label shows 20 + 10 = 30 s, which equals the sum of the four steps.
    QCOMPARE(describe(rows.at(0)),
        QStringLiteral("Фаза1/30 сек | t10 | "
                       "1:PR 2s keys %1 blink 00000000, 2:PY 1s keys %2 blink 00000000, "
                       "3:AG 24s keys %3 blink %4, 4:YA 3s keys %5 blink 00000000")
            .arg(hex(R1 | R2 | PR_), hex(R1 | Y1 | R2 | PR_), hex(G1 | R2 | PG), hex(G1 | PG), hex(Y1 | R2 | PR_)));
    // Only vehicle 2 ends here, so the blink is 2 s: AG is 32 s, the transition 8 s and the label
    // 38 s. Step numbers run on through the cycle, from 5.
    QCOMPARE(describe(rows.at(1)),
        QStringLiteral("Фаза2/38 сек | t8 | "
                       "5:PR 2s keys %1 blink 00000000, 6:PY 1s keys %2 blink 00000000, "
                       "7:AG 32s keys %3 blink %4, 8:YA 3s keys %5 blink 00000000")
            .arg(hex(R1 | R2 | PR_), hex(R1 | R2 | Y2 | PR_), hex(R1 | G2 | PR_), hex(G2), hex(R1 | Y2 | PR_)));
    QVERIFY(rows.at(0).directionCells.isEmpty());
}

void TestSignalCycle::cycleTable_variants_data()
{
    QTest::addColumn<QVector<TestStage>>("stages");
    QTest::addColumn<int>("program");
    QTest::addColumn<QStringList>("expected"); // per row: label, transition, step kinds with times

    // A lone stage is followed by itself, so no direction ends and AG stays at 20 s without
    // blinking; the 3 s transition still makes the label 23 s.
    QTest::newRow("single stage: only AG, transition still counted")
        << QVector<TestStage> { stage("101", { 20 }) } << 0 << QStringList { "Фаза1/23 сек|3|AG20" };
    // Only the first stage has tya 0, yet the second row loses its YA step as well: 2 + 1 + 2 = 5
    // s. The transition times of the first stage hold for both rows, and the tpy case below
    // behaves alike.
    QTest::newRow("Tya 0: no YA step") << QVector<TestStage> { stage("101", { 20 }, 2, 1, 0),
        stage("010", { 30 }) } << 0 << QStringList { "Фаза1/27 сек|7|PR2 PY1 AG24", "Фаза2/35 сек|5|PR2 PY1 AG32" };
    QTest::newRow("Tpy 0: no PY step") << QVector<TestStage> { stage("101", { 20 }, 2, 0, 3),
        stage("010", { 30 }) } << 0 << QStringList { "Фаза1/29 сек|9|PR2 AG24 YA3", "Фаза2/37 сек|7|PR2 AG32 YA3" };
    QTest::newRow("another program's greens")
        << QVector<TestStage> { stage("101", { 20, 40 }), stage("010", { 30, 50 }) } << 1
        << QStringList { "Фаза1/50 сек|10|PR2 PY1 AG44 YA3", "Фаза2/58 сек|8|PR2 PY1 AG52 YA3" };
    // Index 12 lies behind the twelve stored programs and reads as zero green. AG then shows 0 and
    // not the 4 s of blinking, though the transition keeps its full 10 s.
    QTest::newRow("program past 12 has no green")
        << QVector<TestStage> { stage("101", { 20 }), stage("010", { 30 }) } << 12
        << QStringList { "Фаза1/10 сек|10|PR2 PY1 AG0 YA3", "Фаза2/8 сек|8|PR2 PY1 AG0 YA3" };

    TestStage flagged = stage("010", { 30 });
    flagged.kvpp = flagged.kvpp1 = flagged.kvpp2 = true;
    QTest::newRow("call flags in the label, K then K1 then K2")
        << QVector<TestStage> { stage("101", { 20 }), flagged } << 0
        << QStringList { "Фаза1/30 сек|10|PR2 PY1 AG24 YA3", "Фаза2/38 сек КВ КВ1 КВ2|8|PR2 PY1 AG32 YA3" };
}

void TestSignalCycle::cycleTable_variants()
{
    QFETCH(QVector<TestStage>, stages);
    QFETCH(int, program);
    QFETCH(QStringList, expected);
    SignalCycle cycle = cycleOf(stages);
    QVector<CycleRow> rows;
    cycle.cycleTable(rows, false, program);
    QStringList got;
    static const char *kinds[] = { "PR", "PY", "AG", "YA" };
    for (const CycleRow &row : qAsConst(rows)) {
        QStringList steps;
        for (int s = 0; s < row.stepCount; ++s)
            steps << QLatin1String(kinds[row.stepKinds.at(s)]) + QString::number(row.stepTimes.at(s));
        got << row.label + QLatin1Char('|') + QString::number(row.transitionTime) + QLatin1Char('|')
                + steps.join(QLatin1Char(' '));
    }
    QCOMPARE(got, expected);
}

// Compares the table with and without rows for stages of zero green. When a row is left out, the
// next one must be built from the change out of the last phase that has a row, or its red and
// yellow steps would show the wrong lamps.
void TestSignalCycle::cycleTable_skipZeroGreen_usesMasksOutOfLastPhaseWithRow()
{
    // Phase 2 (vehicle 2 green) has no green in program 1; phase 3 repeats it.
    const QVector<TestStage> stages { stage("101", { 20 }), stage("010", { 0 }), stage("010", { 30 }) };

    SignalCycle skipping = cycleOf(stages);
    QVector<CycleRow> rows;
    skipping.cycleTable(rows, true, 0);
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).label.startsWith(QStringLiteral("Фаза1/")));
    QVERIFY(rows.at(1).label.startsWith(QStringLiteral("Фаза3/")));
    // Phase 3 starts from the change out of phase 1: vehicle 2's red and
    // yellow before its green, the numbering goes on from phase 1's steps.
    QCOMPARE(rows.at(1).stepNumbers, (QVector<int> { 5, 6, 7, 8 }));
    QCOMPARE(hex(rows.at(1).stepKeys.at(0)), hex(R1 | R2 | PR_));
    QCOMPARE(hex(rows.at(1).stepKeys.at(1)), hex(R1 | R2 | Y2 | PR_));

    SignalCycle keeping = cycleOf(stages);
    keeping.cycleTable(rows, false, 0);
    QCOMPARE(rows.size(), 3);
    // Its AG lasts 0 s, its blinking end still counts in the transition.
    const CycleRow &zero = rows.at(1);
    QCOMPARE(zero.stepTimes.at(zero.stepKinds.indexOf(AG)), 0);
    QCOMPARE(zero.label, QStringLiteral("Фаза2/%1 сек").arg(zero.transitionTime));
}

void TestSignalCycle::greenTotals_giveStageTotalsAndCycleTime()
{
    SignalCycle cycle = cycleOf({ stage("101", { 20 }), stage("010", { 30 }) });
    const SignalCycle::GreenTotals totals = cycle.greenTotals(0);
    QCOMPARE(totals.stageGreenTimes, (QVector<int> { 24, 32 }));
    // The stage totals include blinking but not the other transition steps, so they add up to 56 s
    // while the cycle lasts 68 s.
    QCOMPARE(totals.fullTime, 30 + 38); // the sum of the phase times of the labels
}

void TestSignalCycle::greenTotals_zeroGreenStageStillCountsItsTransition()
{
    // No blinking, no transition times: the totals are the plain green times.
    SignalCycle plain = cycleOf({ stage("101", { 20 }, 0, 0, 0), stage("010", { 30 }) }, { 0, 0, 0 });
    SignalCycle::GreenTotals totals = plain.greenTotals(0);
    QCOMPARE(totals.stageGreenTimes, (QVector<int> { 20, 30 }));
    QCOMPARE(totals.fullTime, 50);

    // A stage without green shows 0 but its pre-red still counts.
    SignalCycle zero = cycleOf({ stage("101", { 20 }, 2, 0, 0), stage("010", { 0 }) }, { 0, 0, 0 });
    totals = zero.greenTotals(0);
    QCOMPARE(totals.stageGreenTimes, (QVector<int> { 20, 0 }));
    // The first stage's pre-red of 2 s is counted once for each stage: 22 s for the first and 2 s
    // for the one without green.
    QCOMPARE(totals.fullTime, 20 + 2 + 0 + 2);
}

void TestSignalCycle::moreStagesThanPhaseMasks_areComputedWithoutMask()
{
    QVector<TestStage> stages;
    for (int i = 0; i < 34; ++i)
        stages << stage(i % 2 ? "010" : "101", { 10 });
    SignalCycle cycle = cycleOf(stages);
    QVector<CycleRow> rows;
    cycle.cycleTable(rows, false, 0);
    // The masks stop at all-red plus 32 stages, while the table still gets a row for every stage.
    // Row index 33 is stage 34, which has no mask, so its AG step lights nothing.
    QCOMPARE(cycle.phaseMasks.size(), 33);
    QCOMPARE(rows.size(), 34);
    QCOMPARE(hex(rows.at(33).stepKeys.at(rows.at(33).stepKinds.indexOf(AG))), hex(0));
}

// The tests here create no widgets, so a core application is enough and the program runs without a
// display.
QTEST_GUILESS_MAIN(TestSignalCycle)
#include "tst_signalcycle.moc"
