/*
 * Shows 32 outputs and 12 current set-points in one fixed grid. Tile k works on output record k,
 * while currentRecord maps a set-point row to the record holding its current. The check box
 * changes the project's setting, and updateExtraPlates derives the visibility of outputs 25 to 32
 * and set-points 9 to 12 from it. Loading and saving do nothing unless the project is a
 * ProjectOstrel2.
 */
#include "poweroutpage2.h"
#include "ui_poweroutpage2.h"

#include "currentwidget.h"
#include "poweroutplate.h"
#include "projectostrel2.h"
#include "setpointrule.h"

#include <QLabel>

namespace {

// Grid cell (row, column) of output k (0-based): outputs 1-24 in three columns
// of eight, outputs 25-28 below the third column and 29-32 below the first,
// beside the set-points 9-12 that serve them.
QPair<int, int> cellOfOutput(int k)
{
    // Row 0 is left to the heading and column 0 to the set-points: k = 10 goes to row 3, column 2.
    if (k < 24)
        return { 1 + k % OstrelConfig::OutputsPerBoard, 1 + k / OstrelConfig::OutputsPerBoard };
    if (k < 28)
        return { 9 + k - 24, 3 };
    // Starts in row 9 like the group above: k = 29 goes to row 10, column 1.
    return { 9 + k - 28, 1 };
}

} // namespace

PowerOutPage2::PowerOutPage2(QWidget *parent)
    : StackWidget(tr("Выходы"), parent)
    , ui(new Ui::PowerOutWidget2)
{
    ui->setupUi(this);
    for (int k = 0; k < OutputCount; ++k) {
        auto *plate = new PowerOutPlate(0, k, false, this);
        plates.append(plate);
        const QPair<int, int> cell = cellOfOutput(k);
        ui->gridLayout->addWidget(plate, cell.first, cell.second);
    }

    auto *header = new QLabel(setPointHeading(), this);
    header->setWordWrap(true);
    header->setAlignment(Qt::AlignCenter);
    header->setObjectName(QStringLiteral("CurrentHeader"));
    ui->gridLayout->addWidget(header, 0, 0);
    // Set-points count from 1 and sit in the grid row of the same number, so their index in
    // currentWidgets is r - 1.
    for (int r = 1; r <= CurrentCount; ++r) {
        auto *current = new CurrentWidget(r, true, this);
        current->setValue(0.30);
        ui->gridLayout->addWidget(current, r, 0);
        currentWidgets.append(current);
    }
    updateExtraPlates();
}

PowerOutPage2::~PowerOutPage2()
{
    delete ui;
}

ProjectOstrel2 *PowerOutPage2::project() const
{
    return dynamic_cast<ProjectOstrel2 *>(ProjectOstrel::of(this));
}

int PowerOutPage2::currentRecord(int row)
{
    // Rows 1 to 8 use records 0 to 7 and rows 9 to 12 use records 28 to 31: row 9 gives 9 + 19 =
    // 28.
    return row <= 8 ? row - 1 : row + 19;
}

void PowerOutPage2::updateExtraPlates()
{
    ProjectOstrel2 *p = project();
    // Without a project the extra tiles stay hidden.
    const bool extra = p && p->use32();
    for (int k = 24; k < OutputCount; ++k)
        plates.at(k)->setVisible(extra);
    for (int r = 9; r <= CurrentCount; ++r)
        currentWidgets.at(r - 1)->setVisible(extra);
}

void PowerOutPage2::on_additionalKeysCB_stateChanged(int arg1)
{
    if (ProjectOstrel2 *p = project())
        p->setUse32(arg1 == Qt::Checked);
    updateExtraPlates();
}

void PowerOutPage2::loadPage()
{
    ProjectOstrel2 *p = project();
    if (!p)
        return;
    const QStringList names = p->directionNames();
    // A project with fewer records than tiles leaves the remaining tiles as they are.
    const int records = qMin(int(OutputCount), p->powerOuts.size());
    for (int k = 0; k < records; ++k) {
        plates.at(k)->showOutput(p->powerOuts.at(k), names);
    }
    ui->additionalKeysCB->setChecked(p->use32());
    for (int r = 1; r <= CurrentCount; ++r) {
        const int record = currentRecord(r);
        if (record < p->powerOuts.size())
            currentWidgets.at(r - 1)->setValue(p->powerOuts.at(record).current / 100.0);
    }
    // Called here as well, since the box signals only when its state changes.
    updateExtraPlates();
}

void PowerOutPage2::savePage()
{
    ProjectOstrel2 *p = project();
    if (!p)
        return;
    // Hidden tiles too: they keep what they last showed.
    const int records = qMin(int(OutputCount), p->powerOuts.size());
    for (int k = 0; k < records; ++k)
        plates.at(k)->storeOutput(p->powerOuts[k]);
    // Records 8 to 27 belong to no set-point and keep the current they have.
    for (int r = 1; r <= CurrentCount; ++r) {
        const int record = currentRecord(r);
        // The nearest hundredth: truncating would turn 0.29 into 28.
        if (record < p->powerOuts.size())
            p->powerOuts[record].current = qRound(currentWidgets.at(r - 1)->value() * 100);
    }
}
