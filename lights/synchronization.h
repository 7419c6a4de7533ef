#pragma once

#include "stackwidget.h"

class QComboBox;
class QLabel;
class QTimer;

namespace Ui {
class Synchronization;
}

// The page "Синхронизация" of the lights controller: the coordination mode
// with its set-points and delays, the change of set-point by time of day, the
// time synchronisation and four synchronisation parameters (the widgets are
// the only copy of them); besides, the controller clock and the forced
// program and phase commands, which act on the connected controller at once.
class Synchronization : public StackWidget
{
    Q_OBJECT

public:
    explicit Synchronization(QWidget *parent = nullptr);
    ~Synchronization() override;

    void syncMode(int &mode, int &ustNumber, int &delay1, int &delay2, int &delay3, int &delay4, int &subNet) const;
    void setSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet);
    void timeModes(int &mask, quint16 &time1, quint16 &time2, quint16 &time3, quint16 &time4) const;
    void setTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4);
    void syncParameters(quint16 &factor, quint16 &divider, quint16 &filter, uint &counter) const;
    void setSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter);
    quint16 timeSyncValue() const;
    void setTimeSyncValue(quint16 value);
    int timeZone() const;
    void setTimeZone(qint16 zone);
    // Shows the forced program read from the controller (0-12) without sending it.
    void setForcedProgram(int program);

    void loadPage() override;
    // Whether the page shows the synchronisation parameters as not taken by
    // the connected controller's firmware.
    bool syncParametersRefused() const;

    Ui::Synchronization *ui;

public slots:
    void updateTime();
    void on_pushButton_Refresh_clicked();
    void on_pushButton_SetToDevice_clicked();
    void on_pushButton_WriteToDevice_clicked();
    void on_forcedProgramSelection_currentIndexChanged(int index);
    void on_modeRU_currentIndexChanged(int index);
    void on_mode_exp_toggled(bool on);
    void on_mode_green_toggled(bool on);
    void on_mode_greenDI4_toggled(bool on);
    void on_mode_green_time_toggled(bool on);
    void on_sync1_toggled(bool on);
    void on_sync2_toggled(bool on);
    void on_sync3_toggled(bool on);
    void on_sync4_toggled(bool on);
    void on_timeSync_stateChanged(int state);

private slots:
    // A controller whose firmware holds no synchronisation parameters (7.10
    // and older) never gets them: while one is connected the page says so.
    void showFirmwareFields();

private:
    void chooseSetPoint(int n, bool on);
    void clearSelection(QComboBox *combo);

    QTimer *m_timer;
    QLabel *m_parametersNote;
};
