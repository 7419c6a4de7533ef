#include "coordinationpage.h"
#include "ui_coordinationpage.h"

#include "coordinationwidget.h"
#include "projectostrel.h"
#include "velkorn.h"

#include <QButtonGroup>
#include <QListWidgetItem>
#include <QPushButton>

namespace {
constexpr int ButtonWidth = 65;
}

CoordinationPage::CoordinationPage(QWidget *parent)
    : StackWidget(tr("Планы координации"), parent)
    , ui(new Ui::CoordinationPage)
    , m_group(nullptr)
{
    ui->setupUi(this);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    for (int n = 1; n <= ProjectOstrel::CoordinationPlanCount; ++n) {
        auto *button = new QPushButton(tr("ПК%1").arg(n), ui->programsSelector);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFixedWidth(ButtonWidth);
        m_group->addButton(button, n);
        (n <= ProjectOstrel::CoordinationPlanCount / 2 ? ui->horizontalLayout1 : ui->horizontalLayout2)
            ->addWidget(button);
    }
    ui->horizontalLayout1->addStretch();
    ui->horizontalLayout2->addStretch();

    auto *local = new QPushButton(tr("ЛПУ"), ui->programsSelector);
    local->setCheckable(true);
    local->setChecked(true);
    local->setAutoExclusive(true);
    local->setFixedWidth(ButtonWidth);
    m_group->addButton(local, 0);
    ui->horizontalLayout1->insertWidget(0, local);
    // Keeps the second row of plan buttons under the first one.
    auto *gap = new QWidget(ui->programsSelector);
    gap->setFixedWidth(ButtonWidth);
    ui->horizontalLayout2->insertWidget(0, gap);

    for (int k = 0; k < CoordinationPlan::StageCount; ++k) {
        auto *row = new CoordinationWidget(this);
        row->setHeaderVisible(k == 0);
        auto *item = new QListWidgetItem;
        item->setSizeHint(QSize(500, k == 0 ? 80 : 40));
        ui->listWidget->insertItem(k, item);
        ui->listWidget->setItemWidget(item, row);
        m_rows.append(row);
    }

    connect(m_group, &QButtonGroup::idClicked, this, &CoordinationPage::selectedPlane);
}

CoordinationPage::~CoordinationPage()
{
    delete ui;
}

ProjectOstrel *CoordinationPage::model() const
{
    Velkorn *window = mainWindow();
    return window ? dynamic_cast<ProjectOstrel *>(window->project) : nullptr;
}

CoordinationPlan *CoordinationPage::shownPlan() const
{
    ProjectOstrel *project = model();
    if (!project)
        return nullptr;
    if (m_plan < 0 || m_plan >= project->coordinationPlans.size())
        return &project->localPlan;
    return &project->coordinationPlans[m_plan];
}

void CoordinationPage::loadPage()
{
    showPlan();
}

void CoordinationPage::showPlan()
{
    const CoordinationPlan *plan = shownPlan();
    if (!plan)
        return;
    ui->comboBox_type->setCurrentIndex(plan->type);
    ui->spinBox_fullTime->setValue(plan->cicleTime);
    ui->spinBox_shiftTime->setValue(plan->shiftCicle);
    for (int k = 0; k < m_rows.size(); ++k)
        m_rows.at(k)->setStage(plan->stages[k]);
}

void CoordinationPage::savePage()
{
    CoordinationPlan *plan = shownPlan();
    if (!plan)
        return;
    plan->type = ui->comboBox_type->currentIndex();
    plan->cicleTime = static_cast<quint16>(ui->spinBox_fullTime->value());
    plan->shiftCicle = static_cast<quint16>(ui->spinBox_shiftTime->value());
    for (int k = 0; k < m_rows.size(); ++k)
        m_rows.at(k)->storeStage(plan->stages[k]);
}

void CoordinationPage::selectedPlane(int num)
{
    if (num < 0 || num > ProjectOstrel::CoordinationPlanCount)
        return;
    savePage();
    m_plan = num - 1;
    if (QAbstractButton *button = m_group->button(num))
        button->setChecked(true);
    showPlan();
}
