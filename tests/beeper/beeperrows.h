#pragma once

#include "beeperschedulerecord.h"

#include <QString>
#include <QTime>
#include <QVector>

#include <initializer_list>

// Schedule rows and the problem texts of their fields, as the codec's and the
// document's tests build and expect them.
namespace beeperrows {

// Device bytes from a list of small numbers.
inline QVector<quint8> bytes(std::initializer_list<int> list)
{
    QVector<quint8> v;
    for (int b : list)
        v.append(static_cast<quint8>(b));
    return v;
}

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

// The label the schedule page shows a row's attribute under.
inline QString rowLabel(const QString &attribute)
{
    if (attribute == QLatin1String("start"))
        return QStringLiteral("Начало события");
    if (attribute == QLatin1String("end"))
        return QStringLiteral("Конец события");
    if (attribute == QLatin1String("volume"))
        return QStringLiteral("Громкость");
    if (attribute == QLatin1String("week"))
        return QStringLiteral("Выполнять в дни");
    // The box and the number of the column "Программа".
    return QStringLiteral("Программа");
}

inline QString rangeText(int row, const QString &field, const QString &text, const QString &min, const QString &max)
{
    return QStringLiteral("«%1» строки расписания %2: неверное значение «%3» (допустимо от %4 до %5; %6)")
        .arg(rowLabel(field))
        .arg(row)
        .arg(text, min, max, field);
}

inline QString timeText(int row, const QString &field, const QString &text)
{
    return QStringLiteral("«%1» строки расписания %2: неверное время «%3» (допустимо от 00:00 до 23:59; %4)")
        .arg(rowLabel(field))
        .arg(row)
        .arg(text, field);
}

} // namespace beeperrows
