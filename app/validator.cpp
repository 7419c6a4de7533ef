#include "validator.h"

Validator::Validator(QObject *parent)
    : QDoubleValidator(0.02, 2.0, 2, parent)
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

    bool ok = false;
    const double v = numberLocale().toDouble(input, &ok);
    if (ok && v >= 0.02 && v <= 2.0)
        return Acceptable;
    return Invalid;
}

QLocale Validator::numberLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}
