#pragma once

#include "stackwidget.h"

class PlateWidget;
class ProjectOstrel;

namespace Ui {
class PowerOutWidget;
}

// "Выходы" of the main controller (kind 4): one row per power-switch board
// with its eight outputs and its two current set-points. Adding and removing a
// board changes its records and the board count in the model at once.
class PowerOutPage : public StackWidget
{
    Q_OBJECT

public:
    explicit PowerOutPage(QWidget *parent = nullptr);
    ~PowerOutPage() override;

    void loadPage() override;
    void savePage() override;

    PlateWidget *addPlateWidget(int boardIndex, bool initModel);
    void removePlate();

private slots:
    void on_pushButton_addPlate_clicked();
    void on_pushButton_removePlate_clicked();

private:
    ProjectOstrel *project() const;
    PlateWidget *row(int position) const;
    void removeLastRow();
    void updateButtons();

    Ui::PowerOutWidget *ui = nullptr;
};
