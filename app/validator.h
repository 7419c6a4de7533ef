#pragma once

#include <QDoubleValidator>
#include <QLocale>

// The input check of a current set-point: a text passes when the set-point
// rule (setPointRule) takes it and it has at most two decimals and no group
// separator; the empty text and "-" are intermediate.
class Validator : public QDoubleValidator
{
    Q_OBJECT

public:
    explicit Validator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    // The number format of set-points, the one of every decimal field
    // (FieldRule::decimalLocale).
    static QLocale numberLocale();
};
