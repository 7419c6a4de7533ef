/*
 * Checks the project model of controller kinds 4 and 5 without a window: its initial values, the
 * rules for its counts, names and masks, and above all the reading of its document. The document
 * tests share one path: newProject gives a project with defaults, a text is built by hand or by
 * changing one Field of the project's own text, open reads it with the reader of the kind, and the
 * outcome is judged by toXml, isModified and the messages in m_sink. The sink belongs to the test
 * object and outlives a row, so init empties it before each one.
 */
#include "registerimage.h"
#include "tablewalker.h"
#include "documentopen.h"
#include "ostreldocumentvalue.h"
#include "ostrelregistermap.h"
#include "projectostrel.h"
#include "projectostrel2.h"
#include "recordingsink.h"

#include <QtTest>

#include <memory>

namespace {

// The pointer returned is the sole owner, as the project gets no parent. setDefaults has already
// run, so a test of what a constructor leaves behind has to build the object itself. Kind 5 gives
// ProjectOstrel2, any other number ProjectOstrel.
std::unique_ptr<ProjectOstrel> newProject(int kind)
{
    std::unique_ptr<ProjectOstrel> p(kind == 5 ? new ProjectOstrel2(nullptr) : new ProjectOstrel(nullptr));
    p->setDefaults();
    return p;
}

// Opens the text into the project as the open road does, with its kind's reader.
bool open(ProjectOstrel &p, const QString &text)
{
    // The kind is asked of the project, so the reader and the project cannot disagree about it.
    // The result is false where the text does not parse; a document with refused values still
    // gives true, and what was refused shows up in the sink.
    const int kind = p.kind();
    return testsupport::openDocumentText(
        p, text, [kind](const QDomDocument &document) { return OstrelDocumentValue::read(document, kind); });
}

// Both strings go in with one arg call, so a percent sign in the first is not taken for a place
// marker of the second. The root type is "ostrel" for the 32-output project of the use32 test too,
// and its reader accepts that.
QString document(const QString &rootAttributes, const QString &body)
{
    return QStringLiteral("<!DOCTYPE xml>\n<project type=\"ostrel\" %1>%2</project>\n").arg(rootAttributes, body);
}

} // namespace

// Apart from the sink the tests share nothing: every one makes its own project, so they can run in
// any order. A slot ending in _data fills the rows for the slot whose name it extends.
class TestProjectOstrel : public QObject
{
    Q_OBJECT

    // A document that does not load whole warns: recorded, never shown.
    testsupport::RecordingSink m_sink;

private slots:
    void newProject_holdsNothingItsRulesRefuse_data();
    void newProject_holdsNothingItsRulesRefuse();
    // Runs before every row, not just once per test, so the messages a row counts are its own. A
    // test that opens several documents within one row has to clear the sink between them itself.
    void init() { m_sink.clear(); }
    void construction_kind4();
    void construction_kind5();
    void setDefaults_kind4_givesOneBoardAndOneDirection();
    void setDefaults_kind5_colours32Outputs();
    void setDefaults_keepsGeneralParameters();
    void checkBeforeWrite_buildsMasksFromOutputDirections();
    void directionNames_coverLeadingUsedDirections_data();
    void directionNames_coverLeadingUsedDirections();
    void boundedPhaseCount_staysWithinPhaseRecords_data();
    void boundedPhaseCount_staysWithinPhaseRecords();
    void isModified_followsTheDocumentOnly();
    void document_roundTrip_data();
    void document_roundTrip();
    void document_missingAttributes_takeReaderDefaults();
    void document_notXml_changesNothing();
    void document_brokenXml_readsNothingOfIt_data();
    void document_brokenXml_readsNothingOfIt();
    void document_joinedValues_fillAsManyCellsAsGiven_data();
    void document_joinedValues_fillAsManyCellsAsGiven();
    void document_dayPlanesTakenByPosition();
    void document_extraRecords_areIgnored_data();
    void document_extraRecords_areIgnored();
    void document_valueOutOfRange_isNotTaken_data();
    void document_valueOutOfRange_isNotTaken();
    void document_valueAtTheEdgeOfItsRange_isTaken_data();
    void document_valueAtTheEdgeOfItsRange_isTaken();
    void document_manyBadValues_warnOnceWithTheFirstFive();
    void document_countsAreBoundedToThePages_data();
    void document_countsAreBoundedToThePages();
    void document_use32_onlyOneCounts_data();
    void document_use32_onlyOneCounts();
    void nextColorCode_cyclesByKindAndPlace_data();
    void nextColorCode_cyclesByKindAndPlace();
    void boardName_byKind_data();
    void boardName_byKind();
};

// setDefaults is not called, so these are the constructor's own values. They differ from a new
// project's: output 48 has a current of 30 here, and 0 after setDefaults.
void TestProjectOstrel::construction_kind4()
{
    ProjectOstrel p(nullptr);
    QCOMPARE(p.kind(), 4);
    QCOMPARE(p.title(), QStringLiteral("Острель ЛОРВ"));
    QCOMPARE(p.typeName(), QStringLiteral("ostrel"));
    // Six boards of eight outputs; the list has this size whatever the board count says.
    QCOMPARE(p.powerOuts.size(), 48);
    QCOMPARE(p.powerOuts.at(47).current, 30);
    QCOMPARE(p.directions.size(), 32);
    QCOMPARE(p.directions.at(0).type, 1);
    QCOMPARE(p.directions.at(1).greenBlinkTime, 3);
    QCOMPARE(p.directions.at(1).yellowRedTime, 2);
    // One mask fewer than there are directions, so the last direction has none of its own.
    QCOMPARE(p.conflicts.size(), 31);
    QCOMPARE(p.phases.size(), 32);
    QCOMPARE(p.coordinationPlans.size(), 24);
    QCOMPARE(p.phaseCount, 1);
    QCOMPARE(p.mbAddress, quint16(1));
    QCOMPARE(p.timezone, qint16(3));
    QCOMPARE(p.toovLight, 100);
    QCOMPARE(p.workMode, 1);
    QCOMPARE(p.yearPlan[11][30], quint16(1));
    QCOMPARE(p.weekPlans[11][6], quint16(1));
    QCOMPARE(p.boards[0].type, 0);
    QVERIFY(!p.supportsEEPROM());
    QVERIFY(!p.supportsAddressChange());
    QVERIFY(p.hasSerialNumber());
}

// The 32-output kind has a shorter output list and the address 247 in place of 1, and its
// extension starts switched off.
void TestProjectOstrel::construction_kind5()
{
    ProjectOstrel2 p(nullptr);
    QCOMPARE(p.kind(), 5);
    QCOMPARE(p.title(), QStringLiteral("ЖАРВ ЛОРВ"));
    QCOMPARE(p.typeName(), QStringLiteral("ostrel_zharv"));
    QCOMPARE(p.powerOuts.size(), 32);
    QCOMPARE(p.mbAddress, quint16(247));
    QCOMPARE(p.timezone, qint16(3));
    QVERIFY(!p.use32());
}

