#pragma once

#include <QString>
#include <QtGlobal>

// Two decimal digits in one byte, as the devices keep their clocks and times:
// the tens in the high nibble, the units in the low one.
quint8 toBcd(int value);
int fromBcd(quint8 byte);
// A word of hours and minutes as its register holds the digits, "HH:MM" in
// hexadecimal: a word that is no time of day reads as it came (0x1A00 is
// "1A:00", 0xFFFF "FF:FF").
QString bcdTimeDigits(quint16 word);
