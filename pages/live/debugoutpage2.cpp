/*
 * Builds the output page for 32 outputs without boards, in four columns of eight tiles with
 * current read-outs on both sides.
 */
#include "debugoutpage2.h"
#include "ui_debugoutpage2.h"

#include "debugoutplate.h"

DebugOutPage2::DebugOutPage2(QWidget *parent)
    : OutputPageBase(parent)
    , ui(new Ui::DebugOutPage2)
{
    ui->setupUi(this);
    bindForm(ui, { { 179, ui->checkBox_YB }, { 187, ui->checkBox_KVP1 }, { 188, ui->checkBox_KVP2 } });

    QWidget *content = ui->gridWidget;
    QGridLayout *grid = ui->gridLayout;
    // Read-outs 0-7 stand left of outputs 1-8, read-outs 8-11 right of outputs 29-32.
    for (int k = 0; k < 8; ++k)
        currentFields.append(addCurrentField(k, 0, grid, content));
    // Filled column by column: i = 28 lands in row 4, column 4, next to read-out 8 in column 5.
    for (int i = 0; i < 32; ++i)
        plates.append(addPlate(0, i, i % 8, 1 + i / 8, grid, content));
    for (int k = 8; k < 12; ++k)
        currentFields.append(addCurrentField(k - 4, 5, grid, content));
}

DebugOutPage2::~DebugOutPage2()
{
    delete ui;
}
