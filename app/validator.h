#pragma once

#include <QDoubleValidator>
#include <QLocale>

// The input check of a current set-point: only texts that read as 0.02..2.0
// with at most two decimals pass; the empty text and "-" are intermediate.
class Validator : public QDoubleValidator
{
    Q_OBJECT

public:
    explicit Validator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    // The one number format of set-points: "." as the decimal point and no
    // group separators, whatever the system locale is.
    static QLocale numberLocale();
};
