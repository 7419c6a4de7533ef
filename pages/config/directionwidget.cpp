/*
 * Sets up the input row of one direction. It moves no data itself: DirectionsPage fills and reads
 * the fields directly through ui.
 */
#include "directionwidget.h"
#include "ui_directionwidget.h"

#include "fieldrulebinder.h"
#include "globals.h"
#include "ostrelrules.h"

DirectionWidget::DirectionWidget(int i, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DirectionWidget)
    , index(i)
{
    ui->setupUi(this);
    ui->number->setText(QString::number(index + 1));
    // The same width as the caption labels of DirectionsPage, which keeps the columns aligned.
    ui->number->setFixedWidth(80);
    ui->number->setStyleSheet(labelStyleSheet);
    ui->comboBox_Type->setFixedWidth(80);
    ui->spinBox_BlinkGreen->setFixedWidth(80);
    ui->spinBox_Yellow->setFixedWidth(80);
    ui->spinBox_Red->setFixedWidth(80);
    ui->spinBox_RedYellow->setFixedWidth(80);
    FieldRuleBinder::bind(ui->spinBox_BlinkGreen, OstrelRules::greenBlinkTime);
    FieldRuleBinder::bind(ui->spinBox_Yellow, OstrelRules::yellowTime);
    FieldRuleBinder::bind(ui->spinBox_Red, OstrelRules::redTime);
    FieldRuleBinder::bind(ui->spinBox_RedYellow, OstrelRules::yellowRedTime);
    // DirectionsPage stores the index of the chosen entry as the mode, so the order of these
    // entries has to stay.
    ui->comboBox_mode->addItems({ tr("выключен"), tr("постоянный"), tr("вызывной") });
    setFixedHeight(45);
}

DirectionWidget::~DirectionWidget()
{
    delete ui;
}
