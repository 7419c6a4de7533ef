/*
 * Converts between the device clock's bytes and Qt dates, carries them over the link and shows
 * them in a page's clock panel. read() fetches registers and passes them to decode(); write()
 * sends what encode() built. Both choose the block's start by the same shortForm flag. refresh()
 * goes through the page's window, and tells a read that failed from a missing link by whether an
 * error text came back.
 */
#include "deviceclock.h"

#include "bcd.h"
#include "beeperregistermap.h"
#include "connection.h"
#include "deviceaccess.h"
#include "fieldrule.h"
#include "loopguard.h"
#include "messagesink.h"
#include "stackwidget.h"
#include "tracecategories.h"
#include "velkorn.h"

#include <QDateEdit>
#include <QDebug>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

// The main controller's clock without a time zone.
constexpr int shortFormStart = 182;
// Counted in registers: four hold the eight bytes encode() builds for the short form, so the two
// must change together.
constexpr int shortFormCount = 4;

int clockStart(bool shortForm)
{
    return shortForm ? shortFormStart : BeeperRegisterMap::clockLayout().start;
}

int clockCount(bool shortForm)
{
    return shortForm ? shortFormCount : BeeperRegisterMap::clockLayout().count;
}

// The bytes as they came, for a read that holds no date.
QString hexBytes(const QVector<quint8> &bytes)
{
    QStringList hex;
    for (quint8 b : bytes)
        hex.append(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    return hex.join(QLatin1Char(' '));
}

} // namespace

