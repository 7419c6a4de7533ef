/*
 * Converts the coordination settings between the widgets and plain numbers, and sends the clock,
 * forced program and forced phase to the connected controller. The getters and setters touch only
 * widgets, but a change in either command combo box leads to register writes, so code that fills
 * those boxes must block their signals. The mode boxes exclude one another through their toggled
 * slots: unchecking a rival runs its slot, which clears the boxes that depend on it. The setters
 * rely on this chain and therefore set a mode before its dependent boxes. Requests and messages
 * can run the event loop, so the command slots test a guard before using the page again.
 */
#include "synchronization.h"
#include "ui_synchronization.h"

#include "deviceaccess.h"
#include "deviceclock.h"
#include "fieldrulebinder.h"
#include "lightscodec.h"
#include "lightsconfig.h"
#include "lightsregistermap.h"
#include "lightsrules.h"
#include "loopguard.h"
#include "messagesink.h"
#include "velkorn.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace {

// Registers of the forced modes and phase (the forced program is the register map's).
constexpr int yellowFlashingOffRegister = 10; // "Режим ОС"
constexpr int phaseRegister = 11;
constexpr int phaseForcedRegister = 12;
constexpr int flashingRegister = 13; // "Режим ЖМ"

// Unchecks a box without running its own slot.
void uncheckQuietly(QCheckBox *box)
{
    // Blocks every listener of the box, not just this page, until the function returns.
    const QSignalBlocker blocker(box);
    box->setChecked(false);
}

// Emits the box's toggled signal with the state before setting it, so the
// dependencies run even when the box already has that state.
void forceState(QCheckBox *box, bool on)
{
    // When the state does change, setChecked emits the signal once more, so the connected slots
    // have to tolerate running twice with the same value.
    emit box->toggled(on);
    box->setChecked(on);
}

} // namespace

Synchronization::Synchronization(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::Synchronization)
    , m_timer(new QTimer(this))
    , m_parametersNote(new QLabel(this))
{
    ui->setupUi(this);
    DeviceClock::showUnread(ui->dateEdit_Device, ui->timeEdit_Device);
    FieldRuleBinder::bind(ui->timezone, LightsRules::timeZone);
    FieldRuleBinder::bind(ui->masterNumber, LightsRules::subNet);
    FieldRuleBinder::bind(ui->sync1delay, LightsRules::delay1);
    FieldRuleBinder::bind(ui->sync2delay, LightsRules::delay2);
    FieldRuleBinder::bind(ui->sync3delay, LightsRules::delay3);
    FieldRuleBinder::bind(ui->sync4delay, LightsRules::delay4);
    FieldRuleBinder::bind(ui->spinBox_factor, LightsRules::factor);
    FieldRuleBinder::bind(ui->spinBox_divider, LightsRules::divider);
    FieldRuleBinder::bind(ui->spinBox_filter, LightsRules::filter);
    FieldRuleBinder::bind(ui->spinBox_counter, LightsRules::counter);
    // The set-point change times have no label of their own.
    for (QTimeEdit *edit : { ui->timeEdit_1, ui->timeEdit_2, ui->timeEdit_3, ui->timeEdit_4 })
        edit->setToolTip(LightsRules::syncTime1.labelText());
    m_parametersNote->setObjectName(QStringLiteral("syncParametersNote"));
    m_parametersNote->setText(tr("не поддерживается прошивкой контроллера"));
    m_parametersNote->setWordWrap(true);
    m_parametersNote->hide();
    // The note goes into the row below label_15, wherever the form has put that label, and spans
    // the first two columns.
    if (auto *grid = qobject_cast<QGridLayout *>(ui->label_15->parentWidget()->layout())) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(ui->label_15), &row, &column, &rows, &columns);
        grid->addWidget(m_parametersNote, row + 1, 0, 1, 2);
    }
    // A link opened or closed later updates the note through this signal; the direct call below
    // covers the state at construction.
    if (Velkorn *window = mainWindow())
        connect(&window->connection, &Connection::connected, this, &Synchronization::showFirmwareFields);
    showFirmwareFields();

    // The PC clock runs for the page's whole life, shown or not.
    connect(m_timer, &QTimer::timeout, this, &Synchronization::updateTime);
    m_timer->start(1000);

    // Disabling stops only the user's clicks. setSyncMode can still check mode_exp, and the slot
    // of that box then enables master.
    ui->mode_exp->setEnabled(false);
    ui->master->setEnabled(false);
    ui->timeEdit_Sync->setVisible(ui->timeSync->isChecked());

    {
        // Adding the first item to an empty combo box selects it, and that change would run the
        // slot that sends a forced program. The blocker holds until the index is back at -1,
        // meaning no command chosen.
        const QSignalBlocker blocker(ui->forcedProgramSelection);
        // The item data, not the row, carries the command: -1 and -2 are the two special modes, 0
        // follows the plan and 1 upwards is a program number.
        ui->forcedProgramSelection->addItem(tr("Режим ОС"), -1);
        ui->forcedProgramSelection->addItem(tr("Режим ЖМ"), -2);
        ui->forcedProgramSelection->addItem(tr("По плану"), 0);
        for (int p = 1; p <= LightsConfig::programCount; ++p)
            ui->forcedProgramSelection->addItem(tr("Программа %1").arg(p), p);
        ui->forcedProgramSelection->setCurrentIndex(-1);
    }
    {
        // Blocked for the same reason: selecting a row here would force a phase.
        const QSignalBlocker blocker(ui->modeRU);
        ui->modeRU->addItem(tr("По программе"), -1);
        for (int p = 1; p <= SignalCycle::MaxPhases; ++p)
            ui->modeRU->addItem(tr("Фаза %1").arg(p), p);
        ui->modeRU->setCurrentIndex(-1);
    }
}

