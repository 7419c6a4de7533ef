#include "beepercodec.h"

#include "bcd.h"
#include "beeperrules.h"

#include <QCoreApplication>

namespace BeeperCodec {

QTime timeFromBcd(quint8 hourByte, quint8 minuteByte)
{
    const int hour = 10 * ((hourByte >> 4) & 0x03) + (hourByte & 0x0F);
    // QTime takes no hour past 23 nor minute past 59: it is then invalid.
    return QTime(hour, fromBcd(minuteByte), 0);
}

quint8 weekFromDays(const QVector<bool> &days)
{
    quint8 week = 0;
    for (int day = 0; day < 7 && day < days.size(); ++day) {
        if (days.at(day))
            week |= static_cast<quint8>(1u << day);
    }
    return week;
}

QVector<bool> daysFromWeek(quint8 week)
{
    QVector<bool> days(7);
    for (int day = 0; day < 7; ++day)
        days[day] = (week >> day) & 1u;
    return days;
}

namespace {

int hourOf(const QTime &t)
{
    return t.isValid() ? t.hour() : 0;
}

int minuteOf(const QTime &t)
{
    return t.isValid() ? t.minute() : 0;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

// A time from its two BCD bytes, or what the rule leaves of `kept` when they
// are no time of day: the reason then shows the bytes.
QTime takeTime(const FieldRule &rule, quint8 hourByte, quint8 minuteByte, const QTime &kept, const QString &where,
    QStringList *problems)
{
    // A nibble past 9, or hour bits the decode masks off, would read as
    // another time than the device holds.
    const bool bcd = (hourByte >> 4) <= 2 && (hourByte & 0x0F) <= 9 && (minuteByte & 0x0F) <= 9;
    const QTime t = bcd ? timeFromBcd(hourByte, minuteByte) : QTime();
    const QString shown = t.isValid() ? QString() : bcdTimeDigits(static_cast<quint16>(hourByte << 8 | minuteByte));
    return QTime::fromMSecsSinceStartOfDay(
        static_cast<int>(rule.checked(msecsOf(t), where, problems, msecsOf(kept), shown)));
}

// The device takes a row as used when any of its times or days is set.
bool isUsedRow(const QVector<quint8> &bytes)
{
    return bytes.at(0) || bytes.at(1) || bytes.at(2) || bytes.at(3) || bytes.at(4);
}

QVector<quint8> bytesOfRow(const QVector<quint16> &registers, int row)
{
    QVector<quint8> bytes;
    for (int i = 0; i < rowBytes / 2; ++i) {
        const quint16 reg = registers.at(row * rowBytes / 2 + i);
        bytes << static_cast<quint8>(reg >> 8) << static_cast<quint8>(reg & 0xFF);
    }
    return bytes;
}

} // namespace

qint64 msecsOf(const QTime &t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() : -1;
}

QString rowName(int row)
{
    return tr("строки расписания %1").arg(row);
}

QVector<quint8> encodeRow(const BeeperScheduleRecord &record)
{
    QVector<quint8> bytes(rowBytes, 0);
    if (record.activated) {
        bytes[0] = toBcd(hourOf(record.start));
        bytes[1] = toBcd(minuteOf(record.start));
        bytes[2] = toBcd(hourOf(record.end));
        bytes[3] = toBcd(minuteOf(record.end));
        bytes[4] = record.week;
    }
    bytes[5] = static_cast<quint8>(record.volume & 0xFF);
    return bytes;
}

bool heldAsUsed(const BeeperScheduleRecord &record)
{
    return isUsedRow(encodeRow(record));
}

BeeperScheduleRecord decodeRow(const QVector<quint8> &bytes, int number)
{
    BeeperScheduleRecord record;
    record.number = number;
    if (bytes.size() < rowBytes)
        return record;
    record.volume = bytes.at(5);
    record.activated = isUsedRow(bytes);
    if (record.activated) {
        record.week = bytes.at(4);
        record.start = timeFromBcd(bytes.at(0), bytes.at(1));
        record.end = timeFromBcd(bytes.at(2), bytes.at(3));
    }
    return record;
}

QVector<quint16> encodeSchedule(const QVector<BeeperScheduleRecord> &records)
{
    QVector<quint16> registers;
    registers.reserve(records.size() * rowBytes / 2);
    for (const BeeperScheduleRecord &record : records) {
        const QVector<quint8> bytes = encodeRow(record);
        for (int i = 0; i < rowBytes; i += 2)
            registers.append(static_cast<quint16>(bytes.at(i) << 8 | bytes.at(i + 1)));
    }
    return registers;
}

QVector<BeeperScheduleRecord> decodeSchedule(const QVector<quint16> &registers)
{
    QVector<BeeperScheduleRecord> records;
    for (int r = 0; r < scheduleRows && (r + 1) * rowBytes / 2 <= registers.size(); ++r)
        records.append(decodeRow(bytesOfRow(registers, r), r + 1));
    return records;
}

BeeperScheduleRecord takeRow(
    const QVector<quint8> &bytes, int number, const BeeperScheduleRecord &kept, QStringList *problems)
{
    BeeperScheduleRecord record = decodeRow(bytes, number);
    if (bytes.size() < rowBytes)
        return record;
    const QString where = rowName(number);
    if (record.activated) {
        record.start = takeTime(BeeperRules::start, bytes.at(0), bytes.at(1), kept.start, where, problems);
        record.end = takeTime(BeeperRules::end, bytes.at(2), bytes.at(3), kept.end, where, problems);
        record.week = static_cast<quint8>(BeeperRules::week.checked(record.week, where, problems, kept.week));
        // Refused times and days may leave none: written so, the row is all
        // zeros, which the device takes as unused. It is shown as the device
        // will hold it, not as active with nothing to sound on.
        record.activated = heldAsUsed(record);
    } else {
        record.start = kept.start;
        record.end = kept.end;
    }
    record.volume = static_cast<int>(BeeperRules::rowVolume.checked(record.volume, where, problems, kept.volume));
    return record;
}

QVector<BeeperScheduleRecord> takeSchedule(
    const QVector<quint16> &registers, const QVector<BeeperScheduleRecord> &kept, QStringList *problems)
{
    QVector<BeeperScheduleRecord> records;
    for (int r = 0; r < scheduleRows && r < kept.size() && (r + 1) * rowBytes / 2 <= registers.size(); ++r)
        records.append(takeRow(bytesOfRow(registers, r), r + 1, kept.at(r), problems));
    return records;
}

QVector<quint16> encodeSettings(int volume, int beepTime, int ringtone)
{
    return { static_cast<quint16>(volume), static_cast<quint16>(beepTime), static_cast<quint16>(ringtone) };
}

QVector<quint16> encodeSettings(const BeeperSettings &settings)
{
    return encodeSettings(settings.mainVolume, settings.beepTime, settings.ringtone);
}

int timeZoneFromRegister(quint16 value)
{
    return static_cast<qint16>(value);
}

int mainVolumeOrDefault(int value)
{
    return BeeperRules::mainVolume.accepts(value) ? value : BeeperSettings().mainVolume;
}

int beepTimeOrDefault(int value)
{
    // One past the box's maximum passes too: the box then holds it at its maximum.
    return BeeperRules::beepTime.accepts(value) || value == BeeperRules::beepTime.max + 1 ? value
                                                                                          : BeeperSettings().beepTime;
}

int ringtoneOrDefault(int value)
{
    return BeeperRules::ringtone.accepts(value) ? value : BeeperSettings().ringtone;
}

int timeZoneOrDefault(int value)
{
    return BeeperRules::timeZone.accepts(value) ? value : BeeperSettings().timeZone;
}

int roundVolumeDown(int value)
{
    return value % 5 != 0 ? (value / 5) * 5 : value;
}

} // namespace BeeperCodec
