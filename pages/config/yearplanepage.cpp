/*
 * Shows the year plan as a table with a row per month and a column per day. The constructor fills
 * the table with items, loadPage() writes the project's numbers into them and savePage() parses
 * them back. Without a project both do nothing.
 */
#include "yearplanepage.h"
#include "ui_yearplanepage.h"

#include "projectostrel.h"
#include "spinboxdelegate.h"

#include <QTableWidgetItem>

namespace {
constexpr int Months = OstrelCounts::PlanCount;
constexpr int Days = OstrelCounts::MonthDays;
}

YearPlanePage::YearPlanePage(QWidget *parent)
    : StackWidget(tr("Годовой план"), parent)
    , ui(new Ui::YearPlanePage)
{
    ui->setupUi(this);
    // Each cell gets its item here, also the days a short month lacks, because loading and saving
    // use item(m, d) without a null check.
    for (int m = 0; m < Months; ++m) {
        for (int d = 0; d < Days; ++d) {
            auto *item = new QTableWidgetItem(QStringLiteral("1"));
            item->setTextAlignment(Qt::AlignCenter);
            ui->tableWidget->setItem(m, d, item);
        }
    }
    // The view does not take ownership of a delegate, so the page is its parent.
    auto *delegate = new SpinBoxDelegate(OstrelRules::yearPlanDay, this);
    ui->tableWidget->setItemDelegate(delegate);
}

YearPlanePage::~YearPlanePage()
{
    delete ui;
}

ProjectOstrel *YearPlanePage::model() const
{
    return ProjectOstrel::of(this);
}

void YearPlanePage::loadPage()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    for (int m = 0; m < Months; ++m) {
        for (int d = 0; d < Days; ++d)
            ui->tableWidget->item(m, d)->setText(QString::number(project->yearPlan[m][d]));
    }
}

void YearPlanePage::savePage()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    for (int m = 0; m < Months; ++m) {
        for (int d = 0; d < Days; ++d) {
            // A cell that does not hold a number is stored as 0.
            const int value = ui->tableWidget->item(m, d)->text().toInt(nullptr, 10);
            project->yearPlan[m][d] = static_cast<quint16>(value);
        }
    }
}
