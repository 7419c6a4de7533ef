/*
 * Drives the lights pages with no device attached: tests write settings through the project or
 * click the widgets, then read them back by the other route, so both the storing and the showing
 * are checked. Nearly every test opens its own LightsWindow, which gives it a new project with one
 * stage and program 1 shown. Output tiles come first in the chain: they define the directions, the
 * directions define the columns of the header and the stage editors, and the stages feed the cycle
 * totals. After changing tiles, the header and stages have to be refreshed before columns are
 * read, which the setOutputs helper does. Widgets are found by object name, so renaming one in a
 * form breaks these tests.
 */
#include "lightsfixture.h"
#include "direction.h"
#include "globals.h"
#include "lightslists.h"
#include "powerout.h"
#include "programm.h"
#include "projectkinds.h"
#include "projectlights.h"
#include "schedulewidget.h"
#include "stagewidget.h"
#include "stagewidgetheader.h"
#include "stagewidgettoggle.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include <array>

using lightstest::LightsSetup;
using lightstest::LightsWindow;

namespace {

// Searches the whole subtree of the page and gives null if no child has both this name and this
// type. The callers use the result directly, so a wrong name shows up as a crash and not as a
// failed comparison.
template <typename T> T *find(QWidget *page, const char *name)
{
    return page->findChild<T *>(QLatin1String(name));
}

QCheckBox *box(const LightsWindow &w, const char *name)
{
    return find<QCheckBox>(w.sync(), name);
}

// Outputs in the form (tile index, direction, type, colour 1-3); every other
// output is not used.
void setOutputs(LightsWindow &w, std::initializer_list<std::array<int, 4>> list)
{
    // Puts the 32 outputs back to direction 1, type 3, red first, so that a second call in the
    // same test leaves nothing of the previous layout behind.
    for (int i = 0; i < 32; ++i)
        w.project->setPowerOut(1, 3, 1, false, i);
    // The list starts with the tile index, but setPowerOut takes it last: { 8, 1, 0, 3 } makes
    // tile 8, which is output 9, the green of vehicle 1.
    for (const auto &o : list)
        w.project->setPowerOut(o[1], o[2], o[3], false, o[0]);
    // The columns come from the directions of the tiles, so the header and the stage editors are
    // brought up to date before a test looks at them.
    w.program()->updateHeader();
    w.program()->updateStages();
}

QStringList captions(Velkorn *window)
{
    QStringList list;
    // Buttons without a caption are left out, so the result lists just the named tabs in the order
    // of the group.
    for (QAbstractButton *b : window->tabButtons->buttons()) {
        if (!b->text().isEmpty())
            list << b->text();
    }
    return list;
}

QString repeatZero(int n)
{
    // Pads toggle strings to their fixed 32 characters: a prefix of n states is followed by
    // repeatZero(32 - n).
    return QString(n, QLatin1Char('0'));
}

} // namespace

// The lights pages without a device: the page set, the output tiles, the
// stage editors and the programs page, the schedule rows and the
// synchronisation settings, read and filled through the project.
class TestLightsPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageSet_isBuiltInOrderWithItsPointers();
    void tileType_cycles_data();
    void tileType_cycles();
    void tileSetters_ignoreWhatTheyCannotShow();
    void tileControl_clickIsUndoneByRefresh();
    void additionalKeys_hideOutputs25to32();
    void description_isCutToWhatTheControllerTakes();
    void description_pasteRefusedWithAReason_data();
    void description_pasteRefusedWithAReason();
    void outputs_roundTripThroughTheTiles();
    void directions_ofMixedTiles_andTheirMasks();
    void stageToggles_belongToColumnPositions();
    void setTogglesString_data();
    void setTogglesString();
    void programTimes_fillTwelveDownToOne_data();
    void programTimes_fillTwelveDownToOne();
    void stageData_ofMissingStage();
    void programsPage_limitsAndLock();
    void greenTotals_followTheCycle();
    void blinkTimes_perColumn();
    void header_labelsTheDirections();
    void schedule_rowsRoundTrip_data();
    void schedule_rowsRoundTrip();
    void schedule_outOfRangeTypes();
    void syncMode_setAndRead_data();
    void syncMode_setAndRead();
    void syncDependencies_uncheckQuietly();
    void timeModes_and_timeSync();
    void syncParameters_counterIsSigned();
    void forcedProgram_setterSendsNothing();
};

// The test framework runs this slot once, before the other tests, so the filter holds for all of
// them.
void TestLightsPages::initTestCase()
{
    // Every output tile traces its changes; the tests do not need the flood.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=false\nvelkorn.pages.debug=false"));
}

void TestLightsPages::pageSet_isBuiltInOrderWithItsPointers()
{
    LightsWindow w(LightsSetup::withoutDevice());
    QCOMPARE(
        captions(w.window()), (QStringList { "Направления", "Программы", "Отладка", "Расписание", "Синхронизация" }));
    QVERIFY(w.window()->directionPage && w.window()->lightsProgramPage && w.window()->debugerPage
        && w.window()->lightsSchedulePage && w.window()->synchronizationPage);
    // The cast gives both sides of QCOMPARE one type. It needs the full page class, since a
    // pointer to an incomplete class can't be converted to its base.
    QCOMPARE(w.window()->currentPage(), static_cast<StackWidget *>(w.window()->directionPage));
    QCOMPARE(w.project->powerOuts.size(), 32);
    QCOMPARE(w.project->currentWidgets.size(), 8);
    // Numbers start at 1 while the list index starts at 0; other tests rely on this when they move
    // between tile(5) and index 4.
    for (int i = 0; i < 32; ++i)
        QCOMPARE(w.project->powerOuts.at(i)->number(), i + 1);
    QCOMPARE(w.project->kind(), 1);
    QCOMPARE(w.project->title(), QStringLiteral("ЖАРВ"));
    QVERIFY(w.project->supportsEEPROM());
    // One stage showing program 1.
    QCOMPARE(w.program()->stagesList()->count(), 1);
    QCOMPARE(w.program()->shownProgram(), 1);

    // The kind is looked up by the same number that the project reports from kind(), so the
    // registry entry and the project class must agree on 1.
    const ProjectKind *kind = ProjectKinds::find(1);
    QVERIFY(kind);
    QCOMPARE(kind->documentTypes.value(0), QStringLiteral("lights"));
    QVERIFY(kind->documentTypes.contains(QString()));
    QVERIFY(kind->newEntry.isEmpty());
    QVERIFY(kind->warnsOldDocuments);
    // The position in this list matters: the schedule rows offer the same five modes, and their
    // stored codes differ from the list index.
    QCOMPARE(modeNames, (QStringList { "пусто", "ЖМ", "ОС", "К1", "К2" }));
    QCOMPARE(directionTypeNames.size(), 9);
    QCOMPARE(
        directionTypeIcons.mid(0, 3), (QStringList { "img/type_car.png", "img/type_ped.png", "img/type_section.png" }));
}