// The length decides the layout: six bytes have the day at index 3, seven or more have a weekday
// there, which is skipped, and the day at index 4. The bytes 30 15 14 03 25 12 24 give 25 December
// 2024, 14:15:30.
QDateTime DeviceClock::decode(const QVector<quint8> &bytes)
{
    if (bytes.size() < 6)
        return QDateTime();
    const int second = fromBcd(bytes.at(0));
    const int minute = fromBcd(bytes.at(1));
    // Bits 6 and 7 of the hours byte carry no digit.
    const int hour = (bytes.at(2) & 0x0F) + ((bytes.at(2) >> 4) & 0x03) * 10;
    // Journal entries carry no weekday: their date starts at byte 3.
    const int at = bytes.size() > 6 ? 4 : 3;
    const int day = fromBcd(bytes.at(at));
    // The top bit of the month byte is dropped before the digits are read: 0x92 counts as 0x12,
    // month 12.
    const int month = fromBcd(bytes.at(at + 1) & 0x7F);
    const int year = fromBcd(bytes.at(at + 2)) + 2000;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDateTime would turn an invalid time into midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

// The order must mirror decode(). Wednesday 25 December 2024, 14:15:30 becomes 30 15 14 03 25 12
// 24 00, and a zone of 180 minutes adds 00 B4 in the long form.
QVector<quint8> DeviceClock::encode(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm)
{
    // Two BCD digits hold the years 2000 to 2099 only.
    if (!date.isValid() || !time.isValid() || date.year() < 2000 || date.year() > 2099)
        return {};
    QVector<quint8> bytes { toBcd(time.second()), toBcd(time.minute()), toBcd(time.hour()),
        static_cast<quint8>(date.dayOfWeek()), toBcd(date.day()), toBcd(date.month()), toBcd(date.year() - 2000), 0 };
    if (!shortForm) {
        // Going through the unsigned type keeps the two's complement bits of a negative zone: -60
        // is 0xFFC4, sent as FF C4.
        const auto zone = static_cast<quint16>(timeZone);
        bytes << static_cast<quint8>(zone >> 8) << static_cast<quint8>(zone & 0xFF);
    }
    return bytes;
}

bool DeviceClock::read(Connection &link, QDate &date, QTime &time, qint16 &timeZone, bool shortForm, QString *error)
{
    if (!link.isConnected(true))
        return false;
    QVector<quint8> bytes;
    const QString failure = DeviceAccess(link).readHoldingBytes(clockStart(shortForm), clockCount(shortForm), &bytes);
    if (!failure.isEmpty()) {
        *error = tr("Ошибка чтения даты/времени. %1").arg(failure);
        qCDebug(lcApp).noquote() << *error;
        return false;
    }
    const QDateTime dateTime = decode(bytes);
    // The message quotes the first seven bytes only, which are the ones a date and time are
    // decoded from.
    if (!dateTime.isValid()) {
        *error = tr("Ошибка чтения даты/времени. Часы контроллера прислали байты «%1», которые не являются датой и "
                    "временем.")
                     .arg(hexBytes(bytes.mid(0, 7)));
        return false;
    }
    date = dateTime.date();
    // The layout's index counts registers, and each takes two bytes.
    time = dateTime.time();
    // The long form's time zone is the register after the date.
    const int zoneByte = BeeperRegisterMap::clockLayout().timeZoneIndex * 2;
    // A reply too short to hold the zone still counts as read, and timeZone keeps the caller's
    // value. The cast to a signed word turns FF C4 back into -60.
    if (!shortForm && bytes.size() > zoneByte + 1)
        timeZone = static_cast<qint16>(static_cast<quint16>(bytes.at(zoneByte) << 8 | bytes.at(zoneByte + 1)));
    return true;
}

bool DeviceClock::write(
    Connection &link, const QDate &date, const QTime &time, qint16 timeZone, bool shortForm, QString *error)
{
    if (!link.isConnected(true))
        return false;
    const QVector<quint8> bytes = encode(date, time, timeZone, shortForm);
    // The empty result is caught before any request, so a refused date leaves the device's clock
    // as it was.
    if (bytes.isEmpty()) {
        *error = tr("Ошибка записи даты/времени. %1").arg(tr("Часы контроллера принимают даты с 2000 по 2099 год."));
        return false;
    }
    QByteArray data;
    for (quint8 b : bytes)
        data.append(static_cast<char>(b));
    const QString failure = DeviceAccess(link).writeHoldingBytes(clockStart(shortForm), data);
    if (!failure.isEmpty()) {
        *error = tr("Ошибка записи даты/времени. %1").arg(failure);
        return false;
    }
    return true;
}

bool DeviceClock::zoneTaken(const FieldRule &rule, qint16 zone, QWidget *parent)
{
    QStringList problems;
    // A refusing rule must add at least one text to the list, because the warning below takes the
    // first.
    if (rule.check(zone, QString(), &problems))
        return true;
    MessageSink::warning(parent, tr("Ошибка"),
        tr("Часы контроллера прочитаны, часовой пояс оставлен прежним. %1").arg(problems.constFirst()));
    return false;
}

void DeviceClock::showUnread(QDateEdit *dateEdit, QTimeEdit *timeEdit)
{
    const QDate unread(1999, 12, 31);
    // The edit shows its special text only while it stands at its minimum, so the minimum and the
    // date set below must be the same day. The range goes first, since the edit does not take a
    // date below its current minimum.
    dateEdit->setDateRange(unread, QDate(2099, 12, 31));
    dateEdit->setSpecialValueText(tr("не прочитано"));
    dateEdit->setDate(unread);
    timeEdit->setTime(QTime(0, 0));
}

void DeviceClock::refresh(
    QWidget *page, QDateEdit *dateEdit, QTimeEdit *timeEdit, QSpinBox *zoneBox, const FieldRule &zoneRule)
{
    Velkorn *window = findMainWindow(page);
    if (!window)
        return;
    QDate date;
    QTime time;
    qint16 zone = 0;
    // The read waits in an event loop, in which the page may go.
    LoopGuard guard(page);
    QString error;
    const bool read = window->readDateTime(date, time, zone, false, &error);
    // Nothing of the panel may be touched before this test, as its fields may have gone with the
    // page.
    if (!guard.alive())
        return;
    if (!read) {
        if (!error.isEmpty())
            showUnread(dateEdit, timeEdit);
        return;
    }
    timeEdit->setTime(time);
    dateEdit->setDate(date);
    // The zone comes last because a refusal opens a box, in whose event loop the page may go;
    // after it no field is used.
    if (zoneTaken(zoneRule, zone, page))
        zoneBox->setValue(zone);
}
