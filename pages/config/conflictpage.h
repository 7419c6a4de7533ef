#pragma once

#include "stackwidget.h"

class QPushButton;
class ProjectOstrel;

namespace Ui {
class Conflict;
}

// "Конфликт": the pairs of used directions that must never run together, as
// the upper triangle of the direction matrix. Row i stands for direction
// i + 1; the columns run from the last used direction down to the second.
class ConflictPage : public StackWidget
{
    Q_OBJECT

public:
    explicit ConflictPage(QWidget *parent = nullptr);
    ~ConflictPage() override;

    void loadPage() override;
    void savePage() override;

private:
    ProjectOstrel *project() const;
    QPushButton *createCellButton();
    QPushButton *cellButton(int row, int column) const;
    void deleteCellButton(int row, int column);

    Ui::Conflict *ui = nullptr;
    int cellMargin = 6;
};
