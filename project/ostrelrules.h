#pragma once

#include "fieldrule.h"

// Every field rule of the main controller (kinds 4 and 5), in one place: the
// document reader, the device read, the writer and the pages' editors all
// take a field's attribute, label and range from here. A label is the text
// the page shows the field under; a range is what the field's editor allows.
namespace OstrelRules {

// The general page, the document's root attributes.
extern const FieldRule serialNumber;
extern const FieldRule mbAddress;
extern const FieldRule maxStageTime;
extern const FieldRule timeRU;
extern const FieldRule timezone;
extern const FieldRule toovType;
extern const FieldRule toovSource;
extern const FieldRule toovLight;
extern const FieldRule timeoutKZ;
// The 32-output page's check box (kind 5 only).
extern const FieldRule use32;
// The document frame: the program version and build that wrote it.
extern const FieldRule documentVersion;
extern const FieldRule documentBuild;

// The rows the outputs and phase pages show: the boards ("count" of the
// outputs) and the phases ("size" of the phases), named by their pages'
// titles; a count outside the range takes the nearest bound.
extern const FieldRule boardCount;
extern const FieldRule phaseCount;

// A power output: its tile and the boards' set-point header.
extern const FieldRule outputDirection;
// The colour of an output its page shows: the tile shows a code below 1 as
// red, so that is what the output then holds.
extern const FieldRule outputColor;
// The colour of an output on no board in use: 0 (none) ends the boards. No
// page shows it, so its reason names the attribute.
extern const FieldRule unusedOutputColor;
extern const FieldRule faultControl;
// Whole hundredths of an ampere in the document and the controller, shown in
// amperes; 0 on outputs without a set-point.
extern const FieldRule current;

// A direction: the directions page's columns.
extern const FieldRule directionType;
extern const FieldRule greenBlinkTime;
extern const FieldRule yellowTime;
extern const FieldRule redTime;
extern const FieldRule yellowRedTime;
extern const FieldRule directionMode;

// A phase row: its toggles under the directions and its minimum time.
extern const FieldRule phaseDirections;
extern const FieldRule phaseMinTime;

// A coordination plan (also the local plan) and its stage rows.
extern const FieldRule planType;
extern const FieldRule cicleTime;
extern const FieldRule shiftCicle;
extern const FieldRule stageNumber;
extern const FieldRule stageType;
extern const FieldRule stageStart;
extern const FieldRule stageFinish;

// A day-plan row; the labels are the row's tool tips.
extern const FieldRule dayPlanStart;
extern const FieldRule dayPlanFinish;
extern const FieldRule dayPlanNumber;

// A cell of the conflict table.
extern const FieldRule conflict;
// A week plan's day names its day plan under the day's label ("ПН" .. "ВС");
// the spin box shows a number outside 1..12 as its nearest bound.
extern const FieldRule weekPlanDay[7];
// A day of the year plan names its week plan; the cell's editor is 1..12.
extern const FieldRule yearPlanDay;

// Every rule above, once, for whoever walks them all.
extern const FieldRule *const everyRule[];
extern const int everyRuleCount;

} // namespace OstrelRules
