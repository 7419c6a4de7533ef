#pragma once

#include "stackwidget.h"

#include <QVector>

class CurrentWidget;
class PowerOutPlate;
class ProjectOstrel2;

namespace Ui {
class PowerOutWidget2;
}

// "Выходы" of the 32-output controller (kind 5): one fixed grid of 32 output
// tiles and 12 current set-points. Outputs 25 to 32 sit on an extension board;
// the "32 ключа" box switches it in the model at once and shows or hides its
// tiles and set-points.
class PowerOutPage2 : public StackWidget
{
    Q_OBJECT

public:
    static constexpr int OutputCount = 32;
    static constexpr int CurrentCount = 12;

    explicit PowerOutPage2(QWidget *parent = nullptr);
    ~PowerOutPage2() override;

    void loadPage() override;
    void savePage() override;

    void updateExtraPlates();

    // The output record whose current a set-point row (1 to 12) holds.
    static int currentRecord(int row);

    QVector<PowerOutPlate *> plates;
    QVector<CurrentWidget *> currentWidgets;

private slots:
    void on_additionalKeysCB_stateChanged(int arg1);

private:
    ProjectOstrel2 *project() const;

    Ui::PowerOutWidget2 *ui = nullptr;
};
