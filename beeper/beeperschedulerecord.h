#pragma once

#include <QTime>

// One row of the sound-signal device's schedule, as the page shows it.
struct BeeperScheduleRecord
{
    bool activated = false;
    int number = 0;
    QTime start;
    QTime end;
    quint8 week = 0; // bit 0 Monday ... bit 6 Sunday
    int volume = 50;

    // What row `number` shows on a new page and after clear().
    static BeeperScheduleRecord initial(int number)
    {
        BeeperScheduleRecord r;
        r.number = number;
        r.start = QTime(0, 0);
        r.end = QTime(0, 0);
        return r;
    }

    bool operator==(const BeeperScheduleRecord &o) const
    {
        return activated == o.activated && number == o.number && start == o.start && end == o.end && week == o.week
            && volume == o.volume;
    }
    bool operator!=(const BeeperScheduleRecord &o) const { return !(*this == o); }
};
