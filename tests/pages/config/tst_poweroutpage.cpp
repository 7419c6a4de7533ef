/*
 * Tests how power outputs are edited, first on a single PowerOutPlate tile and then on a
 * PowerOutPage, whose list rows are boards of eight tiles with two set-points each. Tests build
 * their own OstrelPageRig, put records into rig.project->powerOuts and compare widgets or records
 * after loadPage(), savePage() or leavePage(). Output o of board b, both counted from 0, is record
 * b * 8 + o, and the set-points of a board live in the current field of its records 0 and 4.
 * Adding and removing boards changes the project at the click, while edits in tiles and set-points
 * wait for a save.
 */
#include "currentwidget.h"
#include "directionspage.h"
#include "ostrelpagerig.h"
#include "platewidget.h"
#include "poweroutpage.h"
#include "poweroutplate.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Index 0 of this selector is "нет", so direction n sits at index n and the tests can compare the
// two directly.
QComboBox *selector(PowerOutPlate *plate)
{
    return childOf<QComboBox>(plate, "comboBox_dir");
}

// Types a whole value into a set-point as a paste would (the editor refuses
// partial texts such as a lone 0).
void enterValue(CurrentWidget *current, const QString &text)
{
    // insert() replaces the selected old text and runs the validator on the result, so a refused
    // value leaves the editor unlike the text and the comparison fails. That failure returns from
    // this helper only; the calling test goes on.
    auto *edit = childOf<QLineEdit>(current, "lineEdit");
    edit->selectAll();
    edit->insert(text);
    QCOMPARE(edit->text(), text);
}

int rowCount(PowerOutPage *page)
{
    return childOf<QListWidget>(page, "listWidget")->count();
}

} // namespace

// The editing tile of one output.
class TestPowerOutPlate : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs a slot ending in _data before the test of the same name, then calls that test
    // once for each row added. The column names must match the QFETCH names.
    void construction_startsWithTheColourOfItsPlace_data();
    void construction_startsWithTheColourOfItsPlace();
    void setColorCode_keepsTheTileWithinItsCodes();
    void setDirections_withoutItsName_selectsNone_data();
    void setDirections_withoutItsName_selectsNone();
    void colourButton_cyclesAsTheProjectSays_data();
    void colourButton_cyclesAsTheProjectSays();
};

void TestPowerOutPlate::construction_startsWithTheColourOfItsPlace_data()
{
    QTest::addColumn<int>("outputIndex");
    QTest::addColumn<int>("code");
    // Expected colour codes by place on a board: the pattern 1, 2, 3, 3 fills outputs 1 to 4 and
    // repeats for 5 to 8.
    const int codes[] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    for (int i = 0; i < 8; ++i)
        QTest::addRow("output %d", i + 1) << i << codes[i];
    // Index 14 is place 14 % 8 = 6 of its group of eight, and codes[6] is 3 as well.
    QTest::addRow("output 15 of 32") << 14 << 3;
}

void TestPowerOutPlate::construction_startsWithTheColourOfItsPlace()
{
    QFETCH(int, outputIndex);
    QFETCH(int, code);
    OstrelPageRig rig;
    rig.useDirections(2);
    // The plate is declared after the rig and so is destroyed before the window it was given. Keep
    // this order in all tests here.
    PowerOutPlate plate(0, outputIndex, false, &rig.window);
    QCOMPARE(plate.colorCode(), code);
    QCOMPARE(childOf<QLabel>(&plate, "label_Number")->text(), QString::number(outputIndex + 1));
    // Two directions in use give three entries, because "нет" comes before the names.
    QCOMPARE(selector(&plate)->count(), 3);
    QCOMPARE(selector(&plate)->itemText(0), QStringLiteral("нет"));
    QCOMPARE(selector(&plate)->itemText(2), QStringLiteral("2Тр"));
    QCOMPARE(selector(&plate)->currentIndex(), 0);
    QVERIFY(childOf<QPushButton>(&plate, "control")->isEnabled());
}

