/*
 * Checks how a lights configuration turns into controller registers and back, at two depths. The
 * table tests call the blocks' own encode and decode functions, or walk the table over an
 * in-memory register image, with no window. The others open a window joined to a simulated
 * controller, fill in a sample project, write or read it, and compare the logged requests, the
 * registers, the pages and the messages. The log keeps what earlier steps sent, so a test clears
 * it before the transfer it wants to judge. A second window built from the first talks to the same
 * simulated controller. The EEPROM commands come from the application settings, which the tests
 * set and remove.
 */
#include "connection.h"
#include "documentnumbers.h"
#include "globals.h"
#include "lightsfixture.h"
#include "lightsoutputs.h"
#include "lightsregistermap.h"
#include "registerimage.h"
#include "tablewalker.h"
#include "stagewidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLoggingCategory>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using lightstest::LightsWindow;
using testsupport::SimDevice;
namespace Map = LightsRegisterMap;

namespace {

// The requests of a whole write of the register map, gates open (above 7.10, calls from 7.9).
QStringList fullWrite(int descriptionRegisters)
{
    // The description is as long as its text, so its register count is the caller's to give; the
    // other requests have fixed lengths. The addresses below are written out instead of taken from
    // the map, so a mistake in the map's start functions can't hide in the expectation.
    QStringList list { QStringLiteral("fc16 1792+%1").arg(descriptionRegisters) };
    for (int b = 0; b < 32; ++b)
        list << QStringLiteral("fc16 %1+2").arg(1024 + 2 * b);
    list << "fc16 1280+32";
    // Phase blocks 0 to 17 lie end to end from 2560; the last of them starts at 2560 + 14 * 17 =
    // 2798 and ends at 2811.
    for (int i = 0; i < 18; ++i)
        list << QStringLiteral("fc16 %1+14").arg(2560 + 14 * i);
    // A block 18 placed straight after would span 2812 to 2825 and cross 2816, so the numbering
    // restarts there: 2564 + 14 * 18 = 2816. The base 2564 is 2560 plus the four registers
    // skipped.
    for (int i = 18; i <= 32; ++i)
        list << QStringLiteral("fc16 %1+14").arg(2564 + 14 * i);
    // Seven programs fit before 3328: the seventh starts at 3072 + 33 * 6 = 3270 and ends at 3302,
    // and one more would run to 3335.
    for (int p = 0; p < 7; ++p)
        list << QStringLiteral("fc16 %1+33").arg(3072 + 33 * p);
    // The 25 registers left over are skipped, which moves the base from 3072 to 3097: 3097 + 33 *
    // 7 = 3328 for the eighth program, 3460 for the twelfth.
    for (int p = 7; p < 12; ++p)
        list << QStringLiteral("fc16 %1+33").arg(3097 + 33 * p);
    list << "fc16 27+2";
    for (int r = 0; r < 4; ++r)
        list << QStringLiteral("fc16 %1+3").arg(512 + 3 * r);
    // The fifth row jumps to the next block of 256 registers: 756 + 3 * 4 = 768, where running on
    // from the fourth would have given 524.
    for (int r = 4; r < 16; ++r)
        list << QStringLiteral("fc16 %1+3").arg(756 + 3 * r);
    // The order of this tail matters to the failure tests too: the time sync at register 7 closes
    // the write, so it is the last request of a write that runs to its end.
    list << "fc16 1088+8"
         << "fc16 2048+7"
         << "fc16 2055+5"
         << "fc16 29+5"
         << "fc16 7+1";
    return list;
}

bool hasRequest(const QStringList &requests, const QString &start)
{
    // The function code is dropped, so one call serves a log of writes ("fc16 27+2") and a log of
    // reads ("fc3 27+2").
    for (const QString &r : requests) {
        // The plus sign ends the address. Without it "27" would also match a run such as
        // "2742+70", and a gate that is closed would look open.
        if (r.section(' ', 1).startsWith(start + "+"))
            return true;
    }
    return false;
}

// A phase block with the transition times and no lit output.
QVector<quint16> phaseRegisters(quint16 tpr, quint16 tpy, quint16 tya)
{
    // With any of the three times above zero the block counts as filled; all zeros would mean an
    // empty block, which ends the stages in a whole read.
    QVector<quint16> regs(Map::phaseBlockSize, 0);
    regs[0] = tpr;
    regs[1] = tpy;
    regs[2] = tya;
    return regs;
}

// One value of the configuration by its short name.
qint64 probeValue(const LightsConfig &config, const QString &field)
{
    // value() gives a default object for an index past the end, where at() would assert. The whole
    // table of names is built on each call, so stage 3 is looked up even for configurations that
    // hold two stages.
    const PowerOutInfo out17 = config.outputs.value(16);
    const StageData stage1 = config.stages.value(0).data;
    const StageData stage2 = config.stages.value(1).data;
    const QHash<QString, qint64> values { { "out17.direction", out17.direction }, { "out17.type", out17.type },
        { "out17.color", out17.color }, { "stage1.tpr", stage1.tpr }, { "stage1.tpy", stage1.tpy },
        { "stage1.tya", stage1.tya }, { "stage2.tpr", stage2.tpr }, { "stage3.tpr", config.stages.value(2).data.tpr },
        { "stage1.program4", config.stages.value(0).programTimes.value(3) },
        { "stage3.program1", config.stages.value(2).programTimes.value(0) }, { "counter", config.sync.counter },
        { "setPoint1", config.setPoints.value(0) } };
    // An unknown name gives -1, a number that no row of the refusal test expects, so a misspelt
    // field fails the comparison.
    return values.value(field, -1);
}

QStringList starts(const QStringList &requests, int from, int to)
{
    QStringList list;
    for (const QString &r : requests) {
        // Takes the address out of an entry: "fc3 2574+14" becomes "2574+14" and then 2574. The
        // range includes from and leaves out to, so 2560 to 3072 covers the phase blocks and stops
        // before the first program.
        const int start = r.section(' ', 1).section('+', 0, 0).toInt();
        if (start >= from && start < to)
            list << QString::number(start);
    }
    return list;
}

// The requests of reading back the sample the controller was just given.
QStringList readBackSample(LightsWindow &w)
{
    lightstest::fillSample(w);
    w.project->writeToDevice();
    // Drops the write from the log, so that the list returned holds the read alone. The write has
    // to come first all the same: it gives the controller the stages that decide how many phase
    // blocks are read.
    w.rig().device.clearLog();
    w.project->readFromDevice();
    return w.requests();
}

// The requests of a whole read as the read order and the block table give
// them, for a controller holding `stages` stages.
QStringList readFromTable(const Map::Firmware &firmware, int stages)
{
    // Block 0 is the all-red block, so stages start at index 1. Filling their blocks with non-zero
    // times is enough to steer the walk; the other registers don't change which requests are made.
    RegisterImage device;
    for (int index = 1; index <= stages; ++index)
        device.put(Map::phaseBlockStart(index), phaseRegisters(1, 1, 1));
    LightsConfig config = LightsConfig::defaults();
    QStringList problems;
    // What is decoded, and the problems found in a mostly blank image, are of no interest here.
    // The image notes its reads in the same "fc3 start+count" form as the simulated controller, so
    // the two lists can be compared entry by entry.
    RegisterTable::read(device, Map::registerBlock, Map::readOrder(),
        RegisterTable::ReadTarget<Map::RegisterBlock>(
            &config, &problems, firmware, [&device](int start, int count) { return device.readText(start, count); }));
    return device.reads();
}

} // namespace

// The lights register map against a simulated controller: the order of the
// requests, the firmware gates, the ignored failures, the 256-register
// blocks, a write read back into a fresh project and the EEPROM commands.
class TestLightsRegisterMap : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others and then takes the tests in the order
    // declared. A slot whose name ends in _data isn't a test itself: it fills the rows for the
    // test of the same name, which then runs once per row.
    void initTestCase();
    void blockStarts_restartAtPageBoundaries();
    void callRegisters_data();
    void callRegisters();
    void recordCodecs();
    void firmwarePredicates_data();
    void firmwarePredicates();
    void blockTable_readDecodesWhatTheWriteEncoded();
    void blockTable_blocksTheFirmwareLacks();
    void blockTable_refusesWhatADocumentRefuses_data();
    void blockTable_refusesWhatADocumentRefuses();
    void description_data();
    void description();

    void write_sendsTheMapInOrder();
    void readOrder_readsEveryBlockOfTheTable();
    void read_followsTheReadOrder_data();
    void read_followsTheReadOrder();
    void read_firmware711_sendsTheseRequests_data();
    void read_firmware711_sendsTheseRequests();
    void firmwareGates_data();
    void firmwareGates();
    void writeThenRead_givesTheSameProjectAndImage();
    void write_failures_data();
    void write_failures();
    void read_ignoresBlinkAndCallFailures();
    void read_failureKeepsTheSyncAlreadyApplied();
    void read_stopsAtTheFirstEmptyPhaseBlock_data();
    void read_stopsAtTheFirstEmptyPhaseBlock();
    void read_showsTheProgramTheButtonShows();
    void read_keepsWhatADocumentWouldRefuse();
    void linkClosedMeanwhile_warnsAndEnds_data();
    void linkClosedMeanwhile_warnsAndEnds();
    void read_survivesTheProjectReplacedMeanwhile();
    void eeprom_data();
    void eeprom();
};

void TestLightsRegisterMap::initTestCase()
{
    // The window, the pages, the document and the link all trace what this test drives.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.app.debug=false\nvelkorn.document.debug=false\n"
                                                    "velkorn.link.debug=false\nvelkorn.pages.debug=false"));
}

// Pins the gaps of the map at both edges. A block that would straddle a multiple of 256 starts at
// that multiple instead, so each check pairs the last register before a gap with the first one
// after it.
void TestLightsRegisterMap::blockStarts_restartAtPageBoundaries()
{
    QCOMPARE(Map::phaseBlockStart(0), 2560);
    // Block 17 ends at 2798 + 13 = 2811. Four registers remain before 0x0B00 = 2816, too few for
    // 14, so block 18 starts there.
    QCOMPARE(Map::phaseBlockStart(17) + 13, 2811);
    QCOMPARE(Map::phaseBlockStart(18), 0x0B00);
    QCOMPARE(Map::phaseBlockStart(32), 3012);
    // Index 6 is the seventh program: 3270 + 32 = 3302. The next start without a gap would be
    // 3303, and its 33 registers would cross 0x0D00 = 3328.
    QCOMPARE(Map::programBlockStart(6) + 32, 3302);
    QCOMPARE(Map::programBlockStart(7), 0x0D00);
    QCOMPARE(Map::programBlockStart(11), 3460);
    // Rows leave their first page long before it is full: the fourth ends at 521 + 2 = 523 and the
    // fifth starts at 768. A rule based on fitting the row into the page would not give this jump.
    QCOMPARE(Map::scheduleRowStart(3) + 2, 523);
    QCOMPARE(Map::scheduleRowStart(4), 0x0300);
    QCOMPARE(Map::scheduleRowStart(15), 801);
}

