#include "bcd.h"

quint8 toBcd(int value)
{
    if (value < 0)
        value = 0;
    return static_cast<quint8>((value / 10) << 4 | value % 10);
}

int fromBcd(quint8 byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}
