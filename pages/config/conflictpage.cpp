/*
 * Shows the project's conflict masks as a triangle of checkable buttons and writes them back.
 * loadPage() sizes the table from the direction names and gives each pair one button; savePage()
 * turns the buttons into mask bits again and so depends on the table as loadPage() left it. Both
 * use the same mapping: row i is direction index i, column c is index n - 1 - c, and that index is
 * the bit number in mask i. A change to the mapping has to be made in both.
 */
#include "conflictpage.h"
#include "ui_conflictpage.h"

#include "maskedit.h"
#include "projectostrel.h"
#include "viewwidgets.h"

#include <QHeaderView>
#include <QPushButton>

ConflictPage::ConflictPage(QWidget *parent)
    : StackWidget(tr("Конфликт"), parent)
    , ui(new Ui::Conflict)
{
    ui->setupUi(this);
    cellMargin = 6;
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->tableWidget->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

ConflictPage::~ConflictPage()
{
    delete ui;
}

ProjectOstrel *ConflictPage::project() const
{
    return ProjectOstrel::of(this);
}

QPushButton *ConflictPage::createCellButton()
{
    auto *button = new QPushButton(this);
    button->setFlat(true);
    button->setCheckable(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border-color: rgb(50, 50, 50);background-color: transparent; "
                                         "margin: %1px; border-width: 1px;border-radius: 5px;border-style: inset;} "
                                         "\t\t\t\t\t\t\t\t\t\t\t   "
                                         "QPushButton:checked { image: url(:/img/debug_error.png);}")
                              .arg(cellMargin));
    return button;
}

QPushButton *ConflictPage::cellButton(int row, int column) const
{
    return qobject_cast<QPushButton *>(ui->tableWidget->cellWidget(row, column));
}

void ConflictPage::deleteCellButton(int row, int column)
{
    // The page never holds buttons for pairs that no longer exist.
    deleteCellWidget(ui->tableWidget, row, column);
}

void ConflictPage::loadPage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    const QStringList names = p->directionNames();
    const int n = names.size();
    // A direction has no pair with itself, so n directions need n - 1 rows and columns; with no
    // names the size is 0, not -1.
    const int size = qMax(0, n - 1);

    QTableWidget *table = ui->tableWidget;
    // Cells outside the new size are cleared while the old row and column counts still let them be
    // reached.
    for (int i = 0; i < table->rowCount(); ++i) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (i >= size || c >= size)
                deleteCellButton(i, c);
        }
    }
    table->setColumnCount(size);
    table->setRowCount(size);

    table->setVerticalHeaderLabels(names.mid(0, size));
    QStringList columnNames;
    // The order is reversed to match the cells: with four names the columns show names 3, 2 and 1.
    for (int j = n - 1; j >= 1; --j)
        columnNames << names.at(j);
    table->setHorizontalHeaderLabels(columnNames);

    for (int i = 0; i < size; ++i) {
        // A row without a stored mask reads as 0, which leaves its buttons unchecked.
        const quint32 mask = p->conflicts.value(i);
        for (int c = size - 1; c >= 0; --c) {
            // With n = 4, columns 0, 1 and 2 stand for directions 3, 2 and 1. Row 1 therefore has
            // buttons in columns 0 and 1 only, as column 2 would pair direction 1 with itself.
            const int j = n - 1 - c;
            if (j > i) {
                QPushButton *button = cellButton(i, c);
                // A button left from an earlier load is reused; its check mark is set anew below.
                if (!button) {
                    button = createCellButton();
                    table->setCellWidget(i, c, button);
                }
                button->setChecked(mask & (quint32(1) << j));
            } else {
                deleteCellButton(i, c);
            }
        }
    }

    // The margin counts on both sides: 2 * 6 + 32 makes square cells of 44 pixels.
    const int cell = 2 * cellMargin + 32;
    for (int i = 0; i < size; ++i) {
        table->setRowHeight(i, cell);
        table->setColumnWidth(i, cell);
    }
}

void ConflictPage::savePage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    // The column of a cell stands for direction n - 1 - c of the table as it
    // was loaded; only the rows of the table are rebuilt.
    const int n = ui->tableWidget->columnCount() + 1;
    const int rows = qMin(ui->tableWidget->rowCount(), p->conflicts.size());
    for (int i = 0; i < rows; ++i) {
        // Bits without a cell (directions not in use, the lower half) keep
        // what the project holds: the page cannot show them.
        MaskEdit edit;
        for (int c = 0; c < ui->tableWidget->columnCount(); ++c) {
            if (const QPushButton *button = cellButton(i, c))
                edit.setShown(n - 1 - c, button->isChecked());
        }
        p->conflicts[i] = edit.appliedTo(p->conflicts.at(i));
    }
}
