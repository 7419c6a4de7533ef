#pragma once

#include "stackwidget.h"

#include <QList>

class QButtonGroup;
class DayPlaneWidget;
class ProjectOstrel;

namespace Ui {
class DayPlanePage;
}

// The sub-page "Суточный план": the 12 day plans of the main controller, one
// at a time, 12 rows each, edited in the model in place.
class DayPlanePage : public StackWidget
{
    Q_OBJECT

public:
    explicit DayPlanePage(QWidget *parent = nullptr);
    ~DayPlanePage() override;

    void loadPage() override;
    void savePage() override;

    void showPlan();

public slots:
    // num = 1..12, the plan chosen.
    void selectedPlane(int num);

private:
    ProjectOstrel *model() const;

    Ui::DayPlanePage *ui;
    QButtonGroup *m_group;
    QList<DayPlaneWidget *> m_rows;
    int m_plan = 0;
};
