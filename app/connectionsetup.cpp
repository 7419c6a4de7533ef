#include "connectionsetup.h"

#include "connection.h"
#include "deviceaccess.h"
#include "globals.h"
#include "loopguard.h"
#include "messagesink.h"
#include "project.h"
#include "qmbsyncport.h"
#include "qwaitdialog.h"
#include "ui_connectionsetup.h"
#include "velkorn.h"
#include "waitscope.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QIntValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <memory>

using modb_lib::QMBPort;
using modb_lib::QMBSyncPort;

namespace {

const QString keyPort = QStringLiteral("port");
const QString keyAddress = QStringLiteral("addr");
const QString keyTimeout = QStringLiteral("timeout");
const QString keyType = QStringLiteral("type");
const QString keyIp = QStringLiteral("ip");
const QString keyTcpPort = QStringLiteral("tcp_port");

constexpr int maxSlaveAddress = 247;
// The register a device takes its new MODBUS address from.
constexpr int addressRegister = 0xFFFF;

} // namespace

ConnectionSetup::ConnectionSetup(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::ConnectionSetup)
{
    ui->setupUi(this);
    // The serial line parameters are fixed by the link.
    ui->connectionInfoLabel->setText(tr("Параметры связи: ") + QStringLiteral("19200-8-N-1"));

    const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    const QRegularExpression ipPattern(QStringLiteral("^") + octet + QStringLiteral("\\.") + octet
        + QStringLiteral("\\.") + octet + QStringLiteral("\\.") + octet + QStringLiteral("$"));
    ui->lineEdit_IP->setValidator(new QRegularExpressionValidator(ipPattern, this));
    ui->lineEdit_port->setValidator(new QIntValidator(0, 65535, this));

    loadPage();
}

ConnectionSetup::~ConnectionSetup()
{
    // The window is destroyed at exit without leaving the page: store the entries now.
    saveSettings();
    delete ui;
}

void ConnectionSetup::loadPage()
{
    QString remembered = ui->comboBox_Comm->currentText();
    // An empty combo means the first load or a saved port that has gone: the
    // settings are read again.
    if (remembered.isEmpty()) {
        QSettings &settings = appSettings();
        remembered = settings.value(keyPort, QString()).toString();
        ui->addressSpinBox->setValue(settings.value(keyAddress, 247).toInt());
        ui->spinBox_TimeOut->setValue(settings.value(keyTimeout, 300).toInt());
        const int type = qBound(0, settings.value(keyType, 0).toInt(), 2);
        ui->checkBoxTCP->setCheckState(static_cast<Qt::CheckState>(type));
        ui->lineEdit_IP->setText(settings.value(keyIp, QString()).toString());
        ui->lineEdit_port->setText(settings.value(keyTcpPort, 502).toString());
        // The check box does not signal a state it already has.
        on_checkBoxTCP_stateChanged(ui->checkBoxTCP->checkState());
    }

    QStringList ports;
    QMBPort::availablePorts(&ports);
    ui->comboBox_Comm->clear();
    ui->comboBox_Comm->addItems(ports);
    // A port is preselected only when its saved name is still there.
    ui->comboBox_Comm->setCurrentIndex(ports.indexOf(remembered));

    Velkorn *window = mainWindow();
    if (window && window->project)
        ui->changeAddressButton->setEnabled(window->project->supportsAddressChange());
}

void ConnectionSetup::savePage()
{
    saveSettings();
}

void ConnectionSetup::saveSettings()
{
    QSettings &settings = appSettings();
    settings.setValue(keyPort, ui->comboBox_Comm->currentText());
    settings.setValue(keyAddress, QString::number(ui->addressSpinBox->value()));
    settings.setValue(keyTimeout, QString::number(ui->spinBox_TimeOut->value()));
    settings.setValue(keyType, QString::number(static_cast<int>(ui->checkBoxTCP->checkState())));
    settings.setValue(keyIp, ui->lineEdit_IP->text());
    settings.setValue(keyTcpPort, ui->lineEdit_port->text());
}

int ConnectionSetup::address() const
{
    return ui->addressSpinBox->value();
}

bool ConnectionSetup::useTcpGateway() const
{
    return ui->checkBoxTCP->checkState() == Qt::Checked;
}

QString ConnectionSetup::gatewayIp() const
{
    return ui->lineEdit_IP->text();
}

int ConnectionSetup::gatewayPort() const
{
    bool ok = false;
    const int port = ui->lineEdit_port->text().toInt(&ok, 10);
    return ok ? port : 0;
}

QString ConnectionSetup::portName() const
{
    return ui->comboBox_Comm->currentText();
}

