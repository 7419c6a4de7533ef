#pragma once

#include "stackwidget.h"

#include <QTimer>

namespace Ui {
class TimePage;
}

// "Время": reads the controller's clock into two editors, writes them back,
// copies the PC clock into them and shows the controller's GPS text.
class TimePage : public StackWidget
{
    Q_OBJECT

public:
    explicit TimePage(QWidget *parent);
    ~TimePage() override;

    void loadPage() override { }

    // The PC clock's refresh, every second for the life of the page.
    void updatePcClock();

    QTimer *pcClockTimer = nullptr;

public slots:
    void on_pushButton_Refresh_clicked();
    void on_pushButton_WriteToDevice_clicked();
    void on_pushButton_SetToDevice_clicked();

private:
    Ui::TimePage *ui;
};