void TestPowerOutPlate::setColorCode_keepsTheTileWithinItsCodes()
{
    OstrelPageRig rig;
    rig.useDirections(3);
    // Output index 2 starts with code 3, so reading 1 after setColorCode(0) below shows a fallback
    // to 1 and not a change that was ignored.
    PowerOutPlate plate(0, 2, false, &rig.window);
    plate.setDirections(rig.project->directionNames(), 2);
    QCOMPARE(plate.direction(), 2);

    plate.setColorCode(0);
    QCOMPARE(plate.colorCode(), 1);
    plate.setColorCode(7);
    QCOMPARE(plate.colorCode(), 1);

    // The special codes drive no direction.
    plate.setColorCode(4);
    QCOMPARE(plate.direction(), 0);
    QCOMPARE(selector(&plate)->currentText(), QStringLiteral("нет"));
    QVERIFY(!selector(&plate)->isEnabled());
    // While a special code is set, even a direction that has a name is not taken over: the tile
    // stays at 0 until an ordinary code enables the selector again.
    plate.setDirections(rig.project->directionNames(), 3);
    QCOMPARE(plate.direction(), 0);
    plate.setColorCode(2);
    QVERIFY(selector(&plate)->isEnabled());
    selector(&plate)->setCurrentIndex(3);
    QCOMPARE(plate.direction(), 3);
}

void TestPowerOutPlate::setDirections_withoutItsName_selectsNone_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("index");
    // With three directions the selector has the indices 0 to 3. Values outside that range, here
    // 4, 33 and -1, must end at index 0.
    QTest::addRow("none") << 0 << 0;
    QTest::addRow("first") << 1 << 1;
    QTest::addRow("last in use") << 3 << 3;
    QTest::addRow("not in use") << 4 << 0;
    QTest::addRow("beyond the directions") << 33 << 0;
    QTest::addRow("negative") << -1 << 0;
}

// A direction without a name (removed on "Направления") selects "нет", never
// a blank selector whose index -1 would be stored.
void TestPowerOutPlate::setDirections_withoutItsName_selectsNone()
{
    QFETCH(int, direction);
    QFETCH(int, index);
    OstrelPageRig rig;
    rig.useDirections(3);
    PowerOutPlate plate(0, 0, false, &rig.window);
    plate.setDirections(rig.project->directionNames(), direction);
    QCOMPARE(selector(&plate)->currentIndex(), index);
    QCOMPARE(plate.direction(), index);
    QVERIFY(selector(&plate)->isEnabled());
}

void TestPowerOutPlate::colourButton_cyclesAsTheProjectSays_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("output");
    QTest::addColumn<QVector<int>>("codes"); // the codes after each click, from code 1

    // After code 3 an ordinary output goes back to 1, while a few outputs pass through one special
    // code first. Which ones depends on kind, board and output together: output 4 has code 4 on
    // board 1 of kind 4, but not on board 2 and not in kind 5, where output 15 has it.
    QTest::addRow("kind 4, output 4 of board 1") << 4 << 0 << 3 << QVector<int> { 2, 3, 4, 1 };
    QTest::addRow("kind 4, output 8 of board 1") << 4 << 0 << 7 << QVector<int> { 2, 3, 5, 1 };
    QTest::addRow("kind 4, output 4 of board 2") << 4 << 1 << 3 << QVector<int> { 2, 3, 1 };
    QTest::addRow("kind 4, output 1") << 4 << 0 << 0 << QVector<int> { 2, 3, 1 };
    QTest::addRow("kind 5, output 15") << 5 << 0 << 14 << QVector<int> { 2, 3, 4, 1 };
    QTest::addRow("kind 5, output 16") << 5 << 0 << 15 << QVector<int> { 2, 3, 5, 1 };
    QTest::addRow("kind 5, output 4") << 5 << 0 << 3 << QVector<int> { 2, 3, 1 };
}

