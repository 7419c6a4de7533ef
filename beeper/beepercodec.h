#pragma once

#include "beeperschedulerecord.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <limits>

struct BeeperSettings;

// The pure computations of the sound-signal device kind: the BCD and weekday
// codecs of its schedule registers, the settings as register blocks and the
// ranges its configuration page accepts. No widget is involved.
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
QVector<quint16> encodeSettings(const BeeperSettings &settings);
// The time zone register holds a signed number.
int timeZoneFromRegister(quint16 value);

// The range of a value of the configuration page or of a schedule row: the
// range its widget accepts. A document and a device read give a value only
// within it. `name` is its document attribute, which names it in a problem.
struct Field
{
    const char *name;
    qint64 min;
    qint64 max;
    // Milliseconds since midnight, which a problem names as a time of day.
    bool timeOfDay = false;
};

constexpr Field mainVolumeField { "mainVolume", 0, 100 };
constexpr Field beepTimeField { "beepTime", 0, 99 };
constexpr Field ringtoneField { "ringtone", 1, 3 }; // the three entries of the list, 1 first
constexpr Field timeZoneField { "timezone", -12, 12 };
constexpr Field activatedField { "activated", 0, 1 };
// The row's label shows whatever number it is given.
constexpr Field numberField { "number", std::numeric_limits<int>::min(), std::numeric_limits<int>::max() };
constexpr Field startField { "start", 0, 24 * 3600 * 1000 - 1, true };
constexpr Field endField { "end", 0, 24 * 3600 * 1000 - 1, true };
constexpr Field rowVolumeField { "volume", 0, 100 };
constexpr Field weekField { "week", 0, 0x7F }; // seven day boxes, bit 7 none

// Whether the value lies within the field's range. When it does not, the
// reason goes to `problems`, the field named with `what` after it.
bool valueInRange(qint64 value, const Field &field, const QString &what, QStringList *problems);
// The same for the text of a document's attribute, which must be a whole number.
bool textInRange(const QString &text, const Field &field, const QString &what, QStringList *problems, int *value);
// "строки расписания <row>", which follows a row's field in a problem.
QString rowName(int row);

// What the configuration page's setters make of a value out of range.
int mainVolumeOrDefault(int value);
int beepTimeOrDefault(int value);
int ringtoneOrDefault(int value);
int timeZoneOrDefault(int value);

// A volume the user finished typing steps down to a multiple of 5.
int roundVolumeDown(int value);

// Row `number` from its six device bytes as decodeRow gives it, where every
// value must lie in its field's range: one outside keeps the value of `kept`
// and its reason goes to `problems` (a time by its two BCD bytes). An inactive
// row carries no times: it keeps those of `kept` without a word. A row whose
// times and days come out all 00:00 and none is inactive, as its write gives it.
BeeperScheduleRecord takeRow(
    const QVector<quint8> &bytes, int number, const BeeperScheduleRecord &kept, QStringList *problems);
// The rows of registers 768-803 so, row r keeping from kept[r] (a short block
// or a short `kept` gives fewer records).
QVector<BeeperScheduleRecord> takeSchedule(
    const QVector<quint16> &registers, const QVector<BeeperScheduleRecord> &kept, QStringList *problems);

// The three blocks of a device read, as they are read.
struct DeviceRead
{
    QVector<quint16> settings; // from settingsStart
    QVector<quint16> clock; // from clockStart
    QVector<quint16> schedule; // from scheduleStart
};

// Takes a device read into `settings`, which holds the project's values, as
// takeRow does: a value outside its field's range keeps the one there and its
// reason goes to `problems`, settings first, then the time zone, then the
// rows. A block too short for a value leaves it, and a schedule block short of
// a row leaves the whole schedule.
void takeDeviceRead(const DeviceRead &read, BeeperSettings *settings, QStringList *problems);

} // namespace BeeperCodec
