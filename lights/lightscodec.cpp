#include "lightscodec.h"

#include <QTextCodec>

#include <cmath>

namespace LightsCodec {

quint16 timeToBcd(const QTime &time)
{
    if (!time.isValid())
        return 0;
    const int h = time.hour();
    const int m = time.minute();
    return static_cast<quint16>((h / 10) << 12 | (h % 10) << 8 | (m / 10) << 4 | (m % 10));
}

QTime timeFromBcd(quint16 value)
{
    const int h = ((value >> 12) & 0x3) * 10 + ((value >> 8) & 0xF);
    const int m = ((value >> 4) & 0xF) * 10 + (value & 0xF);
    return QTime(h, m, 0);
}

static quint16 scaled(double value, double factor)
{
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

QString descriptionText(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("CP1251");
    QString cut = text;
    // CP1251 gives one byte a character, so this loop ends after a step or two.
    while (!cut.isEmpty() && codec->fromUnicode(cut).size() > descriptionBytes) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

} // namespace LightsCodec
