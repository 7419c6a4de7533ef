#pragma once

#include <QValidator>

// Accepts an unsigned 32-bit decimal number within [minimum, maximum]; an
// empty text or one that is not a number is refused.
class UIntValidator : public QValidator
{
    Q_OBJECT

public:
    UIntValidator(quint32 minimum, quint32 maximum, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

private:
    quint32 m_minimum;
    quint32 m_maximum;
};
