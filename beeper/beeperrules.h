#pragma once

#include "fieldrule.h"

// The rules of every field of the sound-signal device kind: the configuration
// page's values and a schedule row's. The range is the one the field's editor
// takes, the label the one its page shows; a document and a device read give
// a field only a value within it.
namespace BeeperRules {

extern const FieldRule mainVolume;
extern const FieldRule beepTime;
// The three entries of the list, 1 first; a missing ringtone is the first.
extern const FieldRule ringtone;
extern const FieldRule timeZone;

// A row's box and its number stand in the column "Программа"; the label
// shows whatever number it is given.
extern const FieldRule activated;
extern const FieldRule number;
// Whole minutes: the row's editors show no seconds, and the device holds none.
extern const FieldRule start;
extern const FieldRule end;
extern const FieldRule rowVolume;
// Seven day boxes, bit 7 none.
extern const FieldRule week;

// The version and build of the program that wrote a document, which the
// writer puts on the root. No reader takes them: they rule no field, and
// everyRule leaves them out.
extern const FieldRule version;
extern const FieldRule build;

// Every field's rule above, once, for whoever walks them all.
extern const FieldRule *const everyRule[];
extern const int everyRuleCount;

} // namespace BeeperRules
