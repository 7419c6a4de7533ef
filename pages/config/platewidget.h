#pragma once

#include <QVector>
#include <QWidget>

class CurrentWidget;
class PowerOutPlate;

namespace Ui {
class PlateWidget;
}

// One power-switch board of the outputs page: its eight output tiles and its
// two current set-points (outputs 1 to 4 and outputs 5 to 8).
class PlateWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlateWidget(int boardIndex, QWidget *parent = nullptr);
    ~PlateWidget() override;

    int boardIndex() const { return m_boardIndex; }

    QVector<PowerOutPlate *> plates;
    CurrentWidget *currentWidget1 = nullptr;
    CurrentWidget *currentWidget2 = nullptr;

private:
    PowerOutPlate *addPlate(int outputIndex, int row, int column);

    Ui::PlateWidget *ui = nullptr;
    int m_boardIndex = 0;
};
