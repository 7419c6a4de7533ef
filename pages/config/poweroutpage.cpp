/*
 * Shows power boards as list rows, each a PlateWidget; board b covers the eight output records
 * from b * 8 on. loadPage fits the rows to the project's boardCount and fills them, and savePage
 * copies them back. Adding or removing a board edits its records and boardCount straight away. A
 * record holds its current in hundredths of the displayed value, and only outputs 0 and 4 of a
 * board carry one.
 */
#include "poweroutpage.h"
#include "ui_poweroutpage.h"

#include "currentwidget.h"
#include "messagesink.h"
#include "platewidget.h"
#include "poweroutplate.h"
#include "projectostrel.h"
#include "velkorn.h"
#include "viewwidgets.h"

PowerOutPage::PowerOutPage(QWidget *parent)
    : StackWidget(tr("Выходы"), parent)
    , ui(new Ui::PowerOutWidget)
{
    ui->setupUi(this);
    ui->listWidget->setStyleSheet(QStringLiteral("QListWidget::item:hover,QListWidget::item:disabled:hover,"
                                                 "QListWidget::item:hover:!active,{background: transparent;}"));
    addPlateWidget(0, true);
}

PowerOutPage::~PowerOutPage()
{
    delete ui;
}

ProjectOstrel *PowerOutPage::project() const
{
    return ProjectOstrel::of(this);
}

// Gives null for a position without a row, which loadPage takes as the sign to create one.
PlateWidget *PowerOutPage::row(int position) const
{
    return qobject_cast<PlateWidget *>(ui->listWidget->itemWidget(ui->listWidget->item(position)));
}

// With initModel set, the board is also new to the project: its records get starting values and
// boardCount goes up. loadPage passes false, because its boards are already counted.
PlateWidget *PowerOutPage::addPlateWidget(int boardIndex, bool initModel)
{
    auto *widget = new PlateWidget(boardIndex, this);
    auto *item = new QListWidgetItem;
    // The list takes a row's size from the item, not from the widget placed on it.
    item->setSizeHint(QSize(500, 100));
    // The item has to be in the list before a widget can be attached to it.
    ui->listWidget->insertItem(boardIndex, item);
    ui->listWidget->setItemWidget(item, widget);

    ProjectOstrel *p = project();
    if (initModel && p) {
        static const int colors[OstrelConfig::OutputsPerBoard] = { 1, 2, 3, 3, 1, 2, 3, 3 };
        for (int o = 0; o < OstrelConfig::OutputsPerBoard; ++o) {
            // Records of all boards lie in one row: output 3 of board 2 is record 19.
            const int r = boardIndex * OstrelConfig::OutputsPerBoard + o;
            if (r >= p->powerOuts.size())
                break;
            PowerOutEntry &out = p->powerOuts[r];
            // Old contents of the record are overwritten; outputs 0 and 4 start with 30, shown as
            // 0.30, and the others with 0.
            out.direction = 0;
            out.colorID = colors[o];
            out.faultControl = false;
            // The board's set-points, as the page's save keeps them.
            out.current = o % 4 == 0 ? 30 : 0;
        }
        ++p->boardCount;
    }
    return widget;
}

void PowerOutPage::removeLastRow()
{
    removeLastListRow(ui->listWidget);
}

void PowerOutPage::removePlate()
{
    const int rows = ui->listWidget->count();
    // The last remaining board cannot be removed.
    if (rows < 2)
        return;
    removeLastRow();
    ProjectOstrel *p = project();
    if (!p)
        return;
    // The rows were counted before the removal, so this is the index of the board just removed: 3
    // rows give board 2, whose records 16 to 23 are reset.
    const int board = rows - 1;
    for (int o = 0; o < OstrelConfig::OutputsPerBoard; ++o) {
        const int r = board * OstrelConfig::OutputsPerBoard + o;
        if (r < p->powerOuts.size())
            p->powerOuts[r] = PowerOutEntry();
    }
    --p->boardCount;
}

void PowerOutPage::updateButtons()
{
    const int rows = ui->listWidget->count();
    ui->pushButton_removePlate->setEnabled(rows > 1);
    ui->pushButton_addPlate->setEnabled(rows < OstrelRules::boardCount.max);
}

void PowerOutPage::loadPage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    const QStringList names = p->directionNames();
    // Integer division counts complete boards only, so the eight records read for each board below
    // exist: 20 records make 2 boards.
    const int boards = p->powerOuts.size() / OstrelConfig::OutputsPerBoard;
    for (int b = 0; b < boards && b < p->boardCount; ++b) {
        PlateWidget *widget = row(b);
        if (!widget)
            widget = addPlateWidget(b, false);
        for (int o = 0; o < OstrelConfig::OutputsPerBoard; ++o) {
            const PowerOutEntry &out = p->powerOuts.at(b * OstrelConfig::OutputsPerBoard + o);
            widget->plates.at(o)->showOutput(out, names);
            if (o == 0)
                widget->currentWidget1->setValue(out.current / 100.0);
            else if (o == 4)
                widget->currentWidget2->setValue(out.current / 100.0);
        }
    }
    // Surplus rows go from the end. A negative count is taken as 0, so the loop stops at an empty
    // list.
    while (ui->listWidget->count() > qMax(0, p->boardCount))
        removeLastRow();
    updateButtons();
}

void PowerOutPage::savePage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    for (int b = 0; b < ui->listWidget->count(); ++b) {
        const PlateWidget *widget = row(b);
        for (int o = 0; o < OstrelConfig::OutputsPerBoard; ++o) {
            const int r = b * OstrelConfig::OutputsPerBoard + o;
            // Rows beyond the project's records have nowhere to be stored, so the save ends here.
            if (r >= p->powerOuts.size())
                return;
            PowerOutEntry &out = p->powerOuts[r];
            // The tile writes colour, direction and fault control, never the current, which is set
            // separately below.
            widget->plates.at(o)->storeOutput(out);
            // The nearest hundredth: truncating would turn 0.29 into 28. The
            // outputs under a set-point carry 0: the set-point is the board's.
            if (o == 0)
                out.current = qRound(widget->currentWidget1->value() * 100);
            else if (o == 4)
                out.current = qRound(widget->currentWidget2->value() * 100);
            else
                out.current = 0;
        }
    }
}

void PowerOutPage::on_pushButton_addPlate_clicked()
{
    const int rows = ui->listWidget->count();
    // The document's rule for the board count bounds the rows.
    const FieldRule &boards = OstrelRules::boardCount;
    if (rows >= boards.max) {
        MessageSink::warning(
            mainWindow(), tr("Ошибка"), tr("Количество плат не может быть больше %1.").arg(boards.max));
        return;
    }
    // The row count is the 0-based index of the next board.
    addPlateWidget(rows, true);
    updateButtons();
}

void PowerOutPage::on_pushButton_removePlate_clicked()
{
    removePlate();
    updateButtons();
}
