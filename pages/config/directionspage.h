#pragma once

#include "stackwidget.h"

class DirectionWidget;
class ProjectOstrel;

namespace Ui {
class Directions;
}

// "Направления": the used directions of the main controller, one row each.
// Adding and removing a row changes the direction's type in the model at once;
// the other fields go to the model when the page is saved.
class DirectionsPage : public StackWidget
{
    Q_OBJECT

public:
    static constexpr int MaxDirections = 32;

    explicit DirectionsPage(QWidget *parent = nullptr);
    ~DirectionsPage() override;

    void loadPage() override;
    void savePage() override;

    DirectionWidget *addDirectionWidget(int position);

private slots:
    void on_pushButton_add_clicked();
    void on_pushButton_remove_clicked();

private:
    ProjectOstrel *project() const;
    DirectionWidget *row(int position) const;
    void removeLastRow();
    void updateButtons();

    Ui::Directions *ui = nullptr;
};
