/*
 * Shows phases as table rows, with a minimum-time spin box in column 0 and one checkable button
 * per direction from column 1 on. loadPage fits the columns to the project's directions and the
 * rows to its phase count, then fills the widgets from the phase records; savePage goes the other
 * way. The add and remove slots change the rows and the project's count together and leave the
 * records to savePage.
 */
#include "phasepage.h"
#include "ui_phasepage.h"

#include "fieldrulebinder.h"
#include "maskedit.h"
#include "messagesink.h"
#include "projectostrel.h"
#include "tracecategories.h"
#include "velkorn.h"
#include "viewwidgets.h"

#include <QDebug>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>

PhasePage::PhasePage(QWidget *parent)
    : StackWidget(tr("Фазы"), parent)
    , ui(new Ui::Phase)
{
    ui->setupUi(this);
    cellMargin = 6;
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->tableWidget->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // One time column and one direction column stand in until loadPage sets the real headers.
    ui->tableWidget->setColumnCount(2);
    insertPhaseRow(0);
}

PhasePage::~PhasePage()
{
    delete ui;
}

ProjectOstrel *PhasePage::project() const
{
    return ProjectOstrel::of(this);
}

QPushButton *PhasePage::createDirectionButton()
{
    auto *button = new QPushButton(this);
    button->setCheckable(true);
    button->setToolTip(OstrelRules::phaseDirections.labelText());
    // The margin lies inside the cell, so a cell of 60 by 36 pixels shows a coloured patch of 48
    // by 24; green means the direction is on.
    button->setStyleSheet(QStringLiteral("QPushButton {background-color: #bbbbbb;border-width: 0px; "
                                         "border-radius: 3px;margin: %1px;}\t\t\t\t\t\t\t"
                                         "QPushButton:checked{background-color: %2;}")
                              .arg(cellMargin)
                              .arg(QStringLiteral("#228B22")));
    return button;
}

void PhasePage::applyColumnWidths()
{
    // With a margin of 6 a direction column is 60 pixels wide and the time column 120.
    const int width = 2 * cellMargin + 48;
    for (int c = 0; c < ui->tableWidget->columnCount(); ++c)
        ui->tableWidget->setColumnWidth(c, c == 0 ? 2 * width : width);
}

// Callers append at the end. A row inserted higher up would leave the rows below it with their old
// numbers in the header, since only the new row gets a header item.
void PhasePage::insertPhaseRow(int position)
{
    ProjectOstrel *p = project();
    const int used = p ? p->usedDirectionCount() : 0;
    QTableWidget *table = ui->tableWidget;
    table->insertRow(position);
    table->setVerticalHeaderItem(position, new QTableWidgetItem(tr("Фаза%1").arg(position + 1)));
    table->setRowHeight(position, 2 * cellMargin + 24);
    auto *spinBox = new QSpinBox(this);
    FieldRuleBinder::bind(spinBox, OstrelRules::phaseMinTime);
    spinBox->setAlignment(Qt::AlignCenter);
    table->setCellWidget(position, 0, spinBox);
    // Toggles only for the columns the table has: the headers follow the
    // directions at the next load.
    const int columns = qMin(used, table->columnCount() - 1);
    // With 5 directions in use and 4 columns this makes 3 toggles; loadPage adds the missing ones
    // once the columns exist.
    for (int c = 1; c <= columns; ++c)
        table->setCellWidget(position, c, createDirectionButton());
    applyColumnWidths();
}

void PhasePage::deleteCell(int row, int column)
{
    deleteCellWidget(ui->tableWidget, row, column);
}

// Needs at least one row, which the callers check. The cell widgets are handled first, while their
// row still addresses them.
void PhasePage::removeLastRow()
{
    QTableWidget *table = ui->tableWidget;
    const int last = table->rowCount() - 1;
    for (int c = 0; c < table->columnCount(); ++c)
        deleteCell(last, c);
    table->removeRow(last);
}

// Keeps the row count between 1 and the rule's maximum; the two slots test the same limits again
// themselves.
void PhasePage::updateButtons()
{
    const int rows = ui->tableWidget->rowCount();
    ui->pushButton_removePhase->setEnabled(rows > 1);
    ui->pushButton_addPhase->setEnabled(rows < OstrelRules::phaseCount.max);
}

