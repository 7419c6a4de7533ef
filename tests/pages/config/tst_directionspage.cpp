/*
 * Checks that the directions page shows one row for each used direction and writes to the model at
 * the right moment. Adding or removing a row changes the record's type at once, while edits made
 * in a row are stored by savePage. The tests fill the records, call loadPage, act on the row
 * widgets or the buttons, then compare the widgets and the model with what is expected. A type of
 * 0 marks a direction as unused, and the page's buttons keep the list between 1 and 32 rows.
 */
#include "directionspage.h"
#include "directionwidget.h"
#include "ostrelpagerig.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <vector>

namespace {

struct RowValues
{
    QString number;
    QString type;
    int blink, yellow, red, redYellow;
    QString mode;
};

RowValues rowValues(DirectionsPage *page, int row)
{
    auto *w = listRow<DirectionWidget>(page, row);
    // The values follow the field order of RowValues; the four times are all ints, so two of them
    // swapped here would still compile.
    return { childOf<QLabel>(w, "number")->text(), childOf<QComboBox>(w, "comboBox_Type")->currentText(),
        childOf<QSpinBox>(w, "spinBox_BlinkGreen")->value(), childOf<QSpinBox>(w, "spinBox_Yellow")->value(),
        childOf<QSpinBox>(w, "spinBox_Red")->value(), childOf<QSpinBox>(w, "spinBox_RedYellow")->value(),
        childOf<QComboBox>(w, "comboBox_mode")->currentText() };
}

DirectionEntry direction(int type, int blink, int yellow, int red, int redYellow, int mode)
{
    // Types 1, 2 and 3 show as Тр, П and Ст, and modes 0, 1 and 2 as выключен, постоянный and
    // вызывной.
    DirectionEntry e;
    e.type = type;
    e.greenBlinkTime = blink;
    e.yellowTime = yellow;
    e.redTime = red;
    e.yellowRedTime = redYellow;
    e.mode = mode;
    return e;
}

// Sets one direction record. Through a standard vector: written in place in
// the QVector, the record made GCC warn (-Wstringop-overflow) of an overflow
// that cannot happen.
void setDirection(ProjectOstrel *project, int index, const DirectionEntry &entry)
{
    std::vector<DirectionEntry> records(project->directions.cbegin(), project->directions.cend());
    // at() throws on an index past the end, so a wrong index cannot write outside the records.
    records.at(std::size_t(index)) = entry;
    project->directions = QVector<DirectionEntry>(records.cbegin(), records.cend());
}

int rowCount(DirectionsPage *page)
{
    return childOf<QListWidget>(page, "listWidget")->count();
}

} // namespace

class TestDirectionsPage : public QObject
{
    Q_OBJECT

private slots:
    void load_showsUsedDirectionsWithTheirValues_data();
    void load_showsUsedDirectionsWithTheirValues();
    void editAndSave_storesTheRows();
    void addAndRemove_changeTheModelAtOnce_data();
    void addAndRemove_changeTheModelAtOnce();
    void addBeyondTheLimit_warnsAndChangesNothing();
};

void TestDirectionsPage::load_showsUsedDirectionsWithTheirValues_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addRow("fewer rows than directions") << 1;
    QTest::addRow("more rows than directions") << 5;
}

// The rows come from the records as they were: a row created by the load shows
// the record's type, not the type 1 that a new row gives its direction, and
// loading leaves the model as it was.
void TestDirectionsPage::load_showsUsedDirectionsWithTheirValues()
{
    QFETCH(int, rowsBefore);
    OstrelPageRig rig;
    DirectionsPage page(&rig.window);
    rig.useDirections(rowsBefore);
    // This load gives the page its old rows. The second one finds three used directions, so it has
    // to add two rows to one or drop two from five.
    page.loadPage();
    QCOMPARE(rowCount(&page), rowsBefore);

    rig.useDirections(0);
    setDirection(rig.project, 0, direction(1, 4, 5, 6, 7, 0));
    setDirection(rig.project, 1, direction(2, 8, 9, 10, 11, 1));
    setDirection(rig.project, 2, direction(3, 12, 13, 14, 15, 2));
    // The copy keeps the old records even if the page writes to the project, as a QVector detaches
    // on write.
    const QVector<DirectionEntry> before = rig.project->directions;
    page.loadPage();

    QCOMPARE(rowCount(&page), 3);
    // Each time from 4 to 15 occurs once, so a value shown in the wrong box or row cannot match by
    // chance.
    const RowValues expected[] = { { "1", "Тр", 4, 5, 6, 7, "выключен" }, { "2", "П", 8, 9, 10, 11, "постоянный" },
        { "3", "Ст", 12, 13, 14, 15, "вызывной" } };
    for (int row = 0; row < 3; ++row) {
        const RowValues v = rowValues(&page, row);
        QCOMPARE(v.number, expected[row].number);
        QCOMPARE(v.type, expected[row].type);
        QCOMPARE(v.blink, expected[row].blink);
        QCOMPARE(v.yellow, expected[row].yellow);
        QCOMPARE(v.red, expected[row].red);
        QCOMPARE(v.redYellow, expected[row].redYellow);
        QCOMPARE(v.mode, expected[row].mode);
    }
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(rig.project->directions.at(i).type, before.at(i).type);
    // Three rows lie between the limits of 1 and 32, so both buttons must work.
    QVERIFY(childOf<QPushButton>(&page, "pushButton_remove")->isEnabled());
    QVERIFY(childOf<QPushButton>(&page, "pushButton_add")->isEnabled());
}

