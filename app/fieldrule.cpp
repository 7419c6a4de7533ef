#include "fieldrule.h"

#include "bcd.h"
#include "documentnumbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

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

// A BCD word of hours and minutes, flags aside: 00:00 to 23:59.
bool isBcdTime(qint64 word)
{
    const qint64 time = word & 0x7FFF;
    const qint64 hours = (time >> 12) * 10 + (time >> 8 & 0xF);
    const qint64 minutes = (time >> 4 & 0xF) * 10 + (time & 0xF);
    return word >= 0 && (time >> 8 & 0xF) <= 9 && (time >> 4 & 0xF) <= 5 && (time & 0xF) <= 9 && hours <= 23
        && minutes <= 59;
}

// "HH:mm" or "HH:mm:00" as minutes since midnight; the seconds, which no
// editor of such a field shows, must be 00.
bool dayMinutesOf(const QString &text, qint64 *value)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const QString seconds = match.captured(3);
    if (hours > 23 || minutes > 59 || (!seconds.isEmpty() && seconds != QLatin1String("00")))
        return false;
    *value = hours * 60 + minutes;
    return true;
}

// The hundredths of a decimal text, rounded half away from zero, and whether
// no digit beyond the hundredths was lost. The text is read by the one decimal
// format first; its digits are then taken as written, so that 0.015 rounds as
// the engineer reads it, not as the nearest double does.
bool hundredthsOf(const QString &text, qint64 *value, bool *exact)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const double d = FieldRule::decimalLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    // An exponent is written out as plain digits first.
    QString plain = trimmed;
    if (plain.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        plain = FieldRule::decimalLocale().toString(d, 'f', 12);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative || plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    const int point = plain.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? plain : plain.left(point);
    const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    // Far beyond any range a rule gives, and beyond what a qint64 holds.
    if (whole.size() > 15)
        return false;
    qint64 hundredths = whole.isEmpty() ? 0 : whole.toLongLong();
    for (int i = 0; i < 2; ++i)
        hundredths = hundredths * 10 + (i < fraction.size() ? fraction.at(i).digitValue() : 0);
    const QString rest = fraction.mid(2);
    if (!rest.isEmpty() && rest.at(0).digitValue() >= 5)
        ++hundredths;
    *exact = true;
    for (const QChar c : rest)
        *exact = *exact && c == QLatin1Char('0');
    *value = negative ? -hundredths : hundredths;
    return true;
}

// A whole number of any size the text holds, if it holds one.
std::optional<qint64> wholeNumber(const QString &text)
{
    qint64 value = 0;
    if (!DocumentNumbers::valueInRange(
            text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &value))
        return std::nullopt;
    return value;
}

// The choices of a single-flag field, as a page offers them: "0, 1, 2, 4 или 8".
// A range would name values the rule refuses.
QString singleBitChoices(qint64 min, qint64 max)
{
    QStringList choices;
    if (min <= 0 && max >= 0)
        choices.append(QStringLiteral("0"));
    for (qint64 bit = 1; bit > 0 && bit <= max; bit <<= 1) {
        if (bit >= min)
            choices.append(QString::number(bit));
    }
    if (choices.size() < 2)
        return choices.join(QString());
    const QString last = choices.takeLast();
    return FieldRule::tr("%1 или %2").arg(choices.join(QStringLiteral(", ")), last);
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
    switch (form) {
    case TimeWord:
        return isTimeWord(value);
    case DayMilliseconds:
        return value % 60000 == 0;
    case BcdTime:
        return isBcdTime(value);
    case SingleBit:
        return (value & (value - 1)) == 0;
    default:
        return true;
    }
}

bool FieldRule::accepts(const QString &text, qint64 *value, bool *exact) const
{
    qint64 v = 0;
    bool whole = true;
    if (form == Hundredths) {
        // Rounded to hundredths first, the range checked after, at both ends.
        if (!hundredthsOf(text, &v, &whole))
            return false;
    } else if (form == DayMinutes) {
        if (!dayMinutesOf(text, &v))
            return false;
    } else if (!DocumentNumbers::valueInRange(text, min, max, &v)) {
        return false;
    }
    if (!accepts(v))
        return false;
    *value = v;
    if (exact)
        *exact = whole;
    return true;
}

