/*
 * Checks a lights configuration in its two outward forms without opening a window: the XML text of
 * LightsDocument and the register blocks of LightsRegisterMap::encodeConfig. Both sets of tests
 * start from sample(), whose unusual values make a dropped or swapped field visible. Reading fills
 * a LightsConfig prepared by the caller, so the document tests also fix which of its earlier
 * values survive a refused attribute or an absent section. The encoder tests compare the starts,
 * order and flags of the blocks for several firmwares, then the contents of two of them.
 */
#include "globals.h"
#include "lightsconfig.h"
#include "lightsdocument.h"
#include "lightsregistermap.h"
#include "parseddocument.h"

#include <QLoggingCategory>
#include <QtTest>

namespace {

// A configuration that differs from the defaults in every part.
LightsConfig sample()
{
    LightsConfig c = LightsConfig::defaults();
    c.outputs[1] = { 2, 0, 3, true };
    c.setPoints[0] = 150;
    c.setPoints[1] = 25;
    // The second stage has 17 in each of its 12 program times, which tells it apart from the first
    // stage, where the encoder test expects 30.
    LightsConfig::Stage second { LightsConfig::defaultStage(), QVector<int>(12, 17) };
    second.data.greenToggle[0] = '1';
    second.data.kvpp2 = true;
    c.stages[0].data.tpr = 2;
    c.stages.append(second);
    c.blinkTimes = QVector<int>(33, 4);
    c.minStageTime = 6;
    c.timeRU = 120;
    c.delayPP = 5;
    c.callMode = 1;
    c.additionalKeys = true;
    // Cyrillic letters and guillemets have to pass through the XML unescaped; the frame test looks
    // for them literally in the root's name attribute.
    c.description = QStringLiteral("Узел «Север»");
    c.schedule[4].start = QTime(7, 0);
    c.schedule[4].end = QTime(8, 30);
    c.schedule[4].days = 3;
    c.sync.mode = 1;
    c.sync.factor = 7;
    // 70000 does not fit in 16 bits: a counter narrowed to quint16 would come back as 4464.
    c.sync.counter = 70000;
    // A negative zone shows whether the sign survives the round trip.
    c.sync.timeZone = -2;
    c.sync.timeSync = 1;
    return c;
}

// Keeps the order of the blocks, so an index found in this list is also the index of the block
// itself.
QVector<int> starts(const QVector<LightsRegisterMap::BlockWrite> &blocks)
{
    QVector<int> list;
    for (const auto &b : blocks)
        list.append(b.start);
    return list;
}

} // namespace

// The document and the register blocks of a configuration, without a window.
class TestLightsConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=false")); }
    void document_roundTripKeepsEveryPart();
    void document_frameIsByteForByte();
    void document_refusedControl_costsOnlyItself();
    void document_withoutStages_keepsTheBaseStages();
    void encodeConfig_firmwareGatesTheBlocks_data();
    void encodeConfig_firmwareGatesTheBlocks();
    void encodeConfig_programBlocksCarryEveryStageTime();
};

// Writes, reads back and writes again. Equal texts cover what the writer puts out; the field
// comparisons after them catch a value that is lost or altered in the same way both times.
void TestLightsConfig::document_roundTripKeepsEveryPart()
{
    const LightsConfig written = sample();
    const QString text = LightsDocument::toXml(written);
    // The target starts from the defaults, not from sample(), so a value the reader skips stays
    // different from the written one.
    LightsConfig read = LightsConfig::defaults();
    const LightsDocument::ReadResult result = LightsDocument::read(parsedDocument(text), &read);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join('\n')));
    QVERIFY(!result.endedEarly);
    QCOMPARE(LightsDocument::toXml(read), text);
    QCOMPARE(read.description, written.description);
    QCOMPARE(read.stages.size(), 2);
    QCOMPARE(read.stages.at(1).programTimes, QVector<int>(12, 17));
    QCOMPARE(read.sync.counter, 70000u);
    QCOMPARE(read.sync.timeZone, -2);
    QCOMPARE(read.setPoints.at(0), 150);
}

