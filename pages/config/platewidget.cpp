/*
 * Builds one board's two-row grid: the name in column 0, a current set-point in column 1 of each
 * row and four output tiles after it.
 */
#include "platewidget.h"
#include "ui_platewidget.h"

#include "currentwidget.h"
#include "poweroutplate.h"

#include <QLabel>

PlateWidget::PlateWidget(int boardIndex, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::PlateWidget)
    , m_boardIndex(boardIndex)
{
    ui->setupUi(this);
    ui->gridLayout->setSpacing(5);

    auto *name = new QLabel(tr("Плата%1").arg(boardIndex + 1), ui->widget);
    name->setObjectName(QStringLiteral("Plate%1").arg(boardIndex + 1));
    name->setFixedWidth(100);
    ui->gridLayout->addWidget(name, 0, 0);

    currentWidget1 = CurrentWidget::addToGrid(1, 0, 1, ui->gridLayout);
    currentWidget2 = CurrentWidget::addToGrid(2, 1, 1, ui->gridLayout);
    // Outputs 0 to 3 fill row 0 and 4 to 7 row 1: output 5 lands in row 1, column 3.
    for (int output = 0; output < 8; ++output)
        addPlate(output, output / 4, 2 + output % 4);
}

PlateWidget::~PlateWidget()
{
    delete ui;
}

PowerOutPlate *PlateWidget::addPlate(int outputIndex, int row, int column)
{
    auto *plate = new PowerOutPlate(m_boardIndex, outputIndex, false, this);
    ui->gridLayout->addWidget(plate, row, column);
    // The constructor adds tiles in output order, so an index into plates is the output's number
    // on the board.
    plates.append(plate);
    return plate;
}