void TestLightsPages::tileType_cycles_data()
{
    QTest::addColumn<int>("output");
    // The types expected after successive clicks, starting from type 3.
    QTest::addColumn<QList<int>>("types");
    // Each tile but outputs 1, 9 and 17 starts as not used (3) in a new project.
    QTest::newRow("output 15 passes wait board 1") << 15 << QList<int> { 4, 0, 1, 2, 3, 4 };
    QTest::newRow("output 16 passes wait board 2") << 16 << QList<int> { 4, 0, 1, 2, 3 };
    // On an ordinary output the next type is (type + 1) mod 4, so 3 leads straight to 0.
    QTest::newRow("output 14 skips the boards") << 14 << QList<int> { 0, 1, 2, 3, 0 };
    QTest::newRow("output 2") << 2 << QList<int> { 0, 1, 2, 3 };
}

void TestLightsPages::tileType_cycles()
{
    QFETCH(int, output);
    QFETCH(QList<int>, types);
    LightsWindow w(LightsSetup::withoutDevice());
    PowerOut *tile = w.tile(output);
    // The expected lists count from this start. If the default type changes, this check fails
    // first and points to the cause.
    QCOMPARE(tile->type(), 3);
    auto *button = tile->findChild<QPushButton *>(QStringLiteral("outType"));
    for (int expected : types) {
        button->click();
        QCOMPARE(tile->type(), expected);
    }
}

void TestLightsPages::tileSetters_ignoreWhatTheyCannotShow()
{
    LightsWindow w(LightsSetup::withoutDevice());
    PowerOut *tile = w.tile(5);
    // The stored colour code runs from 0 to 2, one below the colour of PowerOutInfo. Setting 2
    // first makes sure that the 0 found after -1 was written by that call and isn't the value of a
    // new tile.
    tile->setColorCode(2);
    tile->setColorCode(-1);
    QCOMPARE(tile->m_colorCode, 0);
    // 3 is one past the last code and must leave the tile at 0. The click after it then goes from
    // 0 to 1, which shows that the button continues from the stored code.
    tile->setColorCode(3);
    QCOMPARE(tile->m_colorCode, 0);
    tile->findChild<QPushButton *>(QStringLiteral("colorCode"))->click();
    QCOMPARE(tile->m_colorCode, 1);

    // Type 4 on an ordinary output: kept, and the next click gives 5 mod 4.
    tile->setOutType(4);
    QCOMPARE(tile->type(), 4);
    // 5 is past the last type and is ignored, so the tile keeps the 4 set before.
    tile->setOutType(5);
    QCOMPARE(tile->type(), 4);
    tile->findChild<QPushButton *>(QStringLiteral("outType"))->click();
    QCOMPARE(tile->type(), 1);

    // The box clamps a direction of 40 and stores what it shows.
    tile->m_direction = 40;
    tile->refresh();
    QCOMPARE(tile->findChild<QSpinBox *>(QStringLiteral("outNumber"))->value(), 32);
    QCOMPARE(tile->m_direction, 32);
}

void TestLightsPages::tileControl_clickIsUndoneByRefresh()
{
    LightsWindow w(LightsSetup::withoutDevice());
    PowerOut *tile = w.tile(3);
    auto *control = tile->findChild<QPushButton *>(QStringLiteral("control"));
    control->click();
    // Two different things are read here: isControlled() follows the button, m_controlled is the
    // stored value. A click changes the button alone, and refresh() sets it back from the stored
    // value.
    QVERIFY(tile->isControlled());
    QVERIFY(!tile->m_controlled);
    tile->refresh();
    QVERIFY(!tile->isControlled());
    for (int output = 1; output <= 32; ++output) {
        const bool enabled = w.tile(output)->findChild<QPushButton *>(QStringLiteral("control"))->isEnabled();
        // Outputs 9 to 16 have their control button disabled; 1 to 8 and 17 to 32 have it enabled.
        QCOMPARE(enabled, output < 9 || output > 16);
    }
}

void TestLightsPages::additionalKeys_hideOutputs25to32()
{
    LightsWindow w(LightsSetup::withoutDevice());
    for (int output = 1; output <= 32; ++output)
        QCOMPARE(w.tile(output)->isHidden(), output >= 25);
    // Hiding is a matter of display: the records of outputs 25 to 32 are still delivered, so code
    // that expects 32 records works in both states.
    QCOMPARE(w.project->powerOutInfos().size(), 32);
    // The setter has to move the flag, the check box and the tiles together; the click further
    // down checks the same from the user's side.
    w.window()->directionPage->setAdditionalKeys(true);
    QVERIFY(w.window()->directionPage->additionalKeys);
    QVERIFY(find<QCheckBox>(w.window()->directionPage, "additionalKeysCB")->isChecked());
    for (int output = 25; output <= 32; ++output)
        QVERIFY(!w.tile(output)->isHidden());
    find<QCheckBox>(w.window()->directionPage, "additionalKeysCB")->click();
    QVERIFY(!w.window()->directionPage->additionalKeys);
    QVERIFY(w.tile(30)->isHidden());
}

void TestLightsPages::description_isCutToWhatTheControllerTakes()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // The controller takes 127 bytes and the NUL: a longer name would fail every write.
    const QString name(200, QChar(0x0416));
    // 200 Cyrillic letters are 200 bytes in CP1251 and are cut to 127. The cut happens on setting,
    // so the window's name and the edit hold the same text.
    w.project->setProjectName(name);
    QCOMPARE(w.window()->projectName, name.left(127));
    auto *edit = find<QLineEdit>(w.window()->directionPage, "programDescription");
    QCOMPARE(edit->text(), name.left(127));

    // Typing stores what the edit holds.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("Sadovaya 12"));
    QCOMPARE(w.window()->projectName, QStringLiteral("Sadovaya 12"));
    // Writes the stored name directly, past the project's setter, so the edit can get it just from
    // loadPage().
    w.window()->projectName = QStringLiteral("Другое");
    w.window()->directionPage->loadPage();
    QCOMPARE(edit->text(), QStringLiteral("Другое"));
}

