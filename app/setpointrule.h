#pragma once

#include "fieldrule.h"

#include <QString>

// A lamp-current set-point's editor (Validator), 0.02 to 2.00 A in hundredths,
// which the main controller's pages and the lights kind's share. No document
// holds a set-point by this rule: the lights kind's rule (LightsRules::setPoint)
// takes this range and adds its attribute, and the main controller's holds its
// own (OstrelRules::current).
extern const FieldRule setPointRule;

// The heading over a column of set-point editors: the label and the range,
// "Уставка тока КК\n(min 0,02A  max 2,00A)".
QString setPointHeading();
