/*
 * Drives PhasePage through its widgets and compares the outcome with the project records behind
 * it. Each test fills the rig's project, calls loadPage, clicks or types in the table where
 * needed, and reads the widgets or the project back. The table has a row per phase: column 0 holds
 * the minimum time spin box, and column n holds the toggle of direction n, which stands for bit n
 * - 1 of directionMask. Those cells reach the project through savePage, while the add and remove
 * buttons change the phase count at once.
 */
#include "ostrelpagerig.h"
#include "phasepage.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

QTableWidget *table(PhasePage *page)
{
    return childOf<QTableWidget>(page, "tableWidget");
}

// Rows count from 0 but direction columns from 1. The result is null for column 0, whose cell
// widget is a spin box, and for a cell with no widget.
QPushButton *toggle(PhasePage *page, int row, int column)
{
    return qobject_cast<QPushButton *>(table(page)->cellWidget(row, column));
}

QSpinBox *minTime(PhasePage *page, int row)
{
    return qobject_cast<QSpinBox *>(table(page)->cellWidget(row, 0));
}

} // namespace

class TestPhasePage : public QObject
{
    Q_OBJECT

private slots:
    void load_matchesPhaseCountAndDirections_data();
    void load_matchesPhaseCountAndDirections();
    void editAndSave_storesRowsAndClearsRemovedOnes();
    void fewerDirections_dropTheirColumnsAndKeepTheirBits();
    void addAndRemove_changeThePhaseCountAtOnce_data();
    void addAndRemove_changeThePhaseCountAtOnce();
};

void TestPhasePage::load_matchesPhaseCountAndDirections_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("phaseCount");
    QTest::addColumn<int>("rows");

    QTest::addRow("fewer phases than rows") << 5 << 3 << 3;
    QTest::addRow("more phases than rows") << 1 << 4 << 4;
    // A document may carry any count: the page stays within the 32 records.
    QTest::addRow("a count above the records") << 2 << 40 << 32;
}

// Loads the page twice, first with rowsBefore and then with the tested count, so the second load
// has to shrink or extend a table that already has rows.
void TestPhasePage::load_matchesPhaseCountAndDirections()
{
    QFETCH(int, rowsBefore);
    QFETCH(int, phaseCount);
    QFETCH(int, rows);

    OstrelPageRig rig;
    rig.useDirections(4);
    // One direction of another type shows that the header suffix follows the type: the third
    // column reads 3П among the Тр ones.
    rig.project->directions[2].type = 2;
    PhasePage page(&rig.window);
    rig.project->phaseCount = rowsBefore;
    page.loadPage();
    QCOMPARE(table(&page)->rowCount(), rowsBefore);

    rig.project->phaseCount = phaseCount;
    for (int p = 0; p < rig.project->phases.size(); ++p) {
        rig.project->phases[p].directionMask = quint32(p + 10); // record 0: bits 1 and 3
        rig.project->phases[p].minTime = quint16(p + 1);
    }
    page.loadPage();

    QCOMPARE(table(&page)->rowCount(), rows);
    QStringList rowLabels;
    for (int p = 0; p < rows; ++p)
        rowLabels << QStringLiteral("Фаза%1").arg(p + 1);
    QCOMPARE(headerTexts(table(&page), Qt::Vertical), rowLabels);
    QCOMPARE(headerTexts(table(&page), Qt::Horizontal), QStringList({ "Мин. время", "1Тр", "2Тр", "3П", "4Тр" }));
    QCOMPARE(table(&page)->columnWidth(0), 120);
    QCOMPARE(table(&page)->columnWidth(1), 60);
    QCOMPARE(table(&page)->rowHeight(0), 36);
    for (int p = 0; p < rows; ++p) {
        QCOMPARE(minTime(&page, p)->value(), p + 1);
        // Only bits 0 to 3 have columns. For p = 31 the mask is 41, binary 101001, so columns 1
        // and 4 are checked and bit 5 is not shown.
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(toggle(&page, p, c)->isChecked(), bool((p + 10) & (1 << (c - 1))));
    }
    QCOMPARE(childOf<QPushButton>(&page, "pushButton_addPhase")->isEnabled(), rows < 32);
    QVERIFY(childOf<QPushButton>(&page, "pushButton_removePhase")->isEnabled());
}