void TestLightsRegisterMap::callRegisters_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("has");
    QTest::newRow("5.6") << 5 << 6 << false;
    QTest::newRow("5.7") << 5 << 7 << true;
    // Minor numbers compare as integers: 30 is later than 7, though as text "5.30" would sort
    // before "5.7".
    QTest::newRow("5.30") << 5 << 30 << true;
    // A hole in the range: 5.31 has no call registers while 5.30 and 5.32 have them. A plain "5.7
    // and later" test would ask this controller for registers it lacks.
    QTest::newRow("5.31") << 5 << 31 << false;
    QTest::newRow("5.32") << 5 << 32 << true;
    // The gate isn't a single threshold over major and minor together. 6.10 and 8.0 are later than
    // versions that pass, and are still refused; each major number has its own rule.
    QTest::newRow("6.10") << 6 << 10 << false;
    QTest::newRow("7.8") << 7 << 8 << false;
    QTest::newRow("7.9") << 7 << 9 << true;
    QTest::newRow("8.0") << 8 << 0 << false;
}

void TestLightsRegisterMap::callRegisters()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, has);
    QCOMPARE(Map::hasCallRegisters(major, minor), has);
}

void TestLightsRegisterMap::recordCodecs()
{
    // Each record travels in its blocks of the table, and comes back by them.
    LightsConfig config = LightsConfig::defaults();
    // The table goes by mask bit and the configuration by output tile. Bit 0 belongs to output 17,
    // index 16, so tileOfBit() is needed to put the record where block 0 will look for it.
    config.outputs[LightsOutputs::tileOfBit(0)] = PowerOutInfo { 12, 2, 3, true };
    ScheduleItem row;
    row.start = QTime(13, 45);
    row.end = QTime(23, 5);
    row.days = 0x41;
    row.program = 8;
    config.schedule[3] = row;
    config.schedule[4] = row;
    StageData &stage = config.stages[0].data;
    stage.tpr = 3;
    stage.tpy = 2;
    stage.tya = 9;
    stage.kvpp2 = true;
    stage.kvpp = true;
    const Map::WriteSource source(config);
    // Encodes one instance of a block directly, with no firmware gate in between. A refusal text
    // would be dropped here, and the comparisons below would fail on the registers instead.
    auto encoded = [&source](Map::BlockKind kind, int index) {
        QString refused;
        return Map::registerBlock(kind).encode(source, index, &refused);
    };
    // Two fields share each register, the first in the high byte: direction 12 and type 2 give
    // 0x0C02, colour 3 and control on give 0x0301.
    QCOMPARE(encoded(Map::BlockKind::Outputs, 0), (QVector<quint16> { 0x0C02, 0x0301 }));
    // Times are packed as decimal digits, not as binary numbers: 13:45 becomes 0x1345 and 23:05
    // becomes 0x2305. The third register holds the days 0x41 in its high byte and program 8 in its
    // low byte.
    QCOMPARE(encoded(Map::BlockKind::ScheduleRows, 3), (QVector<quint16> { 0x1345, 0x2305, 0x4108 }));
    // The temporary rows carry no program.
    QCOMPARE(encoded(Map::BlockKind::ScheduleRows, 4).at(2), quint16(0x4100));
    // Index 1 is the first stage; index 0 would give the all-red block. The three times take the
    // first three registers.
    const QVector<quint16> phase = encoded(Map::BlockKind::Phases, 1);
    QCOMPARE(phase.mid(0, 3), (QVector<quint16> { 3, 2, 9 }));
    // Register 13 packs the three flags as bits. With kvpp2 and kvpp set and kvpp1 clear the sum
    // is 6.
    QCOMPARE(phase.at(13), quint16(6));
    QCOMPARE(Map::encodePhaseBlock({ 0x12345678, 0 }),
        (QVector<quint16> { 0, 0, 0, 0, 0, 0, 0, 0x1234, 0x5678, 0, 0, 0, 0, 0 }));
    // The mask of lit outputs is 32 bits wide and spans registers 7 and 8, high word first:
    // 0x12345678 is sent as 0x1234, 0x5678. The second mask is given a value here as well, so a
    // decoder that mixed the two up would be seen.
    QCOMPARE(Map::decodePhaseBlock(Map::encodePhaseBlock({ 0x12345678, 0x9ABC })).mask, 0x12345678u);
    QVERIFY(Map::isEmptyPhaseBlock(QVector<quint16>(14, 0)));

    // Read back, a control byte 7 is on; bits 6 and 7 of an hour byte make
    // no time: the row keeps its own, and the word is quoted as its digits.
    LightsConfig read = LightsConfig::defaults();
    QStringList problems;
    // 0x0307 is colour 3 with control byte 7. Any value but 0 or 1 is reported, yet it still
    // switches control on, unlike a wrong direction or colour, which leaves the field as it was.
    Map::registerBlock(Map::BlockKind::Outputs).decode({ 0x0C02, 0x0307 }, 0, &read, &problems);
    const PowerOutInfo back = read.outputs.at(LightsOutputs::tileOfBit(0));
    QVERIFY(back.direction == 12 && back.type == 2 && back.color == 3 && back.control);
    // The refusal is per field: the start 0xD345 is turned down while the end, the days and the
    // program of the same row are taken.
    Map::registerBlock(Map::BlockKind::ScheduleRows).decode({ 0xD345, 0x2305, 0x4108 }, 3, &read, &problems);
    QCOMPARE(read.schedule.at(3).start, LightsConfig::defaults().schedule.at(3).start);
    QCOMPARE(read.schedule.at(3).end, QTime(23, 5));
    QCOMPARE(read.schedule.at(3).days, uchar(0x41));
    QCOMPARE(read.schedule.at(3).program, uchar(8));
    QCOMPARE(read.schedule.at(3).name, LightsConfig::defaults().schedule.at(3).name);
    // Both decode calls append to one list, so the order of the texts is the order of the calls.
    // Index 3 is shown to the user as mode 4.
    QCOMPARE(problems,
        (QStringList { "«Контроль выхода» выхода 17: неверное значение «7» (допустимо от 0 до 1; control)",
            "«Начало события» специального режима 4: неверное время «D3:45» (допустимо от 00:00 до 23:59; start)" }));
}

void TestLightsRegisterMap::firmwarePredicates_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    // What the firmware holds: call registers, set-points, schedule rows 2 and 3,
    // time modes, sync parameters, flashing register, voltages, current
    // readings, special-mode choice.
    QTest::addColumn<QString>("holds");
    // A version of 0.0 opens no gate, so a controller that hasn't been identified is treated as
    // having the fewest registers.
    QTest::newRow("0.0 (not identified)") << 0 << 0 << "";
    QTest::newRow("3.3") << 3 << 3 << "";
    QTest::newRow("3.4") << 3 << 4 << "timeModes";
    QTest::newRow("3.14") << 3 << 14 << "timeModes";
    QTest::newRow("3.15") << 3 << 15 << "timeModes flashing";
    // 4.9 lacks the flashing register though 3.15 has it. Each major number has its own first
    // minor version, so a later firmware can hold less than an earlier one.
    QTest::newRow("4.9") << 4 << 9 << "timeModes";
    QTest::newRow("4.10") << 4 << 10 << "timeModes flashing";
    QTest::newRow("4.11") << 4 << 11 << "rows23 timeModes flashing modeChoice";
    QTest::newRow("5.0") << 5 << 0 << "setPoints rows23 timeModes flashing voltages currents modeChoice";
    QTest::newRow("5.7") << 5 << 7 << "call setPoints rows23 timeModes flashing voltages currents modeChoice";
    QTest::newRow("5.31") << 5 << 31 << "setPoints rows23 timeModes flashing voltages currents modeChoice";
    // Moving from 5.31 to 6.0 takes the voltages away and keeps the current readings, so the two
    // gates can't be merged.
    QTest::newRow("6.0") << 6 << 0 << "setPoints rows23 timeModes flashing currents modeChoice";
    QTest::newRow("7.9") << 7 << 9 << "call setPoints rows23 timeModes flashing currents modeChoice";
    QTest::newRow("7.10") << 7 << 10 << "call setPoints rows23 timeModes flashing currents modeChoice";
    // The sync parameters come one minor version after 7.10. This pair of rows fixes the edge:
    // 7.10 is still without them.
    QTest::newRow("7.11") << 7 << 11 << "call setPoints rows23 timeModes syncParameters flashing currents modeChoice";
}

void TestLightsRegisterMap::firmwarePredicates()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, holds);
    // The version is set on a connection that was never opened, so the predicates are tested
    // without a simulated controller.
    Connection link;
    link.m_versionMajor = major;
    link.m_versionMinor = minor;
    const Map::Firmware f = Map::firmwareOf(link);
    QCOMPARE(f.major, major);
    QCOMPARE(f.minor, minor);
    // The array's order is part of the check: the names of the open gates are joined with spaces
    // and compared with the row's text, so a name out of order fails just as a missing one does.
    const QPair<const char *, bool> gates[] = { { "call", Map::hasCallRegisters(f) },
        { "setPoints", Map::hasSetPoints(f) }, { "rows23", Map::hasScheduleRow(f, 2) },
        { "timeModes", Map::hasTimeModes(f) }, { "syncParameters", Map::hasSyncParameters(f) },
        { "flashing", Map::hasFlashingRegister(f) }, { "voltages", Map::hasVoltageRegisters(f) },
        { "currents", Map::hasCurrentReadings(f) }, { "modeChoice", Map::hasSpecialModeChoice(f) } };
    QStringList held;
    for (const auto &gate : gates) {
        if (gate.second)
            held << QLatin1String(gate.first);
    }
    QCOMPARE(held.join(' '), holds);
    // Rows 2 and 3 go together; the others are in every firmware.
    QCOMPARE(Map::hasScheduleRow(f, 3), Map::hasScheduleRow(f, 2));
    for (int row : { 0, 1, 4, 15 })
        QVERIFY(Map::hasScheduleRow(f, row));
}

