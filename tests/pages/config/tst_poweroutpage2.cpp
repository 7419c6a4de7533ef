/*
 * Tests PowerOutPage2, the outputs page of kind 5, which works on one flat set of 32 tiles and
 * twelve set-point editors instead of boards. The extension box shows or hides the last eight
 * tiles and four editors and switches use32() in the project at once. Other edits reach
 * rig.project->powerOuts on savePage(), hidden tiles included. Tile k belongs to record k, but the
 * set-point editors skip the records in the middle, so their index is not always the record
 * number.
 */
#include "currentwidget.h"
#include "ostrelpagerig.h"
#include "directionspage.h"
#include "poweroutpage2.h"
#include "poweroutplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Types a whole value into a set-point as a paste would.
void enterValue(CurrentWidget *current, const QString &text)
{
    // Selecting first makes insert() replace the old value. The comparison then catches a text
    // that the editor did not accept.
    auto *edit = childOf<QLineEdit>(current, "lineEdit");
    edit->selectAll();
    edit->insert(text);
    QCOMPARE(edit->text(), text);
}

// Counts widgets that are not hidden themselves. isVisible() would not do, because it is false for
// children of a page that was never shown, as here. The cast gives QCOMPARE the same type as the
// int literals.
template <typename T> int shown(const QVector<T *> &widgets)
{
    return int(std::count_if(widgets.cbegin(), widgets.cend(), [](const T *w) { return !w->isHidden(); }));
}

// A kind-5 page built as the window builds it: the project's defaults come
// after the page.
struct Kind5Rig
{
    Kind5Rig()
        : page(&rig.window)
    {
        rig.project->setDefaults();
    }
    // Members are constructed in the order of declaration: rig must stay above page, whose
    // constructor takes the address of rig.window. The defaults are set in the constructor body,
    // when both exist.
    OstrelPageRig rig { 5 };
    PowerOutPage2 page;
};

} // namespace

class TestPowerOutPage2 : public QObject
{
    Q_OBJECT

private slots:
    void extensionBox_switchesTheModelAndTheExtraWidgetsAtOnce();
    void load_showsTheRecordsOfTilesAndSetPoints();
    void setPointRows_mapToOutputs1To8And29To32();
    void save_storesHiddenTilesToo();
    void removedDirection_showsAndStoresNone();
    void setPoints_areStoredAsTheNearestHundredth_data();
    void setPoints_areStoredAsTheNearestHundredth();
};

void TestPowerOutPage2::extensionBox_switchesTheModelAndTheExtraWidgetsAtOnce()
{
    Kind5Rig r;
    r.page.loadPage();
    QCOMPARE(shown(r.page.plates), 24);
    QCOMPARE(shown(r.page.currentWidgets), 8);
    auto *box = childOf<QCheckBox>(&r.page, "additionalKeysCB");
    QVERIFY(!box->isChecked());

    // Neither a save nor a load follows the click, so the box itself must update both the project
    // and the widgets.
    box->click();
    QVERIFY(r.rig.project2()->use32());
    QCOMPARE(shown(r.page.plates), 32);
    QCOMPARE(shown(r.page.currentWidgets), 12);

    box->click();
    QVERIFY(!r.rig.project2()->use32());
    QCOMPARE(shown(r.page.plates), 24);
    QCOMPARE(shown(r.page.currentWidgets), 8);

    // The opposite way: the project is changed directly, and loading must bring the box and the
    // tiles in line with it.
    r.rig.project2()->setUse32(true);
    r.page.loadPage();
    QVERIFY(box->isChecked());
    QCOMPARE(shown(r.page.plates), 32);
}

void TestPowerOutPage2::load_showsTheRecordsOfTilesAndSetPoints()
{
    Kind5Rig r;
    r.rig.useDirections(4);
    r.rig.project->powerOuts[0] = { 2, 1, true, 30 };
    r.rig.project->powerOuts[14] = { 0, 4, false, 0 };
    // Record 30 is output 31. Its current appears in the editor with index 10, since the last four
    // editors stand for records 28 to 31.
    r.rig.project->powerOuts[30] = { 4, 3, false, 45 };
    r.page.loadPage();

    QCOMPARE(r.page.plates.at(0)->colorCode(), 1);
    QCOMPARE(r.page.plates.at(0)->direction(), 2);
    QVERIFY(r.page.plates.at(0)->isControlled());
    QCOMPARE(childOf<QComboBox>(r.page.plates.at(0), "comboBox_dir")->currentText(), QStringLiteral("2Тр"));
    QCOMPARE(r.page.plates.at(14)->colorCode(), 4);
    QVERIFY(!childOf<QComboBox>(r.page.plates.at(14), "comboBox_dir")->isEnabled());
    QCOMPARE(r.page.plates.at(30)->direction(), 4);
    QCOMPARE(childOf<QLineEdit>(r.page.currentWidgets.at(0), "lineEdit")->text(), QStringLiteral("0.30"));
    QCOMPARE(childOf<QLineEdit>(r.page.currentWidgets.at(10), "lineEdit")->text(), QStringLiteral("0.45"));
}

