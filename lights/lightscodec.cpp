#include "lightscodec.h"

#include "bcd.h"

#include <QTextCodec>

#include <cmath>

namespace LightsCodec {

quint16 timeToBcd(const QTime &time)
{
    if (!time.isValid())
        return 0;
    return static_cast<quint16>(toBcd(time.hour()) << 8 | toBcd(time.minute()));
}

QTime timeFromBcd(quint16 value)
{
    return QTime(fromBcd((value >> 8) & 0x3F), fromBcd(value & 0xFF), 0);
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