Synchronization::~Synchronization()
{
    delete ui;
}

// ---- settings ----

void Synchronization::syncMode(
    int &mode, int &ustNumber, int &delay1, int &delay2, int &delay3, int &delay4, int &subNet) const
{
    // The first checked box in this order decides: mode_exp gives 1, or 2 with master, then
    // mode_green 3 and mode_greenDI4 4. With none checked the mode is 0.
    if (ui->mode_exp->isChecked())
        mode = ui->master->isChecked() ? 2 : 1;
    else if (ui->mode_green->isChecked())
        mode = 3;
    else if (ui->mode_greenDI4->isChecked())
        mode = 4;
    else
        mode = 0;
    const QCheckBox *sets[] = { ui->sync1, ui->sync2, ui->sync3, ui->sync4 };
    // The set-point is numbered from 1, and 0 means that none is checked. With sync3 alone checked
    // the result is 3.
    ustNumber = 0;
    for (int i = 0; i < 4; ++i) {
        if (sets[i]->isChecked()) {
            ustNumber = i + 1;
            break;
        }
    }
    delay1 = ui->sync1delay->value();
    delay2 = ui->sync2delay->value();
    delay3 = ui->sync3delay->value();
    delay4 = ui->sync4delay->value();
    subNet = ui->masterNumber->value();
}

void Synchronization::setSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet)
{
    ui->masterNumber->setValue(subNet);
    ui->sync1delay->setValue(delay1);
    ui->sync2delay->setValue(delay2);
    ui->sync3delay->setValue(delay3);
    ui->sync4delay->setValue(delay4);

    // As an unsigned number a negative mode becomes a huge one and lands in the default branch,
    // where the mode boxes stay as they were.
    switch (static_cast<unsigned>(mode)) {
    case 0:
        // Forcing the off state runs the slots even for boxes that are already unchecked, so
        // master and the four set-points end up disabled and cleared.
        forceState(ui->mode_exp, false);
        forceState(ui->mode_green, false);
        forceState(ui->mode_greenDI4, false);
        break;
    case 1:
        forceState(ui->mode_exp, true);
        // Set after mode_exp, because turning mode_exp off clears master while turning it on only
        // enables the box.
        ui->master->setChecked(false);
        break;
    case 2:
        forceState(ui->mode_exp, true);
        ui->master->setChecked(true);
        break;
    case 3:
        // One call is enough for the modes 3 and 4: the slot of the box unchecks the rival modes.
        forceState(ui->mode_green, true);
        break;
    case 4:
        forceState(ui->mode_greenDI4, true);
        break;
    default:
        break;
    }

    // The set-points come after the mode, since the slot of mode_greenDI4 clears all four when
    // that mode goes off.
    QCheckBox *sets[] = { ui->sync1, ui->sync2, ui->sync3, ui->sync4 };
    // A number below 0 or above 4 fits neither branch and leaves the boxes alone.
    const unsigned n = static_cast<unsigned>(ustNumber);
    if (n == 0) {
        for (QCheckBox *box : sets)
            box->setChecked(false);
    } else if (n <= 4) {
        // Checking one box is enough; its slot clears the other three through chooseSetPoint.
        sets[n - 1]->setChecked(true);
    }
}