void TestPhasePage::editAndSave_storesRowsAndClearsRemovedOnes()
{
    OstrelPageRig rig;
    rig.useDirections(3);
    for (PhaseEntry &phase : rig.project->phases) {
        phase.directionMask = 0x7;
        phase.minTime = 9;
    }
    rig.project->phaseCount = 3;
    PhasePage page(&rig.window);
    page.loadPage();

    toggle(&page, 0, 2)->click(); // direction 2 out of phase 1
    QSpinBox *spin = minTime(&page, 1);
    // Without the selection the typed digits would join the loaded 9 instead of replacing it.
    spin->selectAll();
    QTest::keyClicks(spin, "45");
    // Removing takes the last row, so the edits made in the first two rows are still there to be
    // saved.
    childOf<QPushButton>(&page, "pushButton_removePhase")->click();
    page.savePage();

    QCOMPARE(rig.project->phaseCount, 2);
    // 0x7 without bit 1 is 0x5.
    QCOMPARE(rig.project->phases.at(0).directionMask, 0x5u);
    QCOMPARE(rig.project->phases.at(0).minTime, quint16(9));
    QCOMPARE(rig.project->phases.at(1).directionMask, 0x7u);
    QCOMPARE(rig.project->phases.at(1).minTime, quint16(45));
    // Every record past the rows is cleared, the row removed and the ones the
    // page never showed alike: no phase hides behind the count.
    for (int p = 2; p < rig.project->phases.size(); ++p) {
        QCOMPARE(rig.project->phases.at(p).directionMask, 0u);
        QCOMPARE(rig.project->phases.at(p).minTime, quint16(0));
    }
}

void TestPhasePage::fewerDirections_dropTheirColumnsAndKeepTheirBits()
{
    OstrelPageRig rig;
    rig.useDirections(4);
    rig.project->phaseCount = 2;
    rig.project->phases[0].directionMask = 0xF;
    rig.project->phases[1].directionMask = 0xA;
    PhasePage page(&rig.window);
    page.loadPage();
    QCOMPARE(table(&page)->columnCount(), 5);

    rig.useDirections(2);
    page.loadPage();
    QCOMPARE(table(&page)->columnCount(), 3);
    // findChildren searches the whole page, so toggles left over from the four-direction table
    // would push the count above 6.
    QCOMPARE(page.findChildren<QPushButton *>().size(), 2 + 2 * 2); // add, remove and the toggles
    // The bits of the directions no longer shown are kept; the shown toggles store their state.
    page.savePage();
    QCOMPARE(rig.project->phases.at(0).directionMask, 0xFu);
    QCOMPARE(rig.project->phases.at(1).directionMask, 0xAu);
    toggle(&page, 0, 1)->click(); // direction 1 out of phase 1
    toggle(&page, 1, 1)->click(); // direction 1 into phase 2
    page.savePage();
    // Clearing bit 0 turns 0xF into 0xE, and setting it turns 0xA into 0xB; bits 2 and 3 have no
    // column now and stay as they were.
    QCOMPARE(rig.project->phases.at(0).directionMask, 0xEu);
    QCOMPARE(rig.project->phases.at(1).directionMask, 0xBu);
}

void TestPhasePage::addAndRemove_changeThePhaseCountAtOnce_data()
{
    QTest::addColumn<int>("phaseCount");
    QTest::addColumn<QString>("clicks"); // '+' add, '-' remove, '!' add past the limit
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("removeEnabled");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    QTest::addRow("add to one") << 1 << "+" << 2 << true << true << none;
    // One row is the minimum: the row stays and the remove button ends up disabled.
    QTest::addRow("remove the only row") << 1 << "-" << 1 << false << true << none;
    QTest::addRow("add and remove") << 3 << "++-" << 4 << true << true << none;
    QTest::addRow("add to the limit") << 31 << "+" << 32 << true << false << none;
    QTest::addRow("past the limit") << 32 << "!" << 32 << true << false
                                    << QStringList("Ошибка|Количество фаз не может быть больше 32.");
}

void TestPhasePage::addAndRemove_changeThePhaseCountAtOnce()
{
    QFETCH(int, phaseCount);
    QFETCH(QString, clicks);
    QFETCH(int, rows);
    QFETCH(bool, removeEnabled);
    QFETCH(bool, addEnabled);
    QFETCH(QStringList, messages);

    OstrelPageRig rig;
    rig.useDirections(2);
    rig.project->phaseCount = phaseCount;
    PhasePage page(&rig.window);
    page.loadPage();
    QVERIFY(clickAddRemove(&page, clicks, "pushButton_addPhase", "pushButton_removePhase"));

    QCOMPARE(table(&page)->rowCount(), rows);
    // savePage is not called, so the buttons alone must have updated the count.
    QCOMPARE(rig.project->phaseCount, rows);
    QCOMPARE(table(&page)->verticalHeaderItem(rows - 1)->text(), QStringLiteral("Фаза%1").arg(rows));
    // A new row has no direction and minimum time 0, with a toggle per used direction.
    QCOMPARE(minTime(&page, rows - 1)->value(), 0);
    // Column 2 is the last used direction here; a null result would mean the row came without its
    // toggle.
    QVERIFY(toggle(&page, rows - 1, 2));
    QCOMPARE(childOf<QPushButton>(&page, "pushButton_removePhase")->isEnabled(), removeEnabled);
    QCOMPARE(childOf<QPushButton>(&page, "pushButton_addPhase")->isEnabled(), addEnabled);
    QCOMPARE(rig.sink.lines(), messages);
}

QTEST_MAIN(TestPhasePage)
#include "tst_phasepage.moc"
