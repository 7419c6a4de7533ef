/*
 * Makes the first schedule with rows numbered from 1, and compares two settings by value.
 */
#include "beepersettings.h"

QVector<BeeperScheduleRecord> BeeperSettings::initialSchedule()
{
    QVector<BeeperScheduleRecord> rows;
    rows.reserve(scheduleRows);
    for (int number = 1; number <= scheduleRows; ++number)
        rows.append(BeeperScheduleRecord::initial(number));
    return rows;
}

bool BeeperSettings::operator==(const BeeperSettings &o) const
{
    // A new field must join this comparison, or a change in it goes unseen.
    return mainVolume == o.mainVolume && beepTime == o.beepTime && ringtone == o.ringtone && timeZone == o.timeZone
        && schedule == o.schedule;
}
