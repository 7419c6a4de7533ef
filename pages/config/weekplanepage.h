#pragma once

#include "stackwidget.h"

#include <QList>

class QButtonGroup;
class QSpinBox;
class ProjectOstrel;

namespace Ui {
class WeekPlanePage;
}

// The sub-page "Недельный план": for each of the 12 week plans, one at a
// time, the day plan of every weekday, edited in the model in place.
class WeekPlanePage : public StackWidget
{
    Q_OBJECT

public:
    explicit WeekPlanePage(QWidget *parent = nullptr);
    ~WeekPlanePage() override;

    void loadPage() override;
    void savePage() override;

    void showPlan();

public slots:
    // num = 1..12, the plan chosen.
    void selectedPlane(int num);

private:
    ProjectOstrel *model() const;

    Ui::WeekPlanePage *ui;
    QButtonGroup *m_group;
    QList<QSpinBox *> m_days; // Monday first
    int m_plan = 0;
};