void TestLightsPages::description_pasteRefusedWithAReason_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("reason");
    // The letters and the blank exist in CP1251, the check mark doesn't, and the reason names just
    // the offending character.
    QTest::newRow("outside CP1251") << "Узел \u2713"
                                    << "Название не принято: символов «\u2713» нет в кодировке CP1251.";
    // One byte above the limit. A paste is refused as a whole, unlike setProjectName, which cuts
    // the text.
    QTest::newRow("128 bytes") << QString(128, QLatin1Char('a'))
                               << "Название не принято: 128 байт в CP1251, контроллер хранит не более 127.";
    // The tab fits the code page and the length, so it needs a rule of its own; the message gives
    // its character code, 9.
    QTest::newRow("tab") << "Узел\t2"
                         << "Название не принято: управляющие символы (коды 9) файл проекта не хранит.";
}

// The lights name editor follows the main kind's rule: a pasted name the
// controller cannot hold leaves the field and the project's name as they
// were, and the page says why.
void TestLightsPages::description_pasteRefusedWithAReason()
{
    QFETCH(QString, pasted);
    QFETCH(QString, reason);
    LightsWindow w(LightsSetup::withoutDevice());
    w.window()->show();
    w.project->setProjectName(QStringLiteral("Вокзал"));
    auto *edit = find<QLineEdit>(w.window()->directionPage, "programDescription");
    auto *label = find<QLabel>(w.window()->directionPage, "programDescriptionReason");
    QVERIFY(label->isHidden());
    // With the old name selected, the paste replaces it, so the length is judged on the pasted
    // text alone: 128 bytes, not 128 plus the 6 of the old name. The refusal also has to bring
    // back the selected text.
    edit->selectAll();
    // The clipboard belongs to the whole desktop session, so its former content is lost, and
    // another program that writes to it at this moment can disturb the test.
    QApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("Вокзал"));
    QCOMPARE(w.window()->projectName, QStringLiteral("Вокзал"));
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), reason);
}

void TestLightsPages::outputs_roundTripThroughTheTiles()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // The arguments are direction, type, colour, control and, last, the zero-based index: index 4
    // is the tile of output 5.
    w.project->setPowerOut(7, 1, 3, true, 4);
    const PowerOutInfo info = w.project->powerOutInfo(4);
    QCOMPARE(info.direction, 7);
    QCOMPARE(info.type, 1);
    QCOMPARE(info.color, 3);
    QVERIFY(info.control);
    // Colour 3 is kept in the tile as code 2: records count colours from 1, tiles from 0.
    QCOMPARE(w.tile(5)->m_colorCode, 2);

    // A colour of 0 shows red; a type out of range keeps the tile's type.
    w.project->setPowerOut(2, 9, 0, false, 4);
    QCOMPARE(w.project->powerOutInfo(4).color, 1);
    QCOMPARE(w.project->powerOutInfo(4).type, 1);

    // The indexes just outside 0 to 31 give a default record. Its colour is 0, which the tiles
    // here don't deliver, as a 0 written to them reads back as 1.
    for (int index : { -1, 32 }) {
        const PowerOutInfo none = w.project->powerOutInfo(index);
        QCOMPARE(none.direction, 1);
        QCOMPARE(none.type, 0);
        QCOMPARE(none.color, 0);
        QVERIFY(!none.control);
    }
    const QVector<PowerOutInfo> before = w.project->powerOutInfos();
    // A write one past the last tile must be dropped. Direction 9 occurs nowhere before, so it
    // would stand out if the write had landed on another tile.
    w.project->setPowerOut(9, 0, 3, true, 32);
    QCOMPARE(w.project->powerOutInfos().size(), before.size());
    for (int i = 0; i < 32; ++i)
        QCOMPARE(w.project->powerOutInfo(i).direction, before.at(i).direction);
}

void TestLightsPages::directions_ofMixedTiles_andTheirMasks()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // Vehicle 3 on output 1 (red) and 2 (green), vehicle 1 on output 9 (green),
    // section 2 on output 17 (green), pedestrian 1 on output 25 (red).
    setOutputs(w, { { 0, 3, 0, 1 }, { 1, 3, 0, 3 }, { 8, 1, 0, 3 }, { 16, 2, 2, 3 }, { 24, 1, 1, 1 } });
    // Vehicles come first, then sections, then pedestrians, by number within each type. Vehicle 1
    // therefore leads although it sits on a later output than vehicle 3.
    QCOMPARE(w.project->directions(), (QVector<DirectionEntry> { { 1, 0 }, { 3, 0 }, { 2, 2 }, { 1, 1 } }));
    // A list of other than 32 records stands for the tiles.
    QCOMPARE(w.project->directions(QVector<PowerOutInfo>(3)), w.project->directions());

    uint mask = 0;
    w.project->directionKeyMask(mask, 3, 3, 0, false);
    // Colour 3, number 3, type 0 matches output 2, which is bit 17. The vehicle's red on output 1
    // stays out.
    QCOMPARE(mask, 1u << 17);
    // Set back to 0 before each call because bits are added to the mask that is passed in.
    mask = 0;
    w.project->directionKeyMask(mask, 1, 0, 0, true);
    // With all set, the red outputs 1 and 25 give bits 16 and 24. The 27 unused outputs are red
    // too, but their type 3 keeps them out.
    QCOMPARE(mask, (1u << 16) | (1u << 24));
    mask = 0;
    w.project->directionKeyMask(mask, 3, 2, 2, false);
    QCOMPARE(mask, 1u << 0);
}