void Synchronization::timeModes(int &mask, quint16 &time1, quint16 &time2, quint16 &time3, quint16 &time4) const
{
    // Bit 0 is the mode itself and bits 1 to 4 are the four change times. The mode with the times
    // 1 and 3 gives 0x01 + 0x02 + 0x08 = 0x0B.
    mask = 0;
    if (ui->mode_green_time->isChecked())
        mask |= 0x01;
    if (ui->mode_time_1->isChecked())
        mask |= 0x02;
    if (ui->mode_time_2->isChecked())
        mask |= 0x04;
    if (ui->mode_time_3->isChecked())
        mask |= 0x08;
    if (ui->mode_time_4->isChecked())
        mask |= 0x10;
    time1 = LightsCodec::timeToBcd(ui->timeEdit_1->time());
    time2 = LightsCodec::timeToBcd(ui->timeEdit_2->time());
    time3 = LightsCodec::timeToBcd(ui->timeEdit_3->time());
    time4 = LightsCodec::timeToBcd(ui->timeEdit_4->time());
}

void Synchronization::setTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4)
{
    // The edits ignore an invalid time (an hour above 23).
    ui->timeEdit_1->setTime(LightsCodec::timeFromBcd(time1));
    ui->timeEdit_2->setTime(LightsCodec::timeFromBcd(time2));
    ui->timeEdit_3->setTime(LightsCodec::timeFromBcd(time3));
    ui->timeEdit_4->setTime(LightsCodec::timeFromBcd(time4));
    // Has to precede the four time boxes: when bit 0 is clear, the slot unchecks them all, and
    // only the lines after it put their own bits back. A mask of 0x06 thus leaves the times 1 and
    // 2 checked but disabled, and timeModes returns 0x06 again.
    forceState(ui->mode_green_time, mask & 0x01);
    ui->mode_time_1->setChecked(mask & 0x02);
    ui->mode_time_2->setChecked(mask & 0x04);
    ui->mode_time_3->setChecked(mask & 0x08);
    ui->mode_time_4->setChecked(mask & 0x10);
}

void Synchronization::syncParameters(quint16 &factor, quint16 &divider, quint16 &filter, uint &counter) const
{
    factor = static_cast<quint16>(ui->spinBox_factor->value());
    divider = static_cast<quint16>(ui->spinBox_divider->value());
    filter = static_cast<quint16>(ui->spinBox_filter->value());
    counter = static_cast<uint>(ui->spinBox_counter->value());
}

void Synchronization::setSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter)
{
    ui->spinBox_factor->setValue(factor);
    ui->spinBox_divider->setValue(divider);
    ui->spinBox_filter->setValue(filter);
    // Taken as a signed number: 2^31 and above come out negative and the box shows 0.
    ui->spinBox_counter->setValue(static_cast<int>(counter));
}

quint16 Synchronization::timeSyncValue() const
{
    // The time sits in the low bits and bit 15 carries the check box, so a time is kept even while
    // the synchronisation is off.
    quint16 value = LightsCodec::timeToBcd(ui->timeEdit_Sync->time());
    if (ui->timeSync->isChecked())
        value |= 0x8000;
    return value;
}

void Synchronization::setTimeSyncValue(quint16 value)
{
    ui->timeSync->setChecked(value & 0x8000);
    // The mask removes the flag in bit 15, and bit 14 with it, before the rest is decoded as a
    // time.
    ui->timeEdit_Sync->setTime(LightsCodec::timeFromBcd(value & 0x3FFF));
}

int Synchronization::timeZone() const
{
    return ui->timezone->value();
}

void Synchronization::setTimeZone(qint16 zone)
{
    ui->timezone->setValue(zone);
}

void Synchronization::setForcedProgram(int program)
{
    // A number outside the list is ignored and the present choice stays.
    if (program < 0 || program > LightsConfig::programCount)
        return;
    // Without the blocker, showing the program just read would send it straight back to the
    // controller.
    const QSignalBlocker blocker(ui->forcedProgramSelection);
    // Looks for the number in the item data because rows and numbers differ: program 5 is in row
    // 7, after the two special modes, the plan and programs 1 to 4.
    ui->forcedProgramSelection->setCurrentIndex(ui->forcedProgramSelection->findData(program));
}

// Nothing is read from the controller when the page is shown.
void Synchronization::loadPage()
{
    showFirmwareFields();
}

bool Synchronization::syncParametersRefused() const
{
    // Tests isHidden, not isVisible: a child of a page that is not on screen is never visible,
    // even when its note is switched on.
    return !m_parametersNote->isHidden();
}

