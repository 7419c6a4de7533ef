/*
 * Drives a live output page from two sides. Timer ticks run readCurrentParameters, which fetches
 * registers and coils through a LivePoll and hands a complete pair to showState. Clicks go through
 * privilegedWrite, which marks a command, so that an overlapping poll leaves the mode, relay and
 * tiles alone. The work mode cached in the project sets the poll interval and whether the tiles
 * can be operated. The form must be bound before loadPage or a poll uses its widgets.
 */
#include "outputpagebase.h"

#include "debugoutplate.h"
#include "deviceaccess.h"
#include "livedecode.h"
#include "livepoll.h"
#include "loopguard.h"
#include "messagesink.h"
#include "projectostrel.h"
#include "velkorn.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Both intervals are in milliseconds; updateMode picks one by the cached work mode.
constexpr int AutomaticInterval = 100;
constexpr int ManualInterval = 1500;

} // namespace

OutputPageBase::OutputPageBase(QWidget *parent)
    : StackWidget(tr("Выходы"), parent)
{
    // Qt's default coarse timer may be off by 5 percent; a precise one keeps to the millisecond as
    // far as the system allows.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &OutputPageBase::readCurrentParameters);
}

OutputPageBase::~OutputPageBase() = default;

ProjectOstrel *OutputPageBase::project() const
{
    return ProjectOstrel::ofWindow(mainWindow());
}

QLineEdit *OutputPageBase::addCurrentField(int row, int column, QGridLayout *grid, QWidget *page)
{
    auto *field = new QLineEdit(page);
    field->setObjectName(QStringLiteral("currentField"));
    field->setReadOnly(true);
    field->setText(QStringLiteral("0.00"));
    field->setFixedSize(100, 40);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(QStringLiteral("QLineEdit { padding: 2px; border: 1px solid rgb(50, 50, 50); "
                                        "background-color: rgb(220, 220, 220); color: black; "
                                        "border-radius: 10px; margin: 2px; font-size: 14px; }"));
    grid->addWidget(field, row, column);
    return field;
}

DebugOutPlate *OutputPageBase::addPlate(
    int board, int outputIndex, int row, int column, QGridLayout *grid, QWidget *page)
{
    auto *plate = new DebugOutPlate(board, outputIndex, page);
    plate->setError(false);
    grid->addWidget(plate, row, column);
    // One click sends the states of all tiles, since the controller's outputs are written as one
    // mask.
    connect(plate, &DebugOutPlate::toggledSate, this, &OutputPageBase::writeOutputStates);
    return plate;
}

void OutputPageBase::loadPage()
{
    // Set before the project is looked up, because updateMode starts the timer only for a shown
    // page.
    m_shown = true;
    ProjectOstrel *p = project();
    if (!p)
        return;
    const QStringList names = p->directionNames();
    // Stops at the shorter list; tiles beyond the project's entries keep the name and colour they
    // had.
    for (int i = 0; i < p->powerOuts.size() && i < plates.size(); ++i) {
        const PowerOutEntry &out = p->powerOuts.at(i);
        plates[i]->setColorCode(out.colorID);
        // Directions count from 1. With five names, direction 3 takes names.at(2), direction 7
        // shows "7" and direction 0 shows "-".
        QString name;
        if (out.direction <= 0)
            name = QStringLiteral("-");
        else if (out.direction <= names.size())
            name = names.at(out.direction - 1);
        else
            // A direction not among those in use has no name: show its number alone.
            name = QString::number(out.direction);
        plates[i]->setDirectionName(name);
    }
    if (p->workMode == 1)
        form.automatic->setChecked(true);
    else
        form.manual->setChecked(true);
    updateMode();
}

void OutputPageBase::leavePage()
{
    // Cleared as well as stopping the timer, so that a poll or write still unwinding cannot start
    // it again through updateMode.
    m_shown = false;
    timer.stop();
}

void OutputPageBase::updateMode()
{
    // Stopped first, so that the timer stays off if the page is no longer shown.
    timer.stop();
    ProjectOstrel *p = project();
    const bool automatic = p && p->workMode == 1;
    timer.setInterval(automatic ? AutomaticInterval : ManualInterval);
    // A poll or a write that let events run may come back here after the page
    // was left: a page that is not shown polls no more.
    if (m_shown)
        timer.start();
    for (DebugOutPlate *plate : qAsConst(plates))
        plate->setControlEnabled(!automatic);
}

void OutputPageBase::showWorkMode(int mode)
{
    // setChecked emits toggled but not clicked, so showing a mode does not run the click slots and
    // write it back.
    if (mode == 0)
        form.manual->setChecked(true);
    else
        form.automatic->setChecked(true);
}

void OutputPageBase::readCurrentParameters()
{
    // Lives to the end of the function: its flag holds off a second poll while answered() lets
    // events run.
    LivePoll poll(this, &timer, &m_polling, m_commands);
    if (!poll.started())
        return;
    QVector<quint16> registers;
    // After a false answer the page itself may have been deleted, so the return touches no member.
    if (!poll.answered(poll.project()->readHoldingRegisters(0, LiveDecode::RegisterCount, &registers)))
        return;
    QVector<quint8> coils;
    if (!poll.answered(poll.project()->readCoils(0, LiveDecode::CoilCount, &coils)))
        return;

    // Only a complete pair of answers is shown.
    if (registers.size() < LiveDecode::RegisterCount || coils.size() < LiveDecode::CoilCount)
        return;
    // A write of the user's handled while the poll let events run (or still
    // running) is newer than what the poll read of the state it writes.
    showState(poll.project(), registers, coils, poll.commanded());
}

