/*
 * Checks that the conflict table shows each pair of used directions as one checkable button and
 * keeps it as one bit of the project's masks. A test fills the model through the rig, calls
 * loadPage to build the table, clicks cells, and calls savePage before it looks at the masks
 * again. Rows count the directions up from 1 and columns count down from the last, so with n
 * directions the cell at row r, column c stands for directions r + 1 and n - c, kept as bit n - 1
 * - c of conflicts[r].
 */
#include "conflictpage.h"
#include "ostrelpagerig.h"

#include <QPushButton>

namespace {

QTableWidget *table(ConflictPage *page)
{
    return childOf<QTableWidget>(page, "tableWidget");
}

QPushButton *cell(ConflictPage *page, int row, int column)
{
    // The cast also gives null for a place with no widget, which is how the tests tell an absent
    // cell from an unchecked one.
    return qobject_cast<QPushButton *>(table(page)->cellWidget(row, column));
}

// Per row, the columns that hold a button, as "c0c1.." digits.
QStringList buttonColumns(ConflictPage *page)
{
    QStringList rows;
    for (int i = 0; i < table(page)->rowCount(); ++i) {
        QString columns;
        for (int c = 0; c < table(page)->columnCount(); ++c) {
            if (cell(page, i, c))
                columns += QString::number(c);
        }
        rows << columns;
    }
    return rows;
}

int pageButtons(ConflictPage *page)
{
    // The search covers the whole page and not just the table's places, so a button left behind as
    // a child after a reload would raise the count.
    return page->findChildren<QPushButton *>().size();
}

} // namespace

class TestConflictPage : public QObject
{
    Q_OBJECT

private slots:
    void load_buildsTheUpperTriangle_data();
    void load_buildsTheUpperTriangle();
    void masks_showAndSaveAsCells_data();
    void masks_showAndSaveAsCells();
    void fewerDirections_dropTheirCellsAndKeepTheirBits();
};

void TestConflictPage::load_buildsTheUpperTriangle_data()
{
    QTest::addColumn<QVector<int>>("types");
    QTest::addColumn<QStringList>("rowLabels");
    QTest::addColumn<QStringList>("columnLabels");
    QTest::addColumn<QStringList>("buttons");

    QTest::addRow("one direction") << QVector<int> { 1 } << QStringList() << QStringList() << QStringList();
    QTest::addRow("two directions") << QVector<int> { 1, 2 } << QStringList { "1Тр" } << QStringList { "2П" }
                                    << QStringList { "0" };
    // The last direction gets no row and the first no column, since a pair is shown once. Row 2Тр
    // ends one column early because its next column would pair direction 2 with itself.
    QTest::addRow("four directions") << QVector<int> { 1, 1, 2, 1 } << QStringList { "1Тр", "2Тр", "3П" }
                                     << QStringList { "4Тр", "3П", "2Тр" } << QStringList { "012", "01", "0" };
}

void TestConflictPage::load_buildsTheUpperTriangle()
{
    QFETCH(QVector<int>, types);
    QFETCH(QStringList, rowLabels);
    QFETCH(QStringList, columnLabels);
    QFETCH(QStringList, buttons);

    OstrelPageRig rig;
    // The defaults may already use some directions, so all are cleared first and only the listed
    // types count.
    rig.useDirections(0);
    for (int i = 0; i < types.size(); ++i)
        rig.project->directions[i].type = types.at(i);
    ConflictPage page(&rig.window);
    page.loadPage();

    QCOMPARE(headerTexts(table(&page), Qt::Vertical), rowLabels);
    QCOMPARE(headerTexts(table(&page), Qt::Horizontal), columnLabels);
    QCOMPARE(buttonColumns(&page), buttons);
    // The table is square, so one index serves rows and columns; with one direction the loop does
    // not run.
    for (int i = 0; i < rowLabels.size(); ++i) {
        QCOMPARE(table(&page)->rowHeight(i), 44);
        QCOMPARE(table(&page)->columnWidth(i), 44);
    }
}

void TestConflictPage::masks_showAndSaveAsCells_data()
{
    QTest::addColumn<int>("maskIndex");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // Four used directions: the columns stand for directions 4, 3, 2.
    QTest::addRow("1 with 2") << 0 << 1 << 0 << 2;
    // Direction 3 is bit 2 and, with four directions, column 4 - 3 = 1.
    QTest::addRow("1 with 3") << 0 << 2 << 0 << 1;
    QTest::addRow("1 with 4") << 0 << 3 << 0 << 0;
    QTest::addRow("2 with 4") << 1 << 3 << 1 << 0;
    QTest::addRow("3 with 4") << 2 << 3 << 2 << 0;
}