// A new project has to be a state that the pages can show: one board with colours, one direction,
// one phase, and valid plan numbers in all the plans. What lies past the one board has colour 0
// and current 0, or it would count as values hidden behind the board count.
void TestProjectOstrel::setDefaults_kind4_givesOneBoardAndOneDirection()
{
    auto p = newProject(4);
    // The same four colours twice, one group for each set-point: red, yellow and two greens.
    const int colours[8] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    for (int i = 0; i < 48; ++i) {
        QCOMPARE(p->powerOuts.at(i).colorID, i < 8 ? colours[i] : 0);
        // The board's set-points sit in its outputs 1 and 5, 0 under them.
        QCOMPARE(p->powerOuts.at(i).current, i < 8 && i % 4 == 0 ? 30 : 0);
        QCOMPARE(p->powerOuts.at(i).direction, 0);
    }
    QCOMPARE(p->boardCount, 1);
    QCOMPARE(p->usedDirectionCount(), 1);
    QCOMPARE(p->directionNames(), QStringList { QStringLiteral("1Тр") });
    QCOMPARE(p->phaseCount, 1);
    for (int d = 0; d < 12; ++d) {
        QCOMPARE(p->dayPlans[d][0].startTime, quint16(0));
        // A time is hours * 256 + minutes, so 6144 is 24 * 256, or 24:00. The first row of each
        // day plan covers the whole day, and the second, ending at 0, is unused.
        QCOMPARE(p->dayPlans[d][0].finishTime, quint16(6144));
        QCOMPARE(p->dayPlans[d][0].number, quint8(0));
        QCOMPARE(p->dayPlans[d][1].finishTime, quint16(0));
    }
    QCOMPARE(p->localPlan.cicleTime, quint16(1));
    QCOMPARE(p->coordinationPlans.at(0).cicleTime, quint16(0));
    // The cell of 31 February. Each month has 31 cells, and those without a day hold plan 1 as
    // well, because 0 is no valid plan number.
    QCOMPARE(p->yearPlan[1][30], quint16(1));
    QCOMPARE(p->mbAddress, quint16(1));
    QCOMPARE(p->timezone, qint16(3));
    QCOMPARE(p->toovLight, 100);
}

// The outputs are coloured in stretches here and not in groups of four, and all 32 get a colour
// although the extension is switched off.
void TestProjectOstrel::setDefaults_kind5_colours32Outputs()
{
    auto p = newProject(5);
    QCOMPARE(p->powerOuts.size(), 32);
    for (int i = 0; i < 32; ++i) {
        const int output = i + 1;
        // Outputs 1 to 8 are red, 9 to 16 yellow, 17 to 28 green and 29 to 32 red again.
        const int colour = output <= 8 ? 1 : output <= 16 ? 2 : output <= 28 ? 3 : 1;
        QCOMPARE(p->powerOuts.at(i).colorID, colour);
        // The two red stretches have a current of their own in each output, unlike a board of kind
        // 4, where outputs 1 and 5 carry it for the others. The outputs between them hold 0.
        QCOMPARE(p->powerOuts.at(i).current, output <= 8 || output >= 29 ? 30 : 0);
    }
    QCOMPARE(p->mbAddress, quint16(247));
    // The cast holds because newProject makes a ProjectOstrel2 for kind 5.
    QVERIFY(!static_cast<ProjectOstrel2 *>(p.get())->use32());
}

// setDefaults resets the programme but not what describes the controller and its site. The values
// set here differ from the constructor's, so one that was reset would be noticed.
void TestProjectOstrel::setDefaults_keepsGeneralParameters()
{
    ProjectOstrel p(nullptr);
    p.programDescription = QStringLiteral("Перекрёсток");
    p.serialNumber = 77;
    p.controllerSerialNumber = 78;
    p.mbAddress = 12;
    p.timezone = -5;
    p.toovType = 2;
    p.timeoutKZ = 9;
    p.boards[0].type = 1;
    p.maxStageTime = 120;
    p.phaseCount = 7;
    p.setDefaults();
    QCOMPARE(p.programDescription, QStringLiteral("Перекрёсток"));
    QCOMPARE(p.serialNumber, 77u);
    QCOMPARE(p.controllerSerialNumber, 78u);
    QCOMPARE(p.mbAddress, quint16(12));
    QCOMPARE(p.timezone, qint16(-5));
    QCOMPARE(p.toovType, 2);
    QCOMPARE(p.timeoutKZ, 9);
    QCOMPARE(p.boards[0].type, 1);
    // These two belong to the programme and go back to their initial values: 120 to 0 and 7 to 1.
    QCOMPARE(p.maxStageTime, 0);
    QCOMPARE(p.phaseCount, 1);
}

// The mask of a direction is rebuilt from the outputs: output i, counted from 0, with direction d
// sets bit i in the mask of entry d - 1. The direction stored with the output is the source, and
// whatever a mask held before is dropped.
void TestProjectOstrel::checkBeforeWrite_buildsMasksFromOutputDirections()
{
    auto p = newProject(4);
    // No output is in direction 3, so this mask has to become 0; adding bits to the old mask would
    // leave it at 0xFF.
    p->directions[2].outputMask = 0xFF; // stale
    p->powerOuts[0].direction = 2;
    p->powerOuts[47].direction = 2;
    p->powerOuts[31].direction = 32;
    // 33 and -1 lie just outside the 32 directions. They are left out of the masks, and
    // checkBeforeWrite still returns true.
    p->powerOuts[5].direction = 33;
    p->powerOuts[6].direction = -1;
    QVERIFY(p->checkBeforeWrite());
    // Output 48 needs bit 47, so the 1 is made 64 bits wide before the shift; shifting a plain int
    // that far is undefined.
    QCOMPARE(p->directions.at(1).outputMask, quint64(1) | (quint64(1) << 47));
    QCOMPARE(p->directions.at(31).outputMask, quint64(1) << 31);
    QCOMPARE(p->directions.at(2).outputMask, quint64(0));
    // The union over all directions shows that outputs 6 and 7, with the two bad directions, ended
    // up in no mask at all.
    quint64 all = 0;
    for (const DirectionEntry &d : p->directions)
        all |= d.outputMask;
    QCOMPARE(all, quint64(1) | (quint64(1) << 31) | (quint64(1) << 47));
}