// A tile whose direction was removed shows "нет" and stores 0.
void TestPowerOutPage2::removedDirection_showsAndStoresNone()
{
    Kind5Rig r;
    r.rig.useDirections(4);
    // Direction 4 is the one removed below; direction 3 on the next tile is the control that must
    // survive.
    r.rig.project->powerOuts[20].direction = 4;
    r.rig.project->powerOuts[21].direction = 3;
    r.page.loadPage();
    QCOMPARE(r.page.plates.at(20)->direction(), 4);

    DirectionsPage directions(&r.rig.window);
    directions.loadPage();
    childOf<QPushButton>(&directions, "pushButton_remove")->click();
    directions.leavePage();
    QCOMPARE(r.rig.project->usedDirectionCount(), 3);
    r.page.loadPage();
    auto *removed = childOf<QComboBox>(r.page.plates.at(20), "comboBox_dir");
    QCOMPARE(removed->currentIndex(), 0);
    QCOMPARE(removed->currentText(), QStringLiteral("нет"));
    r.page.savePage();
    QCOMPARE(r.rig.project->powerOuts.at(20).direction, 0);
    QCOMPARE(r.rig.project->powerOuts.at(21).direction, 3);
}

void TestPowerOutPage2::setPointRows_mapToOutputs1To8And29To32()
{
    Kind5Rig r;
    // Each record gets its own current, 100 to 131, so an editor tied to the wrong record shows a
    // wrong value.
    for (int k = 0; k < 32; ++k)
        r.rig.project->powerOuts[k].current = 100 + k;
    r.page.loadPage();
    for (int row = 1; row <= 12; ++row) {
        // Rows 1 to 8 are records 0 to 7. From row 9 on the offset is 19: row 9 is record 28 and
        // row 12 is record 31.
        const int record = row <= 8 ? row - 1 : row + 19;
        QCOMPARE(r.page.currentWidgets.at(row - 1)->value(), (100 + record) / 100.0);
    }

    enterValue(r.page.currentWidgets.at(0), QStringLiteral("0.57"));
    // Index 8 is row 9, the first editor beyond the gap, so 1.13 must arrive in record 28 as 113.
    enterValue(r.page.currentWidgets.at(8), QStringLiteral("1.13"));
    enterValue(r.page.currentWidgets.at(11), QStringLiteral("2.00"));
    r.page.savePage();
    QCOMPARE(r.rig.project->powerOuts.at(0).current, 57);
    QCOMPARE(r.rig.project->powerOuts.at(28).current, 113);
    QCOMPARE(r.rig.project->powerOuts.at(31).current, 200);
    // The currents of outputs 9 to 28 are neither shown nor written.
    for (int k = 8; k < 28; ++k)
        QCOMPARE(r.rig.project->powerOuts.at(k).current, 100 + k);
}

void TestPowerOutPage2::save_storesHiddenTilesToo()
{
    Kind5Rig r;
    r.rig.useDirections(3);
    r.rig.project2()->setUse32(true);
    r.page.loadPage();
    PowerOutPlate *tile = r.page.plates.at(29);
    // The start has to be code 1, so that the single click below gives 2.
    QCOMPARE(tile->colorCode(), 1);
    childOf<QPushButton>(tile, "colorCode")->click();
    childOf<QComboBox>(tile, "comboBox_dir")->setCurrentIndex(3);
    childOf<QPushButton>(tile, "control")->click();
    // Index 9 is row 10, which is record 10 + 19 = 29, the same output as the tile.
    enterValue(r.page.currentWidgets.at(9), QStringLiteral("0.29"));

    // Hides the edited tile before the save. Its edits must still be stored, although use32() is
    // now off.
    childOf<QCheckBox>(&r.page, "additionalKeysCB")->click();
    QVERIFY(tile->isHidden());
    r.page.savePage();

    const PowerOutEntry &out = r.rig.project->powerOuts.at(29);
    QCOMPARE(out.colorID, 2);
    QCOMPARE(out.direction, 3);
    QCOMPARE(out.faultControl, true);
    QCOMPARE(out.current, 29);
    QVERIFY(!r.rig.project2()->use32());
}

void TestPowerOutPage2::setPoints_areStoredAsTheNearestHundredth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addRow("0.29") << "0.29" << 29;
    QTest::addRow("0.57") << "0.57" << 57;
    QTest::addRow("1.13") << "1.13" << 113;
}

// Truncating the edited value times 100 would store 0.29 as 28, so that a mere
// visit of the page (which saves on leaving) would change the project.
void TestPowerOutPage2::setPoints_areStoredAsTheNearestHundredth()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    Kind5Rig r;
    // All 32 records start with the tested value, so loading and saving without an edit must give
    // back every one of them. Only then is a value typed, to check the path through the editor.
    for (int k = 0; k < 32; ++k)
        r.rig.project->powerOuts[k].current = stored;
    r.page.loadPage();
    QCOMPARE(childOf<QLineEdit>(r.page.currentWidgets.at(11), "lineEdit")->text(), text);
    r.page.savePage();
    for (int k = 0; k < 32; ++k)
        QCOMPARE(r.rig.project->powerOuts.at(k).current, stored);

    enterValue(r.page.currentWidgets.at(4), text);
    r.page.savePage();
    QCOMPARE(r.rig.project->powerOuts.at(4).current, stored);
}

QTEST_MAIN(TestPowerOutPage2)
#include "tst_poweroutpage2.moc"
