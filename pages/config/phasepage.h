#pragma once

#include "stackwidget.h"

class QPushButton;
class ProjectOstrel;

namespace Ui {
class Phase;
}

// "Фазы": one row per phase in use, with its minimum time and a toggle for
// each used direction. Adding and removing a row changes the phase count in
// the model at once; the rows go to the phase records when the page is saved.
class PhasePage : public StackWidget
{
    Q_OBJECT

public:
    explicit PhasePage(QWidget *parent = nullptr);
    ~PhasePage() override;

    void loadPage() override;
    void savePage() override;

    void insertPhaseRow(int position);
    QPushButton *createDirectionButton();

private slots:
    void on_pushButton_addPhase_clicked();
    void on_pushButton_removePhase_clicked();

private:
    ProjectOstrel *project() const;
    void removeLastRow();
    void deleteCell(int row, int column);
    void applyColumnWidths();
    void updateButtons();

    Ui::Phase *ui = nullptr;
    int cellMargin = 6;
    // The rows the last load showed: only those were the project's to rebuild.
    int m_loadedRows = 0;
};
