#pragma once

#include <QStringList>

// Lists of the lights controller kind: the direction-type pictures and
// abbreviations (indexed by type: 0 vehicle, 1 pedestrian, 2 section), the
// names of the schedule's special modes (codes 0, 1, 2, 4, 8) and the
// report's working list of cycle texts (cleared by the cycle computation,
// filled by the report).
extern const QStringList directionTypeIcons;
extern const QStringList directionTypeNames;
extern const QStringList modeNames;
extern QStringList lightsCycleTexts;
