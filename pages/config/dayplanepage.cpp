/*
 * Shows the entries of one day plan in a fixed set of rows and copies them back on saving. Row i
 * stands for entry i of the plan at m_plan in both directions, and m_plan has to be a valid index
 * when either runs.
 */
#include "dayplanepage.h"
#include "ui_dayplanepage.h"

#include "dayplanewidget.h"
#include "projectostrel.h"

#include <QPushButton>

DayPlanePage::DayPlanePage(QWidget *parent)
    : PlanPage(tr("Суточный план"), 1, ProjectOstrel::PlanCount, 1, parent)
    , ui(new Ui::DayPlanePage)
{
    ui->setupUi(this);
    for (int n = 1; n <= ProjectOstrel::PlanCount; ++n)
        ui->horizontalLayout->addWidget(addPlanButton(tr("СП%1").arg(n), n, ui->programsSelector, 65));
    ui->horizontalLayout->addStretch();

    // The order of this list decides which entry a row edits and the number it shows, so it has to
    // follow the order on the form.
    m_rows = { ui->ScheduleWidget1, ui->ScheduleWidget2, ui->ScheduleWidget3, ui->ScheduleWidget4, ui->ScheduleWidget5,
        ui->ScheduleWidget6, ui->ScheduleWidget7, ui->ScheduleWidget8, ui->ScheduleWidget9, ui->ScheduleWidget10,
        ui->ScheduleWidget11, ui->ScheduleWidget12 };
    for (int k = 0; k < m_rows.size(); ++k)
        m_rows.at(k)->setNumber(k + 1);
}

DayPlanePage::~DayPlanePage()
{
    delete ui;
}

ProjectOstrel *DayPlanePage::model() const
{
    return ProjectOstrel::of(this);
}

void DayPlanePage::showPlan()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setEntry(project->dayPlans[m_plan][i]);
}

void DayPlanePage::savePage()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->storeEntry(project->dayPlans[m_plan][i]);
}