qint64 FieldRule::refusedValue(qint64 held, const QString &text) const
{
    return refusedNumber(held, wholeNumber(text));
}

qint64 FieldRule::refusedNumber(qint64 held, std::optional<qint64> number) const
{
    switch (refusal) {
    case KeepsValue:
        break;
    case TakesMissing: {
        // Read as the rule reads the text, so that a decimal reads in hundredths.
        qint64 value = 0;
        return accepts(QString::fromLatin1(missing), &value) ? value : held;
    }
    case TakesNearestBound:
        if (number)
            return qBound(min, *number, max);
        break;
    }
    return held;
}

bool FieldRule::read(const QDomElement &element, const QString &where, QStringList *problems, qint64 *value) const
{
    return read(textIn(element), where, problems, value);
}

bool FieldRule::read(const QString &text, const QString &where, QStringList *problems, qint64 *value) const
{
    bool exact = true;
    if (accepts(text, value, &exact)) {
        // Taken, but not as written: the field is named all the same.
        if (!exact && problems)
            problems->append(roundedProblem(where, text, *value));
        return true;
    }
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
    // A device's number refused takes what a document's would: the nearest
    // bound where the rule says so.
    return check(value, where, problems, shown) ? value : refusedNumber(held, value);
}

QString FieldRule::shownValue(qint64 value) const
{
    switch (form) {
    case TimeWord:
        return timeText(value >> 8, value & 0xFF);
    case DayMilliseconds:
        return timeText(value / 3600000, value / 60000 % 60);
    case Hundredths:
    case WholeHundredths:
        // As the editors show it, with a point.
        return decimalLocale().toString(value / 100.0, 'f', 2);
    case BcdTime:
        // The digits as the word holds them, flag aside, so "25:61" reads as it came.
        return bcdTimeDigits(static_cast<quint16>(value & 0x7FFF));
    case DayMinutes:
        return timeText(value / 60, value % 60);
    case WholeTenths:
        return decimalLocale().toString(value / 10.0, 'f', 1);
    case Number:
    case SingleBit:
        break;
    }
    return QString::number(value);
}

QString FieldRule::dayMinutesText(qint64 minutes)
{
    return timeText(minutes / 60, minutes % 60) + QStringLiteral(":00");
}

QString FieldRule::fieldText(const QString &where) const
{
    return where.isEmpty() ? tr("«%1»").arg(labelText()) : tr("«%1» %2").arg(labelText(), where);
}

QString FieldRule::roundedProblem(const QString &where, const QString &text, qint64 value) const
{
    return tr("%1: значение «%2» округлено до «%3» (хранятся сотые; %4)")
        .arg(fieldText(where), text, shownValue(value), attributeName());
}

QString FieldRule::problem(const QString &where, const QString &text) const
{
    QString range;
    switch (form) {
    case TimeWord:
        range = tr("допустимо от 00:00 до 23:59 или 24:00");
        break;
    case DayMilliseconds:
    case BcdTime:
    case DayMinutes:
        range = tr("допустимо от 00:00 до 23:59");
        break;
    case SingleBit:
        range = tr("допустимо %1").arg(singleBitChoices(min, max));
        break;
    case Number:
    case Hundredths:
    case WholeHundredths:
    case WholeTenths:
        range = tr("допустимо от %1 до %2").arg(shownValue(min), shownValue(max));
        break;
    }
    // A whole number of hundredths reads as the page shows it.
    const std::optional<qint64> written
        = form == WholeHundredths || form == WholeTenths ? wholeNumber(text) : std::nullopt;
    const QString field = fieldText(where);
    const bool time = form == TimeWord || form == DayMilliseconds || form == BcdTime || form == DayMinutes;
    const QString kind = time ? tr("неверное время") : tr("неверное значение");
    return tr("%1: %2 «%3» (%4; %5)").arg(field, kind, written ? shownValue(*written) : text, range, attributeName());
}
