/*
 * Edits the device's sound settings and time zone and shows two clocks, the PC's and the device's.
 * Values come in through setters, which pass them through the BeeperCodec fall-backs first, and go
 * out straight from the widgets. A one-second timer drives the PC clock. Its reading can be copied
 * into the device editors, whose contents reach the device only when the write button hands them
 * to the main window.
 */
#include "beeperconfig.h"
#include "ui_beeperconfig.h"

#include "beepercodec.h"
#include "beeperrules.h"
#include "deviceclock.h"
#include "fieldrulebinder.h"
#include "velkorn.h"

#include <QTimer>

BeeperConfig::BeeperConfig(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::BeeperConfig)
    , m_timer(new QTimer(this))
{
    // Must come first: it creates the widgets used below and connects the on_ slots by widget and
    // signal name, so renaming either side silently loses the connection.
    ui->setupUi(this);
    DeviceClock::showUnread(ui->dateEdit_Device, ui->timeEdit_Device);
    // The editors allow what the readers take.
    FieldRuleBinder::bind(ui->mainVolume, BeeperRules::mainVolume);
    FieldRuleBinder::bind(ui->beepTime, BeeperRules::beepTime);
    FieldRuleBinder::bind(ui->timezone, BeeperRules::timeZone);
    // The PC clock runs for the page's whole life, shown or not.
    connect(m_timer, &QTimer::timeout, this, &BeeperConfig::updateTime);
    m_timer->start(1000);
}

BeeperConfig::~BeeperConfig()
{
    delete ui;
}

int BeeperConfig::mainVolume() const
{
    return ui->mainVolume->value();
}

void BeeperConfig::setMainVolume(int v)
{
    ui->mainVolume->setValue(BeeperCodec::mainVolumeOrDefault(v));
}

int BeeperConfig::beepTime() const
{
    return ui->beepTime->value();
}

void BeeperConfig::setBeepTime(int v)
{
    // 100 passes the fall-back; the box then holds it at 99.
    ui->beepTime->setValue(BeeperCodec::beepTimeOrDefault(v));
}

// Ringtones count from 1 and the list from 0: ringtone 3 is index 2, and a list with nothing
// selected reads as 0.
int BeeperConfig::ringtone() const
{
    return ui->ringtoneSelect->currentIndex() + 1;
}

void BeeperConfig::setRingtone(int v)
{
    ui->ringtoneSelect->setCurrentIndex(BeeperCodec::ringtoneOrDefault(v) - 1);
}

int BeeperConfig::timeZone() const
{
    return ui->timezone->value();
}

void BeeperConfig::setTimeZone(int v)
{
    ui->timezone->setValue(BeeperCodec::timeZoneOrDefault(v));
}

// The running timer replaces these values at its next tick, within about a second.
void BeeperConfig::setPcDateTime(const QDateTime &dateTime)
{
    ui->dateEdit_PC->setDate(dateTime.date());
    ui->timeEdit_PC->setTime(dateTime.time());
}

// The widgets are the data: there is nothing to fetch or to store.
void BeeperConfig::loadPage() { }

void BeeperConfig::savePage() { }

void BeeperConfig::updateTime()
{
    ui->dateEdit_PC->setDate(QDate::currentDate());
    ui->timeEdit_PC->setTime(QTime::currentTime());
}

void BeeperConfig::on_pushButton_WriteToDevice_clicked()
{
    const QTime time = ui->timeEdit_Device->time();
    const QDate date = ui->dateEdit_Device->date();
    const int zone = ui->timezone->value();
    Velkorn *window = mainWindow();
    if (!window)
        return;
    // The window warns by itself when there is no link or the write fails.
    window->writeDateTime(date, time, static_cast<qint16>(zone), false);
}

void BeeperConfig::on_pushButton_SetToDevice_clicked()
{
    ui->timeEdit_Device->setTime(ui->timeEdit_PC->time());
    ui->dateEdit_Device->setDate(ui->dateEdit_PC->date());
}

void BeeperConfig::on_pushButton_Refresh_clicked()
{
    DeviceClock::refresh(this, ui->dateEdit_Device, ui->timeEdit_Device, ui->timezone, BeeperRules::timeZone);
}

// Runs when typing ends, not on setValue, so a volume given to setMainVolume is not rounded here.
// Typing 47 leaves 45.
void BeeperConfig::on_mainVolume_editingFinished()
{
    const int v = ui->mainVolume->value();
    const int rounded = BeeperCodec::roundVolumeDown(v);
    if (rounded != v)
        ui->mainVolume->setValue(rounded);
}
