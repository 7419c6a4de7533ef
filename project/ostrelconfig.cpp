#include "ostrelconfig.h"

#include <algorithm>
#include <iterator>

OstrelConfig::OstrelConfig(int outputCount)
    : powerOuts(outputCount, PowerOutEntry { 0, 0, false, 30 })
    , directions(DirectionCount, DirectionEntry { 0, 3, 3, 1, 2, 0, 0 })
    , conflicts(ConflictCount, 0)
    , phases(PhaseCount)
    , coordinationPlans(CoordinationPlanCount)
{
    directions[0].type = 1;
    for (auto &month : yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));
}

void OstrelConfig::applyDefaults()
{
    maxStageTime = 0;
    timeRU = 0;

    for (PowerOutEntry &out : powerOuts)
        out = PowerOutEntry { 0, 0, false, 0 };
    static const int firstBoardColours[8] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    for (int i = 0; i < 8 && i < powerOuts.size(); ++i) {
        powerOuts[i].colorID = firstBoardColours[i];
        powerOuts[i].current = 30;
    }
    boardCount = 1;

    for (DirectionEntry &d : directions)
        d = DirectionEntry { 0, 3, 3, 1, 2, 0, 0 };
    directions[0].type = 1;

    conflicts.fill(0);
    phases.fill(PhaseEntry());
    phaseCount = 1;

    for (auto &plan : dayPlans) {
        for (DayPlanEntry &row : plan)
            row = DayPlanEntry();
        plan[0] = DayPlanEntry { 0, 0x1800, 0 };
    }
    for (auto &month : yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));

    coordinationPlans.fill(CoordinationPlan());
    localPlan = CoordinationPlan();
    localPlan.cicleTime = 1;
}