void TestLightsConfig::document_frameIsByteForByte()
{
    // Root attributes in this order, one-space indent, no line break ahead of
    // the declaration and one after the root; the round trip would not notice.
    const QString text = LightsDocument::toXml(sample());
    // The version and build come from the program's own constants, so the expected text follows
    // them when they change.
    const QString head = QStringLiteral("<!DOCTYPE xml>\n<project name=\"Узел «Север»\" version=\"%1\" build=\"%2\" "
                                        "use32=\"1\" type=\"lights\">\n <powerOuts>\n  <powerOut number=\"1\" ")
                             .arg(programVersion)
                             .arg(programBuild);
    // On a mismatch only as much of the text is printed as was compared.
    QVERIFY2(text.startsWith(head), qPrintable(text.left(head.size())));
    const QString tail = QStringLiteral(" time_sync_4=\"0\"/>\n</project>\n");
    QVERIFY2(text.endsWith(tail), qPrintable(text.right(tail.size())));
    QVERIFY(text.contains(QStringLiteral("\n <stages blinkTime=\"4;4;")));
}

void TestLightsConfig::document_refusedControl_costsOnlyItself()
{
    // The third output's control flag is no number: it keeps the base's, and
    // every other value, before and after it, is read.
    const QString text
        = QStringLiteral("<!DOCTYPE xml><project name=\"Узел\" version=\"4\" build=\"15\" use32=\"1\" type=\"lights\">"
                         "<powerOuts><powerOut number=\"2\" type=\"0\" color=\"3\" control=\"1\"/>"
                         "<powerOut number=\"3\" type=\"1\" color=\"1\" control=\"0\"/>"
                         "<powerOut number=\"4\" type=\"1\" color=\"1\" control=\"x\"/></powerOuts>"
                         "<stages blinkTime=\"5\" minStageTime=\"8\"><stage Tpr=\"1\"/></stages>"
                         "<sync mode=\"1\"/></project>");
    const LightsConfig base = sample();
    // The target is a copy of sample(), so a value kept from the base can be told from one that
    // fell back to a default.
    LightsConfig read = base;
    const LightsDocument::ReadResult result = LightsDocument::read(parsedDocument(text), &read);
    // The message counts outputs by position from 1: the element with number 4 is the third one
    // and is named as output 3.
    QCOMPARE(result.problems,
        QStringList { "«Контроль выхода» выхода 3: неверное значение «x» (допустимо от 0 до 1; control)" });
    QVERIFY(!result.endedEarly);
    QCOMPARE(result.version, 4);
    QCOMPARE(read.description, QStringLiteral("Узел"));
    // Elements fill the outputs in document order and their number becomes the direction, so
    // numbers 2, 3 and 4 land in entries 0, 1 and 2.
    QCOMPARE(read.outputs.at(0).direction, 2);
    QCOMPARE(read.outputs.at(1).direction, 3);
    QCOMPARE(read.outputs.at(2).direction, 4);
    QCOMPARE(read.outputs.at(2).control, base.outputs.at(2).control);
    // The single stage of the document replaces both stages of the base; it is not appended to
    // them.
    QCOMPARE(read.stages.size(), 1);
    QCOMPARE(read.stages.at(0).data.tpr, quint16(1));
    // value(0) yields 0 for an empty list, so a missing blink time fails the comparison and does
    // not stop the run on an assertion.
    QCOMPARE(read.blinkTimes.value(0), 5);
    QCOMPARE(read.minStageTime, 8);
    QCOMPARE(read.sync.mode, 1);
}

// A stages element without a single stage ends the reading early. The sync element is still read
// although it stands after the stages in the text.
void TestLightsConfig::document_withoutStages_keepsTheBaseStages()
{
    LightsConfig read = sample();
    const LightsDocument::ReadResult result = LightsDocument::read(
        parsedDocument(
            QStringLiteral("<!DOCTYPE xml><project><stages minStageTime=\"9\"/><sync mode=\"2\"/></project>")),
        &read);
    QCOMPARE(result.problems, QStringList { "Не удалось найти фазы" });
    QVERIFY(result.endedEarly);
    // The root carries neither attribute; the reader then reports version 1 and build 5.
    QCOMPARE(result.version, 1);
    QCOMPARE(result.build, 5);
    QCOMPARE(read.stages.size(), 2);
    // The program-wide values and the sections read before the end stay read.
    QCOMPARE(read.minStageTime, 9);
    QCOMPARE(read.sync.mode, 2);
    // This one is not kept from the base: sample() sets it to true, and a document without the
    // attribute turns it off.
    QCOMPARE(read.additionalKeys, false);
}