// A name is the direction's number followed by a short form of its type, and the list ends before
// the first direction of type 0. With the types 1, 0, 2 it holds "1Тр" alone, since direction 3
// comes after the gap.
void TestProjectOstrel::directionNames_coverLeadingUsedDirections_data()
{
    QTest::addColumn<QVector<int>>("types");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("gap stops the run") << QVector<int> { 1, 0, 2 } << QStringList { QStringLiteral("1Тр") };
    QTest::newRow("all three types") << QVector<int> { 1, 2, 3,
        2 } << QStringList { QStringLiteral("1Тр"), QStringLiteral("2П"), QStringLiteral("3Ст"), QStringLiteral("4П") };
    // The 0 replaces the type 1 that setDefaults gives to direction 1, so the run ends before it
    // starts.
    QTest::newRow("none used") << QVector<int> { 0, 1 } << QStringList();
    // Types outside 1..3 come only from a hand-edited document or the controller.
    QTest::newRow("types out of range") << QVector<int> { 1, 7, -1,
        4 } << QStringList { QStringLiteral("1Тр"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") };
}

// The types replace the first entries only. The rest keep type 0 from setDefaults, which ends the
// run after the types given. The count and the list of names have to agree in each case, also
// where a type is out of range: it counts as used and leaves the bare number.
void TestProjectOstrel::directionNames_coverLeadingUsedDirections()
{
    QFETCH(QVector<int>, types);
    QFETCH(QStringList, names);
    auto p = newProject(4);
    for (int i = 0; i < types.size(); ++i)
        p->directions[i].type = types.at(i);
    QCOMPARE(p->directionNames(), names);
    QCOMPARE(p->usedDirectionCount(), names.size());
}

// Each row gives the size in the text, the count stored by the reader and the count that
// boundedPhaseCount returns. The last two are equal throughout, because the reader has already
// brought 40 down to 32 and -5 up to 1.
void TestProjectOstrel::boundedPhaseCount_staysWithinPhaseRecords_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("bounded");
    // The reader bounds the count to the phase page's rows.
    QTest::newRow("normal") << QStringLiteral("5") << 5 << 5;
    QTest::newRow("all") << QStringLiteral("32") << 32 << 32;
    QTest::newRow("above 32") << QStringLiteral("40") << 32 << 32;
    QTest::newRow("negative") << QStringLiteral("-5") << 1 << 1;
    QTest::newRow("missing") << QString() << 1 << 1;
}

void TestProjectOstrel::boundedPhaseCount_staysWithinPhaseRecords()
{
    QFETCH(QString, size);
    QFETCH(int, loaded);
    QFETCH(int, bounded);
    auto p = newProject(4);
    // A null size stands for a missing attribute, which is not the same as an empty one.
    const QString attribute = size.isNull() ? QString() : QStringLiteral("size=\"%1\"").arg(size);
    open(*p, document(QString(), QStringLiteral("<phases %1><phase direction=\"1\"/></phases>").arg(attribute)));
    QCOMPARE(p->phaseCount, loaded);
    QCOMPARE(p->boundedPhaseCount(), bounded);
    // Saving such a document must not read past the records either.
    QVERIFY(p->toXml().contains(QStringLiteral("<phases size=\"%1\"").arg(loaded)));
}

// Follows how a change is told from a saved state: the present text is compared with the text of
// the last save, so a field that the document does not contain cannot make the project modified.
void TestProjectOstrel::isModified_followsTheDocumentOnly()
{
    auto p = newProject(4);
    QVERIFY(p->isModified()); // never saved
    // markSaved returns the text it has taken as saved, so the caller can store that very text.
    const QString saved = p->markSaved();
    QCOMPARE(saved, p->toXml());
    QVERIFY(!p->isModified());

    // None of these four is written to the document. The mask is made from the outputs' directions
    // before a write, so it adds nothing to the text.
    p->boards[0].type = 1;
    p->directions[0].outputMask = 5;
    p->workMode = 0;
    p->controllerSerialNumber = 1234;
    QVERIFY(!p->isModified());

    p->powerOuts[3].colorID = 1;
    QVERIFY(p->isModified());
    // 3 is the colour setDefaults gave to output 4. Taking a change back makes the project
    // unmodified again, which a flag set on the first change would not do.
    p->powerOuts[3].colorID = 3;
    QVERIFY(!p->isModified());
    p->directions[4].redTime = 9;
    QVERIFY(p->isModified());
}

void TestProjectOstrel::document_roundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

// Fills one project with values that differ from the defaults and reach the ends of their ranges,
// writes it, reads the text into a second project and compares the texts. Any field that is
// written but not read back, or the reverse, makes them differ.
void TestProjectOstrel::document_roundTrip()
{
    QFETCH(int, kind);
    auto a = newProject(kind);
    a->programDescription = QStringLiteral("Перекрёсток <Ленина & Мира>");
    a->serialNumber = 3000000000u;
    a->mbAddress = 247;
    a->timezone = -3;
    a->maxStageTime = 90;
    a->timeRU = 45;
    a->toovType = 1;
    a->toovSource = 1;
    a->toovLight = 55;
    a->timeoutKZ = 7;
    // Every board in use: a board past the count is cleared when read.
    a->boardCount = 6;
    // The fields are direction, colour, fault control and current. The remainders run through all
    // the valid values: directions 0 to 32 and colours 1 to 5. The current is at most 10 + 47,
    // well under the limit of 200.
    for (int i = 0; i < a->powerOuts.size(); ++i)
        a->powerOuts[i] = { i % 33, i % 5 + 1, i % 2 == 0, 10 + i };
    // k % 4 makes every fourth type 0, so the directions in use have gaps. The 0 after the four
    // times is the output mask, which the document does not hold.
    for (int k = 0; k < 32; ++k)
        a->directions[k] = { k % 4, k, k + 1, k + 2, k + 3, 0, k % 3 };
    // All bits set, and below it the top bit alone: both are lost if a mask passes through a
    // signed 32-bit number on its way.
    a->conflicts[5] = 0xFFFFFFFFu;
    a->conflicts[30] = 0x80000000u;
    a->phases[0] = { 0x80000001u, 12 };
    a->phases[31] = { 0x7FFFFFFFu, 99 };
    a->phaseCount = 32;
    a->coordinationPlans[23].type = 1;
    a->coordinationPlans[23].cicleTime = 120;
    a->coordinationPlans[23].stages[23] = { 255, 2, 100, 120 };
    a->localPlan.shiftCicle = 3;
    a->localPlan.stages[0] = { 1, 1, 0, 30 };
    // 1822 is 7 * 256 + 30, or 07:30, in the last row of the last day plan; 24 is the highest plan
    // number a row may name.
    a->dayPlans[11][11] = { 1822, 6144, 24 };
    a->weekPlans[11][6] = 12;
    a->yearPlan[11][30] = 12;
    a->yearPlan[1][29] = 4;
    if (kind == 5)
        static_cast<ProjectOstrel2 *>(a.get())->setUse32(true);
    const QString text = a->toXml();

    QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE xml>")));
    QDomDocument dom;
    QVERIFY(dom.setContent(text));
    const QDomElement root = dom.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("project"));
    QCOMPARE(root.attribute(QStringLiteral("version")), QStringLiteral("4"));
    QCOMPARE(root.attribute(QStringLiteral("build")), QStringLiteral("15"));
    QCOMPARE(
        root.attribute(QStringLiteral("type")), kind == 5 ? QStringLiteral("ostrel_zharv") : QStringLiteral("ostrel"));
    // The attribute exists for the 32-output kind alone.
    QCOMPARE(root.hasAttribute(QStringLiteral("use32")), kind == 5);

    // A fresh project, so values that differ from the defaults can only have come from the text.
    auto b = newProject(kind);
    QVERIFY(open(*b, text));
    // The text written and the text marked as saved are both the one that was read. By the texts
    // alone the project would count as unmodified; the named values are what makes it modified
    // below.
    QCOMPARE(b->toXml(), text);
    QCOMPARE(b->savedXml, text);
    // Every value is kept, and the values no page shows (directions after one
    // not in use, mask bits without a toggle) are named: the project opens modified.
    QVERIFY(b->isModified());
    QCOMPARE(b->serialNumber, 3000000000u);
    QCOMPARE(b->timezone, qint16(-3));
    QCOMPARE(b->conflicts.at(5), 0xFFFFFFFFu);
    QCOMPARE(b->phases.at(0).directionMask, 0x80000001u);
    QCOMPARE(b->fileVersion(), 4);
    QCOMPARE(b->fileBuild(), 15);
    QCOMPARE(b->programDescription, a->programDescription);
    if (kind == 5)
        QVERIFY(static_cast<ProjectOstrel2 *>(b.get())->use32());
}

