#pragma once

#include "livecommands.h"
#include "stackwidget.h"

#include <QList>
#include <QTimer>

class MVVInput;
class MVVOutput;
class ProjectOstrel;

namespace Ui {
class ControlPage;
}

// "Управление": forces the controller's modes, calls a coordination plan or a
// phase and, on the main controller of kind 4 (the extended page), drives the
// outputs and watches the inputs of the two input/output modules. None of its
// writes asks for privileges.
class ControlPage : public StackWidget
{
    Q_OBJECT

public:
    ControlPage(bool extended, QWidget *parent);
    ~ControlPage() override;

    void loadPage() override;
    void leavePage() override;

    // Writes the clicked output button's new state to its coil.
    void outputClicked(MVVOutput *button);

    // Whether the board table holds an input/output module at the address.
    static bool modulePresent(const ProjectOstrel *project, int address);

    const bool extended;
    // Polls while the page is shown, each poll at least PollInterval after the
    // one before began, so that the link has room for the user's writes.
    QTimer timer;
    static constexpr int PollInterval = 100;
    QList<MVVOutput *> outputs;
    QList<MVVInput *> inputs;

public slots:
    void on_pushButton_off_toggled(bool checked);
    void on_pushButton_allred_toggled(bool checked);
    void on_pushButton_allblink_toggled(bool checked);
    void on_pushButton_phase_clicked();
    void on_pushButton_pk_clicked();
    void readCurrentParameters();

private:
    ProjectOstrel *project() const;
    void writeMode(int coil, bool checked);
    void writeCall(int reg, int value, const QString &message);

    Ui::ControlPage *ui;
    bool m_polling = false;
    LiveCommands m_commands;
};