void Synchronization::showFirmwareFields()
{
    Velkorn *window = mainWindow();
    // The firmware is asked for only when there is a window and an open link. Without either,
    // nothing counts as refused. The false argument keeps this check from raising a warning.
    const bool refused = window && window->connection.isConnected(false)
        && !LightsRegisterMap::hasSyncParameters(LightsRegisterMap::firmwareOf(window->connection));
    // The values stay editable and are saved with the project; only the
    // controller does not take them.
    const QString note = refused ? m_parametersNote->text() : QString();
    for (QLabel *label : { ui->label_12, ui->label_13, ui->label_14, ui->label_15 })
        label->setEnabled(!refused);
    ui->spinBox_factor->setToolTip(note);
    ui->spinBox_divider->setToolTip(note);
    ui->spinBox_filter->setToolTip(note);
    ui->spinBox_counter->setToolTip(note);
    m_parametersNote->setVisible(refused);
}

// ---- clocks ----

void Synchronization::updateTime()
{
    ui->dateEdit_PC->setDate(QDate::currentDate());
    ui->timeEdit_PC->setTime(QTime::currentTime());
}

void Synchronization::on_pushButton_Refresh_clicked()
{
    DeviceClock::refresh(this, ui->dateEdit_Device, ui->timeEdit_Device, ui->timezone, LightsRules::timeZone);
}

void Synchronization::on_pushButton_SetToDevice_clicked()
{
    // Copies the PC time into the edit fields only; the controller gets it when the write button
    // is clicked.
    ui->timeEdit_Device->setTime(ui->timeEdit_PC->time());
    ui->dateEdit_Device->setDate(ui->dateEdit_PC->date());
}

void Synchronization::on_pushButton_WriteToDevice_clicked()
{
    const QTime time = ui->timeEdit_Device->time();
    const QDate date = ui->dateEdit_Device->date();
    Velkorn *window = mainWindow();
    if (!window)
        return;
    // The window warns by itself when there is no link or the write fails.
    window->writeDateTime(date, time, static_cast<qint16>(ui->timezone->value()), false);
}

// ---- forced program and phase ----

void Synchronization::clearSelection(QComboBox *combo)
{
    // The slot ignores -1 itself, but other listeners would still hear the change.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(-1);
}

void Synchronization::on_forcedProgramSelection_currentIndexChanged(int index)
{
    // An index of -1 means that nothing is chosen, so there is nothing to send.
    if (index < 0)
        return;
    Velkorn *window = mainWindow();
    if (!window || !window->connection.isConnected(true)) {
        // Back to no choice, so that the box does not show a command that was never sent, and
        // picking the same row again counts as a change.
        clearSelection(ui->forcedProgramSelection);
        return;
    }
    const int v = ui->forcedProgramSelection->itemData(index).toInt();
    // The data splits into three values: -1 gives off 1 and flashing 0, -2 gives off 0, program 0
    // and flashing 1, and program 5 gives 0, 5 and 0.
    const quint16 off = v == -1 ? 1 : 0;
    const quint16 flashing = v == -2 ? 1 : 0;
    const quint16 program = v == -2 ? 0 : static_cast<quint16>(v & 0xFF);
    const bool flashingKnown
        = LightsRegisterMap::hasFlashingRegister(LightsRegisterMap::firmwareOf(window->connection));

    // Every request goes out even after a failure; the warning names the
    // first one that failed. The page or the window may go while a request
    // lets the event loop run.
    LoopGuard guard(this);
    const DeviceAccess access(window->connection);
    QString failure;
    bool failed = false;
    // The result tells whether the page still exists, not whether the write worked. After false
    // the slot must return without touching a member.
    auto send = [&](int reg, quint16 value) {
        const QString error = access.writeHoldingRegisters(reg, { value });
        if (!error.isEmpty() && !failed) {
            failed = true;
            failure = error;
        }
        return guard.alive();
    };
    if (!send(yellowFlashingOffRegister, off))
        return;
    // For -1 the program register is left out: the masked value would be 255, which is no program
    // number.
    if (v != -1 && !send(LightsRegisterMap::forcedProgramRegister, program))
        return;
    if (flashingKnown && !send(flashingRegister, flashing))
        return;

    if (failed) {
        MessageSink::warning(window, tr("Ошибка"), tr("Ошибка принудительного выбора программы. %1").arg(failure));
        // The warning may run an event loop of its own, so the page is tested again before its
        // combo box is used.
        if (guard.alive())
            clearSelection(ui->forcedProgramSelection);
        return;
    }
    MessageSink::information(window, tr("Сообщение"), tr("Успешная запись."));
}