// Two cases meet here. An element that is present without an attribute takes the reader's default,
// which need not be the value of a new project. A record that the document does not mention at all
// is not touched by that default and keeps what the project had, unless a rule such as the board
// count clears it.
void TestProjectOstrel::document_missingAttributes_takeReaderDefaults()
{
    auto p = newProject(4);
    p->programDescription = QStringLiteral("x");
    p->toovLight = 100;
    open(*p,
        document(QString(),
            QStringLiteral("<powerOuts><powerOut/></powerOuts>"
                           "<directions><direction/></directions>"
                           "<phases><phase/></phases>"
                           "<coordinationPlanes><PlanCoordination><Stage/></PlanCoordination>"
                           "</coordinationPlanes>")));
    QCOMPARE(p->programDescription, QString());
    QCOMPARE(p->serialNumber, 0u);
    QCOMPARE(p->fileVersion(), 1);
    QCOMPARE(p->fileBuild(), 5);
    // The root element is present without the attribute, so the address becomes the reader's 247,
    // not the 1 of a new project.
    QCOMPARE(p->mbAddress, quint16(247));
    QCOMPARE(p->timezone, qint16(0));
    QCOMPARE(p->toovLight, 0);
    QCOMPARE(p->boardCount, 0);
    QCOMPARE(p->phaseCount, 1); // the phase page keeps one row
    QCOMPARE(p->powerOuts.at(0).colorID, 0);
    QCOMPARE(p->powerOuts.at(0).current, 0);
    // Not in the document, but on a board past the count 0: named and cleared.
    QCOMPARE(p->powerOuts.at(1).colorID, 0);
    QCOMPARE(p->directions.at(0).type, 0);
    // Direction 1 is in the document without the attribute and takes the reader's 2. Direction 2
    // is not in the document and keeps the 3 it had, as the check below shows.
    QCOMPARE(p->directions.at(0).greenBlinkTime, 2);
    QCOMPARE(p->directions.at(0).yellowTime, 0);
    QCOMPARE(p->directions.at(1).greenBlinkTime, 3);
    QCOMPARE(p->localPlan.cicleTime, quint16(1));
}

// Values are changed from the defaults first, so that a reader that reset the project before
// parsing would be noticed, as would one that marked it as saved.
void TestProjectOstrel::document_notXml_changesNothing()
{
    auto p = newProject(4);
    p->programDescription = QStringLiteral("x");
    p->serialNumber = 5;
    p->toovLight = 100;
    p->powerOuts[10].colorID = 4;
    const QString before = p->toXml();
    const QString saved = p->savedXml;
    QVERIFY(!open(*p, QStringLiteral("this is not a document")));
    QCOMPARE(p->toXml(), before);
    QCOMPARE(p->programDescription, QStringLiteral("x"));
    QCOMPARE(p->toovLight, 100);
    QCOMPARE(p->savedXml, saved);
}

// The four texts break at different points: cut off in the middle, closed by the wrong tag, or
// complete and followed by junk. The last is the hardest, since the whole project element can be
// parsed before the fault appears.
void TestProjectOstrel::document_brokenXml_readsNothingOfIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // The values are all within their ranges and differ from a new project's, the brightness of 7
    // against 100 for instance, so each one taken from a refused text would show.
    const QString start = QStringLiteral("<!DOCTYPE xml>\n<project type=\"ostrel\" name=\"x\" serialnumber=\"9\" "
                                         "mbAddress=\"9\" timezone=\"5\" toovLight=\"7\" use32=\"1\">"
                                         "<powerOuts count=\"3\"><powerOut colorID=\"4\" current=\"99\"/>");
    QTest::newRow("kind 4, cut short") << 4 << start;
    QTest::newRow("kind 4, tags crossed") << 4 << start + QStringLiteral("</phases></project>");
    QTest::newRow("kind 5, cut short") << 5 << start;
    QTest::newRow("kind 5, junk after the root") << 5 << start + QStringLiteral("</powerOuts></project><");
}

// A document that does not parse is refused whole, even where the parser
// got through its first part: none of it reaches the project.
void TestProjectOstrel::document_brokenXml_readsNothingOfIt()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    auto p = newProject(kind);
    p->toovLight = 100;
    if (kind == 5)
        static_cast<ProjectOstrel2 *>(p.get())->setUse32(true);
    const QString before = p->toXml();
    const QString saved = p->savedXml;
    QVERIFY(!open(*p, text));
    QCOMPARE(p->toXml(), before);
    QCOMPARE(p->toovLight, 100);
    QCOMPARE(p->savedXml, saved);
    if (kind == 5)
        QVERIFY(static_cast<ProjectOstrel2 *>(p.get())->use32());
}

// Joined values fill the cells by position, running on from one row of the plan to the next. A
// part that is refused still uses up its position, and cells without a part keep their value.
void TestProjectOstrel::document_joinedValues_fillAsManyCellsAsGiven_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVector<int>>("expected"); // the first cells in order; the rest stay 1

    QTest::newRow("week plans, 10 parts") << QStringLiteral("weekPlanes") << QStringLiteral("2/3/4/5/6/7/8/9/10/11")
                                          << QVector<int> { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1 };
    // A part that is not a plan number keeps its cell.
    QTest::newRow("week plans, empty") << QStringLiteral("weekPlanes") << QString() << QVector<int> { 1 };
    // The x leaves cell 1 at its value of 1, and the 5 goes into cell 2, not into the first free
    // one.
    QTest::newRow("week plans, not a number")
        << QStringLiteral("weekPlanes") << QStringLiteral("x/5") << QVector<int> { 1, 5, 1 };
    // 33 parts go past the 31 cells of January: the last part, 3, lands in the cell of 2 February,
    // and the one after it keeps its 1.
    QTest::newRow("year plan, 33 parts") << QStringLiteral("yearPlanes")
                                         << QString(QStringLiteral("2/")).repeated(32) + "3"
                                         << (QVector<int>(32, 2) << 3 << 1);
}

void TestProjectOstrel::document_joinedValues_fillAsManyCellsAsGiven()
{
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(QVector<int>, expected);
    auto p = newProject(4);
    open(*p, document(QString(), QStringLiteral("<%1 value=\"%2\"/>").arg(element, value)));
    // The plans are plain two-dimensional arrays, so from the address of their first cell they can
    // be walked as one row, in the order the document joins them: 12 * 7 = 84 cells or 12 * 31 =
    // 372.
    const quint16 *cells = element == QLatin1String("weekPlanes") ? &p->weekPlans[0][0] : &p->yearPlan[0][0];
    const int total = element == QLatin1String("weekPlanes") ? 84 : 372;
    for (int i = 0; i < total; ++i)
        QCOMPARE(int(cells[i]), i < expected.size() ? expected.at(i) : 1);
}

// The children are counted as rows by position and not by name: the third element is taken
// although its tag is different, while the comment and the instruction use up no row.
void TestProjectOstrel::document_dayPlanesTakenByPosition()
{
    auto p = newProject(4);
    // Row 3 gets its own values beforehand, so the 10 and 12 found there later are known to have
    // come from the third element.
    p->dayPlans[0][2] = { 0x0100, 0x0200, 7 };
    open(*p,
        document(QString(),
            QStringLiteral("<dayPlanes>"
                           "<DayPlane startTime=\"1\" finishTime=\"2\" number=\"3\"/>"
                           "<DayPlane startTime=\"4\" finishTime=\"5\" number=\"6\"/>"
                           "<!-- a comment is no row -->"
                           "<?note nor is an instruction?>"
                           "<Other startTime=\"10\" finishTime=\"11\" number=\"12\"/>"
                           "</dayPlanes>")));
    QCOMPARE(p->dayPlans[0][0].number, 3);
    QCOMPARE(p->dayPlans[0][1].startTime, quint16(4));
    QCOMPARE(p->dayPlans[0][2].startTime, quint16(10));
    QCOMPARE(p->dayPlans[0][2].number, 12);
    // Row 4 has no element and keeps what it had, and so does the second day plan below.
    QCOMPARE(p->dayPlans[0][3].startTime, quint16(0));
    QCOMPARE(p->dayPlans[0][3].number, 0);
    QCOMPARE(p->dayPlans[1][0].finishTime, quint16(6144));
}