void TestLightsPages::stageToggles_belongToColumnPositions()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // Five vehicle directions with a green output each, so that column c belongs to direction c +
    // 1.
    setOutputs(w, { { 0, 1, 0, 3 }, { 1, 2, 0, 3 }, { 2, 3, 0, 3 }, { 3, 4, 0, 3 }, { 4, 5, 0, 3 } });
    StageWidget *stage = w.stage(0);
    QCOMPARE(stage->columnsPlaced(), 5);
    // Watches the toggle of column 1: one click has to announce exactly one change, since a second
    // signal would mean a repeated recalculation.
    QSignalSpy recompute(stage->toggle(1), &StageWidgetToggle::changeValue);
    stage->directionButton(1)->click();
    QCOMPARE(recompute.count(), 1);
    // The string has 32 characters whatever the number of columns, with 1 for green at the
    // column's position.
    QCOMPARE(stage->togglesString(), QStringLiteral("01") + repeatZero(30));
    QVERIFY(stage->directionButton(1)->styleSheet().contains(QStringLiteral("#228B22")));
    stage->directionButton(4)->click();
    QCOMPARE(stage->togglesString(), QStringLiteral("01001") + repeatZero(27));

    // Fewer directions: the last columns go and read red, but keep their state.
    setOutputs(w, { { 0, 1, 0, 3 }, { 1, 2, 0, 3 }, { 2, 3, 0, 3 } });
    QCOMPARE(stage->columnsPlaced(), 3);
    QCOMPARE(stage->togglesString(), QStringLiteral("01") + repeatZero(30));
    QCOMPARE(stage->togglesString().size(), 32);
    // Bringing directions 4 and 5 back shows the green of column 4 again, because the shorter
    // layout hid the state and didn't erase it.
    setOutputs(w, { { 0, 1, 0, 3 }, { 1, 2, 0, 3 }, { 2, 3, 0, 3 }, { 3, 4, 0, 3 }, { 4, 5, 0, 3 } });
    QCOMPARE(stage->togglesString(), QStringLiteral("01001") + repeatZero(27));

    // A direction that sorts in first takes column 0: the states stay where they are.
    setOutputs(w, { { 0, 1, 0, 3 }, { 1, 2, 0, 3 }, { 2, 3, 0, 3 }, { 3, 4, 0, 3 }, { 4, 5, 0, 3 }, { 5, 0, 0, 3 } });
    // Direction 0 moves the others one column to the right, but the ones stay at positions 1 and
    // 4. The green that belonged to direction 2 now belongs to direction 1, and that of direction
    // 5 to direction 4.
    QCOMPARE(stage->togglesString(), QStringLiteral("010010") + repeatZero(26));
    // The stage record holds the same string as bytes, so the editor and the stored data can't
    // differ in order or length.
    QCOMPARE(w.project->stageData(0).greenToggle, (QStringLiteral("010010") + repeatZero(26)).toLatin1());
}

void TestLightsPages::setTogglesString_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    // The state that each row starts from; rows that are refused must end with it unchanged.
    const QString before = QStringLiteral("1100") + repeatZero(28);
    QTest::newRow("four characters change nothing") << QByteArray("0011") << before;
    // 33 zeros would clear the two greens if they were taken, so the unchanged string shows that
    // the length has to be exactly 32.
    QTest::newRow("33 characters change nothing") << QByteArray(33, '0') << before;
    QTest::newRow("32 characters") << (QByteArray("0110") + QByteArray(28, '0'))
                                   << QStringLiteral("0110") + repeatZero(28);
    // The four leading bytes are 7, a slash, 1 and 0xFF. Just the character 1 means green, so
    // position 2 alone is set.
    QTest::newRow("other bytes are red") << (QByteArray("7/1\xff") + QByteArray(28, '0'))
                                         << QStringLiteral("0010") + repeatZero(28);
}

void TestLightsPages::setTogglesString()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    LightsWindow w(LightsSetup::withoutDevice());
    setOutputs(w, { { 0, 1, 0, 3 }, { 1, 2, 0, 3 }, { 2, 3, 0, 3 }, { 3, 4, 0, 3 } });
    // Starting from defaultStage() gives the other fields normal values; a bare StageData would
    // write its zeros into the stage as well.
    StageData data = w.project->defaultStage();
    data.greenToggle = QByteArray("1100") + QByteArray(28, '0');
    // Sets the starting state through the project and checks it, so that a later failure can be
    // blamed on setTogglesString itself.
    w.project->setStage(data, 0);
    QCOMPARE(w.stage(0)->togglesString(), QStringLiteral("1100") + repeatZero(28));
    w.stage(0)->setTogglesString(text);
    QCOMPARE(w.stage(0)->togglesString(), expected);
}

void TestLightsPages::programTimes_fillTwelveDownToOne_data()
{
    QTest::addColumn<QVector<int>>("times");
    QTest::addColumn<QVector<int>>("expected");
    const QVector<int> distinct { 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22 };
    QTest::newRow("twelve distinct times") << distinct << distinct;
    // A time of 0 is a valid value and is stored. The different last value shows that the order
    // isn't reversed on the way.
    QTest::newRow("program 1 zero") << QVector<int> { 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 40 }
                                    << QVector<int> { 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 40 };
    // The list must have exactly twelve times, one for each program, or none is taken. The
    // expected 30 is the time that a new stage starts with.
    QTest::newRow("eleven are ignored") << distinct.mid(0, 11) << QVector<int>(12, 30);
    QTest::newRow("thirteen are ignored") << (distinct + QVector<int> { 1 }) << QVector<int>(12, 30);
    // A negative time is not stored; the others are.
    QTest::newRow("negative one skipped")
        << QVector<int> { 9, 9, 9, 9, 9, -1, 9, 9, 9, 9, 9, 9 } << QVector<int> { 9, 9, 9, 9, 9, 30, 9, 9, 9, 9, 9, 9 };
}

void TestLightsPages::programTimes_fillTwelveDownToOne()
{
    QFETCH(QVector<int>, times);
    QFETCH(QVector<int>, expected);
    LightsWindow w(LightsSetup::withoutDevice());
    w.project->setStageProgramTimes(times, 0);
    // The second argument is the value for a stage that doesn't exist. The stage exists here, so a
    // 7 in the result would be an error.
    QCOMPARE(w.project->getProgram(0, 7), expected);
    // The field shows the shown program's time.
    QCOMPARE(w.stage(0)->findChild<QSpinBox *>(QStringLiteral("greenTime"))->value(), expected.at(0));

    // Another program shown: its own time, and typing stores only there.
    w.program()->selectProgram(4);
    auto *field = w.stage(0)->findChild<QSpinBox *>(QStringLiteral("greenTime"));
    QCOMPARE(field->value(), expected.at(3));
    field->setValue(77);
    QVector<int> typed = expected;
    typed[3] = 77;
    // Just the entry of program 4 has become 77. This guards against the field writing its value
    // into the other programs when the shown one changes.
    QCOMPARE(w.project->getProgram(0, 0), typed);
}

