#pragma once

#include "lightsrecords.h"
#include "stackwidget.h"

class ScheduleWidget;

namespace Ui {
class WeekPlane;
}

// The page "Расписание" of the lights controller: four special-mode rows and
// twelve temporary-program rows, addressed by row type 1-4 and 5-16.
class WeekPlane : public StackWidget
{
    Q_OBJECT

public:
    explicit WeekPlane(QWidget *parent = nullptr);
    ~WeekPlane() override;

    // The row of a type 1-16; an empty record for any other type.
    ScheduleItem schedule(int type) const;
    // Ignored for a type outside 1-16.
    void setSchedule(const ScheduleItem &item, int type, bool withName);
    ScheduleWidget *row(int type) const;

    // The rows are the data: nothing to fetch or to store.
    void loadPage() override;
    void savePage() override;

    Ui::WeekPlane *ui;
};
