#include "beepercodec.h"

#include "bcd.h"
#include "beepersettings.h"
#include "documentnumbers.h"

#include <QCoreApplication>

namespace BeeperCodec {

QTime timeFromBcd(quint8 hourByte, quint8 minuteByte)
{
    const int hour = 10 * ((hourByte >> 4) & 0x03) + (hourByte & 0x0F);
    const int minute = fromBcd(minuteByte);
    if (hour > 23 || minute > 59)
        return QTime();
    return QTime(hour, minute, 0);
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

bool contains(const Field &field, qint64 value)
{
    return value >= field.min && value <= field.max;
}

QString fieldName(const Field &field, const QString &what)
{
    const QString name = QLatin1String(field.name);
    return what.isEmpty() ? name : name + QLatin1Char(' ') + what;
}

QString problem(const Field &field, const QString &what, const QString &text)
{
    // The document holds a time as milliseconds and the device as BCD bytes:
    // the range is said as the editors show it.
    if (field.timeOfDay)
        return tr("неверное время %1 «%2» (допустимо от 00:00 до 23:59)").arg(fieldName(field, what), text);
    return DocumentNumbers::rangeProblem(fieldName(field, what), text, field.min, field.max);
}

// A time from its two BCD bytes, or the time of `kept` when they are no time of day.
QTime takeTime(const Field &field, quint8 hourByte, quint8 minuteByte, const QTime &kept, const QString &what,
    QStringList *problems)
{
    const QTime t = timeFromBcd(hourByte, minuteByte);
    if (t.isValid())
        return t;
    if (problems) {
        problems->append(problem(field, what,
            QStringLiteral("%1:%2")
                .arg(int(hourByte), 2, 16, QLatin1Char('0'))
                .arg(int(minuteByte), 2, 16, QLatin1Char('0'))
                .toUpper()));
    }
    return kept;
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

bool valueInRange(qint64 value, const Field &field, const QString &what, QStringList *problems)
{
    if (contains(field, value))
        return true;
    if (problems)
        problems->append(problem(field, what, QString::number(value)));
    return false;
}

bool textInRange(const QString &text, const Field &field, const QString &what, QStringList *problems, int *value)
{
    qint64 v = 0;
    if (DocumentNumbers::valueInRange(text, field.min, field.max, &v)) {
        *value = static_cast<int>(v);
        return true;
    }
    if (problems)
        problems->append(problem(field, what, text));
    return false;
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
    const QString what = rowName(number);
    if (record.activated) {
        record.start = takeTime(startField, bytes.at(0), bytes.at(1), kept.start, what, problems);
        record.end = takeTime(endField, bytes.at(2), bytes.at(3), kept.end, what, problems);
        if (!valueInRange(record.week, weekField, what, problems))
            record.week = kept.week;
        // Refused times and days may leave none: written so, the row is all
        // zeros, which the device takes as unused. It is shown as the device
        // will hold it, not as active with nothing to sound on.
        record.activated = isUsedRow(encodeRow(record));
    } else {
        record.start = kept.start;
        record.end = kept.end;
    }
    if (!valueInRange(record.volume, rowVolumeField, what, problems))
        record.volume = kept.volume;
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

void takeDeviceRead(const DeviceRead &read, BeeperSettings *settings, QStringList *problems)
{
    auto take = [problems](int value, const Field &field, int *kept) {
        if (valueInRange(value, field, QString(), problems))
            *kept = value;
    };
    if (read.settings.size() >= 3) {
        take(read.settings.at(0), mainVolumeField, &settings->mainVolume);
        take(read.settings.at(1), beepTimeField, &settings->beepTime);
        take(read.settings.at(2), ringtoneField, &settings->ringtone);
    }
    if (read.clock.size() >= clockCount)
        take(timeZoneFromRegister(read.clock.at(4)), timeZoneField, &settings->timeZone);
    // The schedule is taken whole or not at all, as its page takes it; the
    // reasons of a short block are still told.
    const QVector<BeeperScheduleRecord> rows = takeSchedule(read.schedule, settings->schedule, problems);
    if (rows.size() == settings->schedule.size())
        settings->schedule = rows;
}

int timeZoneFromRegister(quint16 value)
{
    return static_cast<qint16>(value);
}

int mainVolumeOrDefault(int value)
{
    return contains(mainVolumeField, value) ? value : 50;
}

int beepTimeOrDefault(int value)
{
    return value < 0 || value > 100 ? 8 : value;
}

int ringtoneOrDefault(int value)
{
    return contains(ringtoneField, value) ? value : 1;
}

int timeZoneOrDefault(int value)
{
    return contains(timeZoneField, value) ? value : 0;
}

int roundVolumeDown(int value)
{
    return value % 5 != 0 ? (value / 5) * 5 : value;
}

} // namespace BeeperCodec