void TestLightsPages::stageData_ofMissingStage()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // Taken as an index, the count is the first stage that doesn't exist.
    const int count = w.program()->stagesList()->count();
    const StageData none = w.project->stageData(count);
    QCOMPARE(none.tpr, quint16(0));
    QVERIFY(none.greenToggle.isEmpty() && none.yellowToggle.isEmpty() && none.blinkToggle.isEmpty()
        && none.redyellowToggle.isEmpty());
    QVERIFY(!none.kvpp && !none.kvpp1 && !none.kvpp2);
    // For a missing stage the second argument fills the twelve times, so the caller gets a list of
    // the usual length.
    QCOMPARE(w.project->getProgram(count, 7), QVector<int>(12, 7));
    // A count of 0 is ignored: the program keeps its stages.
    w.project->createStages(0);
    QCOMPARE(w.program()->stagesList()->count(), count);

    StageData data = w.project->defaultStage();
    data.tpr = 3;
    data.tpy = 2;
    data.tya = 4;
    data.kvpp1 = true;
    data.kvpp = true;
    // The argument is the total and not a number to add: from one stage, createStages(3) leads to
    // three, not four.
    w.project->createStages(3);
    QCOMPARE(w.program()->stagesList()->count(), 3);
    w.project->setStage(data, 2);
    const StageData back = w.project->stageData(2);
    QCOMPARE(back.tpr, quint16(3));
    QCOMPARE(back.tpy, quint16(2));
    QCOMPARE(back.tya, quint16(4));
    // kvpp2 was not set and must read back as false, so the three flags can't be mixed up on the
    // way.
    QVERIFY(back.kvpp1 && !back.kvpp2 && back.kvpp);
    QCOMPARE(back.greenToggle.size(), 32);
    // Of the toggle strings, the editor gives back the green one; the yellow one comes back empty.
    QVERIFY(back.yellowToggle.isEmpty());
}

void TestLightsPages::programsPage_limitsAndLock()
{
    LightsWindow w(LightsSetup::withoutDevice());
    Programm *page = w.program();
    auto *add = find<QPushButton>(page, "addStage");
    auto *remove = find<QPushButton>(page, "removeStage");
    auto *lock = find<QLabel>(page, "lockIndicator");
    QVERIFY(lock->isHidden());
    // With one stage left the click must do nothing, so a program can't become empty.
    remove->click();
    QCOMPARE(page->stagesList()->count(), 1);
    // The loop ends when the page disables the button, so the limit of 32 comes from the page and
    // isn't assumed here.
    while (add->isEnabled())
        add->click();
    QCOMPARE(page->stagesList()->count(), 32);
    QCOMPARE(w.stage(31)->findChild<QLabel *>(QStringLiteral("stageNumber"))->text(), QStringLiteral("32"));
    // One removal frees a place and enables the button again. The stage is then added back,
    // because the checks further down count on a full list.
    remove->click();
    QVERIFY(add->isEnabled());
    add->click();

    // A program other than 1 locks what belongs to the stage itself: the number of stages, the
    // transition times and the flags. The green time stays open, since each program has its own.
    page->selectProgram(5);
    QVERIFY(!add->isEnabled() && !remove->isEnabled());
    QVERIFY(!lock->isHidden());
    StageWidget *first = w.stage(0);
    QVERIFY(first->findChild<QSpinBox *>(QStringLiteral("greenTime"))->isEnabled());
    for (const char *name : { "redTime", "redYTime", "yellowTime" })
        QVERIFY(!first->findChild<QSpinBox *>(QLatin1String(name))->isEnabled());
    for (const char *name : { "kvpp", "kvpp1", "kvpp2" })
        QVERIFY(!first->findChild<QPushButton *>(QLatin1String(name))->isEnabled());

    page->selectProgram(1);
    // Unlocking must not enable the button blindly: the list is still full, so the limit keeps it
    // off.
    QVERIFY(!add->isEnabled()); // 32 stages
    QVERIFY(remove->isEnabled());
    QVERIFY(lock->isHidden());
    QVERIFY(first->findChild<QSpinBox *>(QStringLiteral("redTime"))->isEnabled());
    // Only the first stage shows its transition rows.
    QVERIFY(!first->findChild<QFrame *>(QStringLiteral("frameRed"))->isHidden());
    // Looks at a later stage than the first. The hidden rows mean that transition times are
    // entered in one place.
    QVERIFY(w.stage(2)->findChild<QFrame *>(QStringLiteral("frameRed"))->isHidden());
    QVERIFY(w.stage(2)->findChild<QFrame *>(QStringLiteral("frameBlink"))->isHidden());

    // 7 is no valid call mode and reads back as 1, while 0 is valid and stays.
    page->setCallMode(7);
    QCOMPARE(page->callMode(), 1);
    page->setCallMode(0);
    QCOMPARE(page->callMode(), 0);
}

void TestLightsPages::greenTotals_followTheCycle()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // Vehicle 1: red output 1, green output 2; vehicle 2: red output 3, green output 4.
    setOutputs(w, { { 0, 1, 0, 1 }, { 1, 1, 0, 3 }, { 2, 2, 0, 1 }, { 3, 2, 0, 3 } });
    w.project->createStages(2);
    // The new second stage has to get its columns before its toggles are set.
    w.program()->updateStages();
    StageData one = w.project->defaultStage();
    // Column 0 is vehicle 1 and column 1 is vehicle 2, so each stage gives green to one vehicle
    // and its total is its own green time.
    one.greenToggle = QByteArray("10") + QByteArray(30, '0');
    StageData two = w.project->defaultStage();
    two.greenToggle = QByteArray("01") + QByteArray(30, '0');
    w.project->setStage(one, 0);
    w.project->setStage(two, 1);
    QVector<int> first(12, 20);
    QVector<int> second(12, 30);
    // Index 1 is program 2: there the second stage has no green, while it has 30 in the eleven
    // others.
    second[1] = 0;
    w.project->setStageProgramTimes(first, 0);
    w.project->setStageProgramTimes(second, 1);

    const auto total
        = [&](int stage) { return w.stage(stage)->findChild<QSpinBox *>(QStringLiteral("allgreenTime"))->value(); };
    QCOMPARE(total(0), 20);
    QCOMPARE(total(1), 30);
    // 20 for the first stage and 30 for the second.
    QCOMPARE(w.program()->fullTime(), 50);

    // A transition time counts in the cycle; a green of 0 shows a total of 0.
    w.stage(0)->findChild<QSpinBox *>(QStringLiteral("redTime"))->setValue(3);
    // The time typed into the first stage counts for both stages, which makes 50 + 2 * 3 = 56.
    QCOMPARE(w.program()->fullTime(), 56);
    w.program()->selectProgram(2);
    QCOMPARE(total(1), 0);
    // Program 2 has 20 + 0 of green. The 3 seconds still count for both stages, although the
    // second has no green, so the cycle is 20 + 0 + 2 * 3 = 26.
    QCOMPARE(w.program()->fullTime(), 26);
}

