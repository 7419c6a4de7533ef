/*
 * Packs and unpacks two-digit numbers by nibble arithmetic without checking digits: 59 becomes
 * 0x59, while 0x1A reads as 20.
 */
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

QString bcdTimeDigits(quint16 word)
{
    return QStringLiteral("%1:%2")
        .arg(word >> 8, 2, 16, QLatin1Char('0'))
        .arg(word & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}
