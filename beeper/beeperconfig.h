#pragma once

#include "stackwidget.h"

#include <QDateTime>

class QTimer;

namespace Ui {
class BeeperConfig;
}

// The page "Конфигурация" of the sound-signal device: its volume, repetition
// time, ringtone and time zone (the widgets are the only copy of them) and the
// panels that read and set the device clock.
class BeeperConfig : public StackWidget
{
    Q_OBJECT

public:
    explicit BeeperConfig(QWidget *parent = nullptr);
    ~BeeperConfig() override;

    // The setters never fail: a value out of range becomes a fixed fall-back.
    int mainVolume() const;
    void setMainVolume(int v);
    int beepTime() const;
    void setBeepTime(int v);
    int ringtone() const;
    void setRingtone(int v);
    int timeZone() const;
    void setTimeZone(int v);
    void setPcDateTime(const QDateTime &dateTime);

    void loadPage() override;
    void savePage() override;

public slots:
    void updateTime();
    void on_pushButton_WriteToDevice_clicked();
    void on_pushButton_SetToDevice_clicked();
    void on_pushButton_Refresh_clicked();
    void on_mainVolume_editingFinished();

private:
    Ui::BeeperConfig *ui;
    QTimer *m_timer;
};