void TestDirectionsPage::editAndSave_storesTheRows()
{
    OstrelPageRig rig;
    DirectionsPage page(&rig.window);
    setDirection(rig.project, 1, direction(2, 8, 9, 10, 11, 1));
    setDirection(rig.project, 5, direction(0, 20, 21, 22, 23, 2));
    page.loadPage();
    // One row is record 1; the other is record 0, which the project's defaults leave in use.
    // Record 5 has type 0 and gets no row.
    QCOMPARE(rowCount(&page), 2);

    auto *row = listRow<DirectionWidget>(&page, 1);
    // The list has no entry for an unused direction, so index 2 is saved as type 3.
    childOf<QComboBox>(row, "comboBox_Type")->setCurrentIndex(2);
    auto *red = childOf<QSpinBox>(row, "spinBox_Red");
    // Selecting the old 10 makes the typed digits replace it. No Return follows, so the save must
    // take a value whose editing is not finished.
    red->selectAll();
    QTest::keyClicks(red, "42");
    childOf<QSpinBox>(row, "spinBox_Yellow")->setValue(150); // kept in 0..99
    childOf<QComboBox>(row, "comboBox_mode")->setCurrentIndex(0);
    page.savePage();

    const DirectionEntry &saved = rig.project->directions.at(1);
    QCOMPARE(saved.type, 3);
    QCOMPARE(saved.greenBlinkTime, 8);
    QCOMPARE(saved.yellowTime, 99);
    QCOMPARE(saved.redTime, 42);
    QCOMPARE(saved.yellowRedTime, 11);
    QCOMPARE(saved.mode, 0);
    // Records beyond the rows are not touched.
    QCOMPARE(rig.project->directions.at(5).greenBlinkTime, 20);
    QCOMPARE(rig.project->directions.at(5).type, 0);
}

void TestDirectionsPage::addAndRemove_changeTheModelAtOnce_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("clicks"); // '+' add, '-' remove
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("removeEnabled");
    QTest::addColumn<bool>("addEnabled");

    QTest::addRow("add to one") << 1 << "+" << 2 << true << true;
    // click() does nothing on a disabled button, so the single row stays.
    QTest::addRow("remove the only row") << 1 << "-" << 1 << false << true;
    QTest::addRow("remove down to one") << 3 << "--" << 1 << false << true;
    QTest::addRow("add to the limit") << 31 << "+" << 32 << true << false;
    QTest::addRow("a disabled add at the limit") << 32 << "+" << 32 << true << false;
    QTest::addRow("remove at the limit") << 32 << "-" << 31 << true << true;
}

void TestDirectionsPage::addAndRemove_changeTheModelAtOnce()
{
    QFETCH(int, used);
    QFETCH(QString, clicks);
    QFETCH(int, rows);
    QFETCH(bool, removeEnabled);
    QFETCH(bool, addEnabled);

    OstrelPageRig rig;
    rig.useDirections(used);
    // 7 differs from the form's default of 3, so a default written into a record before a save
    // would show.
    for (DirectionEntry &d : rig.project->directions)
        d.greenBlinkTime = 7;
    DirectionsPage page(&rig.window);
    page.loadPage();
    QVERIFY(clickAddRemove(&page, clicks, "pushButton_add", "pushButton_remove"));

    QCOMPARE(rowCount(&page), rows);
    QCOMPARE(rig.project->usedDirectionCount(), rows);
    for (int i = 0; i < rig.project->directions.size(); ++i) {
        QCOMPARE(rig.project->directions.at(i).type, i < rows ? 1 : 0);
        // Only the type changes at once; removed directions keep their times.
        QCOMPARE(rig.project->directions.at(i).greenBlinkTime, 7);
    }
    const RowValues last = rowValues(&page, rows - 1);
    QCOMPARE(last.number, QString::number(rows));
    if (rows > used) {
        // A new row shows the form's defaults; the record keeps its times until a save.
        QCOMPARE(last.type, QStringLiteral("Тр"));
        QCOMPARE(QVector<int>({ last.blink, last.yellow, last.red, last.redYellow }), QVector<int>({ 3, 3, 1, 2 }));
        QCOMPARE(last.mode, QStringLiteral("выключен"));
    }
    QCOMPARE(childOf<QPushButton>(&page, "pushButton_remove")->isEnabled(), removeEnabled);
    QCOMPARE(childOf<QPushButton>(&page, "pushButton_add")->isEnabled(), addEnabled);
    // At the limit a click on the disabled button must not reach the slot, which would warn.
    QVERIFY(rig.sink.messages().isEmpty());
}

void TestDirectionsPage::addBeyondTheLimit_warnsAndChangesNothing()
{
    OstrelPageRig rig;
    rig.useDirections(32);
    DirectionsPage page(&rig.window);
    page.loadPage();
    // Calling the slot by name gets past the disabled button, so the slot's own limit check has to
    // refuse the row.
    QVERIFY(QMetaObject::invokeMethod(&page, "on_pushButton_add_clicked"));
    QCOMPARE(rig.sink.lines(), QStringList("Ошибка|Количество направлений не может быть больше 32."));
    QCOMPARE(rowCount(&page), 32);
    QCOMPARE(rig.project->usedDirectionCount(), 32);
}

QTEST_MAIN(TestDirectionsPage)
#include "tst_directionspage.moc"