void TestLightsRegisterMap::blockTable_readDecodesWhatTheWriteEncoded()
{
    // Vehicle directions 1 and 2 and pedestrian direction 1 (columns 0, 1 and
    // 2), three stages, every other value unlike the defaults.
    LightsConfig config = LightsConfig::defaults();
    // The values are direction, type, colour and control, with type 0 for vehicles and 1 for
    // pedestrians, colour 1 for red and 3 for green. Each new direction gets a red and a green
    // output, and control differs between the two so that a constant can't pass.
    config.outputs[1] = { 2, 0, 1, false };
    config.outputs[2] = { 1, 1, 1, true };
    config.outputs[17] = { 2, 0, 3, true };
    config.outputs[18] = { 1, 1, 3, false };
    config.stages.clear();
    const char *greens[] = { "101", "010", "001" };
    for (int s = 0; s < 3; ++s) {
        StageData stage = LightsConfig::defaultStage();
        // Every stage block carries the first stage's times.
        stage.tpr = 4;
        stage.tpy = 2;
        stage.tya = 3;
        // One digit per direction column: "101" makes stage 1 green for columns 0 and 2. The masks
        // on the wire are per output, so this comes back intact only if outputs, directions and
        // masks are joined up in the same way in both directions.
        stage.greenToggle = lightstest::toggles(greens[s]);
        // The flags differ from stage to stage: kvpp1 with kvpp, then kvpp2 alone, then kvpp
        // alone. A swapped bit, or flags taken from the first stage as its times are, would show.
        stage.kvpp1 = s == 0;
        stage.kvpp2 = s == 1;
        stage.kvpp = s != 1;
        QVector<int> times;
        // Program times go into blocks by program, not by stage, so the numbers tell both apart:
        // stage 2 has 23 in program 4, next to 22 and 24 in its neighbouring programs and 13 and
        // 33 in the neighbouring stages.
        for (int p = 0; p < LightsConfig::programCount; ++p)
            times << 10 * (s + 1) + p;
        config.stages.append({ stage, times });
    }
    config.blinkTimes[0] = 3;
    config.blinkTimes[1] = 5;
    config.blinkTimes[2] = 2;
    config.timeRU = 45;
    config.minStageTime = 7;
    config.additionalKeys = true;
    config.delayPP = 6;
    config.callMode = 1;
    // Set-points are whole hundredths of an ampere, so 25 is 0.25 A. The 2 and the 200 are the
    // ends of the range the decoder accepts.
    config.setPoints = { 25, 150, 200, 2, 30, 45, 199, 100 };
    config.schedule[0] = { QTime(6, 30), QTime(22, 0), 0x1F, QString(), 2 };
    config.schedule[3] = { QTime(1, 0), QTime(2, 15), 0x60, QString(), 8 };
    // A row from index 4 on carries no program on the wire, so its program has to be 0 here or it
    // wouldn't come back equal.
    config.schedule[9] = { QTime(7, 45), QTime(9, 5), 0x7F, QString(), 0 };
    // The counter 70000 doesn't fit in 16 bits and therefore needs both of its registers: 1 *
    // 65536 + 4464. A value below 65536 would pass even if the high word were lost.
    config.sync = { 2, 3, 11, 12, 13, 14, 5, 6, 0x0630, 0x1345, 0x2000, 0x2359, 9, 8, 7, 70000, -2, 0x8123 };

    // What the pages held before the read: five stages, defaults elsewhere.
    LightsConfig back = LightsConfig::defaults();
    // Starting from more stages than were written shows that the read sets the number of stages
    // and drops the surplus, not merely overwrites the first three.
    back.stages = QVector<LightsConfig::Stage>(5, back.stages.first());

    // The configuration written to a controller with every block and read
    // back as the program walks the table (the first stage's times, read only
    // for fewer than two stages, come below).
    const Map::Firmware all { 7, 11, true, true, true };
    RegisterImage device;
    // The image stands in for the controller, so this walk uses the same table and orders as a
    // real transfer but involves no link, timing or pages.
    QVERIFY(RegisterTable::write(device, Map::registerBlock, Map::writeOrder(), Map::WriteSource(config), all));
    QStringList problems;
    QVERIFY(RegisterTable::read(device, Map::registerBlock, Map::readOrder(),
        RegisterTable::ReadTarget<Map::RegisterBlock>(
            &back, &problems, all, [&device](int start, int count) { return device.readText(start, count); })));
    // All values above lie within the accepted ranges, so a single problem here means that a value
    // was changed on the way.
    QCOMPARE(problems, QStringList());

    // Blocks travel in mask-bit order while this loop goes by tile. A wrong pairing of bit and
    // tile on one side only would put an output's fields under another index.
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile) {
        const PowerOutInfo &a = config.outputs.at(tile);
        const PowerOutInfo &b = back.outputs.at(tile);
        QVERIFY2(a.direction == b.direction && a.type == b.type && a.color == b.color && a.control == b.control,
            qPrintable(QString::number(tile)));
    }
    QCOMPARE(back.stages.size(), 3);
    for (int s = 0; s < 3; ++s) {
        const StageData &a = config.stages.at(s).data;
        const StageData &b = back.stages.at(s).data;
        QCOMPARE(b.greenToggle, a.greenToggle);
        QCOMPARE(b.yellowToggle, a.yellowToggle);
        QVERIFY(b.tpr == a.tpr && b.tpy == a.tpy && b.tya == a.tya);
        QVERIFY(b.kvpp1 == a.kvpp1 && b.kvpp2 == a.kvpp2 && b.kvpp == a.kvpp);
        QCOMPARE(back.stages.at(s).programTimes, config.stages.at(s).programTimes);
    }
    // One time per direction column; the columns past the directions, which
    // no register carries, and the document's 33rd time keep the pages' own.
    QCOMPARE(back.blinkTimes, (config.blinkTimes.mid(0, 3) + QVector<int>(30, 3)));
    QVERIFY(back.timeRU == 45 && back.minStageTime == 7 && back.additionalKeys);
    QVERIFY(back.delayPP == 6 && back.callMode == 1);
    QCOMPARE(back.setPoints, config.setPoints);
    for (int row = 0; row < LightsConfig::scheduleRows; ++row) {
        const ScheduleItem &a = config.schedule.at(row);
        const ScheduleItem &b = back.schedule.at(row);
        QVERIFY2(a.start == b.start && a.end == b.end && a.days == b.days && a.program == b.program,
            qPrintable(QString::number(row)));
        // The controller keeps no names: the pages keep theirs.
        QCOMPARE(b.name, LightsConfig::defaultScheduleItem(row + 1).name);
    }
    // The comparison starts from what was written and replaces the one field no register carries;
    // that field must keep the value it had before the read.
    LightsConfig::Sync expected = config.sync;
    // The time zone travels with the clock.
    expected.timeZone = LightsConfig::defaults().sync.timeZone;
    const LightsConfig::Sync &s = back.sync;
    QVERIFY(s.mode == expected.mode && s.ustNumber == expected.ustNumber && s.subNet == expected.subNet);
    QVERIFY(s.delay1 == expected.delay1 && s.delay2 == expected.delay2 && s.delay3 == expected.delay3
        && s.delay4 == expected.delay4);
    QVERIFY(s.timeModeMask == expected.timeModeMask && s.time1 == expected.time1 && s.time2 == expected.time2
        && s.time3 == expected.time3 && s.time4 == expected.time4);
    QVERIFY(s.factor == expected.factor && s.divider == expected.divider && s.filter == expected.filter
        && s.counter == expected.counter);
    QVERIFY(s.timeZone == expected.timeZone && s.timeSync == expected.timeSync);

    // Read again with a single stage, the first stage's times come from their own block.
    const Map::RegisterBlock &first = Map::registerBlock(Map::BlockKind::FirstStageTimes);
    // This block has no encoder, since its registers are the first three of phase block 1 and are
    // written along with it. Code that walks the blocks to write them has to test for that.
    QVERIFY(!first.encode);
    QCOMPARE(first.start(0), Map::phaseBlockStart(1));
    // Cut to one stage, the case in which a whole read asks for this block. The new times differ
    // from the 4, 2, 3 read above, so a decoder that did nothing would fail.
    back.stages.resize(1);
    first.decode({ 9, 8, 7 }, 0, &back, &problems);
    QCOMPARE(problems, QStringList());
    QVERIFY(back.stages.at(0).data.tpr == 9 && back.stages.at(0).data.tpy == 8 && back.stages.at(0).data.tya == 7);
}

void TestLightsRegisterMap::blockTable_blocksTheFirmwareLacks()
{
    LightsConfig config = LightsConfig::defaults();
    config.delayPP = 5;
    config.callMode = 1;
    config.setPoints[0] = 125;
    config.schedule[2] = { QTime(1, 0), QTime(2, 0), 0x7F, QStringLiteral("ЖМ3"), 4 };
    // Index 5 is a row present in every firmware. It is filled so that clearing all the rows, not
    // just the two missing ones, would be caught.
    config.schedule[5].days = 0x03;
    config.sync.factor = 9;
    config.sync.time1 = 0x0700;
    const LightsConfig before = config;

    // Firmware 3.3 holds neither the calls, rows 2 and 3, the set-points, the
    // time modes nor the sync parameters.
    const Map::Firmware old { 3, 3, false, false, false };
    // Does what a read does for blocks it can't ask for: where the firmware lacks an instance and
    // the block names an action for that, the action runs; otherwise the fields are left alone.
    for (Map::BlockKind kind : { Map::BlockKind::CallRegisters, Map::BlockKind::ScheduleRows, Map::BlockKind::SetPoints,
             Map::BlockKind::TimeModes, Map::BlockKind::SyncParameters }) {
        const Map::RegisterBlock &block = Map::registerBlock(kind);
        for (int index = 0; index < block.instances; ++index) {
            // The gate is asked per instance, not per block. Of the schedule rows 3.3 lacks
            // indexes 2 and 3 and holds the others, so the action must not touch its neighbours.
            if (!Map::holds(block, old, index) && block.absent)
                block.absent(index, &config);
        }
    }
    QVERIFY(Map::holds(Map::registerBlock(Map::BlockKind::ScheduleRows), old, 1));
    QVERIFY(!Map::holds(Map::registerBlock(Map::BlockKind::ScheduleRows), old, 3));
    // Without the call registers there is no call; a missing row is an empty row with its name.
    QVERIFY(config.delayPP == 0 && config.callMode == 0);
    QVERIFY(!config.schedule.at(2).start.isValid() && config.schedule.at(2).days == 0);
    QCOMPARE(config.schedule.at(2).program, uchar(0));
    QCOMPARE(config.schedule.at(2).name, QStringLiteral("ЖМ3"));
    // The rest keeps what it held.
    QCOMPARE(config.schedule.at(5).days, before.schedule.at(5).days);
    QCOMPARE(config.setPoints, before.setPoints);
    // The missing sync values are kept, not cleared, unlike the calls and the two rows. The user
    // doesn't lose settings by reading an old controller.
    QVERIFY(config.sync.factor == 9 && config.sync.time1 == 0x0700);
}

