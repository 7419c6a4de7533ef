/*
 * Shows one day plan entry as two time texts and a plan number. setEntry() formats the time words
 * through timeText(), while storeEntry() passes the texts to the entry, which converts them
 * itself.
 */
#include "dayplanewidget.h"
#include "ui_dayplanewidget.h"

#include "fieldrulebinder.h"
#include "ostrelrecords.h"

DayPlaneWidget::DayPlaneWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DayPlaneWidget)
{
    ui->setupUi(this);
    FieldRuleBinder::bind(ui->spinBox, OstrelRules::dayPlanNumber);
    // Gives both fields a readable time until the first setEntry().
    ui->timeEdit_start->setText(QStringLiteral("00:00"));
    ui->timeEdit_end->setText(QStringLiteral("00:00"));
}

DayPlaneWidget::~DayPlaneWidget()
{
    delete ui;
}

void DayPlaneWidget::setNumber(int number)
{
    m_number = number;
    ui->label_num->setText(QString::number(number));
}

QString DayPlaneWidget::timeText(quint16 word)
{
    const QLatin1Char zero('0');
    // Both parts are padded to two digits: 0x0805 is hour 8, minute 5 and gives 08:05.
    return QStringLiteral("%1:%2").arg(word >> 8, 2, 10, zero).arg(word & 0xFF, 2, 10, zero);
}

void DayPlaneWidget::setEntry(const DayPlanEntry &entry)
{
    ui->timeEdit_start->setText(timeText(entry.startTime));
    ui->timeEdit_end->setText(timeText(entry.finishTime));
    ui->spinBox->setValue(entry.number);
}

void DayPlaneWidget::storeEntry(DayPlanEntry &entry) const
{
    entry.setStart(ui->timeEdit_start->text());
    entry.setEnd(ui->timeEdit_end->text());
    entry.number = ui->spinBox->value();
}
