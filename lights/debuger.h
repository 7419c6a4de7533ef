#pragma once

#include "stackwidget.h"

#include <QPointer>
#include <QVector>

class DebugWidget;
class QLineEdit;
class QStandardItemModel;
class QTimer;
class Velkorn;

namespace Ui {
class Debuger;
}

// The live page of the lights controller: while shown it polls the work
// state, phase, remaining time, program, inputs, currents, output states and
// faults and the GPS text; it switches the controller between its own program
// and manual control, forces outputs in manual control and reads the alarm
// journal.
class Debuger : public StackWidget
{
    Q_OBJECT

public:
    explicit Debuger(QWidget *parent);
    ~Debuger() override;

    void loadPage() override;
    void leavePage() override;

    void restartPolling();
    void setGpsCoordinates(const QString &text);
    void setMode(int mode);
    void writeOutput();
    int mode() const { return m_mode; }

public slots:
    void readCurrentParameters();
    void readGPS();
    void on_pushButton_Debug_clicked(bool checked);
    void on_pushButton_Manual_toggled(bool checked);
    void toggledOut();
    void enableToggles(bool en);
    void on_pushButton_ReadJurnal_clicked();

private:
    void poll();
    void pollFailed(const QString &error);
    // Polling stays off, and the page says so, until it is restarted.
    void stopPolling();
    void showPollingStopped(bool stopped);

    Ui::Debuger *ui;
    QStandardItemModel *m_journalModel;
    QVector<DebugWidget *> m_tiles;
    QVector<QLineEdit *> m_currentEdits;
    QPointer<Velkorn> m_mainWindow;
    int m_mode = 0;
    QTimer *m_timer;
    bool m_polling = false;
    // A failure stopped the polling; the page shows it until it polls again.
    bool m_pollingStopped = false;
};
