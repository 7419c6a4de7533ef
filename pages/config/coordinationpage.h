#pragma once

#include "stackwidget.h"

#include <QList>

class QButtonGroup;
class CoordinationWidget;
class ProjectOstrel;
struct CoordinationPlan;

namespace Ui {
class CoordinationPage;
}

// The sub-page "Планы координации": the local plan and the 24 coordination
// plans of the main controller, one at a time, edited in the model in place.
class CoordinationPage : public StackWidget
{
    Q_OBJECT

public:
    explicit CoordinationPage(QWidget *parent = nullptr);
    ~CoordinationPage() override;

    void loadPage() override;
    void savePage() override;

    void showPlan();

public slots:
    // num is the button id: 0 the local plan, 1..24 a coordination plan.
    void selectedPlane(int num);

private:
    ProjectOstrel *model() const;
    // The record of the plan shown; null without a main controller project.
    CoordinationPlan *shownPlan() const;

    Ui::CoordinationPage *ui;
    QButtonGroup *m_group;
    QList<CoordinationWidget *> m_rows;
    int m_plan = -1; // -1 the local plan, 0..23 the coordination plans
};