void TestPowerOutPlate::colourButton_cyclesAsTheProjectSays()
{
    QFETCH(int, kind);
    QFETCH(int, board);
    QFETCH(int, output);
    QFETCH(QVector<int>, codes);
    OstrelPageRig rig(kind);
    PowerOutPlate plate(board, output, false, &rig.window);
    // The starting code depends on the place (index 3 starts with 3), so it is set to 1 to give
    // the rows a common start.
    plate.setColorCode(1);
    QVector<int> seen;
    // There is one click for each expected code, and the last one must bring back code 1, which
    // proves that the cycle closes.
    for (int i = 0; i < codes.size(); ++i) {
        childOf<QPushButton>(&plate, "colorCode")->click();
        seen << plate.colorCode();
    }
    QCOMPARE(seen, codes);
}

// The power-switch boards page of kind 4.
class TestPowerOutPage : public QObject
{
    Q_OBJECT

private slots:
    void construction_initialisesTheFirstBoardInTheModel();
    void load_showsTheBoardsOfTheModel();
    void editAndSave_storesTilesAndSetPoints();
    void setPoints_areStoredAsTheNearestHundredth_data();
    void setPoints_areStoredAsTheNearestHundredth();
    void addAndRemove_changeRecordsAndBoardCountAtOnce_data();
    void addAndRemove_changeRecordsAndBoardCountAtOnce();
    void removedDirection_showsAndStoresNone();
    void handEditedBoardCount_isShownAndRemovedAsBounded();
};

void TestPowerOutPage::construction_initialisesTheFirstBoardInTheModel()
{
    OstrelPageRig rig;
    rig.project->boardCount = 0;
    // The fields are direction, colorID, faultControl and current. Direction 5, fault control on
    // and current 99 differ from the defaults expected below, so a record that was not reset shows
    // up.
    for (PowerOutEntry &out : rig.project->powerOuts)
        out = { 5, 2, true, 99 };
    PowerOutPage page(&rig.window);

    QCOMPARE(rig.project->boardCount, 1);
    QCOMPARE(rowCount(&page), 1);
    const int colors[] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    for (int o = 0; o < 8; ++o) {
        const PowerOutEntry &out = rig.project->powerOuts.at(o);
        QCOMPARE(out.direction, 0);
        QCOMPARE(out.colorID, colors[o]);
        QCOMPARE(out.faultControl, false);
        QCOMPARE(out.current, o % 4 == 0 ? 30 : 0); // the set-points of outputs 1 and 5
    }
    // Record 8 is the first output of board 2. Initialising it would give code 1, so the 2 shows
    // that only the first board was written.
    QCOMPARE(rig.project->powerOuts.at(8).colorID, 2);
}

void TestPowerOutPage::load_showsTheBoardsOfTheModel()
{
    OstrelPageRig rig;
    rig.useDirections(3);
    PowerOutPage page(&rig.window);
    // Four boards are loaded first so that the second load has to take rows away, not just fill an
    // empty list.
    rig.project->boardCount = 4;
    page.loadPage();
    QCOMPARE(rowCount(&page), 4);

    rig.project->boardCount = 2;
    // Records 8, 12 and 13 are outputs 1, 5 and 6 of board 2. The first two carry its set-points:
    // 45 is shown as 0.45 and 113 as 1.13.
    rig.project->powerOuts[8] = { 3, 2, true, 45 };
    rig.project->powerOuts[12] = { 0, 3, false, 113 };
    rig.project->powerOuts[13] = { 2, 4, false, 0 };
    page.loadPage();

    QCOMPARE(rowCount(&page), 2);
    for (int b = 0; b < 2; ++b) {
        auto *row = listRow<PlateWidget>(&page, b);
        QCOMPARE(childOf<QLabel>(row, qPrintable(QStringLiteral("Plate%1").arg(b + 1)))->text(),
            QStringLiteral("Плата%1").arg(b + 1));
    }
    auto *board2 = listRow<PlateWidget>(&page, 1);
    QCOMPARE(board2->currentWidget1->value(), 0.45);
    QCOMPARE(childOf<QLineEdit>(board2->currentWidget2, "lineEdit")->text(), QStringLiteral("1.13"));
    QCOMPARE(board2->plates.at(0)->colorCode(), 2);
    QCOMPARE(selector(board2->plates.at(0))->currentText(), QStringLiteral("3Тр"));
    QVERIFY(board2->plates.at(0)->isControlled());
    // Record 13 holds direction 2, but its special code 4 makes the selector show "нет" and
    // disables it.
    QCOMPARE(board2->plates.at(5)->colorCode(), 4);
    QCOMPARE(selector(board2->plates.at(5))->currentText(), QStringLiteral("нет"));
    QVERIFY(!selector(board2->plates.at(5))->isEnabled());
    QVERIFY(childOf<QPushButton>(&page, "pushButton_removePlate")->isEnabled());
    QVERIFY(childOf<QPushButton>(&page, "pushButton_addPlate")->isEnabled());
}