// Both numbers are above what the kind can hold, 32 and 48 outputs, so the surplus has to be
// dropped and must not make the list grow.
void TestProjectOstrel::document_extraRecords_areIgnored_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("given");
    QTest::newRow("kind 5, 40 outputs") << 5 << 40;
    QTest::newRow("kind 4, 50 outputs") << 4 << 50;
}

void TestProjectOstrel::document_extraRecords_areIgnored()
{
    QFETCH(int, kind);
    QFETCH(int, given);
    auto p = newProject(kind);
    QString outs;
    // An element with another tag follows each output. Directions run from 1 to 32 and start
    // again, which lets the last output show which element it was filled from.
    for (int i = 0; i < given; ++i)
        outs += QStringLiteral("<powerOut direction=\"%1\" colorID=\"5\"/><other/>").arg(i % 32 + 1);
    QString dirs;
    for (int i = 0; i < 40; ++i)
        dirs += QStringLiteral("<direction type=\"2\"/>");
    QString plans;
    for (int i = 0; i < 30; ++i)
        plans += QStringLiteral("<PlanCoordination cicleTime=\"%1\"/>").arg(i + 1);
    open(*p,
        document(QString(),
            QStringLiteral("<powerOuts count=\"6\">%1</powerOuts><directions>%2</directions>"
                           "<coordinationPlanes>%3</coordinationPlanes>")
                .arg(outs, dirs, plans)));
    const int size = kind == 5 ? 32 : 48;
    QCOMPARE(p->powerOuts.size(), size);
    // For 48 outputs this is 47 % 32 + 1 = 16, the 48th output element. If the other elements
    // counted as rows, the list would be full after the 24th output, so outputs are picked by tag,
    // unlike the rows of a day plan.
    QCOMPARE(p->powerOuts.last().direction, (size - 1) % 32 + 1);
    QCOMPARE(p->directions.size(), 32);
    QCOMPARE(p->usedDirectionCount(), 32);
    // Plan n was given the cycle time n, so 24 shows that the first 24 of the 30 plans went into
    // their places in order.
    QCOMPARE(p->coordinationPlans.last().cicleTime, quint16(24));
    QCOMPARE(p->boardCount, 6);
}

namespace {

// The value of one field of a document: attribute `attribute` of the element
// number `index` (document order) tagged `tag`; for a "/"-joined attribute,
// its part number `part` (-1 for the whole attribute).
struct Field
{
    QString tag;
    // Counts from 0 through the whole document, across parents. Stage 25 is thus the second stage
    // of the second plan, as a plan has 24.
    int index = 0;
    QString attribute;
    int part = -1;

    // The document is passed in because the element refers to its nodes; it has to stay alive as
    // long as the element is used. An index past the last element gives a null one.
    QDomElement element(QDomDocument &doc) const { return doc.elementsByTagName(tag).at(index).toElement(); }
    QString value(const QString &text) const
    {
        QDomDocument doc;
        doc.setContent(text);
        const QString whole = element(doc).attribute(attribute);
        // A part past the end gives an empty string here, while set needs the part to exist.
        return part < 0 ? whole : whole.split(QLatin1Char('/')).value(part);
    }
    // The text with this field set to `value`.
    QString set(const QString &text, const QString &value) const
    {
        QDomDocument doc;
        doc.setContent(text);
        QDomElement e = element(doc);
        QString v = value;
        if (part >= 0) {
            QStringList parts = e.attribute(attribute).split(QLatin1Char('/'));
            // Replaces one part and leaves the others as they are, so a test changes a single cell
            // of the joined attribute.
            parts[part] = value;
            v = parts.join(QLatin1Char('/'));
        }
        e.setAttribute(attribute, v);
        return doc.toString(1);
    }
};

} // namespace

// Needed for Field to be a column type of the test table, which stores its cells as QVariant. It
// has to stand outside the unnamed namespace, because the macro specialises a template of Qt's at
// global scope.
Q_DECLARE_METATYPE(Field)

