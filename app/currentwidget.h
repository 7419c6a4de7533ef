#pragma once

#include <QFrame>

class QGridLayout;

namespace Ui {
class CurrentWidget;
}

// Editor of one current set-point, 0.02 to 2 A with two decimals.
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
