/*
 * Lays out the configuration of the 32 outputs with the current set-points beside them, and reads
 * and writes the voltage set-points of the controller. The tiles and current widgets are built
 * once in the constructor and stay in output order, which outputs() and updateKeys() rely on. The
 * program name lives in the main window as projectName and is copied to and from the edit here.
 * The voltage methods return an error text, empty on success, and their callers show it.
 */
#include "direction.h"
#include "ui_direction.h"

#include "currentwidget.h"
#include "deviceaccess.h"
#include "documentnumbers.h"
#include "fieldrulebinder.h"
#include "lightscodec.h"
#include "lightsfirmware.h"
#include "lightsoutputs.h"
#include "lightsregistermap.h"
#include "lightsrules.h"
#include "loopguard.h"
#include "messagesink.h"
#include "powerout.h"
#include "programname.h"
#include "programnamevalidator.h"
#include "setpointrule.h"
#include "tracecategories.h"
#include "velkorn.h"

#include <QDoubleSpinBox>
#include <QLabel>

namespace {

// Cell (row, column) of output k (1-32) in the page's grid.
void tileCell(int k, int &row, int &column)
{
    // Outputs 1-8 and 9-16 fill rows 1-8 of columns 1 and 2, 17-28 fill rows 1-12 of column 3, and
    // 29-32 go below the first group. Output 20 gets row 4, column 3, and output 29 gets row 9,
    // column 1. Row 0 and column 0 stay free for the heading and the current set-points.
    if (k <= 8) {
        row = k;
        column = 1;
    } else if (k <= 16) {
        row = k - 8;
        column = 2;
    } else if (k <= 28) {
        row = k - 16;
        column = 3;
    } else {
        row = k - 20;
        column = 1;
    }
}

} // namespace

Direction::Direction(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::Direction)
{
    ui->setupUi(this);
    new ProgramNameValidator(ui->programDescription, ui->programDescriptionReason);
    // The same three rules check the values read from the controller in readVoltageParameters, so
    // a box and its register share one range.
    FieldRuleBinder::bind(ui->spinBox_U1, LightsRules::voltageFlashing);
    FieldRuleBinder::bind(ui->spinBox_U2, LightsRules::voltageControlOff);
    FieldRuleBinder::bind(ui->spinBox_U3, LightsRules::voltageControlOn);

    for (int k = 1; k <= LightsOutputs::outputCount; ++k) {
        auto *tile = new PowerOut(k, k >= 9 && k <= 16, ui->scrollAreaWidgetContents);
        int row = 0;
        int column = 0;
        tileCell(k, row, column);
        ui->gridLayout->addWidget(tile, row, column);
        m_tiles.append(tile);
    }

    auto *header = new QLabel(setPointHeading(), ui->scrollAreaWidgetContents);
    header->setObjectName(QStringLiteral("CurrentHeader"));
    header->setWordWrap(true);
    header->setAlignment(Qt::AlignCenter);
    ui->gridLayout->addWidget(header, 0, 0);
    for (int i = 1; i <= LightsRegisterMap::setPointCount; ++i) {
        auto *current = new CurrentWidget(i, true, ui->scrollAreaWidgetContents);
        current->setValue(0.3);
        ui->gridLayout->addWidget(current, i, 0);
        m_currents.append(current);
    }
    // Needs the complete list of tiles, since it reaches for outputs 25-32 by index.
    updateKeys();
}

Direction::~Direction()
{
    delete ui;
}

void Direction::loadPage()
{
    Velkorn *window = mainWindow();
    if (!window)
        return;
    ui->programDescription->setText(window->projectName);
    ui->programDescriptionReason->hide();
    // Firmware without the voltage registers gets widget_empty in place of the voltage group, and
    // no request is made.
    if (LightsRegisterMap::hasVoltageRegisters(LightsRegisterMap::firmwareOf(window->connection))) {
        ui->widget_empty->hide();
        ui->groupBox_voltage->show();
        if (window->connection.isConnected(false))
            readVoltageParametersReporting();
    } else {
        ui->widget_empty->show();
        ui->groupBox_voltage->hide();
    }
}

void Direction::setDescription(const QString &name)
{
    // The project's roads named a name the controller cannot hold.
    const QString held = ProgramName::held(name);
    // Stored here because setText below does not emit textEdited, so
    // on_programDescription_textEdited would not pass the name on.
    if (Velkorn *window = mainWindow())
        window->projectName = held;
    ui->programDescription->setText(held);
    ui->programDescriptionReason->hide();
}

void Direction::setAdditionalKeys(bool on)
{
    additionalKeys = on;
    ui->additionalKeysCB->setChecked(on);
    // If the box already had this state, setChecked emits nothing and the slot does not run, so
    // the tiles are updated here as well.
    updateKeys();
}

void Direction::on_additionalKeysCB_stateChanged(int state)
{
    additionalKeys = state == Qt::Checked;
    updateKeys();
}

void Direction::updateKeys()
{
    // Hides or shows outputs 25-32 only. Hidden tiles stay in m_tiles, so outputs() still returns
    // a record for each of the 32.
    for (int k = 25; k <= LightsOutputs::outputCount; ++k)
        m_tiles.at(k - 1)->setVisible(additionalKeys);
}

