#include "dayplanepage.h"
#include "ui_dayplanepage.h"

#include "dayplanewidget.h"
#include "projectostrel.h"
#include "velkorn.h"

#include <QButtonGroup>
#include <QPushButton>

DayPlanePage::DayPlanePage(QWidget *parent)
    : StackWidget(tr("Суточный план"), parent)
    , ui(new Ui::DayPlanePage)
    , m_group(nullptr)
{
    ui->setupUi(this);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    for (int n = 1; n <= ProjectOstrel::PlanCount; ++n) {
        auto *button = new QPushButton(tr("СП%1").arg(n), ui->programsSelector);
        button->setCheckable(true);
        button->setChecked(n == 1);
        button->setAutoExclusive(true);
        button->setFixedWidth(65);
        m_group->addButton(button, n);
        ui->horizontalLayout->addWidget(button);
    }
    ui->horizontalLayout->addStretch();

    m_rows = { ui->ScheduleWidget1, ui->ScheduleWidget2, ui->ScheduleWidget3, ui->ScheduleWidget4, ui->ScheduleWidget5,
        ui->ScheduleWidget6, ui->ScheduleWidget7, ui->ScheduleWidget8, ui->ScheduleWidget9, ui->ScheduleWidget10,
        ui->ScheduleWidget11, ui->ScheduleWidget12 };
    for (int k = 0; k < m_rows.size(); ++k)
        m_rows.at(k)->setNumber(k + 1);

    connect(m_group, &QButtonGroup::idClicked, this, &DayPlanePage::selectedPlane);
}

DayPlanePage::~DayPlanePage()
{
    delete ui;
}

ProjectOstrel *DayPlanePage::model() const
{
    Velkorn *window = mainWindow();
    return window ? dynamic_cast<ProjectOstrel *>(window->project) : nullptr;
}

void DayPlanePage::loadPage()
{
    showPlan();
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

void DayPlanePage::selectedPlane(int num)
{
    if (num < 1 || num > ProjectOstrel::PlanCount)
        return;
    savePage();
    m_plan = num - 1;
    if (QAbstractButton *button = m_group->button(num))
        button->setChecked(true);
    showPlan();
}
