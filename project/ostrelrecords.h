#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QXmlStreamWriter;

// The records of the main controller's configuration. Plain values, copied
// freely; the pages edit them in place inside ProjectOstrel.
//
// Each fromXml takes an attribute only when it is a whole number within the
// range of its field (what the pages and the register map accept); any other
// value leaves the field as it was and its reason goes to `problems`, named
// with `what` (the record, as "выхода 5"). A missing attribute reads as its
// default text.

// One power output.
struct PowerOutEntry
{
    int direction = 0; // 1-based direction number, 0 none
    int colorID = 0; // 0 none, 1 red, 2 yellow, 3 green, 4 K1, 5 K2
    bool faultControl = false;
    int current = 0; // hundredths of an ampere

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);
};

// One direction (signal group).
struct DirectionEntry
{
    int type = 0; // 0 not in use, 1 "Тр", 2 "П", 3 "Ст"
    int greenBlinkTime = 0;
    int yellowTime = 0;
    int redTime = 0;
    int yellowRedTime = 0;
    quint64 outputMask = 0; // bit i: output i + 1; derived, never saved
    int mode = 0; // countdown display mode

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);
};

// One phase.
struct PhaseEntry
{
    quint32 directionMask = 0; // bit j: direction j + 1
    quint16 minTime = 0;

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);
};

// One stage row of a coordination plan.
struct CoordinationStage
{
    quint8 number = 0; // phase number
    int type = 0;
    quint16 startTime = 0;
    quint16 finishTime = 0;

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);
};

// A coordination plan, also the local plan.
struct CoordinationPlan
{
    static constexpr int StageCount = 24;

    int type = 0; // 0 local, 1 coordinated
    quint16 cicleTime = 0;
    quint16 shiftCicle = 0;
    CoordinationStage stages[StageCount];

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);
};

// One row of a day plan; times are hours << 8 | minutes, 24:00 is 6144.
struct DayPlanEntry
{
    quint16 startTime = 0;
    quint16 finishTime = 0;
    quint8 number = 0; // 0 the local plan, 1..24 a coordination plan

    // Parse a time text "h:m" into the word; a text without exactly one ":"
    // leaves it unchanged, an empty or non-numeric part counts as 0.
    void setStart(const QString &text);
    void setEnd(const QString &text);

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);
};

// One entry of the controller's board list (read from it, never saved).
struct BoardEntry
{
    int type = 0; // 0 ends the list; -1 the controller's own row (equipment page)
    int address = 0;
    int slot = 0;
    int versionMajor = 0;
    int versionMinor = 0;
};

// Attribute readers of the main controller's document.
namespace OstrelXml {
// A missing attribute gives the default text, a value that is not a number gives 0.
int intAttribute(const QDomElement &element, const QString &name, const QString &defaultText = QStringLiteral("0"));
quint32 uintAttribute(
    const QDomElement &element, const QString &name, const QString &defaultText = QStringLiteral("0"));

// The value of `text` when it is a whole number within [min, max]; otherwise
// false, and the reason (naming the value as `name`) goes to `problems` when
// it is given.
bool valueInRange(
    const QString &text, qint64 min, qint64 max, const QString &name, QStringList *problems, qint64 *value);
// The same for an attribute; a missing one reads as `defaultText`.
bool attributeInRange(const QDomElement &element, const QString &name, qint64 min, qint64 max, const QString &what,
    QStringList *problems, qint64 *value, const QString &defaultText = QStringLiteral("0"));
// Takes the attribute into the field when it is within [min, max]; otherwise
// the field keeps its value. Returns whether it took it.
template <typename T>
bool takeAttribute(const QDomElement &element, const char *name, qint64 min, qint64 max, const QString &what,
    QStringList *problems, T &field, const char *defaultText = "0")
{
    qint64 value = 0;
    if (!attributeInRange(element, QLatin1String(name), min, max, what, problems, &value, QLatin1String(defaultText)))
        return false;
    field = static_cast<T>(value);
    return true;
}
// A time of day as the model keeps it (hours << 8 | minutes): 00:00 to 23:59, or 24:00.
bool isTimeOfDay(qint64 word);

// Why rows or "/"-joined values past the end of a table were not read: one
// reason for the whole list, "<list>: строк сверх <capacity> не прочитано: <beyond>".
QString rowsBeyondProblem(const QString &list, int capacity, int beyond);
QString valuesBeyondProblem(const QString &list, int capacity, int beyond);
} // namespace OstrelXml
