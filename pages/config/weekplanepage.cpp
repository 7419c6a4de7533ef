#include "weekplanepage.h"
#include "ui_weekplanepage.h"

#include "projectostrel.h"
#include "velkorn.h"

#include <QButtonGroup>
#include <QPushButton>

WeekPlanePage::WeekPlanePage(QWidget *parent)
    : StackWidget(tr("Недельный план"), parent)
    , ui(new Ui::WeekPlanePage)
    , m_group(nullptr)
{
    ui->setupUi(this);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    for (int n = 1; n <= ProjectOstrel::PlanCount; ++n) {
        auto *button = new QPushButton(tr("НП%1").arg(n), ui->programsSelector);
        button->setCheckable(true);
        button->setChecked(n == 1);
        button->setAutoExclusive(true);
        button->setFixedWidth(65);
        m_group->addButton(button, n);
        ui->horizontalLayout->addWidget(button);
    }
    ui->horizontalLayout->addStretch();

    connect(m_group, &QButtonGroup::idClicked, this, &WeekPlanePage::selectedPlane);

    m_days
        = { ui->spinBox_1, ui->spinBox_2, ui->spinBox_3, ui->spinBox_4, ui->spinBox_5, ui->spinBox_6, ui->spinBox_7 };
}

WeekPlanePage::~WeekPlanePage()
{
    delete ui;
}

ProjectOstrel *WeekPlanePage::model() const
{
    Velkorn *window = mainWindow();
    return window ? dynamic_cast<ProjectOstrel *>(window->project) : nullptr;
}

void WeekPlanePage::loadPage()
{
    showPlan();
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
    for (int d = 0; d < m_days.size(); ++d)
        project->weekPlans[m_plan][d] = static_cast<quint16>(m_days.at(d)->value());
}

void WeekPlanePage::selectedPlane(int num)
{
    if (num < 1 || num > ProjectOstrel::PlanCount)
        return;
    savePage();
    m_plan = num - 1;
    if (QAbstractButton *button = m_group->button(num))
        button->setChecked(true);
    showPlan();
}
