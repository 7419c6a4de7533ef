#pragma once

#include "ostrelcounts.h"
#include "ostrelrecords.h"
#include "ostrelrules.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The whole configuration of a main controller as plain data: what its
// document holds and its register map carries. The project adds the device
// link and the page protocol on top.
struct OstrelConfig
{
    static constexpr int OutputCount = OstrelCounts::OutputCount;
    static constexpr int DirectionCount = OstrelCounts::DirectionCount;
    static constexpr int ConflictCount = OstrelCounts::ConflictCount;
    static constexpr int PhaseCount = OstrelCounts::PhaseCount;
    static constexpr int CoordinationPlanCount = OstrelCounts::CoordinationPlanCount;
    static constexpr int PlanCount = OstrelCounts::PlanCount;
    static constexpr int DayPlanRows = OstrelCounts::DayPlanRows;
    static constexpr int MonthDays = OstrelCounts::MonthDays;
    static constexpr int BoardCount = OstrelCounts::BoardCount;
    static constexpr int OutputsPerBoard = OstrelCounts::OutputsPerBoard;
    static constexpr int OutputCount32 = OstrelCounts::OutputCount32;

    // The values of a configuration that was never edited (a new project).
    explicit OstrelConfig(int outputCount = OutputCount);

    // The defaults of a new project: one board with the first eight outputs
    // coloured, one vehicle direction, one phase, plan 1 everywhere.
    void applyDefaults();

    // The general page's fields, the document's root attributes.
    template <typename Self, typename Visit> static void fields(Self &self, Visit &&visit)
    {
        visit(OstrelRules::serialNumber, self.serialNumber);
        visit(OstrelRules::mbAddress, self.mbAddress);
        visit(OstrelRules::maxStageTime, self.maxStageTime);
        visit(OstrelRules::timeRU, self.timeRU);
        visit(OstrelRules::timezone, self.timezone);
        visit(OstrelRules::toovType, self.toovType);
        visit(OstrelRules::toovSource, self.toovSource);
        visit(OstrelRules::toovLight, self.toovLight);
        visit(OstrelRules::timeoutKZ, self.timeoutKZ);
    }
    // Whether output i (0-based) sits on a board its page shows: every output
    // of the 32-output kind, the outputs of the boards in use otherwise.
    bool outputOnBoard(int i) const;
    // The boards in use, eight outputs each, up to the first output without a colour.
    int colouredBoards() const;

    // How the reasons name the records and cells (0-based indexes).
    // The leading directions with a type: the ones the pages show.
    int usedDirectionCount() const;

    static QString outputName(int i);
    static QString directionName(int i);
    static QString phaseName(int i);
    static QString conflictName(int i);
    static QString dayPlanRowName(int plan, int row);
    static QString weekPlanDayName(int i); // i = plan * 7 + day; the rule names the day
    static QString yearPlanDayName(int i); // i = month * MonthDays + day
    static QString coordinationPlanName(int j);
    static QString localPlanName();

    // Takes direction `index` (0-based) out of use: the outputs that drove it
    // drive none, and the outputs page shows "нет" for them. Its times stay.
    void removeDirection(int index);

    QString programDescription;
    quint32 controllerSerialNumber = 0;
    quint32 serialNumber = 0;
    quint16 mbAddress = 1;
    qint16 timezone = 3;
    QVector<PowerOutEntry> powerOuts;
    // The registers of the output slots past this kind's outputs (kind 5's
    // outputs 33-48), three a slot, as the controller last gave them: no page
    // shows them, and a write sends them back as read (zeros when none was).
    QVector<quint16> spareOutputRegisters;
    int boardCount = 0;
    QVector<DirectionEntry> directions;
    QVector<quint32> conflicts;
    QVector<PhaseEntry> phases;
    int phaseCount = 1;
    CoordinationPlan localPlan;
    QVector<CoordinationPlan> coordinationPlans;
    quint16 yearPlan[PlanCount][MonthDays];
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
