/*
 * Edits one week plan at a time through seven spin boxes, one per weekday. The plan buttons choose
 * the plan, showPlan() copies it from the project into the boxes and savePage() copies the boxes
 * back. Without a project both leave everything as it is.
 */
#include "weekplanepage.h"
#include "ui_weekplanepage.h"

#include "fieldrulebinder.h"
#include "projectostrel.h"

#include <QPushButton>

WeekPlanePage::WeekPlanePage(QWidget *parent)
    : PlanPage(tr("Недельный план"), 1, ProjectOstrel::PlanCount, 1, parent)
    , ui(new Ui::WeekPlanePage)
{
    ui->setupUi(this);
    for (int n = 1; n <= ProjectOstrel::PlanCount; ++n)
        ui->horizontalLayout->addWidget(addPlanButton(tr("НП%1").arg(n), n, ui->programsSelector, 65));
    ui->horizontalLayout->addStretch();

    // The position in this list is the day index for the rules and for weekPlans alike, so
    // reordering the boxes would move values to other weekdays.
    m_days
        = { ui->spinBox_1, ui->spinBox_2, ui->spinBox_3, ui->spinBox_4, ui->spinBox_5, ui->spinBox_6, ui->spinBox_7 };
    for (int d = 0; d < m_days.size(); ++d)
        FieldRuleBinder::bind(m_days.at(d), OstrelRules::weekPlanDay[d]);
}

WeekPlanePage::~WeekPlanePage()
{
    delete ui;
}

ProjectOstrel *WeekPlanePage::model() const
{
    return ProjectOstrel::of(this);
}

void WeekPlanePage::showPlan()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    for (int d = 0; d < m_days.size(); ++d)
        m_days.at(d)->setValue(project->weekPlans[m_plan][d]);
}

void WeekPlanePage::savePage()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    // The boxes show only what the day's rule takes, which is what the plan holds.
    for (int d = 0; d < m_days.size(); ++d)
        project->weekPlans[m_plan][d] = static_cast<quint16>(m_days.at(d)->value());
}
