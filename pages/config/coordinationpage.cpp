/*
 * Builds the plan buttons and the stage rows, and copies one coordination plan at a time between
 * the widgets and the project. showPlan() and savePage() both get their record from shownPlan(),
 * which looks it up by m_plan on each call. savePage() therefore writes to the plan selected at
 * that moment, and edits have to be saved before m_plan changes.
 */
#include "coordinationpage.h"
#include "ui_coordinationpage.h"

#include "coordinationwidget.h"
#include "fieldrulebinder.h"
#include "projectostrel.h"

#include <QListWidgetItem>
#include <QPushButton>

namespace {
constexpr int ButtonWidth = 65;
}

CoordinationPage::CoordinationPage(QWidget *parent)
    : PlanPage(tr("Планы координации"), 0, ProjectOstrel::CoordinationPlanCount, 0, parent)
    , ui(new Ui::CoordinationPage)
{
    ui->setupUi(this);
    FieldRuleBinder::bind(ui->spinBox_fullTime, OstrelRules::cicleTime);
    FieldRuleBinder::bind(ui->spinBox_shiftTime, OstrelRules::shiftCicle);
    // The first half of the buttons goes into the upper layout and the rest into the lower one: of
    // 24, numbers 1 to 12 and 13 to 24.
    for (int n = 1; n <= ProjectOstrel::CoordinationPlanCount; ++n) {
        QPushButton *button = addPlanButton(tr("ПК%1").arg(n), n, ui->programsSelector, ButtonWidth);
        (n <= ProjectOstrel::CoordinationPlanCount / 2 ? ui->horizontalLayout1 : ui->horizontalLayout2)
            ->addWidget(button);
    }
    ui->horizontalLayout1->addStretch();
    ui->horizontalLayout2->addStretch();

    // Inserted at position 0 after the numbered buttons are in place, so it leads the upper row.
    ui->horizontalLayout1->insertWidget(0, addPlanButton(tr("ЛПУ"), 0, ui->programsSelector, ButtonWidth));
    // Keeps the second row of plan buttons under the first one.
    auto *gap = new QWidget(ui->programsSelector);
    gap->setFixedWidth(ButtonWidth);
    ui->horizontalLayout2->insertWidget(0, gap);

    // Rows are appended in stage order, because showPlan() and savePage() use the position in
    // m_rows as the stage index.
    for (int k = 0; k < CoordinationPlan::StageCount; ++k) {
        auto *row = new CoordinationWidget(this);
        row->setHeaderVisible(k == 0);
        auto *item = new QListWidgetItem;
        // The first row is taller to make room for the captions.
        item->setSizeHint(QSize(500, k == 0 ? 80 : 40));
        ui->listWidget->insertItem(k, item);
        ui->listWidget->setItemWidget(item, row);
        m_rows.append(row);
    }
}

CoordinationPage::~CoordinationPage()
{
    delete ui;
}

ProjectOstrel *CoordinationPage::model() const
{
    return ProjectOstrel::of(this);
}

CoordinationPlan *CoordinationPage::shownPlan() const
{
    ProjectOstrel *project = model();
    if (!project)
        return nullptr;
    // An index outside the list, such as -1, selects the local plan, so with a project present the
    // result is not null.
    if (m_plan < 0 || m_plan >= project->coordinationPlans.size())
        return &project->localPlan;
    return &project->coordinationPlans[m_plan];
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