void TestPowerOutPage::editAndSave_storesTilesAndSetPoints()
{
    OstrelPageRig rig;
    rig.useDirections(3);
    PowerOutPage page(&rig.window);
    rig.project->boardCount = 2;
    // A current of 77 in all eight records makes it visible which ones a save keeps, replaces or
    // clears.
    for (int r = 8; r < 16; ++r)
        rig.project->powerOuts[r] = { 1, 1, false, 77 };
    rig.project->powerOuts[13] = { 2, 4, false, 77 };
    rig.project->powerOuts[40] = { 3, 3, true, 55 }; // beyond the boards
    page.loadPage();

    auto *board2 = listRow<PlateWidget>(&page, 1);
    selector(board2->plates.at(1))->setCurrentIndex(3);
    childOf<QPushButton>(board2->plates.at(2), "control")->click();
    childOf<QPushButton>(board2->plates.at(3), "colorCode")->click(); // 1 -> 2
    enterValue(board2->currentWidget2, QStringLiteral("0.29"));
    page.savePage();

    const QVector<PowerOutEntry> &outs = rig.project->powerOuts;
    // The first set-point was not edited, so record 8 keeps 77; the second was typed as 0.29 and
    // goes to record 12 as 29.
    QCOMPARE(outs.at(8).current, 77);
    QCOMPARE(outs.at(9).direction, 3);
    QCOMPARE(outs.at(10).faultControl, true);
    QCOMPARE(outs.at(11).colorID, 2);
    QCOMPARE(outs.at(12).current, 29);
    // A tile left alone keeps its record, with the direction that its special
    // code hides; the outputs under a board's set-point carry current 0.
    QCOMPARE(outs.at(13).colorID, 4);
    QCOMPARE(outs.at(13).direction, 2);
    for (int r : { 9, 10, 11, 13, 14, 15 })
        QCOMPARE(outs.at(r).current, 0);
    // Record 40 belongs to the sixth board (40 / 8 = 5). With two boards in use, saving must leave
    // it alone.
    QCOMPARE(outs.at(40).current, 55);
    QCOMPARE(outs.at(40).direction, 3);
    QCOMPARE(rig.project->boardCount, 2);
}

void TestPowerOutPage::setPoints_areStoredAsTheNearestHundredth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    // These values are chosen for their binary rounding: 0.57 * 100 comes out just below 57 and
    // 1.13 * 100 just below 113, so cutting off the fraction would lose a hundredth. The row "2"
    // covers text without decimals.
    QTest::addRow("0.29") << "0.29" << 29;
    QTest::addRow("0.57") << "0.57" << 57;
    QTest::addRow("1.13") << "1.13" << 113;
    QTest::addRow("0.02") << "0.02" << 2;
    QTest::addRow("2") << "2" << 200;
}