void TestProjectOstrel::document_valueOutOfRange_isNotTaken_data()
{
    // Every row damages one field of a new project's text and gives the reason expected for it.
    // The reasons name the field as its page does, with rows counted from 1.
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");

    struct Row
    {
        const char *tag;
        // From 0 in document order. A day plan has 12 rows, so DayPlane 13 is row 2 of plan 2, and
        // 143 is the last row of plan 12. PlanCoordination 24 comes after the 24 numbered plans
        // and is the local one, which is why its stages start at 24 * 24.
        int index;
        const char *attribute;
        // The part of a joined attribute, or -1 for a plain one. Week plan part 8 is 7 + 1, the
        // second day of plan 2; year plan part 40 is 31 + 9, day 10 of month 2.
        int part;
        const char *value;
        // Compared as a part of the warning. A current is quoted as the page shows it, 201 as
        // 2.01, but text that is no whole number, such as 1e2, is quoted as it stands.
        const char *reason;
    };
    // The ranges of the pages' fields, each named by its label and row there;
    // a time is a day plan's hours << 8 | minutes.
    const Row rows[] = {
        { "project", 0, "mbAddress", -1, "99999",
            "«Адрес MODBUS»: неверное значение «99999» (допустимо от 1 до 247; mbAddress)" },
        { "project", 0, "mbAddress", -1, "0",
            "«Адрес MODBUS»: неверное значение «0» (допустимо от 1 до 247; mbAddress)" },
        { "project", 0, "mbAddress", -1, "248",
            "«Адрес MODBUS»: неверное значение «248» (допустимо от 1 до 247; mbAddress)" },
        { "project", 0, "mbAddress", -1, "abc",
            "«Адрес MODBUS»: неверное значение «abc» (допустимо от 1 до 247; mbAddress)" },
        { "project", 0, "mbAddress", -1, "",
            "«Адрес MODBUS»: неверное значение «» (допустимо от 1 до 247; mbAddress)" },
        { "project", 0, "serialnumber", -1, "4294967296",
            "«Серийный номер»: неверное значение «4294967296» (допустимо от 0 до 4294967295; serialnumber)" },
        { "project", 0, "serialnumber", -1, "-1",
            "«Серийный номер»: неверное значение «-1» (допустимо от 0 до 4294967295; serialnumber)" },
        { "project", 0, "timezone", -1, "-99999",
            "«Часовой пояс»: неверное значение «-99999» (допустимо от -12 до 12; timezone)" },
        { "project", 0, "timezone", -1, "13",
            "«Часовой пояс»: неверное значение «13» (допустимо от -12 до 12; timezone)" },
        { "project", 0, "timeRU", -1, "1000",
            "«Время в РУ»: неверное значение «1000» (допустимо от 0 до 999; timeRU)" },
        { "project", 0, "maxStageTime", -1, "-1",
            "«Максимальное время фазы»: неверное значение «-1» (допустимо от 0 до 999; maxStageTime)" },
        { "project", 0, "toovType", -1, "77", "«Тип табло»: неверное значение «77» (допустимо от 0 до 1; toovType)" },
        { "project", 0, "toovSource", -1, "2",
            "«Источник значений для табло»: неверное значение «2» (допустимо от 0 до 1; toovSource)" },
        { "project", 0, "toovLight", -1, "101",
            "«Яркость табло»: неверное значение «101» (допустимо от 0 до 100; toovLight)" },
        { "project", 0, "timeoutKZ", -1, "1000",
            "«Период эмуляции нажатия КВПП при КЗ»: неверное значение «1000» (допустимо от 0 до 999; timeoutKZ)" },
        { "powerOut", 4, "direction", -1, "33",
            "«Направление» выхода 5: неверное значение «33» (допустимо от 0 до 32; direction)" },
        { "powerOut", 4, "direction", -1, "-1",
            "«Направление» выхода 5: неверное значение «-1» (допустимо от 0 до 32; direction)" },
        // Shown by its tile as red: held as red.
        { "powerOut", 4, "colorID", -1, "0", "«Цвет» выхода 5: неверное значение «0» (допустимо от 1 до 5; colorID)" },
        { "powerOut", 4, "faultControl", -1, "2",
            "«Контроль неисправности» выхода 5: неверное значение «2» (допустимо от 0 до 1; faultControl)" },
        { "powerOut", 4, "current", -1, "201",
            "«Уставка тока КК» выхода 5: неверное значение «2.01» (допустимо от 0.00 до 2.00; current)" },
        { "powerOut", 0, "current", -1, "1e2",
            "«Уставка тока КК» выхода 1: неверное значение «1e2» (допустимо от 0.00 до 2.00; current)" },
        { "direction", 2, "type", -1, "4", "«Тип» направления 3: неверное значение «4» (допустимо от 0 до 3; type)" },
        { "direction", 2, "greenBlinkTime", -1, "100",
            "«Время миг. зеленого» направления 3: неверное значение «100» (допустимо от 0 до 99; greenBlinkTime)" },
        { "direction", 2, "yellowTime", -1, "-1",
            "«Время желтого» направления 3: неверное значение «-1» (допустимо от 0 до 99; yellowTime)" },
        { "direction", 2, "redTime", -1, "100",
            "«Время красного» направления 3: неверное значение «100» (допустимо от 0 до 99; redTime)" },
        { "direction", 2, "yellowRedTime", -1, "999999999999",
            "«Время ж/к» направления 3: неверное значение «999999999999» (допустимо от 0 до 99; yellowRedTime)" },
        { "direction", 2, "mode", -1, "3",
            "«Режим табло отсчета» направления 3: неверное значение «3» (допустимо от 0 до 2; mode)" },
        { "phase", 3, "direction", -1, "4294967296",
            "«Направление в фазе» фазы 4: неверное значение «4294967296» (допустимо от 0 до 4294967295; direction)" },
        { "phase", 3, "minTime", -1, "100",
            "«Мин. время» фазы 4: неверное значение «100» (допустимо от 0 до 99; minTime)" },
        { "phase", 3, "minTime", -1, "65535",
            "«Мин. время» фазы 4: неверное значение «65535» (допустимо от 0 до 99; minTime)" },
        { "conflicts", 0, "value", 2, "4294967296",
            "«Конфликт» направления 3: неверное значение «4294967296» (допустимо от 0 до 4294967295; value)" },
        { "conflicts", 0, "value", 2, "x",
            "«Конфликт» направления 3: неверное значение «x» (допустимо от 0 до 4294967295; value)" },
        { "DayPlane", 0, "startTime", -1, "65535",
            "«Начало» строки 1 суточного плана 1: неверное время «65535» (допустимо от 00:00 до 23:59 или 24:00; "
            "startTime)" },
        { "DayPlane", 13, "startTime", -1, "352",
            "«Начало» строки 2 суточного плана 2: неверное время «352» (допустимо от 00:00 до 23:59 или 24:00; "
            "startTime)" }, // 1:96
        { "DayPlane", 0, "finishTime", -1, "6145",
            "«Окончание» строки 1 суточного плана 1: неверное время «6145» (допустимо от 00:00 до 23:59 или 24:00; "
            "finishTime)" }, // 24:01
        { "DayPlane", 0, "finishTime", -1, "6400",
            "«Окончание» строки 1 суточного плана 1: неверное время «6400» (допустимо от 00:00 до 23:59 или 24:00; "
            "finishTime)" }, // 25:00
        { "DayPlane", 143, "number", -1, "25",
            "«План координации» строки 12 суточного плана 12: неверное значение «25» (допустимо от 0 до 24; number)" },
        // A plan cell takes the nearest bound, as its editor shows it: 1 here.
        { "weekPlanes", 0, "value", 8, "-1",
            "«ВТ» недельного плана 2: неверное значение «-1» (допустимо от 1 до 12; value)" },
        { "weekPlanes", 0, "value", 83, "0",
            "«ВС» недельного плана 12: неверное значение «0» (допустимо от 1 до 12; value)" },
        { "yearPlanes", 0, "value", 40, "-1",
            "«Годовой план» месяц 2, день 10: неверное значение «-1» (допустимо от 1 до 12; value)" },
        { "yearPlanes", 0, "value", 371, "0",
            "«Годовой план» месяц 12, день 31: неверное значение «0» (допустимо от 1 до 12; value)" },
        { "PlanCoordination", 1, "type", -1, "2",
            "«Тип плана» ПК2: неверное значение «2» (допустимо от 0 до 1; type)" },
        { "PlanCoordination", 1, "cicleTime", -1, "65536",
            "«Время цикла» ПК2: неверное значение «65536» (допустимо от 0 до 65535; cicleTime)" },
        { "PlanCoordination", 1, "shiftCicle", -1, "-1",
            "«Сдвиг» ПК2: неверное значение «-1» (допустимо от 0 до 65535; shiftCicle)" },
        { "PlanCoordination", 24, "cicleTime", -1, "70000",
            "«Время цикла» ЛПУ: неверное значение «70000» (допустимо от 0 до 65535; cicleTime)" },
        { "Stage", 5, "number", -1, "256",
            "«Номер фазы» этапа 6 ПК1: неверное значение «256» (допустимо от 0 до 255; number)" },
        { "Stage", 25, "type", -1, "8", "«Тип» этапа 2 ПК2: неверное значение «8» (допустимо от 0 до 7; type)" },
        { "Stage", 5, "startTime", -1, "1000",
            "«Старт» этапа 6 ПК1: неверное значение «1000» (допустимо от 0 до 999; startTime)" },
        { "Stage", 24 * 24 + 3, "finishTime", -1, "-1",
            "«Стоп» этапа 4 ЛПУ: неверное значение «-1» (допустимо от 0 до 999; finishTime)" },
    };
    // The row's name is made of its tag, index, attribute and value, so a failure names the field
    // that was damaged.
    for (const Row &row : rows) {
        const Field field { QLatin1String(row.tag), row.index, QLatin1String(row.attribute), row.part };
        QTest::addRow("%s %d %s %s", row.tag, row.index, row.attribute, row.value)
            << field << QString::fromUtf8(row.value) << QString::fromUtf8(row.reason);
    }
}