void TestLightsRegisterMap::blockTable_refusesWhatADocumentRefuses_data()
{
    // The block kind is stored as a plain int and cast back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVector<quint16>>("regs");
    QTest::addColumn<QString>("field");
    // What the field holds after the block: its own value when refused.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("problem");
    // Each block below has at most one value out of range, because the test compares the whole
    // problem list with a single text. A second bad register in a row would fail it.
    const int outputs = int(Map::BlockKind::Outputs);
    const int phases = int(Map::BlockKind::Phases);
    const int programs = int(Map::BlockKind::Programs);
    // Bit 0 is output 17: direction 5, type 1, colour 2 before the read.
    QTest::newRow("direction 33") << outputs << 0 << QVector<quint16> { 0x2100, 0x0301 } << "out17.direction"
                                  << qint64(5)
                                  << "«Направление» выхода 17: неверное значение «33» (допустимо от 0 до 32; number)";
    QTest::newRow("direction 0 is taken")
        << outputs << 0 << QVector<quint16> { 0x0000, 0x0301 } << "out17.direction" << qint64(0) << QString();
    QTest::newRow("type 5") << outputs << 0 << QVector<quint16> { 0x0105, 0x0300 } << "out17.type" << qint64(1)
                            << "«Тип выхода» выхода 17: неверное значение «5» (допустимо от 0 до 4; type)";
    QTest::newRow("colour 0") << outputs << 0 << QVector<quint16> { 0x0100, 0x0000 } << "out17.color" << qint64(2)
                              << "«Цвет» выхода 17: неверное значение «0» (допустимо от 1 до 3; color)";
    QTest::newRow("colour 4") << outputs << 0 << QVector<quint16> { 0x0100, 0x0400 } << "out17.color" << qint64(2)
                              << "«Цвет» выхода 17: неверное значение «4» (допустимо от 1 до 3; color)";
    // Stage 1 holds 4, 2, 3 and stage 2 Tpr 6 before the read; there is no stage 3.
    QTest::newRow("Tpr 10 of stage 2") << phases << 2 << phaseRegisters(10, 1, 1) << "stage2.tpr" << qint64(6)
                                       << "«Время красного» фазы 2: неверное значение «10» (допустимо от 0 до 9; Tpr)";
    QTest::newRow("Tpr 9 is taken") << phases << 2 << phaseRegisters(9, 1, 1) << "stage2.tpr" << qint64(9) << QString();
    // A high byte is no part of a time: the register is quoted as it came.
    QTest::newRow("Tpr 9 with a high byte")
        << phases << 2 << phaseRegisters(0x0309, 1, 1) << "stage2.tpr" << qint64(6)
        << "«Время красного» фазы 2: неверное значение «777» (допустимо от 0 до 9; Tpr)";
    QTest::newRow("\u0422ya 255 of stage 1") << phases << 1 << phaseRegisters(1, 1, 0xFF) << "stage1.tya" << qint64(3)
                                             << "«Время желтого» фазы 1: неверное значение «255» (допустимо от 0 до 9; "
                                                "\u0422ya)";
    QTest::newRow("a new stage keeps 0")
        << phases << 3 << phaseRegisters(12, 1, 1) << "stage3.tpr" << qint64(0)
        << "«Время красного» фазы 3: неверное значение «12» (допустимо от 0 до 9; Tpr)";
    QTest::newRow("a new stage has 30 s")
        << phases << 3 << phaseRegisters(1, 1, 1) << "stage3.program1" << qint64(30) << QString();
    QTest::newRow("first stage times read again")
        << int(Map::BlockKind::FirstStageTimes) << 0 << QVector<quint16> { 0x0009, 0x000A, 0x0001 } << "stage1.tpy"
        << qint64(2) << "«Время красного с желтым» фазы 1: неверное значение «10» (допустимо от 0 до 9; Tpy)";
    // Register 0 is the program's head and register 1 belongs to stage 1. The rest stay 0, which
    // is an accepted time. Index 3 is program 4, as the problem text counts from 1.
    QVector<quint16> program(Map::programBlockSize, 0);
    program[1] = 20019;
    // Refused, a green time becomes a new stage's, as from a document.
    QTest::newRow("program time 20019")
        << programs << 3 << program << "stage1.program4" << qint64(30)
        << "«Время зеленого» фазы 1 программы 4: неверное значение «20019» (допустимо от 0 до 9999; program)";
    // The row above already holds its own copy of the vector, so changing the element here affects
    // the next row alone.
    program[1] = 9999;
    QTest::newRow("program time 9999 is taken")
        << programs << 3 << program << "stage1.program4" << qint64(9999) << QString();
    QTest::newRow("counter 2^31")
        << int(Map::BlockKind::SyncParameters) << 0 << QVector<quint16> { 1, 1, 3, 0x8000, 0 } << "counter"
        << qint64(70000) << "«Счетчик»: неверное значение «2147483648» (допустимо от 0 до 2147483647; counter)";
    QTest::newRow("counter 2^31 - 1 is taken")
        << int(Map::BlockKind::SyncParameters) << 0 << QVector<quint16> { 1, 1, 3, 0x7FFF, 0xFFFF } << "counter"
        << qint64(2147483647) << QString();
    // Set-point 1 holds 1.25 A before the read; the others take 0.30 A.
    const int setPoints = int(Map::BlockKind::SetPoints);
    const QString setPoint
        = QStringLiteral("«Уставка тока КК» выхода 1: неверное значение «%1» (допустимо от 0.02 до 2.00; value)");
    // Fills the other seven set-points with 30, that is 0.30 A. Zeros would be refused too and add
    // seven more problems to the one under test.
    auto firstSetPoint = [](quint16 hundredths) { return QVector<quint16> { hundredths, 30, 30, 30, 30, 30, 30, 30 }; };
    QTest::newRow("set-point 0.00") << setPoints << 0 << firstSetPoint(0) << "setPoint1" << qint64(125)
                                    << setPoint.arg("0.00");
    QTest::newRow("set-point 0.01") << setPoints << 0 << firstSetPoint(1) << "setPoint1" << qint64(125)
                                    << setPoint.arg("0.01");
    QTest::newRow("set-point 0.02 is taken")
        << setPoints << 0 << firstSetPoint(2) << "setPoint1" << qint64(2) << QString();
    QTest::newRow("set-point 2.00 is taken")
        << setPoints << 0 << firstSetPoint(200) << "setPoint1" << qint64(200) << QString();
    QTest::newRow("set-point 2.01") << setPoints << 0 << firstSetPoint(201) << "setPoint1" << qint64(125)
                                    << setPoint.arg("2.01");
}

// A value the document reader would refuse is refused by the read too, with
// the document's reason, and the field keeps what it held.
void TestLightsRegisterMap::blockTable_refusesWhatADocumentRefuses()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QVector<quint16>, regs);
    QFETCH(QString, field);
    QFETCH(qint64, value);
    QFETCH(QString, problem);

    LightsConfig config = LightsConfig::defaults();
    // Index 16 is output 17, the one that block 0 decodes into.
    config.outputs[16] = { 5, 1, 2, true };
    StageData first = LightsConfig::defaultStage();
    first.tpr = 4;
    first.tpy = 2;
    first.tya = 3;
    StageData second = LightsConfig::defaultStage();
    second.tpr = 6;
    QVector<int> times = LightsConfig::defaultProgramTimes();
    // 77 differs from both the refused 20019 and the expected 30, so the result shows that a
    // refused green time is reset to a new stage's value and doesn't keep the old one.
    times[3] = 77;
    config.stages = { { first, times }, { second, LightsConfig::defaultProgramTimes() } };
    config.sync.counter = 70000;
    config.setPoints[0] = 125;

    QStringList problems;
    // The index is the block's own: for phases, 2 is stage 2, and 3 is a stage that doesn't exist
    // yet and is added by the decode, even when one of its times is refused.
    Map::registerBlock(static_cast<Map::BlockKind>(kind)).decode(regs, index, &config, &problems);
    QCOMPARE(probeValue(config, field), value);
    QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList { problem });
}

void TestLightsRegisterMap::description_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("expectedError");
    // An empty text still sends a terminating NUL, padded to one whole register: 2 bytes. A size
    // of 0 is reserved for a refusal.
    QTest::newRow("empty") << QString() << 2 << QString();
    // CP1251 takes one byte per letter, so four letters and a NUL make 5 bytes, padded to 6
    // because registers hold two bytes each.
    QTest::newRow("odd with NUL") << QStringLiteral("Ёлка") << 6 << QString();
    // The longest text accepted: 127 bytes and the NUL fill 128 bytes, the 64 registers that the
    // read asks for. One more letter, as in the next row, would leave no room for the NUL.
    QTest::newRow("127 bytes") << QString(127, QChar(0x0416)) << 128 << QString();
    QTest::newRow("128 bytes") << QString(128, QLatin1Char('a')) << 0
                               << "Слишком большая длина текста описания программы.";
    // It would reach the controller as "?": refused, as the main kind refuses it.
    QTest::newRow("outside CP1251") << QStringLiteral("Узел \u2713") << 0
                                    << "«Название программы»: символов «\u2713» нет в кодировке CP1251";
}

