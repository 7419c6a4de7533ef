/*
 * Copies one stage between its record and the four input fields of a row. setStage() and
 * storeStage() mirror each other, so a field added to one is needed in the other too. The row
 * keeps no pointer to the record; edits reach it only when storeStage() is called.
 */
#include "coordinationwidget.h"
#include "ui_coordinationwidget.h"

#include "fieldrulebinder.h"
#include "ostrelrecords.h"

CoordinationWidget::CoordinationWidget(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::CoordinationWidget)
{
    ui->setupUi(this);
    FieldRuleBinder::bind(ui->spinBox_phaseNum, OstrelRules::stageNumber);
    FieldRuleBinder::bind(ui->spinBox_start, OstrelRules::stageStart);
    FieldRuleBinder::bind(ui->spinBox_stop, OstrelRules::stageFinish);
}

CoordinationWidget::~CoordinationWidget()
{
    delete ui;
}

void CoordinationWidget::setStage(const CoordinationStage &stage)
{
    ui->comboBox_type->setCurrentIndex(stage.type);
    ui->spinBox_phaseNum->setValue(stage.number);
    ui->spinBox_start->setValue(stage.startTime);
    ui->spinBox_stop->setValue(stage.finishTime);
}

void CoordinationWidget::storeStage(CoordinationStage &stage) const
{
    // The position in the combo box is the stored value, so reordering its entries would change
    // the meaning of saved stages.
    stage.type = ui->comboBox_type->currentIndex();
    stage.number = ui->spinBox_phaseNum->value();
    stage.startTime = static_cast<quint16>(ui->spinBox_start->value());
    stage.finishTime = static_cast<quint16>(ui->spinBox_stop->value());
}

void CoordinationWidget::setHeaderVisible(bool visible)
{
    ui->label_header1->setVisible(visible);
    ui->label_header2->setVisible(visible);
    ui->label_header3->setVisible(visible);
    ui->label_header4->setVisible(visible);
}
