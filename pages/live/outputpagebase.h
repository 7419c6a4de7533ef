#pragma once

#include "livecommands.h"
#include "stackwidget.h"

#include <QList>
#include <QPair>
#include <QTimer>
#include <QVector>

#include <functional>

class DebugOutPlate;
class LoopGuard;
class ProjectOstrel;
class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class Velkorn;

// The behaviour of the live output page of both main controller kinds: the
// poll of registers 0-31 and coils 0-189, its decoding onto the tiles, the
// current read-outs and the labels, and the writes of the work mode, the power
// relay and the forced outputs. The two pages differ only in their forms and
// in how many tiles they lay out.
class OutputPageBase : public StackWidget
{
    Q_OBJECT

public:
    ~OutputPageBase() override;

    void loadPage() override;
    void leavePage() override;

    // Poll interval and tile controls from the cached work mode; restarts the timer.
    void updateMode();
    // Writes the state of every tile as the output mask (a tile was clicked).
    void writeOutputStates();

    // Creates one current read-out in the grid cell.
    static QLineEdit *addCurrentField(int row, int column, QGridLayout *grid, QWidget *page);

    // Tile i is output i + 1 of the controller.
    QList<DebugOutPlate *> plates;
    // Read-out k shows holding register 12 + k.
    QList<QLineEdit *> currentFields;
    // Polls while the page is shown, each poll at least the interval after the
    // one before began.
    QTimer timer;

public slots:
    void readCurrentParameters();
    void on_control_rele_clicked(bool checked);
    void on_pushButton_manual_clicked(bool checked);
    void on_pushButton_auto_clicked(bool checked);

protected:
    // The widgets of the derived page's form that the behaviour drives.
    struct Form
    {
        QLabel *warning = nullptr;
        QLabel *program = nullptr;
        QLabel *phase = nullptr;
        QLabel *coordinationRemaining = nullptr;
        QLabel *phaseRemaining = nullptr;
        QAbstractButton *manual = nullptr;
        QAbstractButton *automatic = nullptr;
        QAbstractButton *relay = nullptr;
        // The input check boxes with their coils.
        QVector<QPair<int, QCheckBox *>> inputs;
    };

    explicit OutputPageBase(QWidget *parent);

    // Takes the widgets that both forms name alike, and the input check boxes
    // with their coils.
    template <typename PageUi> void bindForm(const PageUi *ui, const QVector<QPair<int, QCheckBox *>> &inputs)
    {
        form.warning = ui->label_id;
        form.program = ui->label_PC;
        form.phase = ui->label_phaseNum;
        form.coordinationRemaining = ui->label_time1;
        form.phaseRemaining = ui->label_time2;
        form.manual = ui->pushButton_manual;
        form.automatic = ui->pushButton_auto;
        form.relay = ui->control_rele;
        form.inputs = inputs;
    }

    // Creates a tile with its error icon cleared, puts it into the grid cell
    // and ties its clicks to writeOutputStates.
    DebugOutPlate *addPlate(int board, int outputIndex, int row, int column, QGridLayout *grid, QWidget *page);

    Form form;

private:
    ProjectOstrel *project() const;
    // Runs a live write of the page: on an open link to the project's
    // controller, as a command of the page, after the privilege request and
    // while the page, the project and the link are still there. `write` gets
    // the guard to ask after its own request.
    void privilegedWrite(const std::function<void(Velkorn *, ProjectOstrel *, const LoopGuard &)> &write);
    void writeWorkMode(int mode, bool checked);
    // Checks the mode button that stands for the mode.
    void showWorkMode(int mode);
    // Without the work mode, the relay and the tiles' states when a write of
    // the user's overlapped the poll that read them.
    void showState(
        ProjectOstrel *project, const QVector<quint16> &registers, const QVector<quint8> &coils, bool commanded);

    bool m_polling = false;
    LiveCommands m_commands;
    // Between loadPage and leavePage.
    bool m_shown = false;
};
