/*
 * Copies general parameters between the project model and the form. The constructor binds the
 * field rules and validators and fills in just the program name and serial number; loadPage later
 * sets every field from the model and savePage writes them back. Both do nothing when no project
 * is found.
 */
#include "general.h"
#include "ui_general.h"

#include "fieldrulebinder.h"
#include "programname.h"
#include "programnamevalidator.h"
#include "projectostrel.h"
#include "uintvalidator.h"

General::General(QWidget *parent)
    : StackWidget(tr("Общие настройки"), parent)
    , ui(new Ui::General)
{
    ui->setupUi(this);
    FieldRuleBinder::bind(ui->mbAddress, OstrelRules::mbAddress);
    FieldRuleBinder::bind(ui->timeRU, OstrelRules::timeRU);
    FieldRuleBinder::bind(ui->maxStageTime, OstrelRules::maxStageTime);
    FieldRuleBinder::bind(ui->timezone, OstrelRules::timezone);
    FieldRuleBinder::bind(ui->spinBox_light, OstrelRules::toovLight);
    FieldRuleBinder::bind(ui->spinBox_timeoutKZ, OstrelRules::timeoutKZ);
    // The form's address until the first load: the one a document without it gives.
    ui->mbAddress->setValue(QString::fromLatin1(OstrelRules::mbAddress.missing).toInt());
    // The limits span the whole unsigned 32-bit range, the same range savePage converts with
    // toUInt.
    ui->serialNumber->setValidator(new UIntValidator(0, 4294967295u, this));
    new ProgramNameValidator(ui->programDescription, ui->programDescriptionReason);
    if (ProjectOstrel *project = model()) {
        ui->programDescription->setText(ProgramName::held(project->programDescription));
        ui->serialNumber->setText(QString::number(project->serialNumber));
    }
}

General::~General()
{
    delete ui;
}

ProjectOstrel *General::model() const
{
    return ProjectOstrel::of(this);
}

void General::loadPage()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    ui->serialNumber->setText(QString::number(project->serialNumber));
    // The name as the controller holds it: the roads name a name it cannot hold.
    ui->programDescription->setText(ProgramName::held(project->programDescription));
    // Hidden after the text is set, so a reason that the change of text brought up goes away too.
    ui->programDescriptionReason->hide();
    ui->timeRU->setValue(project->timeRU);
    ui->maxStageTime->setValue(project->maxStageTime);
    // The list position is itself the stored value, here and for the source, so the order of the
    // items in the form is part of the data: the third item stores 2.
    ui->comboBox_tablotype->setCurrentIndex(project->toovType);
    ui->comboBox_source->setCurrentIndex(project->toovSource);
    ui->spinBox_light->setValue(project->toovLight);
    ui->timezone->setValue(project->timezone);
    ui->mbAddress->setValue(project->mbAddress);
    ui->spinBox_timeoutKZ->setValue(project->timeoutKZ);
}

void General::savePage()
{
    ProjectOstrel *project = model();
    if (!project)
        return;
    // Text that is no number converts to 0, so an empty field stores serial number 0.
    project->serialNumber = ui->serialNumber->text().toUInt(nullptr, 10);
    project->programDescription = ui->programDescription->text();
    project->timeRU = ui->timeRU->value();
    project->maxStageTime = ui->maxStageTime->value();
    project->toovType = ui->comboBox_tablotype->currentIndex();
    project->toovSource = ui->comboBox_source->currentIndex();
    project->toovLight = ui->spinBox_light->value();
    // The casts cut the spin box's int to 16 bits: the field's range must stay within -32768 to
    // 32767 here and within 0 to 65535 for the address below.
    project->timezone = static_cast<qint16>(ui->timezone->value());
    project->mbAddress = static_cast<quint16>(ui->mbAddress->value());
    project->timeoutKZ = ui->spinBox_timeoutKZ->value();
}
