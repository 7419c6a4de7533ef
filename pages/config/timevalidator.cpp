/*
 * Checks typed clock times with a regular expression, after a stricter look at the minutes of hour
 * 24.
 */
#include "timevalidator.h"

TimeValidator::TimeValidator(QObject *parent)
    : QRegExpValidator(
        QRegExp(QStringLiteral("([01]?[0-9]|2[0-4]):[0-5][0-9]"), Qt::CaseSensitive, QRegExp::RegExp), parent)
{
}

QValidator::State TimeValidator::validate(QString &input, int &pos) const
{
    // The expression lets hour 24 take any minutes; the day ends at 24:00.
    if (input.startsWith(QLatin1String("24:"))) {
        // Refused while typing: "24:3" fails here, while "24:0" passes on and stays incomplete
        // until the second zero.
        if (input.size() > 3 && input.at(3) != QLatin1Char('0'))
            return Invalid;
        if (input.size() > 4 && input.at(4) != QLatin1Char('0'))
            return Invalid;
    }
    return QRegExpValidator::validate(input, pos);
}
