#pragma once

#include "programname.h"

#include <QString>
#include <QTime>

// Value conversions of the lights controller that the pages and the register
// map share.
namespace LightsCodec {

// The controller keeps the description with its NUL in at most 128 bytes.
constexpr int descriptionBytes = ProgramName::MaxBytes;

// Time of day as the BCD word of hours and minutes (13:45 is 0x1345); an
// invalid time gives 0.
quint16 timeToBcd(const QTime &time);
// The time of such a word; the tens of hours come from bits 12-13 only, so
// bits 14 and 15 (flags) are ignored. Invalid when the word holds no time.
QTime timeFromBcd(quint16 value);

// A voltage in volts as the controller's tenths, halves away from zero.
quint16 voltsToTenths(double volts);
// A current set-point in amperes as the controller's hundredths, to the
// nearest hundredth (0.29 A is 29, not 28).
quint16 ampsToHundredths(double amps);

// A command word of the settings: decimal digits (leading zeros stay decimal)
// or hexadecimal digits after "0x" or "0X", from 0 to 65535. False for any
// other text, with *word unchanged.
bool commandWordFromText(const QString &text, quint16 *word);

} // namespace LightsCodec
