/*
 * Builds the output page for six boards of eight outputs and hands its input check boxes, keyed by
 * number, to the base class. Each board takes two grid rows.
 */
#include "debugoutpage.h"
#include "ui_debugoutpage.h"

#include "debugoutplate.h"

#include <QLabel>

DebugOutPage::DebugOutPage(QWidget *parent)
    : OutputPageBase(parent)
    , ui(new Ui::DebugOutPage)
{
    ui->setupUi(this);
    bindForm(ui,
        { { 179, ui->checkBox_YB }, { 180, ui->checkBox_red }, { 181, ui->checkBox_stop }, { 187, ui->checkBox_KVP1 },
            { 188, ui->checkBox_KVP2 }, { 189, ui->checkBox_door } });

    QWidget *content = ui->scrollAreaWidgetContents;
    QGridLayout *grid = ui->gridLayout;
    // Board 1 fills rows 2 and 3, board 6 rows 12 and 13. Each row has a current read-out in
    // column 1 and four tiles in columns 2 to 5.
    for (int b = 1; b <= 6; ++b) {
        auto *label = new QLabel(tr("Плата %1").arg(b), content);
        label->setFixedHeight(40);
        label->setFixedWidth(56);
        grid->addWidget(label, 2 * b, 0);
        currentFields.append(addCurrentField(2 * b, 1, grid, content));
        for (int o = 0; o < 4; ++o)
            plates.append(addPlate(b, o, 2 * b, 2 + o, grid, content));
        currentFields.append(addCurrentField(2 * b + 1, 1, grid, content));
        for (int o = 4; o < 8; ++o)
            plates.append(addPlate(b, o, 2 * b + 1, 2 + o - 4, grid, content));
    }
}

DebugOutPage::~DebugOutPage()
{
    delete ui;
}
