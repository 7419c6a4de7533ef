#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QVector>

class Connection;
class QDateEdit;
class QSpinBox;
class QTimeEdit;
class QWidget;
struct FieldRule;

// The device clock in its holding registers: seconds, minutes, hours, weekday,
// day, month and year as BCD bytes, then a zero byte; the long form (the
// sound-signal device's clock block, which the lights controller holds alike)
// adds the time zone in minutes as a signed 16-bit word, the short form of the
// main controller (from register 182) has none.
class DeviceClock
{
    Q_DECLARE_TR_FUNCTIONS(DeviceClock)

public:
    // The date and time of the bytes; six bytes (a journal entry's stamp) carry
    // no weekday. Invalid when the bytes hold no valid date or time.
    static QDateTime decode(const QVector<quint8> &bytes);
    // Empty for a date outside 2000 to 2099 or an invalid date or time.
    static QVector<quint8> encode(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm);

    // False when there is no link (the link warns), or with the text of the
    // failure in `error` when the read failed or its bytes hold no date and
    // time; the outputs are then left as they were.
    static bool read(Connection &link, QDate &date, QTime &time, qint16 &timeZone, bool shortForm, QString *error);
    // False when there is no link (the link warns) or with the text of the
    // failure in error.
    static bool write(
        Connection &link, const QDate &date, const QTime &time, qint16 timeZone, bool shortForm, QString *error);
    // Whether the page may show the time zone a clock read gave: one its
    // field's rule refuses is named in a warning, and the page keeps its own.
    static bool zoneTaken(const FieldRule &rule, qint16 zone, QWidget *parent);
    // A clock panel before a read, and after one that failed: no date the
    // device never sent is shown. The date reads «не прочитано» (the day
    // before the clock's years, which a write refuses) and the time 0:00:00.
    static void showUnread(QDateEdit *dateEdit, QTimeEdit *timeEdit);
    // The "Обновить" button of a page's clock panel: reads the device clock
    // (short form) through the page's window into the panel's date and time,
    // and its time zone into `zoneBox` where `zoneRule` takes it. Nothing
    // changes without a window or link, or when the page went while the read
    // waited; a read that failed is named in a box and the panel shows it
    // unread.
    static void refresh(
        QWidget *page, QDateEdit *dateEdit, QTimeEdit *timeEdit, QSpinBox *zoneBox, const FieldRule &zoneRule);
};
