#pragma once

#include "fieldrule.h"

#include <QString>

// A lamp-current set-point, 0.02 to 2.00 A in hundredths: the range its editor
// (Validator) allows, which the lights document reader and the lights device
// read take too. A missing value reads as a new set-point's 0.30 A; a refused
// one keeps what the field held.
extern const FieldRule setPointRule;

// The heading over a column of set-point editors: the label and the range,
// "Уставка тока КК\n(min 0,02A  max 2,00A)".
QString setPointHeading();
