/*
 * Sends mode, phase and plan commands to the controller and, on the extended page, mirrors the
 * coils of two input/output modules. loadPage() reads the board list, enables the boxes of the
 * modules found and starts the timer, whose ticks run readCurrentParameters(). User writes go out
 * through writeMode(), writeCall() and outputClicked(). They share m_commands with the poll, so
 * that a poll overlapping a write does not put old output states back on the buttons.
 */
#include "controlpage.h"
#include "ui_controlpage.h"

#include "livepoll.h"
#include "loopguard.h"
#include "messagesink.h"
#include "mvvinput.h"
#include "mvvoutput.h"
#include "projectostrel.h"
#include "tracecategories.h"

#include <QDebug>

namespace {

constexpr int ModeCoilOff = 0;
constexpr int ModeCoilAllRed = 1;
constexpr int ModeCoilAllBlink = 2;
constexpr int PhaseCallRegister = 179;
constexpr int PlanCallRegister = 180;
// Module outputs from coil 131 (board 1 outputs 1-8, board 2 outputs 1-8),
// then the inputs of board 1 (147-162) and of board 2 (163-178): one read.
constexpr int FirstModuleCoil = 131;
// 16 outputs and 32 inputs, coils 131 to 178.
constexpr int ModuleCoilCount = 48;
constexpr int ModuleOutputCount = 16;
constexpr int ModuleInputCount = 32;
constexpr int ModuleType = 2;
constexpr int Module1Address = 32;
constexpr int Module2Address = 33;

// Both numbers count from 1: board 1 output 1 gives 122 + 8 + 1 = 131, board 2 output 8 gives 122
// + 16 + 8 = 146.
int outputCoil(int board, int output)
{
    return 122 + 8 * board + output;
}

} // namespace

ControlPage::ControlPage(bool extended, QWidget *parent)
    : StackWidget(tr("Управление"), parent)
    , extended(extended)
    , ui(new Ui::ControlPage)
{
    ui->setupUi(this);
    ui->groupBox_Plate1->setVisible(extended);
    ui->groupBox_Plate2->setVisible(extended);
    // A timer, not the idle loop: without a link, or while a wait dialog is
    // up, a tick only finds that there is nothing to poll.
    timer.setInterval(PollInterval);
    timer.setTimerType(Qt::PreciseTimer);
    // The plain page ends here, with both lists empty and the timer not connected.
    if (!extended)
        return;

    QHBoxLayout *outputRows[] = { ui->horizontalLayout_plate1, ui->horizontalLayout_plate2 };
    QHBoxLayout *inputRows[] = { ui->horizontalLayout_plateInput1, ui->horizontalLayout_plateInput2 };
    QWidget *boxes[] = { ui->groupBox_Plate1, ui->groupBox_Plate2 };
    // The buttons and lamps are appended in coil order, board 1 before board 2, since the poll
    // matches them to the coils by list index alone.
    for (int board = 1; board <= 2; ++board) {
        for (int o = 1; o <= 8; ++o) {
            auto *button = new MVVOutput(board, o, boxes[board - 1]);
            outputs.append(button);
            // clicked comes from the user only; setChecked() does not emit it, so a poll that
            // updates the button causes no write.
            connect(button, &QPushButton::clicked, this, [this, button] { outputClicked(button); });
            // Positions start at 1, which leaves the item at position 0 of the form's row in
            // front.
            outputRows[board - 1]->insertWidget(o, button);
        }
        for (int i = 1; i <= 16; ++i) {
            auto *lamp = new MVVInput(board, i, boxes[board - 1]);
            inputs.append(lamp);
            inputRows[board - 1]->insertWidget(i, lamp);
        }
    }
    connect(&timer, &QTimer::timeout, this, &ControlPage::readCurrentParameters);
}

ControlPage::~ControlPage()
{
    delete ui;
}

ProjectOstrel *ControlPage::project() const
{
    return ProjectOstrel::ofWindow(mainWindow());
}

// Type and address must match in the same board entry; a module of this type at another address
// does not count.
bool ControlPage::modulePresent(const ProjectOstrel *project, int address)
{
    for (const BoardEntry &board : project->boards) {
        if (board.type == ModuleType && board.address == address)
            return true;
    }
    return false;
}