void TestLightsPages::blinkTimes_perColumn()
{
    LightsWindow w(LightsSetup::withoutDevice());
    setOutputs(w, { { 0, 1, 0, 3 }, { 1, 2, 0, 3 }, { 2, 3, 1, 3 } });
    StageWidget *first = w.stage(0);
    // The list has 33 entries although three columns are placed, so it can't be used as a count of
    // directions.
    QCOMPARE(first->blinkTimes().size(), 33);
    w.project->setBlinkTimes(QVector<int>(33, 3));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(first->blinkBox(c)->value(), 3);
    // A change in a box is written into the program's list at the index of its column.
    first->blinkBox(2)->setValue(9);
    QCOMPARE(w.program()->blinkTimes().at(2), 9);

    // A short list: boxes past it start at 0 and a change there is kept.
    w.project->setBlinkTimes(QVector<int> { 4 });
    QCOMPARE(first->blinkBox(0)->value(), 4);
    first->blinkBox(2)->setValue(6);
    // Writing column 2 into a list of one entry makes it grow to three, with 0 for the column
    // between that has no value of its own.
    QCOMPARE(w.program()->blinkTimes(), (QVector<int> { 4, 0, 6 }));
    w.project->createStages(2);
    w.program()->updateStages();
    // Blink boxes belong to the first stage; the second gives null, so callers must check the
    // stage or the pointer.
    QVERIFY(!w.stage(1)->blinkBox(0));
}

void TestLightsPages::header_labelsTheDirections()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // Vehicle 3, pedestrian 2 and section 5, given in tile order. The labels must follow the
    // direction list instead: vehicle, section, pedestrian.
    setOutputs(w, { { 0, 3, 0, 3 }, { 1, 2, 1, 3 }, { 2, 5, 2, 3 } });
    const QList<QLabel *> labels = w.program()->header()->labels();
    QCOMPARE(labels.size(), 3);
    // The number and the mark of the type stand on two lines of one label, so the mark can tell
    // apart directions that share a number.
    QCOMPARE(labels.at(0)->text(), QStringLiteral("3\nТР"));
    QCOMPARE(labels.at(1)->text(), QStringLiteral("5\nСТ"));
    QCOMPARE(labels.at(2)->text(), QStringLiteral("2\nП"));
    QVERIFY(labels.at(0)->styleSheet().contains(QStringLiteral("background-color: #696969")));
    // The fixed size matters for the layout, since the labels have to stand above the columns of
    // the stage editors.
    QCOMPARE(labels.at(0)->size(), QSize(48, 40));
}

void TestLightsPages::schedule_rowsRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("program");
    // The columns ending in Read hold what comes back, because the rows don't keep everything they
    // are given.
    QTest::addColumn<int>("programRead");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("daysRead");
    QTest::addColumn<bool>("withName");
    QTest::addColumn<QString>("nameRead");
    QTest::newRow("special row, К1") << 1 << 4 << 4 << 0x1F << 0x1F << true << "Утро";
    QTest::newRow("special row, К2") << 2 << 8 << 8 << 0x60 << 0x60 << true << "Утро";
    // Code 3 isn't among the modes on offer, so the row falls back to 0.
    QTest::newRow("special row, unknown code") << 1 << 3 << 0 << 0x01 << 0x01 << true << "Утро";
    // 0xFF reads back as 0x7F: the row has seven day boxes, for bits 0 to 6.
    QTest::newRow("bit 7 of the days") << 1 << 0 << 0 << 0xFF << 0x7F << true << "Утро";
    // With withName false the name of the item is ignored and the row keeps its own, while times,
    // days and program are still taken.
    QTest::newRow("device read keeps the name") << 2 << 2 << 2 << 0 << 0 << false << "ЖМ";
    // Rows from 5 on have no mode choice, so the 8 written here is dropped and 0 comes back.
    QTest::newRow("temporary row, no program") << 5 << 8 << 0 << 0x41 << 0x41 << true << "Утро";
    // The last valid type. The temporary rows start at 5, so type 16 is called by 16 - 4 = 12.
    QTest::newRow("last temporary row") << 16 << 1 << 0 << 0x02 << 0x02 << false << "ПРГ12";
}

void TestLightsPages::schedule_rowsRoundTrip()
{
    QFETCH(int, type);
    QFETCH(int, program);
    QFETCH(int, programRead);
    QFETCH(int, days);
    QFETCH(int, daysRead);
    QFETCH(bool, withName);
    QFETCH(QString, nameRead);
    LightsWindow w(LightsSetup::withoutDevice());
    ScheduleItem item;
    item.start = QTime(6, 15);
    item.end = QTime(22, 40);
    item.days = static_cast<uchar>(days);
    item.name = QStringLiteral("Утро");
    item.program = static_cast<uchar>(program);
    w.project->setWeekPlaneItem(item, type, withName);
    const ScheduleItem back = w.project->weekPlaneItem(type);
    QCOMPARE(back.start, QTime(6, 15));
    QCOMPARE(back.end, QTime(22, 40));
    QCOMPARE(int(back.days), daysRead);
    QCOMPARE(int(back.program), programRead);
    QCOMPARE(back.name, nameRead);

    // An invalid time leaves the editor as it was.
    item.start = QTime();
    w.project->setWeekPlaneItem(item, type, withName);
    QCOMPARE(w.project->weekPlaneItem(type).start, QTime(6, 15));
}

