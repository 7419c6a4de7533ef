#pragma once

#include <QFrame>

class QGridLayout;

namespace Ui {
class CurrentWidget;
}

// Editor of one current set-point with two decimals, in the range of the
// set-point rule (setPointRule).
class CurrentWidget : public QFrame
{
    Q_OBJECT

public:
    CurrentWidget(int number, bool hideNumber, QWidget *parent = nullptr);
    ~CurrentWidget() override;

    static CurrentWidget *addToGrid(int number, int row, int column, QGridLayout *layout);

    double value() const;
    void setValue(double x);

    Ui::CurrentWidget *ui = nullptr;
    int number = 0;
};
