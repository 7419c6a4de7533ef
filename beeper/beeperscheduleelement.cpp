/*
 * Shows one schedule record in the row's widgets and reads it back from them. data() and setData()
 * mirror each other, with BeeperCodec turning the week value into day flags and back. The
 * constructor binds the volume and time editors to their rules before setData() can fill them.
 */
#include "beeperscheduleelement.h"
#include "ui_beeperscheduleelement.h"

#include "beepercodec.h"
#include "beeperrules.h"
#include "fieldrulebinder.h"

BeeperScheduleElement::BeeperScheduleElement(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::BeeperScheduleElement)
{
    ui->setupUi(this);
    // The editors allow what the readers take.
    FieldRuleBinder::bind(ui->volume, BeeperRules::rowVolume);
    FieldRuleBinder::bind(ui->startTime, BeeperRules::start);
    FieldRuleBinder::bind(ui->endTime, BeeperRules::end);
}

BeeperScheduleElement::~BeeperScheduleElement()
{
    delete ui;
}

QVector<bool> BeeperScheduleElement::days() const
{
    // Monday comes first, as in setData(); both must keep the same order, or days change places on
    // a round trip.
    return { ui->monday->isChecked(), ui->tuesday->isChecked(), ui->wednesday->isChecked(), ui->thursday->isChecked(),
        ui->friday->isChecked(), ui->saturday->isChecked(), ui->sunday->isChecked() };
}

BeeperScheduleRecord BeeperScheduleElement::data() const
{
    BeeperScheduleRecord record;
    record.activated = ui->enableElement->isChecked();
    // toInt() gives 0 when the text is not a decimal number.
    record.number = ui->elementNumber->text().toInt(nullptr, 10);
    record.start = ui->startTime->time();
    record.end = ui->endTime->time();
    record.volume = ui->volume->value();
    record.week = BeeperCodec::weekFromDays(days());
    return record;
}

void BeeperScheduleElement::setData(const BeeperScheduleRecord &record)
{
    ui->enableElement->setChecked(record.activated);
    ui->elementNumber->setText(QString::number(record.number));
    // The editors ignore an invalid time and keep what they showed.
    ui->startTime->setTime(record.start);
    ui->endTime->setTime(record.end);
    ui->volume->setValue(record.volume);
    const QVector<bool> d = BeeperCodec::daysFromWeek(record.week);
    ui->monday->setChecked(d.at(0));
    ui->tuesday->setChecked(d.at(1));
    ui->wednesday->setChecked(d.at(2));
    ui->thursday->setChecked(d.at(3));
    ui->friday->setChecked(d.at(4));
    ui->saturday->setChecked(d.at(5));
    ui->sunday->setChecked(d.at(6));
}

// setupUi() connects this slot by its name, so renaming the slot or the widget breaks the link.
// setValue() does not emit editingFinished, so a volume set by setData() does not come through
// here.
void BeeperScheduleElement::on_volume_editingFinished()
{
    const int v = ui->volume->value();
    const int rounded = BeeperCodec::roundVolumeDown(v);
    if (rounded != v)
        ui->volume->setValue(rounded);
}