void ControlPage::loadPage()
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    LoopGuard guard({ this, p });
    // Read on every entry: the modules present decide which boxes can be used.
    p->readBoardList();
    // The guard is asked first, because the page or the project may be gone after the read.
    if (!guard.alive() || !extended)
        return;
    ui->groupBox_Plate1->setEnabled(modulePresent(p, Module1Address));
    ui->groupBox_Plate2->setEnabled(modulePresent(p, Module2Address));
    timer.start();
    // Fills the boxes at once instead of after the first interval.
    readCurrentParameters();
}

void ControlPage::leavePage()
{
    timer.stop();
}

void ControlPage::readCurrentParameters()
{
    if (!extended)
        return;
    LivePoll poll(this, &timer, &m_polling, m_commands);
    if (!poll.started())
        return;
    QVector<quint8> coils;
    if (!poll.answered(poll.project()->readCoils(FirstModuleCoil, ModuleCoilCount, &coils)))
        return;
    // A shorter answer is dropped whole, since the loops below index up to coil 47 of the block.
    if (coils.size() < ModuleCoilCount)
        return;

    // A write made while the poll ran is newer than the outputs it read.
    if (!poll.commanded()) {
        for (int i = 0; i < ModuleOutputCount && i < outputs.size(); ++i)
            outputs[i]->setChecked(coils.at(i) != 0);
    }
    // Inputs follow the 16 outputs: index 16 is coil 147, input 1 of board 1. They are updated
    // even when a write overlapped the poll, as the user's commands set outputs.
    for (int i = 0; i < ModuleInputCount && i < inputs.size(); ++i)
        inputs[i]->setState(coils.at(ModuleOutputCount + i) != 0);
}

void ControlPage::writeMode(int coil, bool checked)
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    // Covers the whole write, so that a poll running at the same time can notice it through
    // commanded().
    LiveCommands::Scope command(this, &m_commands);
    LoopGuard guard({ this, p });
    const QString error = p->writeCoil(coil, checked ? 1 : 0);
    if (!guard.alive())
        return;
    // The toggle keeps its new state also after a failure.
    if (!error.isEmpty())
        MessageSink::warning(this, tr("Ошибка"), error);
}

void ControlPage::on_pushButton_off_toggled(bool checked)
{
    writeMode(ModeCoilOff, checked);
}

void ControlPage::on_pushButton_allred_toggled(bool checked)
{
    writeMode(ModeCoilAllRed, checked);
}

void ControlPage::on_pushButton_allblink_toggled(bool checked)
{
    writeMode(ModeCoilAllBlink, checked);
}

// Writes one holding register; the message is put before the error text to tell which call failed.
void ControlPage::writeCall(int reg, int value, const QString &message)
{
    ProjectOstrel *p = project();
    if (!p)
        return;
    LiveCommands::Scope command(this, &m_commands);
    LoopGuard guard({ this, p });
    const QString error = p->writeHoldingRegisters(reg, { static_cast<quint16>(value) });
    if (!guard.alive())
        return;
    if (!error.isEmpty())
        MessageSink::warning(this, tr("Ошибка"), message + error);
}

void ControlPage::on_pushButton_phase_clicked()
{
    writeCall(PhaseCallRegister, ui->spinBox_phase->value(), tr("Ошибка вызова фазы. "));
}

void ControlPage::on_pushButton_pk_clicked()
{
    writeCall(PlanCallRegister, ui->spinBox_pk->value(), tr("Ошибка вызова ПК. "));
}

void ControlPage::outputClicked(MVVOutput *button)
{
    qCDebug(lcPages).noquote() << tr("Нажали на кнопку ") << button->board << button->output;
    ProjectOstrel *p = project();
    if (!p)
        return;
    // Qt toggles a checkable button before it emits clicked, so this is already the wanted state.
    const bool checked = button->isChecked();
    LiveCommands::Scope command(this, &m_commands);
    // The button is guarded too, as it is used again after the write.
    LoopGuard guard({ this, p, button });
    const QString error = p->writeCoil(outputCoil(button->board, button->output), checked ? 1 : 0);
    if (!guard.alive())
        return;
    if (!error.isEmpty()) {
        // Goes back to the state before the click; this emits no clicked and so starts no second
        // write.
        button->setChecked(!checked);
        MessageSink::warning(this, tr("Ошибка"), error);
    }
}
