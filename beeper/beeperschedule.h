#pragma once

#include "beeperschedulerecord.h"
#include "stackwidget.h"

#include <QList>
#include <QVector>

class BeeperScheduleElement;

namespace Ui {
class BeeperSchedule;
}

// The page "Расписание" of the sound-signal device: twelve schedule rows,
// which are the only copy of the schedule.
class BeeperSchedule : public StackWidget
{
    Q_OBJECT

public:
    explicit BeeperSchedule(QWidget *parent = nullptr);
    ~BeeperSchedule() override;

    // Exactly twelve records, row 1 first.
    QVector<BeeperScheduleRecord> schedule() const;
    // Shows twelve records; a vector of another length changes nothing.
    void setSchedule(const QVector<BeeperScheduleRecord> &records);
    // Every row back to its initial record.
    void clear();

    void loadPage() override;
    void savePage() override;

private:
    Ui::BeeperSchedule *ui;
    QList<BeeperScheduleElement *> m_elements;
};
