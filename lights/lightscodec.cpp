/*
 * Converts times, voltages, currents and typed command words to the 16-bit words of the registers,
 * and BCD times back.
 */
#include "lightscodec.h"

#include "bcd.h"

#include <QTextCodec>

#include <cmath>

namespace LightsCodec {

quint16 timeToBcd(const QTime &time)
{
    // An invalid QTime reports -1 for hour and minute, which has no BCD form.
    if (!time.isValid())
        return 0;
    return static_cast<quint16>(toBcd(time.hour()) << 8 | toBcd(time.minute()));
}

QTime timeFromBcd(quint16 value)
{
    // With bit 15 set, 13:45 arrives as 0x9345; masking 0x93 with 0x3F leaves 0x13, hour 13.
    return QTime(fromBcd((value >> 8) & 0x3F), fromBcd(value & 0xFF), 0);
}

static quint16 scaled(double value, double factor)
{
    // Rounding is needed because 0.29 * 100 can land just below 29 in binary, and a plain cast
    // would cut it to 28.
    const long v = std::lround(value * factor);
    return static_cast<quint16>(v);
}

quint16 voltsToTenths(double volts)
{
    return scaled(volts, 10.0);
}

quint16 ampsToHundredths(double amps)
{
    return scaled(amps, 100.0);
}

bool commandWordFromText(const QString &text, quint16 *word)
{
    const QString trimmed = text.trimmed();
    const bool hex = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QStringRef digits = trimmed.midRef(hex ? 2 : 0);
    // A bare "0x" ends here as well.
    if (digits.isEmpty())
        return false;
    // Only ASCII digits: no sign, no blank, no other script's digits.
    for (const QChar c : digits) {
        const char l = c.toLatin1();
        const bool decimal = l >= '0' && l <= '9';
        const bool letter = (l >= 'a' && l <= 'f') || (l >= 'A' && l <= 'F');
        if (c.unicode() > 0x7F || !(decimal || (hex && letter)))
            return false;
    }
    bool ok = false;
    // The explicit base keeps "010" at 10; base 0 would read it as octal. Too many digits for 64
    // bits clear ok.
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    if (!ok || value > 0xFFFF)
        return false;
    *word = static_cast<quint16>(value);
    return true;
}

} // namespace LightsCodec
