#pragma once

#include "beeperschedulerecord.h"

#include <QString>
#include <QTime>

// Schedule rows and the problem texts of their fields, as the codec's and the
// document's tests build and expect them.
namespace beeperrows {

inline BeeperScheduleRecord row(bool active, QTime start, QTime end, quint8 week, int volume, int number = 1)
{
    BeeperScheduleRecord r;
    r.activated = active;
    r.number = number;
    r.start = start;
    r.end = end;
    r.week = week;
    r.volume = volume;
    return r;
}

// What a row of the page showed before a document or the device was read.
inline BeeperScheduleRecord keptRow()
{
    return row(true, QTime(7, 15), QTime(8, 45), 0x2A, 65, 9);
}

inline QString rangeText(int row, const QString &field, const QString &text, const QString &min, const QString &max)
{
    return QStringLiteral("неверное значение %1 строки расписания %2 «%3» (допустимо от %4 до %5)")
        .arg(field)
        .arg(row)
        .arg(text, min, max);
}

inline QString timeText(int row, const QString &field, const QString &text)
{
    return QStringLiteral("неверное время %1 строки расписания %2 «%3» (допустимо от 00:00 до 23:59)")
        .arg(field)
        .arg(row)
        .arg(text);
}

} // namespace beeperrows
