#pragma once

#include <QWidget>

namespace Ui {
class DirectionWidget;
}

// One row of the directions page: the type, the four times and the countdown
// display mode of one direction. The page reads and writes its widgets.
class DirectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DirectionWidget(int index, QWidget *parent = nullptr);
    ~DirectionWidget() override;

    Ui::DirectionWidget *ui = nullptr;
    int index = 0;
};
