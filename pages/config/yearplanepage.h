#pragma once

#include "stackwidget.h"

class ProjectOstrel;

namespace Ui {
class YearPlanePage;
}

// The sub-page "Годовой план": the week plan of every day of the year, months
// as rows and days 1..31 as columns, edited in the model in place.
class YearPlanePage : public StackWidget
{
    Q_OBJECT

public:
    explicit YearPlanePage(QWidget *parent = nullptr);
    ~YearPlanePage() override;

    void loadPage() override;
    void savePage() override;

private:
    ProjectOstrel *model() const;

    Ui::YearPlanePage *ui;
};
