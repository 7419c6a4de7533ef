/*
 * Keeps a list of direction rows in step with the project's direction records. Row i edits record
 * i, so rows are added and removed only at the end of the list. loadPage() reuses existing rows,
 * creates missing ones and drops the surplus, while savePage() copies the fields back. The type
 * combo box starts at type 1, so its index is the type minus one in both directions.
 */
#include "directionspage.h"
#include "ui_directionspage.h"
#include "ui_directionwidget.h"

#include "directionwidget.h"
#include "globals.h"
#include "messagesink.h"
#include "projectostrel.h"
#include "velkorn.h"
#include "viewwidgets.h"

DirectionsPage::DirectionsPage(QWidget *parent)
    : StackWidget(tr("Направления"), parent)
    , ui(new Ui::Directions)
{
    ui->setupUi(this);
    for (QLabel *label : { ui->label_1, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6 })
        label->setFixedWidth(80);
    for (QLabel *label : { ui->label_1, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_7 })
        label->setStyleSheet(labelStyleSheet);
    ui->listWidget->setStyleSheet(QStringLiteral("QListWidget::item:hover,QListWidget::item:disabled:hover,"
                                                 "QListWidget::item:hover:!active,{background: transparent;}"));
    addDirectionWidget(0);
}

DirectionsPage::~DirectionsPage()
{
    delete ui;
}

ProjectOstrel *DirectionsPage::project() const
{
    return ProjectOstrel::of(this);
}

DirectionWidget *DirectionsPage::row(int position) const
{
    // A position past the end gives null, which loadPage() takes as the sign to create the row.
    return qobject_cast<DirectionWidget *>(ui->listWidget->itemWidget(ui->listWidget->item(position)));
}

DirectionWidget *DirectionsPage::addDirectionWidget(int position)
{
    auto *widget = new DirectionWidget(position, this);
    auto *item = new QListWidgetItem;
    // The item takes its height from the widget, whose constructor has already fixed it.
    item->setSizeHint(QSize(500, widget->height()));
    ui->listWidget->insertItem(position, item);
    ui->listWidget->setItemWidget(item, widget);
    ProjectOstrel *p = project();
    // The project may be absent, or hold fewer records than the position asks for; the row is then
    // created without touching the model.
    if (p && position >= 0 && position < p->directions.size())
        p->directions[position].type = 1;
    return widget;
}

void DirectionsPage::removeLastRow()
{
    removeLastListRow(ui->listWidget);
}

void DirectionsPage::updateButtons()
{
    const int rows = ui->listWidget->count();
    // The last remaining row cannot be removed by hand, and adding stops at MaxDirections.
    ui->pushButton_remove->setEnabled(rows > 1);
    ui->pushButton_add->setEnabled(rows < MaxDirections);
}

void DirectionsPage::loadPage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    const int used = p->usedDirectionCount();
    for (int i = 0; i < used; ++i) {
        // Read the record first: creating a row marks its direction as used
        // with type 1, which is not what the record says.
        const DirectionEntry entry = p->directions.at(i);
        DirectionWidget *widget = row(i);
        if (!widget) {
            widget = addDirectionWidget(i);
            // Puts back the type that addDirectionWidget() has just overwritten, so that loading
            // leaves the record unchanged.
            p->directions[i].type = entry.type;
        }
        // Type 1 is entry 0 of the combo box; a type of 0 has no entry and leaves the selection as
        // it was.
        if (entry.type > 0)
            widget->ui->comboBox_Type->setCurrentIndex(entry.type - 1);
        widget->ui->spinBox_BlinkGreen->setValue(entry.greenBlinkTime);
        widget->ui->spinBox_Yellow->setValue(entry.yellowTime);
        widget->ui->spinBox_Red->setValue(entry.redTime);
        widget->ui->spinBox_RedYellow->setValue(entry.yellowRedTime);
        widget->ui->comboBox_mode->setCurrentIndex(entry.mode);
    }
    // Rows beyond the used directions remain when the project shown before had more of them.
    while (ui->listWidget->count() > used)
        removeLastRow();
    updateButtons();
}

void DirectionsPage::savePage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    // Rows without a matching record are not saved.
    const int rows = qMin(ui->listWidget->count(), p->directions.size());
    for (int j = 0; j < rows; ++j) {
        const DirectionWidget *widget = row(j);
        DirectionEntry &entry = p->directions[j];
        entry.type = widget->ui->comboBox_Type->currentIndex() + 1;
        entry.greenBlinkTime = widget->ui->spinBox_BlinkGreen->value();
        entry.yellowTime = widget->ui->spinBox_Yellow->value();
        entry.redTime = widget->ui->spinBox_Red->value();
        entry.yellowRedTime = widget->ui->spinBox_RedYellow->value();
        entry.mode = widget->ui->comboBox_mode->currentIndex();
    }
}

void DirectionsPage::on_pushButton_add_clicked()
{
    const int rows = ui->listWidget->count();
    // Checks the limit itself, whatever the state of the button.
    if (rows >= MaxDirections) {
        MessageSink::warning(
            mainWindow(), tr("Ошибка"), tr("Количество направлений не может быть больше %1.").arg(MaxDirections));
        return;
    }
    // The row count is also the next free index: with 3 rows the new one edits record 3 and shows
    // number 4.
    addDirectionWidget(rows);
    updateButtons();
}

void DirectionsPage::on_pushButton_remove_clicked()
{
    const int rows = ui->listWidget->count();
    if (rows <= 1)
        return;
    removeLastRow();
    // rows was read before the removal, so with 5 rows this is index 4, the direction of the row
    // just dropped.
    if (ProjectOstrel *p = project())
        p->removeDirection(rows - 1);
    updateButtons();
}
