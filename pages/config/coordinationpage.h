#pragma once

#include "planpage.h"

#include <QList>

class CoordinationWidget;
class ProjectOstrel;
struct CoordinationPlan;

namespace Ui {
class CoordinationPage;
}

// The sub-page "Планы координации": the local plan and the 24 coordination
// plans of the main controller, one at a time, edited in the model in place.
class CoordinationPage : public PlanPage
{
    Q_OBJECT

public:
    explicit CoordinationPage(QWidget *parent = nullptr);
    ~CoordinationPage() override;

    void savePage() override;

    void showPlan() override;

private:
    ProjectOstrel *model() const;
    // The record of the plan shown; null without a main controller project.
    CoordinationPlan *shownPlan() const;

    Ui::CoordinationPage *ui;
    QList<CoordinationWidget *> m_rows;
};
