#pragma once

#include "beeperschedulerecord.h"

#include <QVector>

// Everything the sound-signal device kind stores, as plain values: what its
// document holds and what a device transfer reads or writes. The pages keep
// the working copy; BeeperPages gathers a value from them and applies one to
// them. A value made with no arguments is a new project's.
struct BeeperSettings
{
    // The rows of the device's schedule.
    static constexpr int scheduleRows = 12;

    int mainVolume = 50;
    // The repetition time.
    int beepTime = 8;
    // 1 to 3, the entries of the page's list counted from 1.
    int ringtone = 1;
    int timeZone = 0;
    // Twelve rows, row 1 first.
    QVector<BeeperScheduleRecord> schedule = initialSchedule();

    // The twelve rows of a new page.
    static QVector<BeeperScheduleRecord> initialSchedule();

    bool operator==(const BeeperSettings &o) const;
    bool operator!=(const BeeperSettings &o) const { return !(*this == o); }
};