void TestLightsRegisterMap::description()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(QString, expectedError);
    QString error;
    const QByteArray data = Map::encodeDescription(text, &error);
    QCOMPARE(data.size(), bytes);
    QCOMPARE(error, expectedError);
    if (bytes > 0)
        QCOMPARE(data.at(data.size() - 1), '\0');
}

void TestLightsRegisterMap::write_sendsTheMapInOrder()
{
    LightsWindow w(7, 11);
    QVERIFY(w.connected);
    lightstest::fillSample(w);
    w.project->writeToDevice();
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    // "Перекрёсток <Ленина> & Мира" is 27 bytes, 28 with its NUL.
    const QStringList expected = fullWrite(14);
    // Entries are compared before the sizes, so a failure names the first request that differs.
    // Checking the size first would only say that the lists aren't equally long.
    for (int i = 0; i < expected.size() && i < w.requests().size(); ++i)
        QCOMPARE(w.requests().at(i), expected.at(i));
    QCOMPARE(w.requests().size(), expected.size());

    SimDevice &device = w.rig().device;
    // Block 0: all red, and the yellow outputs in use (outputs 9 and 10: bits 8 and 9).
    const QVector<quint16> block0 = device.holdings(2560, 14);
    QCOMPARE(block0.mid(0, 3), (QVector<quint16> { 0, 0, 0 }));
    // Registers 11 and 12 hold the second mask, high word first. Bits 8 and 9 lie in the low word:
    // 0x0100 + 0x0200 = 0x0300.
    QCOMPARE(block0.mid(11, 2), (QVector<quint16> { 0, 0x0300 }));
    QVERIFY(block0.at(7) != 0 || block0.at(8) != 0);
    // Stage blocks carry the first stage's times and their own flags.
    QCOMPARE(device.holdings(2574, 3), (QVector<quint16> { 3, 2, 3 }));
    QCOMPARE(device.holding(2574 + 13), quint16(0));
    QCOMPARE(device.holding(2588 + 13), quint16(4));
    QCOMPARE(device.holding(2602 + 13), quint16(1));
    QCOMPARE(device.holdings(2602, 3), (QVector<quint16> { 3, 2, 3 }));
    // Blocks past the last stage hold zeros.
    QVERIFY(Map::isEmptyPhaseBlock(device.holdings(2616, 14)));
    // 2616 is block 4, right after the three stages, and 2816 is block 18, the first of the second
    // page. The write clears blocks on both pages, so stages left from a longer project don't
    // remain.
    QVERIFY(Map::isEmptyPhaseBlock(device.holdings(2816, 14)));
    // Program heads: 3, time in manual control, minimum phase time, 0, additional keys.
    QCOMPARE(device.holding(3072), quint16(3));
    // The first register of a program block belongs to the project, not to that program: program 2
    // starts at 3072 + 33 = 3105 and carries the time in manual control. Moving a head to another
    // program changes its meaning.
    QCOMPARE(device.holding(3105), quint16(60));
    QCOMPARE(device.holding(3138), quint16(5));
    QCOMPARE(device.holding(3171), quint16(0));
    QCOMPARE(device.holding(3204), quint16(1));
    // Program 8 (the second page) with stage 3's time in it, stage 4 absent.
    QCOMPARE(device.holdings(3328 + 1, 4), (QVector<quint16> { 17, 22, 27, 0 }));
    // 0.29 A must arrive as 29. In floating point 0.29 * 100 falls just below 29, so cutting off
    // the fraction instead of rounding would send 28.
    QCOMPARE(device.holdings(1088, 2), (QVector<quint16> { 29, 150 }));
    QCOMPARE(device.holdings(27, 2), (QVector<quint16> { 4, 1 }));
    QCOMPARE(device.holdings(2048, 7), (QVector<quint16> { 3, 5, 6, 7, 8, 3, 2 }));
    QCOMPARE(device.holdings(2055, 5), (QVector<quint16> { 0x0630, 0x1345, 0, 0, 3 }));
    // The counter takes the last two registers, high word first: 70000 = 1 * 65536 + 4464.
    QCOMPARE(device.holdings(29, 5), (QVector<quint16> { 2, 3, 4, 1, 70000 - 65536 }));
    QCOMPARE(device.holding(7), quint16(0x9345));
    // Output 1 is bit 16; output 17 (tile 16) bit 0.
    QCOMPARE(device.holdings(1024 + 32, 2), (QVector<quint16> { 0x0100, 0x0101 }));
    QCOMPARE(device.holdings(1024, 2), (QVector<quint16> { 0x0100, 0x0301 }));
    // The row runs from 06:00 to 22:00 on the days 0x1F with program 1. In the row at 771 below,
    // the low byte of the third register is 0 because rows on the second page carry no program.
    QCOMPARE(device.holdings(512, 3), (QVector<quint16> { 0x0600, 0x2200, 0x1F01 }));
    QCOMPARE(device.holdings(771, 3), (QVector<quint16> { 0x0730, 0x0915, 0x7F00 }));
}

// A block added to the table is read as well as written.
void TestLightsRegisterMap::readOrder_readsEveryBlockOfTheTable()
{
    QVector<int> reads(Map::blockKindCount, 0);
    for (const auto &step : Map::readOrder())
        ++reads[int(step.kind)];
    QSet<int> written;
    // Every firmware gate is open here, since a closed one would leave its blocks out of the
    // writes and look like a block missing from the table. Only the start addresses are kept.
    for (const Map::BlockWrite &write : Map::encodeConfig(LightsConfig::defaults(), { 7, 11, true, true, true }))
        written << write.start;
    for (int kind = 0; kind < Map::blockKindCount; ++kind) {
        const Map::RegisterBlock &block = Map::registerBlock(static_cast<Map::BlockKind>(kind));
        QVERIFY2(reads.at(kind) == 1, qPrintable(QString::number(kind)));
        // Blocks without an encoder are read and not written, so the loop skips them. For the
        // others each instance is checked, which catches a block whose start function and instance
        // count disagree with the write.
        for (int index = 0; block.encode && index < block.instances; ++index)
            QVERIFY2(written.contains(block.start(index)), qPrintable(QStringLiteral("%1 %2").arg(kind).arg(index)));
    }
}

void TestLightsRegisterMap::read_followsTheReadOrder_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::newRow("7.11, every block") << 7 << 11;
    QTest::newRow("5.7") << 5 << 7;
    QTest::newRow("3.3, the fewest blocks") << 3 << 3;
}

void TestLightsRegisterMap::read_followsTheReadOrder()
{
    QFETCH(int, major);
    QFETCH(int, minor);

    LightsWindow w(major, minor);
    QVERIFY(w.connected);
    const QStringList read = readBackSample(w);
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    // Here the expectation comes from the table, using the firmware the window itself identified
    // and the sample's three stages. This shows that the window walks the table as it stands; the
    // written-out lists of the next test show that the table is right.
    const QStringList expected = readFromTable(Map::firmwareOf(w.window()->connection), 3);
    for (int i = 0; i < expected.size() && i < read.size(); ++i)
        QCOMPARE(read.at(i), expected.at(i));
    QCOMPARE(read.size(), expected.size());
}

// The read of a controller with firmware 7.11, request by request: the order
// the controller's firmware is read in, written out. A controller with fewer
// than two stages gets the first stage's times read once more, right after
// the stage blocks; with three stages that read never happens, so only a read
// of such a controller can show where it is sent.
void TestLightsRegisterMap::read_firmware711_sendsTheseRequests_data()
{
    // The stages the sample keeps before it is written (it has three).
    QTest::addColumn<int>("keptStages");
    QTest::addColumn<bool>("emptyFirstBlock");
    QTest::addColumn<int>("stagesRead");
    // The stage part of the read, one request per entry, separated by '|'.
    QTest::addColumn<QString>("stageReads");
    // Past the empty block, the blocks of each part of the table in runs of
    // at most 125 registers.
    QTest::newRow("three stages: blocks 1 to 3, the first empty one, then the rest")
        << 3 << false << 3
        << "fc3 2574+14|fc3 2588+14|fc3 2602+14|fc3 2616+14|fc3 2630+112|fc3 2742+70|fc3 2816+112|fc3 2928+98";
    // A run takes whole blocks up to 125 registers: 8 * 14 = 112. After the empty block 2 it goes
    // 2602 + 112 = 2714, then 98 more up to 2812, where the first page's blocks end. The second
    // page gives 2816 + 112 = 2928 and 98 to the end of block 32.
    QTest::newRow("one stage")
        << 1 << false << 1 << "fc3 2574+14|fc3 2588+14|fc3 2602+112|fc3 2714+98|fc3 2816+112|fc3 2928+98|fc3 2574+3";
    QTest::newRow("no stage: the page keeps its stage")
        << 1 << true << 1 << "fc3 2574+14|fc3 2588+112|fc3 2700+112|fc3 2816+112|fc3 2928+98|fc3 2574+3";
}

