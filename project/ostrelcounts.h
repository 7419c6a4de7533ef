#pragma once

// How many of each record the main controller holds: the rules bound their
// numbers by them, the configuration sizes its lists by them and the register
// map lays its blocks out by them, so they sit apart from all three.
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
// The days of a month in the year plan, and of a week plan.
constexpr int MonthDays = 31;
constexpr int WeekDays = 7;

} // namespace OstrelCounts