int ConnectionSetup::timeout() const
{
    return ui->spinBox_TimeOut->value();
}

Connection *ConnectionSetup::link() const
{
    Velkorn *window = mainWindow();
    return window ? &window->connection : nullptr;
}

QWidget *ConnectionSetup::boxParent()
{
    Velkorn *window = mainWindow();
    return window ? static_cast<QWidget *>(window) : this;
}

void ConnectionSetup::searchControllers()
{
    WaitScope wait(
        this, tr("Поиск контроллеров"), tr("Подождите, идет поиск контроллеров по адресам"), LoopGuard(this));
    wait.dialog()->setClosable(true);
    wait.dialog()->setRange(1, maxSlaveAddress);
    if (!wait.show())
        return;

    Connection *connection = link();
    if (!connection) {
        MessageSink::warning(boxParent(), tr("Ошибка"), tr("Внутренняя ошибка"));
        return;
    }
    // Without an open link the search borrows a port of its own; with one it
    // probes over the link's port (the link's address is not touched).
    std::unique_ptr<QMBSyncPort> temporaryPort;
    if (!connection->isConnected(false)) {
        QString error;
        temporaryPort.reset(connection->createPort(&error));
        if (!temporaryPort) {
            MessageSink::warning(boxParent(), tr("Ошибка"), error);
            return;
        }
    }

    ui->controllersListWidget->clear();
    LoopGuard &guard = wait.guard();
    // The default address 247 goes first, then 1 to 246.
    for (int i = 0; i < maxSlaveAddress; ++i) {
        const int address = i == 0 ? maxSlaveAddress : i;
        QString message;
        if (connection->identify(address, &message, temporaryPort.get()))
            ui->controllersListWidget->addItem(QString::number(address));
        // The only way to stop is the dialog's button, served between probes.
        if (!guard.processEvents())
            break;
        if (wait.stopRequested() || !wait.dialog())
            break;
        wait.dialog()->setCurrentValue(address == maxSlaveAddress ? 1 : address + 1);
    }
}

void ConnectionSetup::changeAddress()
{
    bool accepted = false;
    const int newAddress = QInputDialog::getInt(this, tr("Установка адреса"), tr("Введите новый адрес устройства"),
        ui->addressSpinBox->value(), 1, maxSlaveAddress, 1, &accepted);
    if (!accepted)
        return;

    Connection *connection = link();
    if (!connection) {
        MessageSink::warning(boxParent(), tr("Ошибка"), tr("Внутренняя ошибка"));
        return;
    }
    std::unique_ptr<QMBSyncPort> temporaryPort;
    QMBSyncPort *port = connection->m_port;
    if (!connection->isConnected(false)) {
        QString error;
        temporaryPort.reset(connection->createPort(&error));
        if (!temporaryPort) {
            MessageSink::warning(boxParent(), tr("Ошибка"), error);
            return;
        }
        port = temporaryPort.get();
    }

    // One data byte: the function object puts a zero byte in front, so one
    // register holding the new address is written.
    const QByteArray data(1, static_cast<char>(newAddress));
    // The request is over before the reconnect below deletes the link's port.
    const QString errorText = DeviceAccess(port, ui->addressSpinBox->value()).writeHoldingBytes(addressRegister, data);

    if (!errorText.isEmpty()) {
        temporaryPort.reset();
        MessageSink::warning(boxParent(), tr("Смена адреса"), errorText);
        return;
    }

    MessageSink::information(boxParent(), tr("Смена адреса"), tr("Успешная смена адреса контроллера."));
    ui->addressSpinBox->setValue(newAddress);
    // A serial line is used exclusively: the borrowed port must be gone before
    // the link opens the same line again.
    temporaryPort.reset();
    // The outcome of the reconnect is not shown; the link signals it. The
    // device may now report a kind the project does not fit: the window refuses
    // it as its connect road would.
    if (connection->connectToController().isEmpty()) {
        if (Velkorn *window = mainWindow())
            window->checkConnectedKind();
    }
}

void ConnectionSetup::connected(bool en)
{
    // The page shows nothing of the link's state.
    Q_UNUSED(en)
}

void ConnectionSetup::on_searchControllersButton_clicked()
{
    searchControllers();
}

void ConnectionSetup::on_changeAddressButton_clicked()
{
    changeAddress();
}

void ConnectionSetup::on_checkBoxTCP_stateChanged(int arg1)
{
    ui->widget_RTU->setVisible(arg1 == Qt::Unchecked);
    ui->lineEdit_IP->setEnabled(arg1 == Qt::Checked);
    ui->lineEdit_port->setEnabled(arg1 == Qt::Checked);
}
