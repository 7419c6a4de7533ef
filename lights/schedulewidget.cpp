/*
 * Edits one schedule row, converting between a ScheduleItem and its time, day, name and program
 * fields. setNumber and setPrograms come before setValue, which looks for the program among the
 * choices already in the list and uses the row number to adapt the row to the firmware. value
 * reads the fields back into a new item.
 */
#include "schedulewidget.h"
#include "ui_schedulewidget.h"

#include "lightsfirmware.h"
#include "velkorn.h"

#include <QCheckBox>

namespace {

// The code stored for each of the first five choices, by list index: the choice at index 3 stands
// for program value 4.
const int modeCodes[] = { 0, 1, 2, 4, 8 };

} // namespace

ScheduleWidget::ScheduleWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Schedule)
{
    ui->setupUi(this);
    ui->timeEdit_start->setTime(QTime(0, 0));
    ui->timeEdit_end->setTime(QTime(0, 0));
}

ScheduleWidget::~ScheduleWidget()
{
    delete ui;
}

void ScheduleWidget::setNumber(int n)
{
    m_number = n;
    ui->label_num->setText(QString::number(n));
}

void ScheduleWidget::setPrograms(const QString &name, const QStringList &choices)
{
    ui->lineEdit->setText(name);
    // A row shows either the name field or the choice list, depending on whether it was given
    // choices.
    ui->lineEdit->setVisible(choices.isEmpty());
    ui->comboBox->setVisible(!choices.isEmpty());
    // Choices are appended to those already there, and the codes below go to the first five of the
    // combined list.
    ui->comboBox->addItems(choices);
    if (ui->comboBox->count() == 0)
        return;
    for (int i = 0; i < 5 && i < ui->comboBox->count(); ++i)
        ui->comboBox->setItemData(i, modeCodes[i], Qt::UserRole);
}

void ScheduleWidget::setValue(const ScheduleItem &item, bool withName)
{
    // The editors ignore invalid times.
    ui->timeEdit_start->setTime(item.start);
    ui->timeEdit_end->setTime(item.end);
    QCheckBox *boxes[] = { ui->checkBox1, ui->checkBox1_2, ui->checkBox1_3, ui->checkBox1_4, ui->checkBox1_5,
        ui->checkBox1_6, ui->checkBox1_7 };
    // Bit i of the days belongs to box i: a value of 5 ticks the first and third boxes. Bit 7 has
    // no box and is lost on reading back.
    for (int i = 0; i < 7; ++i)
        boxes[i]->setChecked(item.days & (1 << i));
    if (withName)
        ui->lineEdit->setText(item.name);

    // Program 4 selects index 3. A value without a matching code, such as 3, leaves the list with
    // no selection, which value then returns as 0.
    int current = -1;
    for (int i = 0; i < ui->comboBox->count(); ++i) {
        const QVariant data = ui->comboBox->itemData(i, Qt::UserRole);
        if (data.isValid() && data.toInt() == item.program) {
            current = i;
            break;
        }
    }
    ui->comboBox->setCurrentIndex(current);

    // Firmware up to 4.10 knows only two special rows and no mode choice;
    // the look once applied stays until the page set is rebuilt.
    if (!m_mainWindow)
        return;
    const LightsRegisterMap::Firmware firmware = LightsRegisterMap::firmwareOf(m_mainWindow->connection);
    if (!LightsRegisterMap::hasSpecialModeChoice(firmware) && m_number >= 1 && m_number <= 4) {
        ui->lineEdit->show();
        ui->comboBox->hide();
        if (!LightsRegisterMap::hasScheduleRow(firmware, m_number - 1))
            hide();
    }
}

ScheduleItem ScheduleWidget::value() const
{
    ScheduleItem item;
    item.start = ui->timeEdit_start->time();
    item.end = ui->timeEdit_end->time();
    const QCheckBox *boxes[] = { ui->checkBox1, ui->checkBox1_2, ui->checkBox1_3, ui->checkBox1_4, ui->checkBox1_5,
        ui->checkBox1_6, ui->checkBox1_7 };
    uchar days = 0;
    for (int i = 0; i < 7; ++i) {
        if (boxes[i]->isChecked())
            days |= static_cast<uchar>(1 << i);
    }
    item.days = days;
    item.name = ui->lineEdit->text();
    const int current = ui->comboBox->currentIndex();
    // A choice without a code also gives 0, since an invalid QVariant converts to 0.
    item.program = current >= 0 ? static_cast<uchar>(ui->comboBox->itemData(current, Qt::UserRole).toInt() & 0xFF) : 0;
    return item;
}