// A document edited by hand with one value out of its field's range: the
// field keeps the value it had, the rest loads, the warning names the field
// and the value, and the project stays modified through the open road's mark.
void TestProjectOstrel::document_valueOutOfRange_isNotTaken()
{
    QFETCH(Field, field);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    // The fields in the table exist in both kinds, so each row is run for both; even output 5 with
    // its own current is found in either.
    for (int kind : { 4, 5 }) {
        auto p = newProject(kind);
        const QString clean = p->toXml();
        const QString hostile = field.set(clean, value);
        // Makes sure that the edit reached the intended field; without it a wrong index could let
        // the row pass or fail for another reason.
        QCOMPARE(field.value(hostile), value);
        // init has run once for the row, but the row opens two documents, so the first kind's
        // warning has to be removed here.
        m_sink.clear();

        QVERIFY(open(*p, hostile));
        // The project held the clean values before the opening, so an equal text shows two things
        // at once: the bad value was not taken, and nothing else was lost with it.
        QCOMPARE(p->toXml(), clean);
        QCOMPARE(m_sink.messages().size(), 1);
        QCOMPARE(m_sink.messages().at(0).title, QStringLiteral("Ошибка"));
        const QString text = m_sink.messages().at(0).text;
        QVERIFY2(text.startsWith(QStringLiteral("Файл проекта прочитан не полностью")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));

        // Modified although its text equals the clean one, because the file on disk still differs
        // from what the project holds. Saving ends that state.
        QVERIFY(p->isModified());
        p->markSaved(); // saved by the user
        QVERIFY(!p->isModified());
    }
}

// The counterpart of the refused values: the bounds themselves belong to the range. A value in
// range can still be one that no page shows, and then it is both kept and named.
void TestProjectOstrel::document_valueAtTheEdgeOfItsRange_isTaken_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("unseen"); // no page shows the value: it is named
    const auto row
        = [](const char *tag, int index, const char *attribute, int part, const char *value, bool unseen = false) {
              QTest::addRow("%s %d %s %s", tag, index, attribute, value)
                  << Field { QLatin1String(tag), index, QLatin1String(attribute), part } << QString::fromLatin1(value)
                  << unseen;
          };
    row("project", 0, "mbAddress", -1, "247");
    row("project", 0, "serialnumber", -1, "4294967295");
    row("project", 0, "timezone", -1, "-12");
    row("project", 0, "timezone", -1, "12");
    row("project", 0, "toovLight", -1, "100");
    // 32 is the highest direction, but a new project has direction 1 alone in use, so the tile
    // cannot show it.
    row("powerOut", 4, "direction", -1, "32", true);
    row("powerOut", 4, "current", -1, "200"); // the board's second set-point
    row("powerOut", 5, "current", -1, "200", true); // under it, neither 0 nor the set-point
    row("direction", 2, "redTime", -1, "99");
    // Part 30 belongs to direction 31, which is not in use, so none of the 32 bits set here has a
    // cell.
    row("conflicts", 0, "value", 30, "4294967295", true);
    row("DayPlane", 0, "startTime", -1, "5947"); // 23:59
    row("DayPlane", 0, "finishTime", -1, "6144"); // 24:00
    row("DayPlane", 0, "number", -1, "24");
    row("weekPlanes", 0, "value", 83, "12");
    row("yearPlanes", 0, "value", 0, "12");
    row("weekPlanes", 0, "value", 8, "1");
    row("yearPlanes", 0, "value", 40, "1");
    row("powerOut", 4, "colorID", -1, "5");
    row("powerOut", 4, "colorID", -1, "1");
    row("PlanCoordination", 3, "cicleTime", -1, "65535");
    row("Stage", 5, "number", -1, "255");
    row("Stage", 5, "finishTime", -1, "999");
}

// Whether or not the value is named, it has to be in the text written afterwards; the flag decides
// only on the number of warnings. After markSaved even a named value no longer makes the project
// modified.
void TestProjectOstrel::document_valueAtTheEdgeOfItsRange_isTaken()
{
    QFETCH(Field, field);
    QFETCH(QString, value);
    QFETCH(bool, unseen);
    auto p = newProject(4);
    const QString text = field.set(p->toXml(), value);
    QVERIFY(open(*p, text));
    QCOMPARE(m_sink.texts().size(), unseen ? 1 : 0);
    QCOMPARE(field.value(p->toXml()), value);
    p->markSaved();
    QVERIFY(!p->isModified());
}

// Two ways of keeping a warning short are tested: a list that stops after five reasons and counts
// the rest, and the joining of rows that share one bad value.
void TestProjectOstrel::document_manyBadValues_warnOnceWithTheFirstFive()
{
    auto p = newProject(4);
    const QString clean = p->toXml();
    // Seven different values: each its own reason.
    QString text = clean;
    // The values 9 to 15 differ from row to row, so that they cannot be joined. Output 5 gets 9 +
    // 4 = 13, the last reason still listed.
    for (int i = 0; i < 7; ++i)
        text = Field { QStringLiteral("powerOut"), i, QStringLiteral("colorID") }.set(text, QString::number(9 + i));
    // A valid change in the same text, to show that the refused ones do not keep it from loading.
    text = Field { QStringLiteral("project"), 0, QStringLiteral("timeRU") }.set(text, QStringLiteral("5"));
    open(*p, text);
    QCOMPARE(m_sink.texts().size(), 1);
    const QString warning = m_sink.texts().at(0);
    QVERIFY(warning.contains(QStringLiteral("«Цвет» выхода 5: неверное значение «13» (допустимо от 1 до 5; colorID)")));
    QVERIFY(!warning.contains(QStringLiteral("выхода 6")));
    // Seven reasons less the five listed leave two.
    QVERIFY(warning.endsWith(QStringLiteral("Других ошибок: 2")));
    // The sound values load.
    QCOMPARE(p->timeRU, 5);
    QCOMPARE(p->powerOuts.at(0).colorID, 5); // shown as the last colour

    // One value in seven rows is one reason naming them.
    m_sink.clear();
    // Starts again from the clean text, so that the seven different values are gone.
    text = clean;
    for (int i = 0; i < 7; ++i)
        text = Field { QStringLiteral("powerOut"), i, QStringLiteral("colorID") }.set(text, QStringLiteral("9"));
    open(*p, text);
    QCOMPARE(m_sink.texts().size(), 1);
    // Ending with the joined reason also shows that no count of further errors follows it.
    QVERIFY2(m_sink.texts().at(0).endsWith(
                 QStringLiteral("«Цвет» выходов 1–7: неверное значение «9» (допустимо от 1 до 5; colorID)")),
        qPrintable(m_sink.texts().at(0)));
}

// The expected count is the nearest bound for a number out of range, and the lower bound for text
// that is no number. A missing attribute is no error in itself, so for the phases it gives 1
// without a warning.
void TestProjectOstrel::document_countsAreBoundedToThePages_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value"); // null: no attribute
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("warns");
    const QString phases = QStringLiteral("phases");
    const QString size = QStringLiteral("size");
    const QString powerOuts = QStringLiteral("powerOuts");
    const QString count = QStringLiteral("count");
    QTest::newRow("phases 0") << phases << size << QStringLiteral("0") << 1 << true;
    QTest::newRow("phases -3") << phases << size << QStringLiteral("-3") << 1 << true;
    QTest::newRow("phases 33") << phases << size << QStringLiteral("33") << 32 << true;
    QTest::newRow("phases not a number") << phases << size << QStringLiteral("x") << 1 << true;
    // No phase past the first holds a value in this test, so dropping to one phase hides nothing
    // and needs no warning.
    QTest::newRow("phases missing") << phases << size << QString() << 1 << false;
    QTest::newRow("phases 32") << phases << size << QStringLiteral("32") << 32 << false;
    QTest::newRow("boards 7") << powerOuts << count << QStringLiteral("7") << 6 << true;
    QTest::newRow("boards 99999") << powerOuts << count << QStringLiteral("99999") << 6 << true;
    QTest::newRow("boards -1") << powerOuts << count << QStringLiteral("-1") << 0 << true;
    // The count a missing attribute gives leaves every coloured board past it: named.
    QTest::newRow("boards missing") << powerOuts << count << QString() << 0 << true;
    QTest::newRow("boards 6") << powerOuts << count << QStringLiteral("6") << 6 << false;
}