void PhasePage::loadPage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    QTableWidget *table = ui->tableWidget;

    const QStringList headers = QStringList(tr("Мин. время")) + p->directionNames();
    // Widgets in columns about to vanish go first, while their cells can still be reached: with 3
    // headers and 5 columns these are columns 3 and 4.
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int c = headers.size(); c < table->columnCount(); ++c)
            deleteCell(row, c);
    }
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    applyColumnWidths();

    qCDebug(lcPages) << "Phase rows:" << table->rowCount();

    // A document may carry any count; the page never goes beyond the records.
    const int count = p->boundedPhaseCount();
    // At most one of the two loops runs. Rows that stay are reused, and their widgets get new
    // values below.
    while (table->rowCount() > count)
        removeLastRow();
    while (table->rowCount() < count)
        insertPhaseRow(table->rowCount());

    // Taken once the rows match the project, for savePage to compare row numbers with.
    m_loadedRows = table->rowCount();
    for (int row = 0; row < table->rowCount(); ++row) {
        const PhaseEntry &phase = p->phases.at(row);
        if (auto *spinBox = qobject_cast<QSpinBox *>(table->cellWidget(row, 0)))
            spinBox->setValue(phase.minTime);
        for (int c = 1; c < table->columnCount(); ++c) {
            auto *button = qobject_cast<QPushButton *>(table->cellWidget(row, c));
            // A row made before the table gained columns has no toggle in the new ones, so it is
            // created here.
            if (!button) {
                button = createDirectionButton();
                table->setCellWidget(row, c, button);
            }
            // Column c stands for bit c - 1: a mask of 5 (bits 0 and 2) checks columns 1 and 3.
            button->setChecked(phase.directionMask & (quint32(1) << (c - 1)));
        }
    }
    updateButtons();
}

void PhasePage::savePage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    QTableWidget *table = ui->tableWidget;
    p->phaseCount = table->rowCount();
    // Runs over the records rather than the rows, so that the records past the last row are
    // reached too.
    for (int row = 0; row < p->phases.size(); ++row) {
        PhaseEntry &phase = p->phases[row];
        if (row >= table->rowCount()) {
            // No phase hides behind the count: every record past the rows is cleared.
            phase = PhaseEntry();
            continue;
        }
        // Bits without a toggle (directions not in use) keep what the project
        // holds; a row added since the load starts from none.
        MaskEdit edit;
        // Collects the visible bits only. A stored mask of 13 (bits 0, 2 and 3) with two toggles,
        // the first off and the second on, becomes 14: bits 2 and 3 survive.
        for (int c = 1; c < table->columnCount(); ++c) {
            if (const auto *button = qobject_cast<QPushButton *>(table->cellWidget(row, c)))
                edit.setShown(c - 1, button->isChecked());
        }
        phase.directionMask = edit.appliedTo(row < m_loadedRows ? phase.directionMask : 0);
        if (const auto *spinBox = qobject_cast<QSpinBox *>(table->cellWidget(row, 0)))
            phase.minTime = quint16(spinBox->value());
    }
}

void PhasePage::on_pushButton_addPhase_clicked()
{
    QTableWidget *table = ui->tableWidget;
    // The document's rule for the phase count bounds the rows.
    const FieldRule &phases = OstrelRules::phaseCount;
    if (table->rowCount() >= phases.max) {
        MessageSink::warning(mainWindow(), tr("Ошибка"), tr("Количество фаз не может быть больше %1.").arg(phases.max));
        return;
    }
    // The row count is also the index of the new last row.
    insertPhaseRow(table->rowCount());
    if (ProjectOstrel *p = project())
        p->phaseCount = table->rowCount();
    updateButtons();
}

void PhasePage::on_pushButton_removePhase_clicked()
{
    QTableWidget *table = ui->tableWidget;
    // One phase row has to remain, so the last one is never removed.
    if (table->rowCount() <= 1)
        return;
    removeLastRow();
    if (ProjectOstrel *p = project())
        p->phaseCount = table->rowCount();
    updateButtons();
}