void OutputPageBase::showState(
    ProjectOstrel *p, const QVector<quint16> &registers, const QVector<quint8> &coils, bool commanded)
{
    using namespace LiveDecode;
    // After an overlapping command the tiles keep what the user set; a later poll without one
    // brings them in line with the controller.
    if (!commanded) {
        for (int i = 0; i < plates.size(); ++i)
            plates[i]->setControlled(outputOn(registers, i));
    }
    // Read-out 0 shows register 12 and read-out 11 register 23; further fields are left alone.
    for (int k = 0; k < currentFields.size() && k < CurrentCount; ++k)
        currentFields[k]->setText(currentText(registers.at(FirstCurrentRegister + k)));
    for (int i = 0; i < plates.size(); ++i)
        plates[i]->setError(outputFault(coils, i));

    const QString warning = p->warningText(registers.at(WarningRegister), registers.at(WarningRegister + 1),
        registers.at(WarningRegister + 2), registers.at(WarningRegister + 3));
    form.warning->setText(warning);
    form.warning->setToolTip(warning);

    if (!commanded) {
        const int mode = registers.at(WorkModeRegister);
        // Acts on a change only, since updateMode restarts the timer. The cache is set first
        // because updateMode reads the mode from there.
        if (mode != p->workMode) {
            p->workMode = mode;
            updateMode();
            showWorkMode(mode);
        }

        const bool relayOn = registers.at(RelayRegister) != 0;
        if (form.relay->isChecked() != relayOn)
            form.relay->setChecked(relayOn);
    }

    // The page writes none of the values from here on, so they are shown even when a command
    // overlapped the poll.
    form.program->setText(programText(registers.at(ProgramRegister)));
    form.phase->setText(phaseText(registers.at(PhaseRegister)));
    form.phaseRemaining->setText(QString::number(registers.at(PhaseRemainingRegister)));
    form.coordinationRemaining->setText(QString::number(registers.at(CoordinationRemainingRegister)));

    for (const auto &input : qAsConst(form.inputs))
        input.second->setChecked(coilOn(coils, input.first));
}

void OutputPageBase::on_pushButton_manual_clicked(bool checked)
{
    writeWorkMode(0, checked);
}

void OutputPageBase::on_pushButton_auto_clicked(bool checked)
{
    writeWorkMode(1, checked);
}

void OutputPageBase::privilegedWrite(const std::function<void(Velkorn *, ProjectOstrel *, const LoopGuard &)> &write)
{
    Velkorn *window = mainWindow();
    ProjectOstrel *p = project();
    // Without a project or an open link the click ends here, before it counts as a command.
    if (!p || !window->connection.isConnected(false))
        return;
    // Marked before the privilege request, so that a poll running during that request already sees
    // the command.
    LiveCommands::Scope command(this, &m_commands);
    LoopGuard guard({ this, p }, &window->connection);
    // The controller takes live commands only with privileges; a refusal has
    // shown its own warning and the write is tried all the same.
    p->beginPrivilegedWrite();
    // The request may have let events run, so the page, the project and the link are checked again
    // before the write.
    if (!guard.intact())
        return;
    write(window, p, guard);
}

void OutputPageBase::writeWorkMode(int mode, bool checked)
{
    privilegedWrite([this, mode, checked](Velkorn *, ProjectOstrel *p, const LoopGuard &guard) {
        // Releasing a mode button asks for privileges and writes nothing.
        if (!checked)
            return;
        p->writeWorkMode(mode);
        // The page may have been deleted during the write; its members are used only after this
        // check.
        if (!guard.alive())
            return;
        // Restarts the timer with the interval that fits the cached mode and sets the tile
        // controls to match.
        updateMode();
        // A refused write left the controller's mode, and the cache, as they were.
        showWorkMode(p->workMode);
    });
}

void OutputPageBase::on_control_rele_clicked(bool checked)
{
    privilegedWrite([this, checked](Velkorn *, ProjectOstrel *p, const LoopGuard &guard) {
        // An empty error means success. After a failure the button is not put back here; a later
        // poll sets it from register 7.
        const QString error = p->writeHoldingRegisters(LiveDecode::RelayRegister, { quint16(checked ? 1 : 0) });
        if (!guard.alive())
            return;
        if (!error.isEmpty())
            MessageSink::warning(this, tr("Ошибка"), tr("Ошибка записи состояния силового реле. %1").arg(error));
    });
}

void OutputPageBase::writeOutputStates()
{
    // Tile i gives bit i: with only tiles 0 and 2 on, the mask is 5. The 1 is widened to 64 bits
    // before the shift because an int cannot be shifted by 32 or more.
    quint64 mask = 0;
    for (int i = 0; i < plates.size() && i < 64; ++i) {
        if (plates.at(i)->isControlled())
            mask |= quint64(1) << i;
    }
    // The mask is collected before the privilege request and captured by value, so a click handled
    // meanwhile does not change what this call sends.
    privilegedWrite([mask](Velkorn *window, ProjectOstrel *, const LoopGuard &guard) {
        // The bytes go out most significant first, so register 8 gets bits 63 to 48, the order in
        // which outputMask reads them back.
        const QString error = DeviceAccess(window->connection)
                                  .writeHoldingBytes(LiveDecode::OutputMaskRegister, LiveDecode::outputMaskBytes(mask));
        if (!guard.alive())
            return;
        if (!error.isEmpty())
            MessageSink::warning(window, tr("Ошибка"), tr("Ошибка записи состояния выхода. %1").arg(error));
    });
}
