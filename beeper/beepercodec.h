#pragma once

#include "beeperschedulerecord.h"

#include <QDomElement>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVector>

// The pure computations of the sound-signal device kind: the BCD and weekday
// codecs of its schedule registers, the ranges its configuration page accepts
// and the record form of its document. No widget is involved.
namespace BeeperCodec {

constexpr int scheduleRows = 12;
constexpr int rowBytes = 6;

constexpr int settingsStart = 192; // volume, repetition time, ringtone, one spare
constexpr int settingsReadCount = 4;
constexpr int clockStart = 256; // device clock, long form, with the time zone in 260
constexpr int clockCount = 5;
constexpr int scheduleStart = 768;
constexpr int scheduleCount = scheduleRows * rowBytes / 2;

// Hour byte: tens in bits 4-5; minute byte: tens in bits 4-7. Invalid past 23:59.
QTime timeFromBcd(quint8 hourByte, quint8 minuteByte);

// Seven weekday flags, Monday first, to the week bits and back. Bit 7 is never set.
quint8 weekFromDays(const QVector<bool> &days);
QVector<bool> daysFromWeek(quint8 week);

// One schedule row as its six device bytes. An inactive row carries no times
// and no days, so the device takes it as unused.
QVector<quint8> encodeRow(const BeeperScheduleRecord &record);
// Row `number` from six device bytes. It is active when any of bytes 0-4 is set.
BeeperScheduleRecord decodeRow(const QVector<quint8> &bytes, int number);

// The twelve rows as registers 768-803 and back (a short block gives fewer records).
QVector<quint16> encodeSchedule(const QVector<BeeperScheduleRecord> &records);
QVector<BeeperScheduleRecord> decodeSchedule(const QVector<quint16> &registers);

// Registers 192-194.
QVector<quint16> encodeSettings(int volume, int beepTime, int ringtone);
// The time zone register holds a signed number.
int timeZoneFromRegister(quint16 value);

// What the configuration page's setters make of a value out of range.
int mainVolumeOrDefault(int value);
int beepTimeOrDefault(int value);
int ringtoneOrDefault(int value);
int timeZoneOrDefault(int value);

// A volume the user finished typing steps down to a multiple of 5.
int roundVolumeDown(int value);

// A schedule row of the document. The reader takes missing attributes as their
// defaults and a value that is no number as 0.
BeeperScheduleRecord recordFromElement(const QDomElement &element);
// The attributes of a row's element, in the order they are written.
QVector<QPair<QString, QString>> recordAttributes(const BeeperScheduleRecord &record);

} // namespace BeeperCodec
