#pragma once

#include <QtGlobal>

// Two decimal digits in one byte, as the devices keep their clocks and times:
// the tens in the high nibble, the units in the low one.
quint8 toBcd(int value);
int fromBcd(quint8 byte);
