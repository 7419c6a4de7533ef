#pragma once

#include "fieldrule.h"

class QDoubleSpinBox;
class QSpinBox;
class QTimeEdit;

// Gives an editor the range of its field's rule, so that the range is written
// once, in the rule, and the page cannot take a value the readers refuse or
// refuse one they take.
class FieldRuleBinder
{
public:
    // A whole number: the rule's range, cut to what a spin box can hold.
    static void bind(QSpinBox *box, const FieldRule &rule);
    // Hundredths: two decimals, tenths (WholeTenths) one, the range in units.
    static void bind(QDoubleSpinBox *box, const FieldRule &rule);
    // A time of day (DayMilliseconds or DayMinutes): the range as times.
    static void bind(QTimeEdit *edit, const FieldRule &rule);
};
