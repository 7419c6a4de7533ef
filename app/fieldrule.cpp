#include "fieldrule.h"

#include "documentnumbers.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

QString timeText(qint64 hours, qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

bool isTimeWord(qint64 word)
{
    const qint64 hours = word >> 8;
    const qint64 minutes = word & 0xFF;
    return (word >= 0 && hours <= 23 && minutes <= 59) || word == 24 << 8;
}

} // namespace

QLocale FieldRule::decimalLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

QString FieldRule::labelText() const
{
    return label ? tr(label) : attributeName();
}

QString FieldRule::attributeName() const
{
    return QString::fromUtf8(attribute);
}

QString FieldRule::textIn(const QDomElement &element) const
{
    return element.attribute(attributeName(), QLatin1String(missing));
}

bool FieldRule::accepts(qint64 value) const
{
    if (value < min || value > max)
        return false;
    return form != TimeWord || isTimeWord(value);
}

bool FieldRule::accepts(const QString &text, qint64 *value) const
{
    qint64 v = 0;
    if (form == Hundredths) {
        // Written as a decimal with a point; at most two places count.
        bool ok = false;
        const double d = decimalLocale().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(d) || d < min / 100.0 - 0.005 || d > max / 100.0 + 0.005)
            return false;
        v = qRound64(d * 100);
    } else if (!DocumentNumbers::valueInRange(text, min, max, &v)) {
        return false;
    }
    if (!accepts(v))
        return false;
    *value = v;
    return true;
}

qint64 FieldRule::refusedValue(qint64 held, const QString &text) const
{
    switch (refusal) {
    case KeepsValue:
        break;
    case TakesMissing: {
        // Read as the rule reads the text, so that a decimal reads in hundredths.
        qint64 value = 0;
        return accepts(QString::fromLatin1(missing), &value) ? value : held;
    }
    case TakesNearestBound: {
        qint64 value = 0;
        if (DocumentNumbers::valueInRange(
                text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &value))
            return qBound(min, value, max);
        break;
    }
    }
    return held;
}

bool FieldRule::read(const QDomElement &element, const QString &where, QStringList *problems, qint64 *value) const
{
    return read(textIn(element), where, problems, value);
}

bool FieldRule::read(const QString &text, const QString &where, QStringList *problems, qint64 *value) const
{
    if (accepts(text, value))
        return true;
    if (problems)
        problems->append(problem(where, text));
    return false;
}

bool FieldRule::check(qint64 value, const QString &where, QStringList *problems, const QString &shown) const
{
    if (accepts(value))
        return true;
    if (problems)
        problems->append(problem(where, shown.isEmpty() ? shownValue(value) : shown));
    return false;
}

qint64 FieldRule::valueOf(const QDomElement &element, const QString &where, QStringList *problems, qint64 held) const
{
    return valueOf(textIn(element), where, problems, held);
}

qint64 FieldRule::valueOf(const QString &text, const QString &where, QStringList *problems, qint64 held) const
{
    qint64 value = 0;
    return read(text, where, problems, &value) ? value : refusedValue(held, text);
}

qint64 FieldRule::checked(
    qint64 value, const QString &where, QStringList *problems, qint64 held, const QString &shown) const
{
    return check(value, where, problems, shown) ? value : refusedValue(held);
}

QString FieldRule::shownValue(qint64 value) const
{
    switch (form) {
    case TimeWord:
        return timeText(value >> 8, value & 0xFF);
    case DayMilliseconds:
        return timeText(value / 3600000, value / 60000 % 60);
    case Hundredths:
        // As the editors show it, with a point.
        return decimalLocale().toString(value / 100.0, 'f', 2);
    case Number:
        break;
    }
    return QString::number(value);
}

QString FieldRule::problem(const QString &where, const QString &text) const
{
    QString range;
    switch (form) {
    case TimeWord:
        range = tr("допустимо от 00:00 до 23:59 или 24:00");
        break;
    case DayMilliseconds:
        range = tr("допустимо от 00:00 до 23:59");
        break;
    case Number:
    case Hundredths:
        range = tr("допустимо от %1 до %2").arg(shownValue(min), shownValue(max));
        break;
    }
    const QString field = where.isEmpty() ? tr("«%1»").arg(labelText()) : tr("«%1» %2").arg(labelText(), where);
    const QString kind = form == TimeWord || form == DayMilliseconds ? tr("неверное время") : tr("неверное значение");
    return tr("%1: %2 «%3» (%4; %5)").arg(field, kind, text, range, attributeName());
}