// A phase or board count that a page cannot show is bounded to it: at least
// one phase row, at most 32, at most six boards.
void TestProjectOstrel::document_countsAreBoundedToThePages()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(int, count);
    QFETCH(bool, warns);
    auto p = newProject(4);
    // 4 is not among the expected phase counts, so a count left over from before the opening would
    // fail the row.
    p->phaseCount = 4;
    p->boardCount = 6;
    // Coloured, with set-points, as every board the count may put in use.
    for (PowerOutEntry &out : p->powerOuts)
        out = { 0, 2, false, 30 };
    QString text = p->toXml();
    QDomDocument doc;
    QVERIFY(doc.setContent(text));
    QDomElement e = doc.elementsByTagName(element).at(0).toElement();
    // A null value removes the attribute and so differs from setting it to an empty text.
    if (value.isNull())
        e.removeAttribute(attribute);
    else
        e.setAttribute(attribute, value);
    open(*p, doc.toString(1));
    QCOMPARE(element == QLatin1String("phases") ? p->phaseCount : p->boardCount, count);
    QCOMPARE(m_sink.texts().size(), warns ? 1 : 0);
    // The warning and the modified state go together: a bounded count means that the project
    // differs from its file. Without a warning the text as read counts as saved.
    QCOMPARE(p->isModified(), warns);
}

// Anything other than 1 switches the extension off, including a number above 1 and a missing
// attribute.
void TestProjectOstrel::document_use32_onlyOneCounts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("use32");
    QTest::newRow("1") << QStringLiteral("use32=\"1\"") << true;
    QTest::newRow("0") << QStringLiteral("use32=\"0\"") << false;
    QTest::newRow("2") << QStringLiteral("use32=\"2\"") << false;
    QTest::newRow("missing") << QString() << false;
}

void TestProjectOstrel::document_use32_onlyOneCounts()
{
    QFETCH(QString, value);
    QFETCH(bool, use32);
    ProjectOstrel2 p(nullptr);
    p.setDefaults();
    // Starts from the opposite state, so the expected one has to come from the reading, also in
    // the row without the attribute.
    p.setUse32(!use32);
    QVERIFY(open(p, document(value, QString())));
    QCOMPARE(p.use32(), use32);
}

// Board and output are counted from 0. The codes go from 2, yellow, to 3, green, and from there to
// a special colour where the place allows one, or else back to 1, red. An unknown code starts
// again at red.
void TestProjectOstrel::nextColorCode_cyclesByKindAndPlace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("next");
    QTest::newRow("4: none to red") << 4 << 0 << 2 << 5 << 1;
    QTest::newRow("4: yellow to green") << 4 << 2 << 0 << 0 << 3;
    // Output 4 of board 1 may become K1 and output 8 K2. The same place on board 2 skips both, as
    // the row after next shows.
    QTest::newRow("4: green to K1 on output 4 of board 1") << 4 << 3 << 0 << 3 << 4;
    QTest::newRow("4: green to K2 on output 8 of board 1") << 4 << 3 << 0 << 7 << 5;
    QTest::newRow("4: green to red on board 2") << 4 << 3 << 1 << 3 << 1;
    QTest::newRow("4: K2 to red") << 4 << 5 << 0 << 7 << 1;
    QTest::newRow("4: beyond the codes") << 4 << 9 << 0 << 3 << 1;
    // The output number is counted over the whole controller here: index 14 is output 15 and leads
    // to K1, index 15 is output 16 and leads to K2, whatever board is given in these rows.
    QTest::newRow("5: green to K1 on output 15") << 5 << 3 << 3 << 14 << 4;
    QTest::newRow("5: green to K2 on output 16") << 5 << 3 << 0 << 15 << 5;
    QTest::newRow("5: green to red on output 4") << 5 << 3 << 0 << 3 << 1;
    QTest::newRow("5: K1 to red") << 5 << 4 << 0 << 14 << 1;
}

void TestProjectOstrel::nextColorCode_cyclesByKindAndPlace()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(int, board);
    QFETCH(int, output);
    QFETCH(int, next);
    auto p = newProject(kind);
    QCOMPARE(p->nextColorCode(code, board, output), next);
}

// Type -1 asks for the controller's own row in the list of boards. A type that the kind does not
// know gives an empty name; type 2 is known to kind 4 and not to kind 5.
void TestProjectOstrel::boardName_byKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("4: 1") << 4 << 1 << QStringLiteral("Модуль силовых ключей");
    QTest::newRow("4: 2") << 4 << 2 << QStringLiteral("Модуль ввода-вывода");
    QTest::newRow("4: own row") << 4 << -1 << QStringLiteral("Центральный модуль");
    QTest::newRow("4: 3") << 4 << 3 << QString();
    QTest::newRow("5: 1") << 5 << 1 << QStringLiteral("Плата расширения на 8 ключей");
    QTest::newRow("5: 2") << 5 << 2 << QString();
    QTest::newRow("5: own row") << 5 << -1 << QStringLiteral("Основная плата");
    QTest::newRow("5: 0") << 5 << 0 << QString();
}

void TestProjectOstrel::boardName_byKind()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QString, name);
    auto p = newProject(kind);
    QCOMPARE(p->boardName(type), name);
}

// Both kinds are checked, because they differ in their outputs, currents and address, and so in
// the defaults that have to pass.
void TestProjectOstrel::newProject_holdsNothingItsRulesRefuse_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

// The defaults pass every rule: the device read's check names nothing, and
// the project's own document opens without a word.
void TestProjectOstrel::newProject_holdsNothingItsRulesRefuse()
{
    QFETCH(int, kind);
    auto p = newProject(kind);
    // Every block of the table as a write sends it and a read takes it back.
    using namespace OstrelRegisterMap;
    // A copy of the project's configuration, so that the read has a target of its own and p stays
    // as it was written.
    OstrelConfig config = *p;
    QStringList problems;
    // Stands in for the controller: it keeps the registers in memory, so the write and the read
    // use the same tables as a real transfer but need no link.
    RegisterImage device;
    QVERIFY(RegisterTable::write(device, registerBlock, writeOrder(), *p));
    const RegisterTable::ReadTarget<RegisterBlock> target(
        &config, &problems, {}, [&device](int start, int count) { return device.readText(start, count); });
    // The main parameters have a read order of their own and are read first; the two orders
    // together cover what the write has sent. Both reads add to the same list of problems, which
    // has to stay empty.
    QVERIFY(RegisterTable::read(device, registerBlock, mainParametersReadOrder(), target));
    QVERIFY(RegisterTable::read(device, registerBlock, readOrder(), target));
    QCOMPARE(problems, QStringList());
    // The 32-output kind shows its outputs without boards; its count is the read's own.
    if (kind == 4)
        QCOMPARE(config.boardCount, p->boardCount);
    // The second half uses another project, so that its text and its saved state come from the
    // opening and not from p.
    auto q = newProject(kind);
    QVERIFY(open(*q, p->toXml()));
    QCOMPARE(m_sink.texts(), QStringList());
    QVERIFY(!q->isModified());
}

// These tests open no window, and warnings go to the recording sink, so an application object
// without a GUI is enough and they can run without a display.
QTEST_GUILESS_MAIN(TestProjectOstrel)
#include "tst_projectostrel.moc"