void Synchronization::on_modeRU_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    Velkorn *window = mainWindow();
    if (!window || !window->connection.isConnected(true)) {
        clearSelection(ui->modeRU);
        return;
    }
    const int v = ui->modeRU->itemData(index).toInt();
    // "По программе" sends phase 0 with flag 0, which releases the phase; "Фаза 3" sends phase 3
    // with flag 1.
    const quint16 phase = v < 0 ? 0 : static_cast<quint16>(v & 0xFF);
    const quint16 forced = v < 0 ? 0 : 1;

    LoopGuard guard(this);
    const DeviceAccess access(window->connection);
    // The phase is written before the flag, so a newly set flag finds the chosen phase in place.
    // The flag is sent even if the phase write failed.
    const QString phaseError = access.writeHoldingRegisters(phaseRegister, { phase });
    if (!guard.alive())
        return;
    const QString flagError = access.writeHoldingRegisters(phaseForcedRegister, { forced });
    if (!guard.alive())
        return;

    if (!phaseError.isEmpty() || !flagError.isEmpty()) {
        // When both writes fail, the message names the first error.
        const QString failure = phaseError.isEmpty() ? flagError : phaseError;
        MessageSink::warning(window, tr("Ошибка"), tr("Ошибка принудительного выбора фазы. %1").arg(failure));
        if (guard.alive())
            clearSelection(ui->modeRU);
        return;
    }
    MessageSink::information(window, tr("Сообщение"), tr("Успешная запись."));
}

// ---- mode dependencies ----

void Synchronization::on_mode_exp_toggled(bool on)
{
    if (on) {
        // Plain setChecked is meant here: the slot of mode_greenDI4 has to run and clear the
        // set-points. The chain ends there, as no slot checks a box when its own goes off.
        ui->mode_green->setChecked(false);
        ui->mode_greenDI4->setChecked(false);
        ui->master->setEnabled(true);
    } else {
        ui->master->setEnabled(false);
        uncheckQuietly(ui->master);
    }
}

void Synchronization::on_mode_green_toggled(bool on)
{
    if (on) {
        ui->mode_exp->setChecked(false);
        ui->mode_greenDI4->setChecked(false);
    }
}

void Synchronization::on_mode_greenDI4_toggled(bool on)
{
    // The set-points belong to this mode alone: they are enabled with it, and cleared as well as
    // disabled without it.
    QCheckBox *sets[] = { ui->sync1, ui->sync2, ui->sync3, ui->sync4 };
    if (on) {
        ui->mode_exp->setChecked(false);
        ui->mode_green->setChecked(false);
        // Runs on_mode_green_time_toggled(false), which also clears the four change times.
        ui->mode_green_time->setChecked(false);
        for (QCheckBox *box : sets)
            box->setEnabled(true);
    } else {
        for (QCheckBox *box : sets) {
            box->setEnabled(false);
            uncheckQuietly(box);
        }
    }
}

void Synchronization::on_mode_green_time_toggled(bool on)
{
    QCheckBox *times[] = { ui->mode_time_1, ui->mode_time_2, ui->mode_time_3, ui->mode_time_4 };
    if (on) {
        // mode_green is left alone, so it can be on together with the change by time.
        ui->mode_exp->setChecked(false);
        ui->mode_greenDI4->setChecked(false);
        for (QCheckBox *box : times)
            box->setEnabled(true);
    } else {
        for (QCheckBox *box : times) {
            box->setEnabled(false);
            uncheckQuietly(box);
        }
    }
}

void Synchronization::chooseSetPoint(int n, bool on)
{
    // Unchecking a set-point does not select another, so having none is allowed.
    if (!on)
        return;
    QCheckBox *sets[] = { ui->sync1, ui->sync2, ui->sync3, ui->sync4 };
    for (int i = 0; i < 4; ++i) {
        // n counts from 1 and the array from 0: for n = 2 the box sets[1] is kept and the other
        // three are cleared.
        if (i != n - 1)
            uncheckQuietly(sets[i]);
    }
}

void Synchronization::on_sync1_toggled(bool on)
{
    chooseSetPoint(1, on);
}

void Synchronization::on_sync2_toggled(bool on)
{
    chooseSetPoint(2, on);
}

void Synchronization::on_sync3_toggled(bool on)
{
    chooseSetPoint(3, on);
}

void Synchronization::on_sync4_toggled(bool on)
{
    chooseSetPoint(4, on);
}

void Synchronization::on_timeSync_stateChanged(int)
{
    // Reads the box instead of the argument, as the constructor does for the first display.
    ui->timeEdit_Sync->setVisible(ui->timeSync->isChecked());
}