// The three above columns are inputs handed to the encoder; call and setPoints are the expected
// presence of those blocks.
void TestLightsConfig::encodeConfig_firmwareGatesTheBlocks_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("above3_3");
    QTest::addColumn<bool>("above4_10");
    QTest::addColumn<bool>("above7_10");
    QTest::addColumn<bool>("call");
    QTest::addColumn<bool>("setPoints");
    QTest::newRow("3.2") << 3 << 2 << false << false << false << false << false;
    QTest::newRow("4.11") << 4 << 11 << true << true << false << false << false;
    // 5.7 and 5.31 differ only in the call registers, so that block is not gated by a plain
    // minimum version; the set-points go to both.
    QTest::newRow("5.7") << 5 << 7 << true << true << false << true << true;
    QTest::newRow("5.31") << 5 << 31 << true << true << false << false << true;
    QTest::newRow("7.11") << 7 << 11 << true << true << true << true << true;
}

void TestLightsConfig::encodeConfig_firmwareGatesTheBlocks()
{
    namespace Map = LightsRegisterMap;
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, above3_3);
    QFETCH(bool, above4_10);
    QFETCH(bool, above7_10);
    QFETCH(bool, call);
    QFETCH(bool, setPoints);
    // The flags are passed next to the version numbers, so a row has to state them consistently
    // with its major and minor.
    Map::Firmware firmware { major, minor, above3_3, above4_10, above7_10 };
    const QVector<Map::BlockWrite> blocks = Map::encodeConfig(sample(), firmware);
    const QVector<int> list = starts(blocks);
    // The description goes first, then the outputs.
    QCOMPARE(list.at(0), Map::descriptionRegister);
    QCOMPARE(list.at(1), Map::outputsRegister);
    QCOMPARE(list.contains(Map::callRegisters), call);
    QCOMPARE(list.contains(Map::setPointsRegister), setPoints);
    QCOMPARE(list.contains(Map::scheduleRowStart(2)), above4_10);
    QCOMPARE(list.contains(Map::scheduleRowStart(3)), above4_10);
    QCOMPARE(list.contains(Map::timeModesRegister), above3_3);
    QCOMPARE(list.contains(Map::syncParametersRegister), above7_10);
    QCOMPARE(list.last(), Map::timeSyncRegister);
    QCOMPARE(blocks.last().values, QVector<quint16> { 1 });
    // Only the call registers may be refused; the synchronisation blocks run without a pause.
    for (const Map::BlockWrite &b : blocks) {
        QCOMPARE(b.mayFail, b.start == Map::callRegisters);
        const bool tail = b.start == Map::setPointsRegister || b.start == Map::syncModeRegister
            || b.start == Map::timeModesRegister || b.start == Map::syncParametersRegister
            || b.start == Map::timeSyncRegister;
        QCOMPARE(b.pauseAfter, !tail);
    }
}

void TestLightsConfig::encodeConfig_programBlocksCarryEveryStageTime()
{
    namespace Map = LightsRegisterMap;
    const LightsConfig config = sample();
    const QVector<Map::BlockWrite> blocks = Map::encodeConfig(config, Map::Firmware { 7, 11, true, true, true });
    const QVector<int> list = starts(blocks);
    const int index = list.indexOf(Map::programBlockStart(1));
    QVERIFY(index >= 0);
    // A program block has 32 stage places: 30 for the first stage, 17 for the second, and 0 for
    // the 30 places without a stage.
    QVector<int> greens(32, 0);
    greens[0] = 30;
    greens[1] = 17;
    // The expected values come from the same encodeProgramBlock, so this checks which times are
    // passed, including timeRU of 120, and not the layout of the block.
    QCOMPARE(blocks.at(index).values, Map::encodeProgramBlock(120, greens));
    const int setPoints = list.indexOf(Map::setPointsRegister);
    // 150 and 25 were set in sample(); the other six set-points keep the default of 30.
    QCOMPARE(blocks.at(setPoints).values, (QVector<quint16> { 150, 25, 30, 30, 30, 30, 30, 30 }));
}

// No widgets are used, so the guiless main with its QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestLightsConfig)
#include "tst_lightsconfig.moc"
