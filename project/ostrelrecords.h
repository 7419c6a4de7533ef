#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <type_traits>

class QXmlStreamWriter;

// The records of the main controller's configuration. Plain values, copied
// freely; the pages edit them in place inside ProjectOstrel.
//
// Each fromXml takes an attribute only when it is a whole number within the
// range of its field (what the pages and the register map accept); any other
// value leaves the field as it was and its reason goes to `problems`, named
// with `what` (the record, as "выхода 5"). A missing attribute reads as its
// default text. The ranges are the records' field rules (fields()), which a
// read from the controller passes too (OstrelXml::keepRefused).

// The rule of one field: its attribute, its range and the text a missing
// attribute reads as; a time field holds a time of day (isTimeOfDay) instead.
struct FieldRule
{
    const char *name;
    qint64 min;
    qint64 max;
    const char *defaultText = "0";
    bool time = false;
};

// The ranges that the pages and the register map give the fields.
namespace OstrelRanges {
constexpr int MaxDirection = 32; // direction numbers of an output, 0 none
constexpr int MaxColorCode = 5;
constexpr int MaxCurrent = 200; // hundredths of an ampere; 0 on outputs without a set-point
constexpr int MaxDirectionType = 3;
constexpr int MaxDirectionTime = 99; // the direction rows' spin boxes
constexpr int MaxCountdownMode = 2;
constexpr int MaxPhaseTime = 99; // the phase table's spin boxes
constexpr qint64 MaxMask = 0xFFFFFFFFll;
constexpr int MaxPlanType = 1;
constexpr int MaxPlanTime = 65535;
constexpr int MaxPhaseNumber = 255;
constexpr int MaxStageType = 7;
constexpr int MaxStageTime = 999;
constexpr int MaxDayPlanNumber = 24; // 0 the local plan, 1 to 24 the coordination plans
constexpr int MaxTimeWord = 24 << 8;
} // namespace OstrelRanges

// One power output.
struct PowerOutEntry
{
    int direction = 0; // 1-based direction number, 0 none
    int colorID = 0; // 0 none, 1 red, 2 yellow, 3 green, 4 K1, 5 K2
    bool faultControl = false;
    int current = 0; // hundredths of an ampere

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);

    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        using namespace OstrelRanges;
        visit(FieldRule { "direction", 0, MaxDirection }, self.direction);
        visit(FieldRule { "colorID", 0, MaxColorCode }, self.colorID);
        visit(FieldRule { "faultControl", 0, 1 }, self.faultControl);
        visit(FieldRule { "current", 0, MaxCurrent }, self.current);
    }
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

    // The output mask is derived from the outputs: no field of the document.
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        using namespace OstrelRanges;
        visit(FieldRule { "type", 0, MaxDirectionType }, self.type);
        visit(FieldRule { "greenBlinkTime", 0, MaxDirectionTime, "2" }, self.greenBlinkTime);
        visit(FieldRule { "yellowTime", 0, MaxDirectionTime }, self.yellowTime);
        visit(FieldRule { "redTime", 0, MaxDirectionTime }, self.redTime);
        visit(FieldRule { "yellowRedTime", 0, MaxDirectionTime }, self.yellowRedTime);
        visit(FieldRule { "mode", 0, MaxCountdownMode }, self.mode);
    }
};

// One phase.
struct PhaseEntry
{
    quint32 directionMask = 0; // bit j: direction j + 1
    quint16 minTime = 0;

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);

    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        using namespace OstrelRanges;
        visit(FieldRule { "direction", 0, MaxMask }, self.directionMask);
        visit(FieldRule { "minTime", 0, MaxPhaseTime }, self.minTime);
    }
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

    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        using namespace OstrelRanges;
        visit(FieldRule { "number", 0, MaxPhaseNumber }, self.number);
        visit(FieldRule { "type", 0, MaxStageType }, self.type);
        visit(FieldRule { "startTime", 0, MaxStageTime }, self.startTime);
        visit(FieldRule { "finishTime", 0, MaxStageTime }, self.finishTime);
    }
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

    // The plan's own fields; its stages are records of their own.
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        using namespace OstrelRanges;
        visit(FieldRule { "type", 0, MaxPlanType }, self.type);
        visit(FieldRule { "cicleTime", 0, MaxPlanTime }, self.cicleTime);
        visit(FieldRule { "shiftCicle", 0, MaxPlanTime }, self.shiftCicle);
    }
    // How the reasons name stage s (0-based) of the plan named `what`.
    static QString stageName(int s, const QString &what);
    // Keeps the values of `before` in the fields and stages where this plan
    // holds a value its rule refuses (OstrelXml::keepRefused).
    void keepRefused(const CoordinationPlan &before, const QString &what, QStringList *problems);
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

    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        using namespace OstrelRanges;
        visit(FieldRule { "startTime", 0, MaxTimeWord, "0", true }, self.startTime);
        visit(FieldRule { "finishTime", 0, MaxTimeWord, "0", true }, self.finishTime);
        visit(FieldRule { "number", 0, MaxDayPlanNumber }, self.number);
    }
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

// The value of `text` when it is a whole number within [min, max]; otherwise
// false, and the reason (naming the value as `name`) goes to `problems` when
// it is given.
bool valueInRange(
    const QString &text, qint64 min, qint64 max, const QString &name, QStringList *problems, qint64 *value);
// The same for an attribute; a missing one reads as `defaultText`.
bool attributeInRange(const QDomElement &element, const QString &name, qint64 min, qint64 max, const QString &what,
    QStringList *problems, qint64 *value, const QString &defaultText = QStringLiteral("0"));
// A time of day as the model keeps it (hours << 8 | minutes): 00:00 to 23:59, or 24:00.
bool isTimeOfDay(qint64 word);

// Whether `text` is a value the rule takes; otherwise the reason (naming the
// field by its attribute and `what`) goes to `problems` when it is given.
bool ruleAccepts(const FieldRule &rule, const QString &text, const QString &what, QStringList *problems, qint64 *value);

// Takes each attribute of the record's fields that its rule accepts.
template <typename Record>
void readFields(Record &record, const QDomElement &element, const QString &what, QStringList *problems)
{
    Record::fields(record, [&](const FieldRule &rule, auto &field) {
        qint64 value = 0;
        const QString text = element.attribute(QLatin1String(rule.name), QLatin1String(rule.defaultText));
        if (ruleAccepts(rule, text, what, problems, &value))
            field = static_cast<std::decay_t<decltype(field)>>(value);
    });
}

// The record as read from the controller: a field whose value its rule
// refuses takes the value of `before` back, and the reason, the one a
// document with that value gives, goes to `problems`.
template <typename Record>
void keepRefused(Record &record, const Record &before, const QString &what, QStringList *problems)
{
    QVector<qint64> kept;
    Record::fields(before, [&kept](const FieldRule &, const auto &field) { kept.append(qint64(field)); });
    int i = 0;
    Record::fields(record, [&](const FieldRule &rule, auto &field) {
        qint64 value = 0;
        if (!ruleAccepts(rule, QString::number(qint64(field)), what, problems, &value))
            field = static_cast<std::decay_t<decltype(field)>>(kept.at(i));
        ++i;
    });
}

// Why rows or "/"-joined values past the end of a table were not read: one
// reason for the whole list, "<list>: строк сверх <capacity> не прочитано: <beyond>".
QString rowsBeyondProblem(const QString &list, int capacity, int beyond);
QString valuesBeyondProblem(const QString &list, int capacity, int beyond);
} // namespace OstrelXml
