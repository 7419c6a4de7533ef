#pragma once

#include <QDoubleValidator>

// The input check of a current set-point: only texts that read as 0.02..2.0
// with at most two decimals pass; the empty text and "-" are intermediate.
class Validator : public QDoubleValidator
{
    Q_OBJECT

public:
    explicit Validator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