void TestLightsPages::schedule_outOfRangeTypes()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // The first numbers outside the valid types 1 to 16, one at each end.
    for (int type : { 0, 17 }) {
        const ScheduleItem none = w.project->weekPlaneItem(type);
        QVERIFY(!none.start.isValid() && !none.end.isValid());
        QCOMPARE(int(none.days), 0);
        QVERIFY(none.name.isEmpty());
        QCOMPARE(int(none.program), 0);
        // The default item still has a name for such a type, unlike the item read from the page,
        // which is empty.
        QCOMPARE(w.project->defaultScheduleItem(type).name, QStringLiteral("ЖМ"));
    }
    ScheduleItem item = w.project->defaultScheduleItem(7);
    // Type 7 is the third temporary row, 7 - 4 = 3. Types up to 4 are special rows and have the
    // common name.
    QCOMPARE(item.name, QStringLiteral("ПРГ3"));
    QCOMPARE(item.start, QTime(0, 0));
    QCOMPARE(w.project->defaultScheduleItem(16).name, QStringLiteral("ПРГ12"));
    QCOMPARE(w.project->defaultScheduleItem(4).name, QStringLiteral("ЖМ"));
    item.days = 0x7F;
    // Both writes must be dropped. The days 0x7F make a stray one visible in the loop below, which
    // expects 0 in the sixteen rows.
    w.project->setWeekPlaneItem(item, 17, true);
    w.project->setWeekPlaneItem(item, 0, true);
    for (int type = 1; type <= 16; ++type)
        QCOMPARE(int(w.project->weekPlaneItem(type).days), 0);
    // The special rows offer the five modes with their codes.
    auto *combo = w.window()->lightsSchedulePage->row(1)->findChild<QComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(combo->count(), 5);
    // The stored code is kept as item data and differs from the position: the entry at index 4 has
    // code 8. Reading the index instead would store a wrong mode.
    QCOMPARE(combo->itemData(4, Qt::UserRole).toInt(), 8);
    QCOMPARE(w.window()->lightsSchedulePage->row(9)->findChild<QLineEdit *>()->text(), QStringLiteral("ПРГ5"));
}

void TestLightsPages::syncMode_setAndRead_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ust");
    QTest::addColumn<int>("modeRead");
    QTest::addColumn<int>("ustRead");
    QTest::addColumn<bool>("masterEnabled");
    QTest::addColumn<bool>("setPointsEnabled");
    QTest::newRow("none") << 0 << 0 << 0 << 0 << false << false;
    QTest::newRow("expansion module") << 1 << 0 << 1 << 0 << true << false;
    // Mode 2 is mode 1 with the master box checked, so both leave that box enabled.
    QTest::newRow("expansion module as master") << 2 << 0 << 2 << 0 << true << false;
    QTest::newRow("network green wave") << 3 << 0 << 3 << 0 << false << false;
    // Set-points can be chosen in mode 4 alone; in the other rows their boxes are disabled.
    QTest::newRow("green wave by DI4, set-point 3") << 4 << 3 << 4 << 3 << false << true;
    // A set-point read with another mode is shown as it came.
    QTest::newRow("set-point without DI4") << 3 << 2 << 3 << 2 << false << false;
    // Expects 0 and 0 because the test first sets mode 0: unknown values leave the boxes as they
    // are, and that is the state found.
    QTest::newRow("unknown values change no box") << 7 << 9 << 0 << 0 << false << false;
    QTest::newRow("negative values change no box") << -1 << -1 << 0 << 0 << false << false;
}

void TestLightsPages::syncMode_setAndRead()
{
    QFETCH(int, mode);
    QFETCH(int, ust);
    QFETCH(int, modeRead);
    QFETCH(int, ustRead);
    QFETCH(bool, masterEnabled);
    QFETCH(bool, setPointsEnabled);
    LightsWindow w(LightsSetup::withoutDevice());
    // Gives each row the same starting point, without which the rows with unknown values would
    // have nothing fixed to compare with.
    w.project->setSyncMode(0, 0, 0, 0, 0, 0, 0);
    QVERIFY(!box(w, "sync1")->isEnabled() && !box(w, "master")->isEnabled());
    w.project->setSyncMode(mode, ust, 5, 6, 7, 8, 300);
    // -9 is neither a mode nor a set-point, so a result that wasn't written would be noticed.
    int m = -9, u = -9, d1 = 0, d2 = 0, d3 = 0, d4 = 0, net = 0;
    w.project->syncMode(m, u, d1, d2, d3, d4, net);
    QCOMPARE(m, modeRead);
    QCOMPARE(u, ustRead);
    // Four different numbers, so that swapped directions would show.
    QCOMPARE(QVector<int>({ d1, d2, d3, d4 }), QVector<int>({ 5, 6, 7, 8 }));
    QCOMPARE(net, 255); // clamped by the box
    QCOMPARE(box(w, "master")->isEnabled(), masterEnabled);
    QCOMPARE(box(w, "sync1")->isEnabled(), setPointsEnabled);
    QVERIFY(!box(w, "mode_exp")->isEnabled());
    int checkedSetPoints = 0;
    for (const char *name : { "sync1", "sync2", "sync3", "sync4" })
        checkedSetPoints += box(w, name)->isChecked() ? 1 : 0;
    // The set-points exclude one another: one box is checked if a set-point is read, and none if
    // it is 0.
    QCOMPARE(checkedSetPoints, ustRead ? 1 : 0);
}

