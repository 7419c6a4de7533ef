/*
 * Keeps two clocks side by side. The PC clock is refreshed by a timer, while the device editors
 * are filled by a read or by copying the PC clock. Writing sends whatever the device editors hold,
 * so copying and then writing sets the controller to the PC's time.
 */
#include "timepage.h"
#include "ui_timepage.h"

#include "deviceclock.h"
#include "loopguard.h"
#include "project.h"
#include "velkorn.h"

namespace {

// Registers 159 to 174.
constexpr int GpsTextRegister = 159;
constexpr int GpsTextRegisters = 16;

} // namespace

TimePage::TimePage(QWidget *parent)
    : StackWidget(tr("Время"), parent)
    , ui(new Ui::TimePage)
{
    ui->setupUi(this);
    // The controller's clock keeps the year as two BCD digits after 2000;
    // until a read, the panel shows none.
    DeviceClock::showUnread(ui->dateEdit_Device, ui->timeEdit_Device);
    pcClockTimer = new QTimer(this);
    pcClockTimer->setInterval(1000);
    connect(pcClockTimer, &QTimer::timeout, this, [this] { updatePcClock(); });
    pcClockTimer->start();
}

TimePage::~TimePage()
{
    // The Ui object is no QObject and has no parent to delete it; the widgets it points to belong
    // to the page.
    delete ui;
}

void TimePage::updatePcClock()
{
    // Taken once, so that date and time belong to the same instant even at midnight.
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateEdit_PC->setDate(now.date());
    ui->timeEdit_PC->setTime(now.time());
}

void TimePage::on_pushButton_Refresh_clicked()
{
    Velkorn *window = mainWindow();
    if (!window)
        return;
    LoopGuard guard(this);
    QDate date;
    QTime time;
    qint16 timeZone = 0;
    QString error;
    const bool read = window->readDateTime(date, time, timeZone, true, &error);
    // The page may have been deleted during the read, and the editors with it.
    if (!guard.alive())
        return;
    // A failure with an error text resets the editors to the unread display; one without a text
    // leaves them as they were.
    if (read) {
        ui->timeEdit_Device->setTime(time);
        ui->dateEdit_Device->setDate(date);
    } else if (!error.isEmpty()) {
        DeviceClock::showUnread(ui->dateEdit_Device, ui->timeEdit_Device);
    }
    if (!guard.processEvents())
        return;
    // The GPS text is read also when the clock read failed on an open link.
    if (!window->connection.isConnected(false) || !window->project)
        return;
    const QString gps = window->project->readTextRegisters(GpsTextRegister, GpsTextRegisters);
    if (!guard.alive())
        return;
    ui->gpsCoords->setText(gps);
}

void TimePage::on_pushButton_WriteToDevice_clicked()
{
    Velkorn *window = mainWindow();
    if (!window)
        return;
    window->writeDateTime(ui->dateEdit_Device->date(), ui->timeEdit_Device->time(), 0, true);
}

void TimePage::on_pushButton_SetToDevice_clicked()
{
    // Copies the values on display and sends nothing to the controller.
    ui->timeEdit_Device->setTime(ui->timeEdit_PC->time());
    ui->dateEdit_Device->setDate(ui->dateEdit_PC->date());
}
