#pragma once

#include <QLineEdit>

// A time field "hh:mm" of a day-plan row, checked while it is typed.
class ExtendedTimeEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ExtendedTimeEdit(QWidget *parent = nullptr);
};
