#pragma once

#include "beeperschedulerecord.h"
#include "beepersettings.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

// The pure computations of the sound-signal device kind: the BCD and weekday
// codecs of its schedule registers and the settings as registers, read
// through the rules of their fields (BeeperRegisterMap places them in the
// device). No widget is involved.
namespace BeeperCodec {

constexpr int scheduleRows = BeeperSettings::scheduleRows;
constexpr int rowBytes = 6;

// The schedule's registers, the rows one after another.
constexpr int scheduleCount = scheduleRows * rowBytes / 2;

// Hour byte: tens in bits 4-5; minute byte: tens in bits 4-7. Invalid past 23:59.
QTime timeFromBcd(quint8 hourByte, quint8 minuteByte);

// Seven weekday flags, Monday first, to the week bits and back. Bit 7 is never set.
quint8 weekFromDays(const QVector<bool> &days);
QVector<bool> daysFromWeek(quint8 week);

// One schedule row as its six device bytes. An inactive row carries no times
// and no days, so the device takes it as unused.
QVector<quint8> encodeRow(const BeeperScheduleRecord &record);
// Whether the device takes the row, as encodeRow writes it, as used: an
// active row with times 00:00 to 00:00 and no day is written as unused.
bool heldAsUsed(const BeeperScheduleRecord &record);
// Row `number` from six device bytes. It is active when any of bytes 0-4 is set.
BeeperScheduleRecord decodeRow(const QVector<quint8> &bytes, int number);

// The twelve rows as the schedule's registers and back (a short block gives fewer records).
QVector<quint16> encodeSchedule(const QVector<BeeperScheduleRecord> &records);
QVector<BeeperScheduleRecord> decodeSchedule(const QVector<quint16> &registers);

// The three settings registers: volume, repetition time, ringtone.
QVector<quint16> encodeSettings(int volume, int beepTime, int ringtone);
QVector<quint16> encodeSettings(const BeeperSettings &settings);
// The time zone register holds a signed number.
int timeZoneFromRegister(quint16 value);

// A row's time as its rule takes it: milliseconds since midnight, -1 for no
// time, which no rule accepts.
qint64 msecsOf(const QTime &t);
// "строки расписания <row>", which follows a row's field in a problem.
QString rowName(int row);

// What the configuration page's setters make of a value: one its rule
// refuses becomes a new project's.
int mainVolumeOrDefault(int value);
int beepTimeOrDefault(int value);
int ringtoneOrDefault(int value);
int timeZoneOrDefault(int value);

// A volume the user finished typing steps down to a multiple of 5.
int roundVolumeDown(int value);

// Row `number` from its six device bytes as decodeRow gives it, where every
// value must be one its rule accepts: one it refuses becomes what the rule
// leaves of the value of `kept` and its reason goes to `problems` (a time by
// its two BCD bytes). An inactive row carries no times: it keeps those of
// `kept` without a word. A row whose times and days come out all 00:00 and
// none is inactive, as its write gives it.
BeeperScheduleRecord takeRow(
    const QVector<quint8> &bytes, int number, const BeeperScheduleRecord &kept, QStringList *problems);
// The rows of the schedule's registers so, row r keeping from kept[r] (a short block
// or a short `kept` gives fewer records).
QVector<BeeperScheduleRecord> takeSchedule(
    const QVector<quint16> &registers, const QVector<BeeperScheduleRecord> &kept, QStringList *problems);

} // namespace BeeperCodec
