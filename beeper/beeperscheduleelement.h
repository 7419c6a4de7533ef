#pragma once

#include "beeperschedulerecord.h"

#include <QWidget>

namespace Ui {
class BeeperScheduleElement;
}

// One row of the beeper schedule page. Its widgets are the only copy of the row.
class BeeperScheduleElement : public QWidget
{
    Q_OBJECT

public:
    explicit BeeperScheduleElement(QWidget *parent = nullptr);
    ~BeeperScheduleElement() override;

    BeeperScheduleRecord data() const;
    void setData(const BeeperScheduleRecord &record);

private slots:
    void on_volume_editingFinished();

private:
    QVector<bool> days() const;

    Ui::BeeperScheduleElement *ui;
};
