#pragma once

#include <QRegExpValidator>

// Checks a time "hh:mm" of a day plan: hours 0..23 with any minutes 00..59,
// and hour 24 only as "24:00".
class TimeValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit TimeValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
