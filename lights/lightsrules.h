#pragma once

#include "fieldrule.h"

#include <QString>

// The rules of the lights kind's fields that its document reader, its device
// read and its writers share; the set-point's is setPointRule. The labels are
// those the pages show, on the field or as its tooltip.
namespace LightsRules {

// The transition times of the stage editor's spin boxes. The yellow time's
// attribute begins with a Cyrillic Te: documents carry it so, and the Latin
// spelling is another attribute.
extern const FieldRule tpr;
extern const FieldRule tpy;
extern const FieldRule tya;
// The green time of a stage in one program, the text of a `program` element.
// Out of range it becomes a new stage's 30 s.
extern const FieldRule programTime;
// The output tile's direction, type and colour. Direction 0 is kept: a tile
// filled from a controller whose output registers are blank holds it and
// saves it so.
extern const FieldRule direction;
extern const FieldRule outputType;
extern const FieldRule color;
// The synchronisation counter; its box takes the positive ints.
extern const FieldRule counter;

// The green time of a new stage.
int newStageGreenTime();

// Where a field sits, as the pages number it: "фазы 3", "фазы 3 программы 2",
// "выхода 17".
QString stageWhere(int stage);
QString programWhere(int stage, int program);
QString outputWhere(int output);

} // namespace LightsRules
