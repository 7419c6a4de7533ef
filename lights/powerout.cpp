/*
 * Shows one power output as a tile whose direction, type, colour and control flag can be edited.
 * The setters for type and colour check a value against LightsRules before they store it and
 * change the picture, and clicks go through the same setters, so member and picture change
 * together. The direction comes back from its box through the value-changed slot, and refresh()
 * puts the stored values back on the widgets.
 */
#include "powerout.h"
#include "ui_powerout.h"

#include "fieldrulebinder.h"
#include "lightsrules.h"
#include "tracecategories.h"

#include <QDebug>
#include <QIcon>

namespace {

// Type 3 has no case of its own and falls to the unused picture, as does type 4 on an output
// without a wait board.
QString typePicture(int type, int number)
{
    switch (type) {
    case 0:
        return QStringLiteral(":/img/type_car.png");
    case 1:
        return QStringLiteral(":/img/type_ped.png");
    case 2:
        return QStringLiteral(":/img/type_section.png");
    case 4:
        // The wait display boards hang on outputs 15 and 16 only.
        if (number == 15)
            return QStringLiteral(":/img/poweroutK1.png");
        if (number == 16)
            return QStringLiteral(":/img/poweroutK2.png");
        return QStringLiteral(":/img/type_unused.png");
    default:
        return QStringLiteral(":/img/type_unused.png");
    }
}

QString colorPicture(int code)
{
    return QStringLiteral(":/img/powerout%1.png").arg(code + 1);
}

} // namespace

PowerOut::PowerOut(int number, bool controlDisabled, QWidget *parent)
    : QFrame(parent)
    , m_number(number)
    , ui(new Ui::PowerOut)
{
    // setupUi() also connects the on_..._clicked and on_..._valueChanged slots by object name, so
    // renaming a widget in the form silently cuts its slot off.
    ui->setupUi(this);
    FieldRuleBinder::bind(ui->outNumber, LightsRules::direction);
    ui->label_Number->setText(QString::number(number));
    // The fields show pictures; the rules' labels name them in words.
    ui->outNumber->setToolTip(LightsRules::direction.labelText());
    ui->outType->setToolTip(LightsRules::outputType.labelText());
    ui->colorCode->setToolTip(LightsRules::color.labelText());
    ui->control->setToolTip(LightsRules::control.labelText());

    QIcon controlIcon;
    controlIcon.addFile(QStringLiteral(":/img/control_icon_unchecked.png"), QSize(), QIcon::Normal, QIcon::Off);
    controlIcon.addFile(QStringLiteral(":/img/control_icon_checked.png"), QSize(), QIcon::Normal, QIcon::On);
    // Both disabled states use the empty picture, so a tile without control looks blank even if
    // its button is checked.
    controlIcon.addFile(QStringLiteral(":/img/control_icon_empty.png"), QSize(), QIcon::Disabled, QIcon::Off);
    controlIcon.addFile(QStringLiteral(":/img/control_icon_empty.png"), QSize(), QIcon::Disabled, QIcon::On);
    ui->control->setIcon(controlIcon);

    setColorCode(0);
    ui->control->setEnabled(!controlDisabled);
    m_type = 3;
    ui->outType->setIcon(QIcon(typePicture(m_type, m_number)));
    qCDebug(lcPages) << "PowerOut " << m_number << "out type set to" << m_type;
}

PowerOut::~PowerOut()
{
    delete ui;
}

// A negative code becomes 0, but one above 2 is ignored and the old colour stays: code 3 is tested
// as colour 4, outside 1 to 3.
void PowerOut::setColorCode(int code)
{
    if (code < 0)
        code = 0;
    // The code is the colour less one.
    if (!LightsRules::color.accepts(code + 1))
        return;
    m_colorCode = code;
    ui->colorCode->setIcon(QIcon(colorPicture(code)));
    qCDebug(lcPages) << "PowerOut " << m_number << "color code set to" << code;
}

// A refused type leaves type and picture as they were. Type 4 is accepted on every output, so
// type() can return 4 while the tile shows the unused picture.
void PowerOut::setOutType(int type)
{
    if (!LightsRules::outputType.accepts(type))
        return;
    m_type = type;
    ui->outType->setIcon(QIcon(typePicture(type, m_number)));
    qCDebug(lcPages) << "PowerOut " << m_number << "out type set to" << type;
}

void PowerOut::setControl(bool on)
{
    ui->control->setChecked(on);
    m_controlled = on;
}

void PowerOut::refresh()
{
    // If this changes the box, its slot runs at once and stores the box's value back in
    // m_direction.
    ui->outNumber->setValue(m_direction);
    setOutType(m_type);
    ui->control->setChecked(m_controlled);
}

// The two wait boards share code 4; the tile shows which one by its output.
int PowerOut::type() const
{
    return m_type;
}

// Reads the button and not m_controlled, so a click counts at once.
bool PowerOut::isControlled() const
{
    return ui->control->isChecked();
}

void PowerOut::on_colorCode_clicked()
{
    setColorCode((m_colorCode + 1) % 3);
}

void PowerOut::on_outNumber_valueChanged(int value)
{
    m_direction = value;
}

void PowerOut::on_outType_clicked()
{
    const int next = m_type + 1;
    const bool waitBoardOutput = m_number == 15 || m_number == 16;
    // Outputs 15 and 16 go 3, 4, 0, because 5 % 5 is 0; the others go from 3 straight to 0. A type
    // 4 held by another output moves on to 5 % 4 = 1.
    setOutType(waitBoardOutput && next > 3 ? next % 5 : next % 4);
}

void PowerOut::on_control_clicked(bool)
{
    // The click changes only the button's own state; refresh() restores m_controlled.
}