// Truncating the edited value times 100 would store 0.29 as 28.
void TestPowerOutPage::setPoints_areStoredAsTheNearestHundredth()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    OstrelPageRig rig;
    PowerOutPage page(&rig.window);
    page.loadPage();
    auto *board = listRow<PlateWidget>(&page, 0);
    // The two set-points of the first board are stored in records 0 and 4.
    enterValue(board->currentWidget1, text);
    enterValue(board->currentWidget2, text);
    page.savePage();
    QCOMPARE(rig.project->powerOuts.at(0).current, stored);
    QCOMPARE(rig.project->powerOuts.at(4).current, stored);

    // Loading and saving again changes nothing.
    page.loadPage();
    page.savePage();
    QCOMPARE(rig.project->powerOuts.at(0).current, stored);
}

void TestPowerOutPage::addAndRemove_changeRecordsAndBoardCountAtOnce_data()
{
    QTest::addColumn<int>("boards");
    QTest::addColumn<QString>("clicks"); // '+' add, '-' remove, '!' add past the limit
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("removeEnabled");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    QTest::addRow("add a fourth") << 3 << "+" << 4 << true << true << none;
    QTest::addRow("add and remove") << 3 << "+-" << 3 << true << true << none;
    // The last board cannot be removed: the row stays, its records stay as they were, and the
    // remove button is disabled.
    QTest::addRow("remove the only board") << 1 << "-" << 1 << false << true << none;
    QTest::addRow("remove down to one") << 3 << "--" << 1 << false << true << none;
    QTest::addRow("add to the limit") << 5 << "+" << 6 << true << false << none;
    // Six boards are the limit. The extra attempt must leave the six rows unchanged and report
    // exactly this message.
    QTest::addRow("past the limit") << 6 << "!" << 6 << true << false
                                    << QStringList("Ошибка|Количество плат не может быть больше 6.");
}

void TestPowerOutPage::addAndRemove_changeRecordsAndBoardCountAtOnce()
{
    QFETCH(int, boards);
    QFETCH(QString, clicks);
    QFETCH(int, rows);
    QFETCH(bool, removeEnabled);
    QFETCH(bool, addEnabled);
    QFETCH(QStringList, messages);

    OstrelPageRig rig;
    PowerOutPage page(&rig.window);
    rig.project->boardCount = boards;
    for (PowerOutEntry &out : rig.project->powerOuts)
        out = { 1, 2, true, 99 };
    page.loadPage();
    // No save follows the clicks, so the comparisons below see only what the buttons themselves
    // wrote to the project.
    QVERIFY(clickAddRemove(&page, clicks, "pushButton_addPlate", "pushButton_removePlate"));

    QCOMPARE(rowCount(&page), rows);
    QCOMPARE(rig.project->boardCount, rows);
    const int colors[] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    // The number of boards that existed at some moment. For 3 boards and "+-" it is max(3, 3 + 1)
    // = 4, so records 24 to 31 are expected to be cleared. A '!' is not counted, since it adds
    // nothing.
    const int highest = qMax(rows, boards + int(clicks.count('+')));
    for (int r = 0; r < rig.project->powerOuts.size(); ++r) {
        const PowerOutEntry &out = rig.project->powerOuts.at(r);
        const int board = r / 8;
        // Boards below both the old and the new count were there all the time and keep the values
        // set before loading.
        if (board < qMin(rows, boards)) {
            QCOMPARE(out.colorID, 2); // untouched
        } else if (board < rows) {
            QCOMPARE(out.colorID, colors[r % 8]); // added
            QCOMPARE(out.current, r % 4 == 0 ? 30 : 0);
            QCOMPARE(out.direction, 0);
        } else if (board < highest) {
            QCOMPARE(out.colorID, 0); // removed
            QCOMPARE(out.current, 0);
            QCOMPARE(out.faultControl, false);
        } else {
            QCOMPARE(out.colorID, 2); // never shown
        }
    }
    QCOMPARE(childOf<QPushButton>(&page, "pushButton_removePlate")->isEnabled(), removeEnabled);
    QCOMPARE(childOf<QPushButton>(&page, "pushButton_addPlate")->isEnabled(), addEnabled);
    QCOMPARE(rig.sink.lines(), messages);
}

