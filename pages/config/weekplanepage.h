#pragma once

#include "planpage.h"

#include <QList>

class QSpinBox;
class ProjectOstrel;

namespace Ui {
class WeekPlanePage;
}

// The sub-page "Недельный план": for each of the 12 week plans, one at a
// time, the day plan of every weekday, edited in the model in place.
class WeekPlanePage : public PlanPage
{
    Q_OBJECT

public:
    explicit WeekPlanePage(QWidget *parent = nullptr);
    ~WeekPlanePage() override;

    void savePage() override;

    void showPlan() override;

private:
    ProjectOstrel *model() const;

    Ui::WeekPlanePage *ui;
    QList<QSpinBox *> m_days; // Monday first
};
