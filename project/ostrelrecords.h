#pragma once

#include "fieldrule.h"
#include "ostrelrules.h"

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
// Each record's fields() visits its fields with their rules, the one list
// that the document reader (fromXml) and the writer (toXml) go through. The
// register map lays the records out in register order with the same rules
// (ostrelregisterfields.h), and its decoders check each field by its rule as
// it comes. A rule names its field by the label the page shows it under; `what` names the record as the page numbers it
// ("выхода 5"), so that a reason reads "«Цвет» выхода 5: ...". A value a rule
// refuses leaves the field as it was.

// One power output.
struct PowerOutEntry
{
    int direction = 0; // 1-based direction number, 0 none
    int colorID = 0; // 0 none, 1 red, 2 yellow, 3 green, 4 K1, 5 K2
    bool faultControl = false;
    int current = 0; // hundredths of an ampere

    void toXml(QXmlStreamWriter &xml) const;
    // `onBoard`: the output sits on a board its page shows, whose tile has a colour.
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr,
        bool onBoard = true);

    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit, bool onBoard = true)
    {
        visit(OstrelRules::outputDirection, self.direction);
        visit(onBoard ? OstrelRules::outputColor : OstrelRules::unusedOutputColor, self.colorID);
        visit(OstrelRules::faultControl, self.faultControl);
        visit(OstrelRules::current, self.current);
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
    // The labels are the directions page's column headers; the times are its
    // rows' spin boxes.
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        visit(OstrelRules::directionType, self.type);
        visit(OstrelRules::greenBlinkTime, self.greenBlinkTime);
        visit(OstrelRules::yellowTime, self.yellowTime);
        visit(OstrelRules::redTime, self.redTime);
        visit(OstrelRules::yellowRedTime, self.yellowRedTime);
        visit(OstrelRules::directionMode, self.mode);
    }
};

// One phase.
struct PhaseEntry
{
    quint32 directionMask = 0; // bit j: direction j + 1
    quint16 minTime = 0;

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);

    // A phase row toggles the directions under their columns.
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        visit(OstrelRules::phaseDirections, self.directionMask);
        visit(OstrelRules::phaseMinTime, self.minTime);
    }
};

// One stage row of a coordination plan.
struct CoordinationStage
{
    int number = 0; // phase number
    int type = 0;
    quint16 startTime = 0;
    quint16 finishTime = 0;

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);

    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        visit(OstrelRules::stageNumber, self.number);
        visit(OstrelRules::stageType, self.type);
        visit(OstrelRules::stageStart, self.startTime);
        visit(OstrelRules::stageFinish, self.finishTime);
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
        visit(OstrelRules::planType, self.type);
        visit(OstrelRules::cicleTime, self.cicleTime);
        visit(OstrelRules::shiftCicle, self.shiftCicle);
    }
    // How the reasons name stage s (0-based) of the plan named `what`.
    static QString stageName(int s, const QString &what);
};

// One row of a day plan; times are hours << 8 | minutes, 24:00 is 6144.
struct DayPlanEntry
{
    quint16 startTime = 0;
    quint16 finishTime = 0;
    int number = 0; // 0 the local plan, 1..24 a coordination plan

    // Parse a time text "h:m" into the word; a text without exactly one ":"
    // leaves it unchanged, an empty or non-numeric part counts as 0.
    void setStart(const QString &text);
    void setEnd(const QString &text);

    void toXml(QXmlStreamWriter &xml) const;
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);

    // The labels are the row's tool tips.
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        visit(OstrelRules::dayPlanStart, self.startTime);
        visit(OstrelRules::dayPlanFinish, self.finishTime);
        visit(OstrelRules::dayPlanNumber, self.number);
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

// Helpers of the main controller's document reader.
namespace OstrelXml {
// Takes each attribute of the record's fields that its rule accepts; a
// refused one leaves what the rule's refusal says, its reason in `problems`.
// `extra` goes on to the record's fields().
template <typename Record, typename... Extra>
void readFields(Record &record, const QDomElement &element, const QString &what, QStringList *problems, Extra... extra)
{
    Record::fields(
        record,
        [&](const FieldRule &rule, auto &field) {
            field = static_cast<std::decay_t<decltype(field)>>(rule.valueOf(element, what, problems, qint64(field)));
        },
        extra...);
}

// Why "/"-joined values past the end of a list were not read: one reason for
// them all, "<list>: значений сверх <capacity> не прочитано: <beyond>".
QString valuesBeyondProblem(const QString &list, int capacity, int beyond);
} // namespace OstrelXml
