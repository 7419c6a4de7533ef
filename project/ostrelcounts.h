#pragma once

// How many of each record the main controller holds: the rules bound their
// numbers by them and the configuration sizes its lists by them, so they sit
// apart from both.
namespace OstrelCounts {

constexpr int OutputCount = 48;
constexpr int OutputCount32 = 32;
constexpr int OutputsPerBoard = 8;
constexpr int BoardCount = 12;
constexpr int DirectionCount = 32;
constexpr int ConflictCount = 31;
constexpr int PhaseCount = 32;
constexpr int CoordinationPlanCount = 24;
// Day plans, week plans and the year plan's months.
constexpr int PlanCount = 12;
constexpr int DayPlanRows = 12;

} // namespace OstrelCounts