// Removing a direction that outputs serve: their selectors show "нет" and
// the project and its document store direction 0 for them.
void TestPowerOutPage::removedDirection_showsAndStoresNone()
{
    OstrelPageRig rig;
    rig.useDirections(4);
    PowerOutPage page(&rig.window);
    // The directions are set after the page is built, because its constructor can write defaults
    // into the first board.
    rig.project->powerOuts[1].direction = 4;
    rig.project->powerOuts[6].direction = 2;
    page.loadPage();
    auto *board = listRow<PlateWidget>(&page, 0);
    QCOMPARE(selector(board->plates.at(1))->currentText(), QStringLiteral("4Тр"));
    page.leavePage();

    DirectionsPage directions(&rig.window);
    directions.loadPage();
    // Removes the last direction, so number 4 loses its name while 2 keeps it.
    childOf<QPushButton>(&directions, "pushButton_remove")->click();
    directions.leavePage();
    QCOMPARE(rig.project->usedDirectionCount(), 3);

    page.loadPage();
    // The row fetched before is used again here, which needs loadPage() to keep its row widgets
    // when the board count is unchanged.
    QCOMPARE(selector(board->plates.at(1))->currentIndex(), 0);
    QCOMPARE(selector(board->plates.at(1))->currentText(), QStringLiteral("нет"));
    QCOMPARE(selector(board->plates.at(6))->currentText(), QStringLiteral("2Тр"));
    page.leavePage();
    QCOMPARE(rig.project->powerOuts.at(1).direction, 0);
    QCOMPARE(rig.project->powerOuts.at(6).direction, 2);
    QVERIFY(rig.project->toXml().contains(
        QStringLiteral("<powerOut direction=\"0\" colorID=\"2\" faultControl=\"0\" current=\"0\"/>")));
    // -1 is the index of a selector without a selection; it must not reach the document as a
    // direction.
    QVERIFY(!rig.project->toXml().contains(QStringLiteral("direction=\"-1\"")));
}

// A document that counts more boards than the page holds: six are shown, a
// visit changes nothing, and "–" takes the sixth away for good.
void TestPowerOutPage::handEditedBoardCount_isShownAndRemovedAsBounded()
{
    OstrelPageRig rig;
    PowerOutPage page(&rig.window);
    page.loadPage();
    // Five additions to the one board reach the limit of six.
    QVERIFY(clickAddRemove(&page, QStringLiteral("+++++"), "pushButton_addPlate", "pushButton_removePlate"));
    page.leavePage();
    QCOMPARE(rig.project->boardCount, 6);
    QString text = rig.project->toXml();
    text.replace(QStringLiteral("<powerOuts count=\"6\">"), QStringLiteral("<powerOuts count=\"9\">"));
    rig.open(text);
    QCOMPARE(rig.sink.texts().size(), 1);
    // Taken after opening, so the comparison below covers only what visiting the page changes and
    // not what loading made of the count 9.
    const QString loaded = rig.project->toXml();

    page.loadPage();
    QCOMPARE(rowCount(&page), 6);
    page.leavePage();
    QCOMPARE(rig.project->toXml(), loaded);

    // The removal counts from the six boards shown, not from the nine in the document, and leaves
    // five. The visit after it checks that saving does not bring the old count back.
    childOf<QPushButton>(&page, "pushButton_removePlate")->click();
    QCOMPARE(rig.project->boardCount, 5);
    page.leavePage();
    page.loadPage();
    QCOMPARE(rowCount(&page), 5);
}

// QTEST_MAIN runs a single test class, so the two classes here share a hand-written main(). The
// QApplication must exist before any widget is made.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestPowerOutPlate t;
        // qExec() returns 0 only if nothing failed. Combining with |= keeps an earlier failure
        // when the second class passes, but the result is not a count: 1 and 2 failures give 3,
        // and so do 1 and 3.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestPowerOutPage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_poweroutpage.moc"