void TestLightsRegisterMap::read_firmware711_sendsTheseRequests()
{
    QFETCH(int, keptStages);
    QFETCH(bool, emptyFirstBlock);
    QFETCH(int, stagesRead);
    QFETCH(QString, stageReads);

    LightsWindow w(7, 11);
    QVERIFY(w.connected);
    lightstest::fillSample(w);
    // The sample already has three stages, so creating them anew is left to the rows that need
    // fewer.
    if (keptStages < 3)
        w.project->createStages(keptStages);
    w.project->writeToDevice();
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    // The project can't be written with no stage at all here, so the first stage's block is
    // cleared on the controller after the write. The read then finds an empty block at once, and
    // the page keeps the one stage it has.
    if (emptyFirstBlock)
        w.rig().device.setHoldings(2574, QVector<quint16>(14, 0));
    w.rig().device.clearLog();

    w.project->readFromDevice();
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    QCOMPARE(w.project->stageCount(), stagesRead);
    // One request per entry, separated by '|'.
    const QStringList expected = QStringLiteral(
        // Outputs 1 to 32.
        "fc3 1024+2|fc3 1026+2|fc3 1028+2|fc3 1030+2|fc3 1032+2|fc3 1034+2|fc3 1036+2|fc3 1038+2|fc3 1040+2|"
        "fc3 1042+2|fc3 1044+2|fc3 1046+2|fc3 1048+2|fc3 1050+2|fc3 1052+2|fc3 1054+2|fc3 1056+2|fc3 1058+2|"
        "fc3 1060+2|fc3 1062+2|fc3 1064+2|fc3 1066+2|fc3 1068+2|fc3 1070+2|fc3 1072+2|fc3 1074+2|fc3 1076+2|"
        "fc3 1078+2|fc3 1080+2|fc3 1082+2|fc3 1084+2|fc3 1086+2|"
        // Stage blocks up to the first empty one, the blocks past it, then,
        // with fewer than two stages, the first stage's times again.
        "%1|"
        // Blinking-green times; call delay and mode.
        "fc3 1280+32|fc3 27+2|"
        // Programs 1 to 12.
        "fc3 3072+33|fc3 3105+33|fc3 3138+33|fc3 3171+33|fc3 3204+33|fc3 3237+33|fc3 3270+33|fc3 3328+33|fc3 3361+33|"
        "fc3 3394+33|fc3 3427+33|fc3 3460+33|"
        // Schedule rows 1 to 16.
        "fc3 512+3|fc3 515+3|fc3 518+3|fc3 521+3|fc3 768+3|fc3 771+3|fc3 774+3|fc3 777+3|fc3 780+3|fc3 783+3|"
        "fc3 786+3|fc3 789+3|fc3 792+3|fc3 795+3|fc3 798+3|fc3 801+3|"
        // Sync parameters, sync mode, time modes, time sync, description, GPS,
        // forced program, current set-points.
        "fc3 29+5|fc3 2048+7|fc3 2055+5|fc3 7+1|fc3 1792+64|fc3 2304+16|fc3 8+1|fc3 1088+8")
                                     .arg(stageReads)
                                     .split(QLatin1Char('|'));
    QCOMPARE(w.requests(), expected);
}

void TestLightsRegisterMap::firmwareGates_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    // Registers 27, schedule rows 2 and 3 (518, 521), set-points 1088, time modes 2055, sync parameters 29.
    QTest::addColumn<QString>("present");
    QTest::newRow("3.3") << 3 << 3 << "";
    QTest::newRow("3.4") << 3 << 4 << "2055";
    QTest::newRow("4.10") << 4 << 10 << "2055";
    QTest::newRow("4.11") << 4 << 11 << "518 521 2055";
    QTest::newRow("5.0") << 5 << 0 << "518 521 1088 2055";
    QTest::newRow("5.6") << 5 << 6 << "518 521 1088 2055";
    QTest::newRow("5.7") << 5 << 7 << "27 518 521 1088 2055";
    // 5.31 differs from its neighbour 5.7 by register 27 alone, the same hole as in the predicate
    // test, now seen in the requests.
    QTest::newRow("5.31") << 5 << 31 << "518 521 1088 2055";
    QTest::newRow("7.9") << 7 << 9 << "27 518 521 1088 2055";
    QTest::newRow("7.10") << 7 << 10 << "27 518 521 1088 2055";
    QTest::newRow("7.11") << 7 << 11 << "27 518 521 1088 2055 29";
}

void TestLightsRegisterMap::firmwareGates()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, present);

    LightsWindow w(major, minor);
    QVERIFY(w.connected);
    lightstest::fillSample(w);
    w.project->writeToDevice();
    // A copy of the write's requests, taken before the log is cleared for the read.
    const QStringList written = w.requests();
    w.rig().device.clearLog();
    w.project->readFromDevice();
    const QStringList read = w.requests();
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));

    const QStringList gated { "27", "518", "521", "1088", "2055", "29" };
    // An empty text has to give an empty list. Without skipping empty parts it would give one
    // empty entry.
    const QStringList expected = present.split(' ', Qt::SkipEmptyParts);
    for (const QString &reg : gated) {
        // Compares both ways: a gated block must be requested when the firmware has it and must
        // not be when it hasn't. Write and read are checked apart, as a gate missing on one side
        // would otherwise go unseen.
        QVERIFY2(hasRequest(written, reg) == expected.contains(reg), qPrintable("write " + reg));
        QVERIFY2(hasRequest(read, reg) == expected.contains(reg), qPrintable("read " + reg));
    }
    // What is not read comes back as 0 or an empty row.
    if (!expected.contains("27"))
        QCOMPARE(w.program()->delayPP(), 0);
    // The two rows at 518 and 521 come under one gate, so one test answers for both. An empty row
    // is recognised by an invalid start or by having no days.
    if (!expected.contains("518"))
        QVERIFY(!w.project->weekPlaneItem(4).start.isValid() || w.project->weekPlaneItem(4).days == 0);
    else
        QCOMPARE(w.project->weekPlaneItem(4).days, uchar(0x60));
}

void TestLightsRegisterMap::writeThenRead_givesTheSameProjectAndImage()
{
    LightsWindow a(7, 11);
    QVERIFY(a.connected);
    lightstest::fillSample(a);
    a.project->writeToDevice();
    const QVector<quint16> image = a.sim->configurationImage();

    // Opened on the first window's simulated controller, with a project of its own that hasn't
    // been filled in. What its pages show after the read can have come from the registers alone.
    LightsWindow b(a);
    QVERIFY(b.connected);
    b.project->readFromDevice();
    QVERIFY2(b.sink.messages().isEmpty(), qPrintable(b.sink.lines().join('\n')));
    QVERIFY(b.window()->connection.isConnected(false));
    // The time zone travels with the clock, not with the configuration.
    QCOMPARE(b.project->timeZone(), 3);
    // The clock isn't set in this test, so the zone is copied by hand; otherwise the two documents
    // would differ in a value the registers don't carry.
    b.project->setTimeZone(a.project->timeZone());
    const QStringList linesB = lightstest::withoutBlinkTail(b.project->toXml()).split('\n');
    const QStringList linesA = lightstest::withoutBlinkTail(a.project->toXml()).split('\n');
    // Line by line, so that a failure shows the line that differs rather than two whole documents.
    for (int i = 0; i < linesA.size() && i < linesB.size(); ++i)
        QCOMPARE(linesB.at(i), linesA.at(i));
    QCOMPARE(linesB.size(), linesA.size());
    // Column 5 has no direction: no register carries it, and it keeps b's own.
    QCOMPARE(b.program()->blinkTimes().mid(0, 5), (QVector<int> { 3, 4, 2, 5, 3 }));
    QCOMPARE(b.project->currentWidgets.at(0)->value(), 0.29);

    // Clear the device, then write from the project read back: the same image.
    for (const auto &block : testsupport::SimLights::configurationBlocks())
        a.rig().device.setHoldings(block.first, QVector<quint16>(block.second, 0));
    // Makes sure that clearing really changed the image. If it hadn't, the last comparison would
    // pass even with a write that sent nothing.
    QVERIFY(a.sim->configurationImage() != image);
    b.project->writeToDevice();
    QCOMPARE(b.sim->configurationImage(), image);
}

void TestLightsRegisterMap::write_failures_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QString>("last");
    // Fails in the middle of the write, at the first block of the second page: the request is
    // logged as the last one, so nothing is tried again and nothing follows it.
    QTest::newRow("phase block 18") << 11 << 2816 << true << "fc16 2816+14";
    QTest::newRow("description") << 11 << 1792 << true << "fc16 1792+14";
    QTest::newRow("time sync") << 11 << 7 << true << "fc16 7+1";
    // 7.9 has the call registers, so they are sent and refused, yet the write goes on to its last
    // request and no message appears.
    QTest::newRow("call registers ignored") << 9 << 27 << false << "fc16 7+1";
}

void TestLightsRegisterMap::write_failures()
{
    QFETCH(int, minor);
    QFETCH(int, failAt);
    QFETCH(bool, warns);
    QFETCH(QString, last);

    LightsWindow w(7, minor);
    QVERIFY(w.connected);
    lightstest::fillSample(w);
    w.sim->failWrites(failAt, 1, 0x02);
    w.project->writeToDevice();
    QCOMPARE(w.requests().constLast(), last);
    // A failure that is reported also closes the link, and an ignored one leaves it open, so the
    // two outcomes are always opposite.
    QCOMPARE(w.window()->connection.isConnected(false), !warns);
    if (warns) {
        QCOMPARE(w.sink.messages().size(), 1);
        QCOMPARE(w.sink.messages().at(0).title, QStringLiteral("Ошибка"));
        QVERIFY(w.sink.messages().at(0).text.startsWith("Ошибка записи параметров в контроллера. "));
        // The text must be longer than its fixed opening: the reason for the failure follows it.
        QVERIFY(w.sink.messages().at(0).text.size() > QString("Ошибка записи параметров в контроллера. ").size());
    } else {
        QVERIFY(w.sink.messages().isEmpty());
    }
}

void TestLightsRegisterMap::read_ignoresBlinkAndCallFailures()
{
    LightsWindow a(5, 7);
    lightstest::fillSample(a);
    a.project->writeToDevice();
    a.sim->failReads(1280, 32);
    a.sim->failReads(27, 2);
    a.sim->failReads(1792, 64);

    LightsWindow b(a);
    // A value unlike 0, so that the 0 expected below shows a failed read clearing the field rather
    // than leaving it untouched.
    b.program()->setDelayPP(9);
    b.project->readFromDevice();
    QVERIFY2(b.sink.messages().isEmpty(), qPrintable(b.sink.lines().join('\n')));
    QVERIFY(b.window()->connection.isConnected(false));
    QCOMPARE(b.program()->delayPP(), 0);
    QCOMPARE(b.program()->blinkTimes().mid(0, 4), (QVector<int> { 0, 0, 0, 0 }));
    // The description read fails as well, which leaves the name empty and still doesn't stop the
    // read: the three stages arrive.
    QCOMPARE(b.window()->projectName, QString());
    QCOMPARE(b.project->stageCount(), 3);
}

void TestLightsRegisterMap::read_failureKeepsTheSyncAlreadyApplied()
{
    LightsWindow a(7, 11);
    lightstest::fillSample(a);
    a.project->writeToDevice();
    // The sync mode at 2048 is read right after the sync parameters at 29. Failing it stops the
    // read at the point where the parameters have been received and the rest hasn't been handed to
    // the pages.
    a.sim->failReads(2048, 7);

    LightsWindow b(a);
    const QString before = b.project->toXml();
    b.project->readFromDevice();
    QCOMPARE(b.sink.lines().size(), 1);
    QVERIFY(b.sink.lines().at(0).startsWith("Ошибка|Ошибка чтения параметров из контроллера. "));
    QVERIFY(!b.window()->connection.isConnected(false));
    quint16 factor = 0, divider = 0, filter = 0;
    uint counter = 0;
    b.project->syncParameters(factor, divider, filter, counter);
    QCOMPARE(counter, 70000u);
    // Nothing else reached the pages.
    b.project->setSyncParameters(1, 1, 3, 0);
    // With the sync parameters put back, the whole document equals the one taken before the read.
    // This covers outputs, stages and programs, which had all been read by the time of the
    // failure.
    QCOMPARE(b.project->toXml(), before);
}

