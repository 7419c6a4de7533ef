#pragma once

#include "planpage.h"

#include <QList>

class DayPlaneWidget;
class ProjectOstrel;

namespace Ui {
class DayPlanePage;
}

// The sub-page "Суточный план": the 12 day plans of the main controller, one
// at a time, 12 rows each, edited in the model in place.
class DayPlanePage : public PlanPage
{
    Q_OBJECT

public:
    explicit DayPlanePage(QWidget *parent = nullptr);
    ~DayPlanePage() override;

    void savePage() override;

    void showPlan() override;

private:
    ProjectOstrel *model() const;

    Ui::DayPlanePage *ui;
    QList<DayPlaneWidget *> m_rows;
};
