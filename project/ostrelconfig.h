#pragma once

#include "ostrelrecords.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The whole configuration of a main controller as plain data: what its
// document holds and its register map carries. The project adds the device
// link and the page protocol on top.
struct OstrelConfig
{
    static constexpr int OutputCount = 48;
    static constexpr int DirectionCount = 32;
    static constexpr int ConflictCount = 31;
    static constexpr int PhaseCount = 32;
    static constexpr int CoordinationPlanCount = 24;
    static constexpr int PlanCount = 12;
    static constexpr int DayPlanRows = 12;
    static constexpr int BoardCount = 12;

    // The values of a configuration that was never edited (a new project).
    explicit OstrelConfig(int outputCount = OutputCount);

    // The defaults of a new project: one board with the first eight outputs
    // coloured, one vehicle direction, one phase, plan 1 everywhere.
    void applyDefaults();

    // The general page's fields, the document's root attributes.
    static const FieldRule serialNumberRule;
    static const FieldRule mbAddressRule;
    static const FieldRule maxStageTimeRule;
    static const FieldRule timeRURule;
    static const FieldRule timezoneRule;
    static const FieldRule toovTypeRule;
    static const FieldRule toovSourceRule;
    static const FieldRule toovLightRule;
    static const FieldRule timeoutKZRule;
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        visit(serialNumberRule, self.serialNumber);
        visit(mbAddressRule, self.mbAddress);
        visit(maxStageTimeRule, self.maxStageTime);
        visit(timeRURule, self.timeRU);
        visit(timezoneRule, self.timezone);
        visit(toovTypeRule, self.toovType);
        visit(toovSourceRule, self.toovSource);
        visit(toovLightRule, self.toovLight);
        visit(timeoutKZRule, self.timeoutKZ);
    }
    // The rows the outputs and phase pages show: the boards ("count" of the
    // outputs) and the phases ("size" of the phases). A document's count
    // outside the range is bounded.
    static const FieldRule boardCountRule;
    static const FieldRule phaseCountRule;
    // The rules of the cells of the "/"-joined lists (i as the names below
    // take it): a conflict mask, and a plan number of the week and year plans
    // (a blank controller holds 0).
    static FieldRule conflictRule(int i);
    static FieldRule weekPlanRule(int i);
    static FieldRule yearPlanRule(int i);

    // How the reasons name the records and cells (0-based indexes).
    static QString outputName(int i);
    static QString directionName(int i);
    static QString phaseName(int i);
    static QString conflictName(int i);
    static QString dayPlanRowName(int plan, int row);
    static QString weekPlanDayName(int i); // i = plan * 7 + day; the rule names the day
    static QString yearPlanDayName(int i); // i = month * 31 + day
    static QString coordinationPlanName(int j);
    static QString localPlanName();

    // The configuration as read from the controller, on top of what the
    // project held before the read: every field that a document's reader
    // would refuse takes its value from `before` back, with the document's
    // reason in `problems`. The board count follows the colours kept; the
    // other derived values (masks, the phase count, the board list) are taken
    // as read.
    void keepRefused(const OstrelConfig &before, QStringList *problems);

    // Takes direction `index` (0-based) out of use: the outputs that drove it
    // drive none, and the outputs page shows "нет" for them. Its times stay.
    void removeDirection(int index);

    QString programDescription;
    quint32 controllerSerialNumber = 0;
    quint32 serialNumber = 0;
    quint16 mbAddress = 1;
    qint16 timezone = 3;
    QVector<PowerOutEntry> powerOuts;
    int boardCount = 0;
    QVector<DirectionEntry> directions;
    QVector<quint32> conflicts;
    QVector<PhaseEntry> phases;
    int phaseCount = 1;
    CoordinationPlan localPlan;
    QVector<CoordinationPlan> coordinationPlans;
    quint16 yearPlan[PlanCount][31];
    quint16 weekPlans[PlanCount][7];
    DayPlanEntry dayPlans[PlanCount][DayPlanRows];
    BoardEntry boards[BoardCount];
    int maxStageTime = 0;
    int timeRU = 0;
    int toovType = 0;
    int toovSource = 0;
    int toovLight = 100;
    int timeoutKZ = 0;
    int workMode = 1;
    int loadedVersion = 0;
    int loadedBuild = 0;
};