void Direction::on_programDescription_textEdited(const QString &text)
{
    if (Velkorn *window = mainWindow())
        window->projectName = text; // the editor takes only a name the controller holds
}

QVector<PowerOutInfo> Direction::outputs() const
{
    QVector<PowerOutInfo> infos;
    infos.reserve(m_tiles.size());
    for (const PowerOut *tile : m_tiles)
        infos.append(outputRecord(tile));
    return infos;
}

PowerOutInfo Direction::outputRecord(const PowerOut *tile)
{
    PowerOutInfo info;
    info.direction = tile->m_direction;
    info.type = tile->type();
    // The record counts colours one higher than the tile: tile code 0 is stored as 1, and -1 as 0.
    info.color = tile->m_colorCode + 1;
    info.control = tile->isControlled();
    return info;
}

float Direction::registerTenths(const QVector<quint16> &registers, int index)
{
    // An index outside the block gives 0.0 instead of failing; a register value of 123 gives 12.3.
    if (index < 0 || index >= registers.size())
        return 0.0f;
    return static_cast<float>(registers.at(index)) / 10.0f;
}

// Reads four registers in one request: the input voltage, then the set-points for control off,
// flashing and control on. Values refused by their rules are shown as problems but do not count as
// an error, so the result is then still empty.
QString Direction::readVoltageParameters()
{
    Velkorn *window = mainWindow();
    if (!window)
        return DeviceAccess::notConnectedText();
    QVector<quint16> regs;
    LoopGuard guard(this);
    const QString error = DeviceAccess(window->connection).readHoldingRegisters(inputVoltageRegister, 4, &regs);
    // An empty result may also mean that the page was destroyed during the request, so the caller
    // has to ask a guard of its own.
    if (!guard.alive() || !error.isEmpty())
        return error;
    ui->label_U->setText(QStringLiteral("%1В").arg(QString::number(registerTenths(regs, 0), 'f', 1)));
    // A set-point its rule refuses keeps the box's value, named: a box would
    // clamp it, and the page's write would send the clamped one.
    const struct
    {
        const FieldRule &rule;
        QDoubleSpinBox *box;
    } setPoints[] = { { LightsRules::voltageControlOff, ui->spinBox_U2 },
        { LightsRules::voltageFlashing, ui->spinBox_U1 }, { LightsRules::voltageControlOn, ui->spinBox_U3 } };
    // The array above follows the register order, not the order of the box names: entry i belongs
    // to register i + 1 of the block.
    QStringList problems;
    for (int i = 0; i < 3; ++i) {
        // Starts from the box's present value, so that a refused register leaves that value to be
        // set again below.
        qint64 tenths = LightsCodec::voltsToTenths(setPoints[i].box->value());
        setPoints[i].rule.takeChecked(regs.value(i + 1), QString(), &problems, &tenths);
        setPoints[i].box->setValue(tenths / 10.0);
    }
    if (!problems.isEmpty())
        MessageSink::problems(window, DocumentNumbers::deviceReadWarning(problems), problems);
    return QString();
}

QString Direction::writeVoltageParameters()
{
    Velkorn *window = mainWindow();
    if (!window)
        return DeviceAccess::notConnectedText();
    const quint16 u1 = LightsCodec::voltsToTenths(ui->spinBox_U1->value());
    const quint16 u2 = LightsCodec::voltsToTenths(ui->spinBox_U2->value());
    const quint16 u3 = LightsCodec::voltsToTenths(ui->spinBox_U3->value());
    qCDebug(lcPages) << "writeVoltageParameters " << u1 << u2 << u3;
    // The order is that of the registers, u2, u1, u3, the same as in readVoltageParameters.
    // Changing one without the other would swap set-points.
    return DeviceAccess(window->connection).writeHoldingRegisters(voltageSetPointsRegister, { u2, u1, u3 });
}

void Direction::readVoltageParametersReporting()
{
    LoopGuard guard(this);
    const QString error = readVoltageParameters();
    // The guard is asked first: showVoltageFailure uses the page, which may have gone during the
    // read.
    if (guard.alive() && !error.isEmpty())
        showVoltageFailure(tr("Ошибка чтения параметров защиты АКБ. %1"), error);
}

// The sentence arrives translated and must contain %1, where the error text is put.
void Direction::showVoltageFailure(const QString &sentence, const QString &error)
{
    MessageSink::warning(mainWindow(), tr("Ошибка"), sentence.arg(error));
}

void Direction::on_pushButton_write_clicked()
{
    Velkorn *window = mainWindow();
    if (!window || !window->connection.isConnected(true))
        return;
    // The write lets events run, so the page has to be checked before either message is shown.
    LoopGuard guard(this);
    const QString error = writeVoltageParameters();
    if (!guard.alive())
        return;
    if (!error.isEmpty())
        showVoltageFailure(tr("Ошибка записи параметров защиты АКБ. %1"), error);
    else
        MessageSink::information(window, tr("Сообщение"), tr("Успешная запись."));
}

void Direction::on_pushButton_read_clicked()
{
    Velkorn *window = mainWindow();
    if (window && window->connection.isConnected(true))
        readVoltageParametersReporting();
}