void TestLightsRegisterMap::read_stopsAtTheFirstEmptyPhaseBlock_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("stages");
    QTest::addColumn<QString>("phaseReads");
    // Block 3 is empty, block 4 is not: the stages stop at 3, the blocks past
    // it are read in runs and block 4 is named.
    QTest::newRow("two stages") << 2 << 2 << "2574 2588 2602 2616 2728 2816 2928";
    // With one stage the scan reads blocks 1 and 2, the runs start at 2602, and 2574 comes again
    // at the end for the times. The row above has two stages, so its list ends without that
    // repeat.
    QTest::newRow("one stage, times read again") << 1 << 1 << "2574 2588 2602 2714 2816 2928 2574";
    QTest::newRow("none: the page keeps its stages") << 0 << 4 << "2574 2588 2700 2816 2928 2574";
}

void TestLightsRegisterMap::read_stopsAtTheFirstEmptyPhaseBlock()
{
    QFETCH(int, filled);
    QFETCH(int, stages);
    QFETCH(QString, phaseReads);

    LightsWindow w(5, 0);
    // Output 17 (bit 0) green of vehicle direction 1, output 18 (bit 1) of
    // direction 2, output 19 (bit 2) red of direction 3; the others unused.
    for (int bit = 0; bit < 32; ++bit)
        w.rig().device.setHoldings(1024 + 2 * bit, { 0x0003, 0x0100 });
    // Set-points of 0.30 A: a blank controller's 0.00 would be refused.
    w.rig().device.setHoldings(Map::setPointsRegister, QVector<quint16>(Map::setPointCount, 30));
    // Three outputs at once, two registers each, over the unused ones set before. In each pair the
    // high byte of the first is the direction and that of the second the colour, 3 for green and 1
    // for red.
    w.rig().device.setHoldings(1024, { 0x0100, 0x0300, 0x0200, 0x0300, 0x0300, 0x0100 });
    for (int block = 1; block <= filled; ++block) {
        w.rig().device.setHoldings(Map::phaseBlockStart(block), { 7, 1, 2 });
        // Register 8 of a phase block is the low word of the mask. Stage 1 lights bit 0 and stage
        // 2 bit 1, so each is green for a direction of its own.
        w.rig().device.setHoldings(Map::phaseBlockStart(block) + 7, { 0, quint16(1u << (block - 1)) });
    }
    // With filled = 2 this is block 4, while block 3 stays empty. A read that searched for the
    // last filled block would count it as a stage; the expected one reports it and stops at 3.
    w.rig().device.setHoldings(Map::phaseBlockStart(filled + 2), { 1, 1, 1 });
    // The second read of 2574-2576 finds other times than the block scan did.
    w.rig().device.setReadHook([](SimDevice::Table, int start, QVector<quint16> *values) -> std::optional<quint8> {
        // The scan asks for 14 registers and the repeated read for 3, so the size tells them
        // apart. The 7 turns into 8 in the repeat alone, and a stage showing 8 proves that the
        // second read is the one that counts.
        if (start == 2574 && values->size() == 3 && values->at(0) == 7)
            (*values)[0] = 8;
        return std::nullopt;
    });
    w.project->createStages(4);
    w.rig().device.clearLog();

    w.project->readFromDevice();
    w.rig().device.setReadHook(nullptr);
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    QCOMPARE(w.project->takeReadProblems(),
        QStringList() << QStringLiteral(
            "Блок фазы %1 после пустого блока не принят: число фаз задаёт первый пустой блок; в блоке "
            "регистр 0 «0x0001», регистр 1 «0x0001», регистр 2 «0x0001»; запись очистит блок")
                             .arg(filled + 2));
    QCOMPARE(starts(w.requests(), 2560, 3072).join(' '), phaseReads);
    QCOMPARE(w.project->stageCount(), stages);
    // Just one stage leads to the repeated read; with two the value 7 from the scan stays.
    if (filled == 1)
        QCOMPARE(w.project->stageData(0).tpr, quint16(8));
    if (filled == 2) {
        QCOMPARE(w.project->stageData(0).tpr, quint16(7));
        QCOMPARE(w.project->stageData(0).greenToggle.left(3), QByteArray("100"));
        QCOMPARE(w.project->stageData(1).greenToggle.left(3), QByteArray("010"));
        // A red output lit in the mask makes no green.
        QCOMPARE(w.project->directions(), (QVector<DirectionEntry> { { 1, 0 }, { 2, 0 }, { 3, 0 } }));
    }
}

void TestLightsRegisterMap::read_showsTheProgramTheButtonShows()
{
    LightsWindow a(5, 0);
    lightstest::fillSample(a);
    a.project->writeToDevice();

    LightsWindow b(a);
    // The page starts with two stages and the controller holds three, so a stage has to be created
    // during the read and must show the chosen program like the others.
    b.project->createStages(2);
    b.program()->selectProgram(3);
    b.project->readFromDevice();
    QVERIFY(b.sink.messages().isEmpty());
    QCOMPARE(b.program()->shownProgram(), 3);
    bool checked = false;
    // Looks through all button groups of the page and accepts the one that has a button with id 3
    // checked, so the test doesn't depend on the name of the group.
    for (QButtonGroup *group : b.program()->findChildren<QButtonGroup *>())
        checked = checked || (group->button(3) && group->button(3)->isChecked());
    QVERIFY(checked);
    for (int s = 0; s < 3; ++s) {
        StageWidget *stage = b.project->stageWidget(s);
        // The sample's green time is 10 + 5 * s for program 1 and grows by 1 per program: stage 3
        // has 20 in program 1 and 22 in program 3. The spin box must show the selected program's
        // value, not that of program 1.
        QCOMPARE(stage->greenTime(3), 10 + 5 * s + 2);
        QCOMPARE(stage->greenTime(1), 10 + 5 * s);
        QCOMPARE(stage->findChild<QSpinBox *>("greenTime")->value(), 10 + 5 * s + 2);
    }
    QCOMPARE(b.project->getProgram(1, 0), a.project->getProgram(1, 0));
}

void TestLightsRegisterMap::read_keepsWhatADocumentWouldRefuse()
{
    LightsWindow a(7, 11);
    lightstest::fillSample(a);
    a.project->writeToDevice();
    SimDevice &device = a.rig().device;
    // Output 17 (bit 0) of direction 40, stage 1's Tpr 12, and program times above 9999.
    device.setHoldings(Map::outputsRegister, { 0x2800, 0x0301 });
    device.setHolding(Map::phaseBlockStart(1), 12);
    // Register 1 of a program block is stage 1's time, register 2 stage 2's and register 3 stage
    // 3's. The bad times are spread over stages and programs so that each problem text has to name
    // its own pair.
    device.setHolding(Map::programBlockStart(0) + 1, 20019);
    device.setHolding(Map::programBlockStart(4) + 2, 58994);
    for (int p = 5; p < 9; ++p)
        device.setHolding(Map::programBlockStart(p) + 3, quint16(10000 + p));
    // Set-points 0.00 and 0.01 A, below what the editor takes.
    device.setHoldings(Map::setPointsRegister, { 0, 1 });

    LightsWindow b(a);
    // The pages get values of their own before the read: direction 4, Tpr 5 and a green time of
    // 77. They show whether a refused value was kept or replaced.
    b.project->setPowerOut(4, 0, 3, false, 16);
    StageData stage = b.project->stageData(0);
    stage.tpr = 5;
    b.project->setStage(stage, 0);
    QVector<int> times = b.project->getProgram(0, 0);
    times[0] = 77;
    b.project->setStageProgramTimes(times, 0);
    // Through the read road, which warns once the pages show what was read.
    b.window()->on_ReadFromDevice();

    QStringList problems { "«Направление» выхода 17: неверное значение «40» (допустимо от 0 до 32; number)",
        "«Время красного» фазы 1: неверное значение «12» (допустимо от 0 до 9; Tpr)",
        "«Время зеленого» фазы 1 программы 1: неверное значение «20019» (допустимо от 0 до 9999; program)",
        "«Время зеленого» фазы 2 программы 5: неверное значение «58994» (допустимо от 0 до 9999; program)" };
    // Program numbers in the texts count from 1 while p counts from 0, so p = 5 is program 6 with
    // the value 10005.
    for (int p = 5; p < 9; ++p)
        problems << QStringLiteral("«Время зеленого» фазы 3 программы %1: неверное значение «%2» (допустимо от 0 до "
                                   "9999; program)")
                        .arg(p + 1)
                        .arg(10000 + p);
    problems << "«Уставка тока КК» выхода 1: неверное значение «0.00» (допустимо от 0.02 до 2.00; value)"
             << "«Уставка тока КК» выхода 2: неверное значение «0.01» (допустимо от 0.02 до 2.00; value)";
    QCOMPARE(b.sink.lines(), QStringList { "Ошибка|" + DocumentNumbers::deviceReadWarning(problems) });
    // Ten problems in all: one output, one stage time, six green times and two set-points. The box
    // names five and counts the other five.
    QVERIFY(b.sink.lines().at(0).endsWith(". Других ошибок: 5"));
    // Every reason is behind the box's details.
    QCOMPARE(b.sink.messages().at(0).details, problems.join('\n'));
    QVERIFY(b.window()->connection.isConnected(false));

    // The refused values keep what the pages held, a refused green time
    // becomes a new stage's 30 s; the rest is read, the output's other
    // fields too.
    const PowerOutInfo out17 = b.project->powerOutInfo(16);
    // Direction 40 is refused and the page's 4 stays, but control was off on the page and is on
    // now, so the good fields of the same two registers were taken.
    QVERIFY(out17.direction == 4 && out17.type == 0 && out17.color == 3 && out17.control);
    QCOMPARE(b.project->powerOutInfo(17).direction, 2);
    QCOMPARE(b.project->stageCount(), 3);
    QCOMPARE(b.project->stageData(0).tpr, quint16(5));
    QCOMPARE(b.project->stageData(0).tpy, quint16(2));
    // The first time is 30 and not the 77 set above: a refused green time isn't kept. The 11 and
    // 12 that follow are the controller's.
    QCOMPARE(b.project->getProgram(0, 0).mid(0, 3), (QVector<int> { 30, 11, 12 }));
    QCOMPARE(b.project->getProgram(1, 0).mid(3, 3), (QVector<int> { 18, 30, 20 }));
    // Stage 3 has 20 + p in the sample: 24 for p = 4, four refused times for p = 5 to 8, then 29
    // for p = 9. The good values on both sides show that the reset doesn't spread.
    QCOMPARE(b.project->getProgram(2, 0).mid(4, 6), (QVector<int> { 24, 30, 30, 30, 30, 29 }));
    // The set-points refused keep what the page held; the third is read.
    QCOMPARE(b.project->currentWidgets.at(0)->value(), 0.3);
    QCOMPARE(b.project->currentWidgets.at(1)->value(), 0.3);
    QCOMPARE(b.project->currentWidgets.at(2)->value(), 2.0);

    // Modified until saved, as a document with problems; saved, it opens as it was saved.
    QVERIFY(b.project->isModified());
    const QString saved = b.project->markSaved();
    QVERIFY(!b.project->isModified());
    // The third window is opened without a controller. Loading the saved text without a message,
    // and giving the same text back, shows that no refused value got into the document.
    LightsWindow c(7, 11, false);
    QVERIFY(testsupport::openDocumentText(*c.project, saved));
    QVERIFY2(c.sink.messages().isEmpty(), qPrintable(c.sink.lines().join('\n')));
    QCOMPARE(c.project->toXml(), saved);
}

