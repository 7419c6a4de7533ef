#include "validator.h"

#include "setpointrule.h"

Validator::Validator(QObject *parent)
    : QDoubleValidator(setPointRule.min / 100.0, setPointRule.max / 100.0, 2, parent)
{
}

// Nothing but the empty text and "-" is intermediate, so the line edit refuses
// every keystroke that would leave a text outside the range.
QValidator::State Validator::validate(QString &input, int &) const
{
    if (input.isEmpty() || input == QLatin1String("-"))
        return Intermediate;

    const int point = input.indexOf(QLatin1Char('.'));
    if (point >= 0 && input.size() - point - 1 > 2)
        return Invalid;

    // The editor takes what the document and the device read take.
    qint64 hundredths = 0;
    return setPointRule.accepts(input, &hundredths) ? Acceptable : Invalid;
}

QLocale Validator::numberLocale()
{
    return FieldRule::decimalLocale();
}
