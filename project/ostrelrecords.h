#pragma once

#include "fieldrule.h"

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
// that the document reader (fromXml), the device read (OstrelXml::keepRefused)
// and the writer (toXml) go through. A rule names its field by the label the
// page shows it under; `what` names the record as the page numbers it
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
    void fromXml(const QDomElement &element, const QString &what = QString(), QStringList *problems = nullptr);

    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        // The labels are the output tile's tool tips and the boards' set-point header.
        visit(FieldRule { "direction", QT_TRANSLATE_NOOP("FieldRule", "Направление"), 0, 32 }, self.direction);
        visit(FieldRule { "colorID", QT_TRANSLATE_NOOP("FieldRule", "Цвет"), 0, 5 }, self.colorID);
        visit(FieldRule { "faultControl", QT_TRANSLATE_NOOP("FieldRule", "Контроль неисправности"), 0, 1 },
            self.faultControl);
        // Written in hundredths; 0 on outputs without a set-point.
        visit(FieldRule { "current", QT_TRANSLATE_NOOP("FieldRule", "Уставка тока КК"), 0, 200 }, self.current);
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
        visit(FieldRule { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип"), 0, 3 }, self.type);
        visit(FieldRule { "greenBlinkTime", QT_TRANSLATE_NOOP("FieldRule", "Время миг. зеленого"), 0, 99, "2" },
            self.greenBlinkTime);
        visit(FieldRule { "yellowTime", QT_TRANSLATE_NOOP("FieldRule", "Время желтого"), 0, 99 }, self.yellowTime);
        visit(FieldRule { "redTime", QT_TRANSLATE_NOOP("FieldRule", "Время красного"), 0, 99 }, self.redTime);
        visit(FieldRule { "yellowRedTime", QT_TRANSLATE_NOOP("FieldRule", "Время ж/к"), 0, 99 }, self.yellowRedTime);
        visit(FieldRule { "mode", QT_TRANSLATE_NOOP("FieldRule", "Режим табло отсчета"), 0, 2 }, self.mode);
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
        visit(FieldRule { "direction", QT_TRANSLATE_NOOP("FieldRule", "Направления"), 0, 0xFFFFFFFFll },
            self.directionMask);
        visit(FieldRule { "minTime", QT_TRANSLATE_NOOP("FieldRule", "Мин. время"), 0, 99 }, self.minTime);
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
        visit(FieldRule { "number", QT_TRANSLATE_NOOP("FieldRule", "Номер фазы"), 0, 255 }, self.number);
        visit(FieldRule { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип"), 0, 7 }, self.type);
        visit(FieldRule { "startTime", QT_TRANSLATE_NOOP("FieldRule", "Старт"), 0, 999 }, self.startTime);
        visit(FieldRule { "finishTime", QT_TRANSLATE_NOOP("FieldRule", "Стоп"), 0, 999 }, self.finishTime);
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
        visit(FieldRule { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип плана"), 0, 1 }, self.type);
        visit(FieldRule { "cicleTime", QT_TRANSLATE_NOOP("FieldRule", "Время цикла"), 0, 65535 }, self.cicleTime);
        visit(FieldRule { "shiftCicle", QT_TRANSLATE_NOOP("FieldRule", "Сдвиг"), 0, 65535 }, self.shiftCicle);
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

    // The labels are the row's tool tips.
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        visit(FieldRule { "startTime", QT_TRANSLATE_NOOP("FieldRule", "Начало"), 0, 24 << 8, "0", FieldRule::TimeWord },
            self.startTime);
        visit(FieldRule { "finishTime", QT_TRANSLATE_NOOP("FieldRule", "Окончание"), 0, 24 << 8, "0",
                  FieldRule::TimeWord },
            self.finishTime);
        visit(FieldRule { "number", QT_TRANSLATE_NOOP("FieldRule", "План координации"), 0, 24 }, self.number);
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

// Takes each attribute of the record's fields that its rule accepts; a
// refused one leaves what the rule's refusal says, its reason in `problems`.
template <typename Record>
void readFields(Record &record, const QDomElement &element, const QString &what, QStringList *problems)
{
    Record::fields(record, [&](const FieldRule &rule, auto &field) {
        field = static_cast<std::decay_t<decltype(field)>>(rule.valueOf(element, what, problems, qint64(field)));
    });
}

// The record as read from the controller: a field whose value its rule
// refuses takes what the refusal says of the value in `before` (its value
// there), and the reason, as the page would show the value, goes to
// `problems`.
template <typename Record>
void keepRefused(Record &record, const Record &before, const QString &what, QStringList *problems)
{
    QVector<qint64> held;
    Record::fields(before, [&held](const FieldRule &, const auto &field) { held.append(qint64(field)); });
    int i = 0;
    Record::fields(record, [&](const FieldRule &rule, auto &field) {
        field = static_cast<std::decay_t<decltype(field)>>(rule.checked(qint64(field), what, problems, held.at(i)));
        ++i;
    });
}

// Why "/"-joined values past the end of a list were not read: one reason for
// them all, "<list>: значений сверх <capacity> не прочитано: <beyond>".
QString valuesBeyondProblem(const QString &list, int capacity, int beyond);
} // namespace OstrelXml