void TestLightsPages::syncDependencies_uncheckQuietly()
{
    LightsWindow w(LightsSetup::withoutDevice());
    w.project->setSyncMode(4, 1, 0, 0, 0, 0, 0);
    QVERIFY(box(w, "sync1")->isChecked());
    // Counts the signals of the box that is about to lose its check. The later expectation of 0
    // means that it is unchecked with its signals blocked, so its own slot doesn't run in the
    // middle of the change.
    QSignalSpy sync1(box(w, "sync1"), &QCheckBox::toggled);
    box(w, "sync3")->click();
    QVERIFY(box(w, "sync3")->isChecked());
    QVERIFY(!box(w, "sync1")->isChecked());
    QCOMPARE(sync1.count(), 0);
    // None is allowed.
    box(w, "sync3")->click();
    int mode = 0, ust = -1, d = 0, net = 0;
    // The four middle arguments share one variable, since just the set-point matters here.
    w.project->syncMode(mode, ust, d, d, d, d, net);
    QCOMPARE(ust, 0);

    // Turning the time change on leaves DI4: the set-points go quietly.
    box(w, "sync2")->click();
    QSignalSpy sync2(box(w, "sync2"), &QCheckBox::toggled);
    QSignalSpy di4(box(w, "mode_greenDI4"), &QCheckBox::toggled);
    box(w, "mode_green_time")->click();
    QVERIFY(!box(w, "mode_greenDI4")->isChecked());
    QCOMPARE(di4.count(), 1); // unchecked with its slot
    QCOMPARE(sync2.count(), 0); // unchecked quietly
    // The box is cleared and disabled: a set-point left checked would be read along with a mode
    // that doesn't use it.
    QVERIFY(!box(w, "sync2")->isChecked() && !box(w, "sync2")->isEnabled());

    // The network wave and the time change may stand together.
    box(w, "mode_green")->click();
    QVERIFY(box(w, "mode_green")->isChecked() && box(w, "mode_green_time")->isChecked());

    // The expansion module: master quietly unchecked when it goes.
    w.project->setSyncMode(2, 0, 0, 0, 0, 0, 0);
    QVERIFY(box(w, "master")->isChecked());
    QVERIFY(!box(w, "mode_green")->isChecked());
    QSignalSpy master(box(w, "master"), &QCheckBox::toggled);
    // Choosing the network wave removes the expansion module, and the master box, which depends on
    // the module, goes with it.
    box(w, "mode_green")->click();
    QVERIFY(!box(w, "mode_exp")->isChecked());
    QVERIFY(!box(w, "master")->isChecked() && !box(w, "master")->isEnabled());
    QCOMPARE(master.count(), 0);
}

void TestLightsPages::timeModes_and_timeSync()
{
    LightsWindow w(LightsSetup::withoutDevice());
    // Bit 0 of the mask stands for the time change as a whole and bit 1 for the first time. The
    // times are BCD words: 0x0800 is 08:00.
    w.project->setTimeModes(0x03, 0x0800, 0, 0x2400, 0);
    QVERIFY(box(w, "mode_green_time")->isChecked());
    QVERIFY(box(w, "mode_time_1")->isChecked() && box(w, "mode_time_4")->isEnabled());
    int mask = 0;
    quint16 t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    w.project->timeModes(mask, t1, t2, t3, t4);
    QCOMPARE(mask, 0x03);
    QCOMPARE(t1, quint16(0x0800));
    QCOMPARE(t3, quint16(0)); // 24:00 is no time: the edit kept 00:00

    // Without bit 0 the first time stays checked but is disabled, so the choice isn't lost while
    // the time change is off.
    w.project->setTimeModes(0x02, 0, 0, 0, 0);
    QVERIFY(box(w, "mode_time_1")->isChecked());
    QVERIFY(!box(w, "mode_time_1")->isEnabled());

    auto *syncEdit = find<QTimeEdit>(w.sync(), "timeEdit_Sync");
    // Bit 15 is the on flag and the rest is the BCD time: 0x8730 means on at 07:30. The value read
    // back has to contain the flag again.
    w.sync()->setTimeSyncValue(0x8730);
    QVERIFY(box(w, "timeSync")->isChecked());
    QVERIFY(!syncEdit->isHidden());
    QCOMPARE(syncEdit->time(), QTime(7, 30));
    QCOMPARE(w.sync()->timeSyncValue(), quint16(0x8730));
    // With bit 15 clear the edit is hidden, but it still holds the time, so the word comes back
    // whole and not as 0.
    w.sync()->setTimeSyncValue(0x2359);
    QVERIFY(!box(w, "timeSync")->isChecked());
    QVERIFY(syncEdit->isHidden());
    QCOMPARE(w.sync()->timeSyncValue(), quint16(0x2359));

    // 20 is above the largest zone and is clamped to 12.
    w.project->setTimeZone(20);
    QCOMPARE(w.project->timeZone(), 12);
    // The zone is taken as a signed 16-bit number: 0xFFFD is 65533 - 65536 = -3.
    w.project->setTimeZone(0xFFFD);
    QCOMPARE(w.project->timeZone(), -3);
}

void TestLightsPages::syncParameters_counterIsSigned()
{
    LightsWindow w(LightsSetup::withoutDevice());
    quint16 factor = 0, divider = 0, filter = 0;
    // Starts at 1 so that the 0 expected below must have been written by the call.
    uint counter = 1;
    // As a signed 32-bit number, 4294967295 is -1. The field doesn't go below 0, so 0 is read
    // back, while the factor keeps the full unsigned 16-bit range.
    w.project->setSyncParameters(65535, 2, 3, 4294967295u);
    w.project->syncParameters(factor, divider, filter, counter);
    QCOMPARE(factor, quint16(65535));
    QCOMPARE(counter, 0u);
    // An ordinary value above 65535 shows that the counter isn't cut to 16 bits like the other
    // three.
    w.project->setSyncParameters(1, 2, 3, 100000);
    w.project->syncParameters(factor, divider, filter, counter);
    QCOMPARE(counter, 100000u);
    QCOMPARE(divider, quint16(2));
    QCOMPARE(filter, quint16(3));
}

void TestLightsPages::forcedProgram_setterSendsNothing()
{
    LightsWindow w(LightsSetup::withoutDevice());
    auto *combo = find<QComboBox>(w.sync(), "forcedProgramSelection");
    QCOMPARE(combo->count(), 15);
    // Nothing is selected at first, so the page doesn't claim a program that nobody has set or
    // read.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(find<QComboBox>(w.sync(), "modeRU")->count(), 33);
    w.sync()->setForcedProgram(0);
    QCOMPARE(combo->currentText(), QStringLiteral("По плану"));
    // 13 and -1 lie outside 0 to 12 and leave the selection alone. 12 is the last one accepted,
    // which the check after it confirms.
    w.sync()->setForcedProgram(13);
    w.sync()->setForcedProgram(-1);
    QCOMPARE(combo->currentText(), QStringLiteral("По плану"));
    w.sync()->setForcedProgram(12);
    QCOMPARE(combo->currentText(), QStringLiteral("Программа 12"));
    // No link was asked for: the combo's command did not run.
    QVERIFY(w.sink.messages().isEmpty());
}

// These tests create widgets, so they need a full application object and a display platform,
// unlike the pure conversions.
QTEST_MAIN(TestLightsPages)
#include "tst_lightspages.moc"
