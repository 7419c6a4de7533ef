#pragma once

#include <QCoreApplication>
#include <QDomElement>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The rule of one field of a project, written once and read by every kind's
// document reader, its device read and its writer: the attribute that holds
// the field in a document, the label the page shows it under, the range its
// editor allows, what a missing attribute reads as and what a refused value
// becomes. A reason names the field as the page does, with its row or number
// where it sits in a table; the attribute follows for whoever reads the file.
struct FieldRule
{
    Q_DECLARE_TR_FUNCTIONS(FieldRule)

public:
    // How the value is written and shown.
    enum Form {
        Number,
        // Hours << 8 | minutes: 00:00 to 23:59, or 24:00.
        TimeWord,
        // Milliseconds since midnight in whole minutes, shown as a time of
        // day: an editor shows no seconds, so one with seconds is refused.
        DayMilliseconds,
        // Hundredths, edited and shown as a decimal with two places.
        Hundredths,
        // Hundredths written as a whole number (a document's or a register's
        // 250), shown as the page shows it, a decimal with two places ("2.50").
        WholeHundredths,
        // A BCD word of hours and minutes (13:45 is 0x1345), 00:00 to 23:59;
        // bit 15 may carry a flag where the range reaches it.
        BcdTime,
        // Minutes since midnight, written as "HH:mm:ss" (seconds 00) or
        // "HH:mm" and shown as "HH:mm": 00:00 to 23:59.
        DayMinutes,
        // No bit or a single one: a choice among flags (0, 1, 2, 4, 8, ...).
        SingleBit,
        // Tenths written as a whole number (a register's 108), shown as the
        // page shows it, a decimal with one place ("10.8").
        WholeTenths,
    };
    // What a value the rule refuses becomes.
    enum Refusal {
        // The field keeps the value it held.
        KeepsValue,
        // The field takes the value a missing attribute reads as.
        TakesMissing,
        // A whole number out of range takes the nearest bound; anything
        // else keeps the value the field held.
        TakesNearestBound,
    };

    // UTF-8: an attribute may hold a letter beyond Latin-1 (the stage's "Тya").
    const char *attribute;
    // The page's label, translated in the context "FieldRule"; the attribute
    // names a field that no page shows.
    const char *label;
    qint64 min;
    qint64 max;
    const char *missing = "0";
    Form form = Number;
    Refusal refusal = KeepsValue;

    // The label as the user reads it.
    QString labelText() const;
    // The attribute as a document spells it.
    QString attributeName() const;
    // The attribute's text in the element, or the missing text.
    QString textIn(const QDomElement &element) const;
    // Whether the value lies within the range (and is a time of day).
    bool accepts(qint64 value) const;
    // Whether the text is a whole number (a time of day for DayMinutes) the
    // rule accepts; its value then. A decimal (Hundredths) is rounded to
    // hundredths before its range is checked; `exact` tells whether nothing
    // was lost by the rounding.
    bool accepts(const QString &text, qint64 *value, bool *exact = nullptr) const;
    // The value a refusal of `text` leaves in a field that held `held`.
    qint64 refusedValue(qint64 held, const QString &text = QString()) const;
    // The same for a refused value given as a number (a device's), or none.
    qint64 refusedNumber(qint64 held, std::optional<qint64> number) const;

    // The attribute's text, or the missing one, when the rule takes it; else
    // false and the reason goes to `problems`. A decimal taken only by
    // rounding it is taken and named in `problems` too.
    bool read(const QDomElement &element, const QString &where, QStringList *problems, qint64 *value) const;
    // The same for the text of a value (a cell of a joined list).
    bool read(const QString &text, const QString &where, QStringList *problems, qint64 *value) const;
    // A value read from a device; `shown` is how the reason shows it (as the
    // page would, shownValue, when empty). Nothing is turned into text unless
    // it is refused.
    bool check(qint64 value, const QString &where, QStringList *problems, const QString &shown = QString()) const;

    // What a field that held `held` holds after reading the attribute (or the
    // text): its value, or what the refusal leaves, the reason in `problems`.
    qint64 valueOf(const QDomElement &element, const QString &where, QStringList *problems, qint64 held) const;
    qint64 valueOf(const QString &text, const QString &where, QStringList *problems, qint64 held) const;
    // The same for a value read from a device.
    qint64 checked(
        qint64 value, const QString &where, QStringList *problems, qint64 held, const QString &shown = QString()) const;

    // The same, in place: the field is named once, by its address, and keeps
    // its own type. For an element's attribute, a text and a device's value.
    template <typename Field>
    void take(const QDomElement &element, const QString &where, QStringList *problems, Field *field) const
    {
        *field = static_cast<Field>(valueOf(element, where, problems, static_cast<qint64>(*field)));
    }
    template <typename Field>
    void take(const QString &text, const QString &where, QStringList *problems, Field *field) const
    {
        *field = static_cast<Field>(valueOf(text, where, problems, static_cast<qint64>(*field)));
    }
    template <typename Field>
    void takeChecked(qint64 value, const QString &where, QStringList *problems, Field *field) const
    {
        *field = static_cast<Field>(checked(value, where, problems, static_cast<qint64>(*field)));
    }

    // Why `text` is refused: "«<label>» <where>: неверное значение «<text>»
    // (допустимо от <min> до <max>; <attribute>)", the range of a time as
    // times of day.
    QString problem(const QString &where, const QString &text) const;
    // Why a decimal taken as `value` is not what the text said.
    QString roundedProblem(const QString &where, const QString &text, qint64 value) const;
    // How a value of the rule is shown in a reason.
    QString shownValue(qint64 value) const;
    // The "HH:mm:ss" text of a DayMinutes value, as documents carry it.
    static QString dayMinutesText(qint64 minutes);
    // The field as a reason names it: "«<label>» <where>".
    QString fieldText(const QString &where) const;

    // The one format of decimals (Hundredths) in documents and editors: "."
    // as the decimal point and no group separators, whatever the system
    // locale is.
    static QLocale decimalLocale();
};