void TestLightsRegisterMap::linkClosedMeanwhile_warnsAndEnds_data()
{
    QTest::addColumn<QString>("transfer");
    // The link closes at the first pause after this many requests; 0: before the transfer.
    QTest::addColumn<int>("sentBefore");
    QTest::addColumn<QString>("warning");
    const QString read = QStringLiteral("Ошибка чтения параметров из контроллера. ");
    const QString write = QStringLiteral("Ошибка записи параметров в контроллера. ");
    QTest::newRow("read, after the first block") << "read" << 1 << read;
    // The 32 outputs and four phase blocks make 36 requests: the three stages and the empty block
    // after them.
    QTest::newRow("read, amid the phase blocks") << "read" << 36 << read;
    QTest::newRow("write, after the description") << "write" << 1 << write;
    // The description, 32 outputs and the blink times make 34 requests, so 40 lies six phase
    // blocks further on.
    QTest::newRow("write, amid the phase blocks") << "write" << 40 << write;
    QTest::newRow("EEPROM store") << "store" << 0 << "Ошибка записи параметров в ПЗУ контроллера. ";
    QTest::newRow("EEPROM restore") << "restore" << 0 << "Ошибка восстановления параметров из ПЗУ контроллера. ";
}

// A page's poll may close the link while the events run between two blocks:
// the next block finds it closed and the user is told, as by the other kinds.
void TestLightsRegisterMap::linkClosedMeanwhile_warnsAndEnds()
{
    QFETCH(QString, transfer);
    QFETCH(int, sentBefore);
    QFETCH(QString, warning);
    QSettings &settings = appSettings();
    // Both commands are set so that the EEPROM rows reach the check of the link; without them the
    // warning would be about the setting.
    settings.setValue(ProjectLights::eepromStoreKey, QStringLiteral("1"));
    settings.setValue(ProjectLights::eepromRestoreKey, QStringLiteral("2"));

    LightsWindow a(5, 0);
    lightstest::fillSample(a);
    a.project->writeToDevice();
    // Complete logs of both transfers on the same controller and firmware. The broken transfer
    // must match the first part of the one it was meant to be.
    const QStringList fullWrite = a.requests();
    a.rig().device.clearLog();
    a.project->readFromDevice();
    const QStringList fullRead = a.requests();
    QVERIFY2(a.sink.messages().isEmpty(), qPrintable(a.sink.lines().join('\n')));

    LightsWindow b(a);
    QVERIFY(b.connected);
    if (transfer == QLatin1String("write"))
        lightstest::fillSample(b);
    const QString before = b.project->toXml();
    // A timer of interval 0 fires whenever events are processed. None are between its start and
    // the transfer, so its first shot comes at a pause inside the transfer itself.
    QTimer closer;
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, &closer, [&] {
        // The test is "at least", because the count is seen at the pauses and not at each request.
        // The timer stops itself so that the link is closed once.
        if (b.rig().device.requestCount() >= sentBefore) {
            closer.stop();
            b.window()->connection.close();
        }
    });
    if (sentBefore > 0)
        closer.start();
    else
        b.window()->connection.close();
    b.rig().device.clearLog();

    if (transfer == QLatin1String("read"))
        b.project->readFromDevice();
    else if (transfer == QLatin1String("write"))
        b.project->writeToDevice();
    else if (transfer == QLatin1String("store"))
        b.project->writeToEEPROM();
    else
        b.project->restoreFromEEPROM();
    // Removed before the checks, since a failing check returns from the test at once and would
    // leave the keys behind for the tests that follow.
    settings.remove(ProjectLights::eepromStoreKey);
    settings.remove(ProjectLights::eepromRestoreKey);

    const QStringList &full = transfer == QLatin1String("read") ? fullRead : fullWrite;
    // The cut must fall before the end of the full transfer; otherwise the link would close after
    // the work was done and the row would prove nothing.
    QVERIFY(sentBefore < full.size());
    // For the two EEPROM rows sentBefore is 0, so the expected list is empty whichever full log
    // was picked above.
    QCOMPARE(b.requests(), full.mid(0, sentBefore));
    QCOMPARE(b.sink.lines(), QStringList { "Ошибка|" + warning + "Необходимо подключиться к контроллеру." });
    QVERIFY(!b.window()->connection.isConnected(false));
    QVERIFY(!closer.isActive());
    // What the read brought so far reached no page.
    QCOMPARE(b.project->toXml(), before);
}

void TestLightsRegisterMap::read_survivesTheProjectReplacedMeanwhile()
{
    LightsWindow a(5, 0);
    lightstest::fillSample(a);
    a.project->writeToDevice();

    LightsWindow b(a);
    // A QPointer becomes null when its object is destroyed, so the test can ask afterwards whether
    // the old project is gone without touching freed memory.
    QPointer<ProjectLights> old = b.project;
    // Runs at the first pause of the read below, while the old project's own method is still on
    // the stack. After each pause the read has to check that its project still exists before using
    // it.
    QTimer::singleShot(0, b.window(), [&b] {
        b.rig().setProject(new ProjectLights(b.window()));
        b.window()->showWorkspace();
    });
    old->readFromDevice();
    QVERIFY(!old);
    // A replaced project is no fault of the link or the controller, so the read ends without a
    // message and the link stays open, unlike a link closed in between.
    QVERIFY(b.sink.messages().isEmpty());
    // One output read, then nothing more of the configuration.
    QCOMPARE(starts(b.requests(), 512, 4096), QStringList { "1024" });
    QVERIFY(b.window()->connection.isConnected(false));
}

void TestLightsRegisterMap::eeprom_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("restore");
    QTest::addColumn<QVector<quint16>>("sent");
    QTest::addColumn<int>("warnings");
    // Both spellings of a number are accepted, hexadecimal with 0x and decimal.
    QTest::newRow("both set") << "0x5A01"
                              << "23042" << QVector<quint16> { 0x5A01, 23042 } << 0;
    QTest::newRow("none set") << QString() << QString() << QVector<quint16> {} << 2;
    QTest::newRow("only store") << "7" << QString() << QVector<quint16> { 7 } << 1;
    // 70000 is a number but exceeds the 65535 a register can hold, and "abc" without 0x isn't a
    // number. Both are refused before anything is sent.
    QTest::newRow("not a word") << "70000"
                                << "abc" << QVector<quint16> {} << 2;
}

void TestLightsRegisterMap::eeprom()
{
    QFETCH(QString, store);
    QFETCH(QString, restore);
    QFETCH(QVector<quint16>, sent);
    QFETCH(int, warnings);

    QSettings &settings = appSettings();
    // Starts each row without keys, so that an empty column really means an unset command.
    settings.remove(ProjectLights::eepromStoreKey);
    settings.remove(ProjectLights::eepromRestoreKey);
    if (!store.isEmpty())
        settings.setValue(ProjectLights::eepromStoreKey, store);
    if (!restore.isEmpty())
        settings.setValue(ProjectLights::eepromRestoreKey, restore);

    LightsWindow w(5, 0);
    QVERIFY(w.connected);
    w.sim->setEepromCommands(0x5A01, 23042);
    // The value of register 7 traces the commands: 0x1111 is stored, 0x2222 overwrites it, and
    // after the restore 0x1111 must be back. Without the second value a restore that did nothing
    // would pass.
    w.rig().device.setHolding(7, 0x1111);
    w.project->writeToEEPROM();
    w.rig().device.setHolding(7, 0x2222);
    w.project->restoreFromEEPROM();

    QCOMPARE(w.sim->eepromCommandLog(), sent);
    // One request per accepted command. A refused one leaves no trace in the log, so it was
    // stopped before the link.
    QCOMPARE(w.requests().size(), sent.size());
    for (const QString &r : w.requests())
        QCOMPARE(r, QStringLiteral("fc16 3840+1"));
    QCOMPARE(w.sink.messages().size(), warnings);
    for (const auto &m : w.sink.messages()) {
        QCOMPARE(m.title, QStringLiteral("Ошибка"));
        // The message has to name the settings file, as that is where the user can put the command
        // right.
        QVERIFY(m.text.contains("velkorn.ini"));
    }
    // A refused command is a setting to fix, not a broken link.
    QVERIFY(w.window()->connection.isConnected(false));
    // Checked when both commands were sent, because the register returns to 0x1111 only if it was
    // stored first and restored afterwards.
    if (sent.size() == 2)
        QCOMPARE(w.rig().device.holding(7), quint16(0x1111));

    settings.remove(ProjectLights::eepromStoreKey);
    settings.remove(ProjectLights::eepromRestoreKey);
}

QTEST_MAIN(TestLightsRegisterMap)
#include "tst_lightsregistermap.moc"
