#include "uintvalidator.h"

UIntValidator::UIntValidator(quint32 minimum, quint32 maximum, QObject *parent)
    : QValidator(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
}

QValidator::State UIntValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    // Digits only: the number reader would also take a sign or blanks, which
    // the field must not show.
    if (input.isEmpty())
        return Invalid;
    for (const QChar c : qAsConst(input)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    }
    bool ok = false;
    // Read wider than 32 bits, so that a value above the maximum is told from
    // one that is not a number at all.
    const qulonglong value = input.toULongLong(&ok, 10);
    if (!ok)
        return Invalid;
    if (value < m_minimum)
        return Intermediate;
    if (value <= m_maximum)
        return Acceptable;
    return Invalid;
}