void TestConflictPage::masks_showAndSaveAsCells()
{
    QFETCH(int, maskIndex);
    QFETCH(int, bit);
    QFETCH(int, row);
    QFETCH(int, column);

    OstrelPageRig rig;
    rig.useDirections(4);
    rig.project->conflicts[maskIndex] = quint32(1) << bit;
    ConflictPage page(&rig.window);
    page.loadPage();
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (QPushButton *b = cell(&page, i, c))
                QCOMPARE(b->isChecked(), i == row && c == column);
        }
    }

    // Through the widgets: clear the one cell, then check it again.
    cell(&page, row, column)->click();
    page.savePage();
    QVERIFY(std::all_of(rig.project->conflicts.cbegin(), rig.project->conflicts.cend(), [](quint32 m) { return !m; }));
    cell(&page, row, column)->click();
    page.savePage();
    // The pair is expected in the lower-numbered direction's mask alone: for 3 with 4,
    // conflicts[2] holds 0x8 and conflicts[3] stays 0.
    for (int i = 0; i < rig.project->conflicts.size(); ++i)
        QCOMPARE(rig.project->conflicts.at(i), i == maskIndex ? quint32(1) << bit : 0u);
}

void TestConflictPage::fewerDirections_dropTheirCellsAndKeepTheirBits()
{
    OstrelPageRig rig;
    rig.useDirections(5);
    rig.project->conflicts[0] = 0x1E; // 1 with 2, 3, 4, 5
    rig.project->conflicts[1] = 0x1C; // 2 with 3, 4, 5
    rig.project->conflicts[2] = 0x18; // 3 with 4, 5
    rig.project->conflicts[3] = 0x10; // 4 with 5
    rig.project->conflicts[30] = 0xABCD; // no row stands for it
    ConflictPage page(&rig.window);
    page.loadPage();
    // Five directions make 4 + 3 + 2 + 1 = 10 pairs.
    QCOMPARE(pageButtons(&page), 10);

    // The model shrinks while the page exists, and the same page must rebuild on the next load;
    // its columns now stand for directions 3 and 2.
    rig.useDirections(3);
    page.loadPage();
    QCOMPARE(buttonColumns(&page), QStringList({ "01", "0" }));
    QCOMPARE(pageButtons(&page), 3);
    QVERIFY(cell(&page, 0, 0)->isChecked()); // 1 with 3
    QVERIFY(cell(&page, 0, 1)->isChecked()); // 1 with 2
    QVERIFY(cell(&page, 1, 0)->isChecked()); // 2 with 3

    // A cell that is no longer shown keeps its bit: leaving the page changes
    // nothing it does not show; the shown cells store their state.
    page.savePage();
    QCOMPARE(rig.project->conflicts.at(0), 0x1Eu);
    QCOMPARE(rig.project->conflicts.at(1), 0x1Cu);
    cell(&page, 0, 0)->click(); // 1 no longer with 3
    page.savePage();
    // 0x1E without bit 2, the bit of direction 3, is 0x1A; bits 3 and 4 belong to hidden
    // directions and stay.
    QCOMPARE(rig.project->conflicts.at(0), 0x1Au);
    QCOMPARE(rig.project->conflicts.at(1), 0x1Cu);
    QCOMPARE(rig.project->conflicts.at(2), 0x18u);
    QCOMPARE(rig.project->conflicts.at(3), 0x10u);
    QCOMPARE(rig.project->conflicts.at(30), 0xABCDu);

    // Back to five: the new cells start from the masks again.
    rig.useDirections(5);
    page.loadPage();
    QCOMPARE(pageButtons(&page), 10);
    QVERIFY(cell(&page, 2, 0)->isChecked()); // 3 with 5
    QVERIFY(cell(&page, 0, 0)->isChecked()); // 1 with 5, kept by the save
    QVERIFY(!cell(&page, 0, 2)->isChecked()); // 1 with 3, cleared by the edit
}

QTEST_MAIN(TestConflictPage)
#include "tst_conflictpage.moc"
