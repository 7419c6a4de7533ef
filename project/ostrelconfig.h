#pragma once

#include "ostrelrecords.h"

#include <QString>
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
