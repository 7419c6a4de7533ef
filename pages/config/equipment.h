#pragma once

#include "stackwidget.h"

struct BoardEntry;
class ProjectOstrel;

namespace Ui {
class Equipment;
}

// The page "Оборудование": the connected controller and its extension boards
// as the controller reports them. Edits and saves nothing.
class Equipment : public StackWidget
{
    Q_OBJECT

public:
    explicit Equipment(QWidget *parent = nullptr);
    ~Equipment() override;

    void loadPage() override;
    void addRow(const BoardEntry &entry, int row);

private slots:
    void on_pushButton_read_clicked();

private:
    ProjectOstrel *model() const;
    // Reads the board list and refills the table while a device stays connected.
    void readAndShow();
    void refill(ProjectOstrel *project);

    Ui::Equipment *ui;
};
