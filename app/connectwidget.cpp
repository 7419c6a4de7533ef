/*
 * Keeps a copy of the link's details and draws the label and status picture from that copy.
 * connected() takes the details from the main window's link, or resets them when the link closes,
 * then calls updateArrearance(bool) to redraw. A redraw therefore needs no access to the link, but
 * fields changed from outside show only after the next one.
 */
#include "connectwidget.h"

#include "connection.h"
#include "qmbsyncport.h"
#include "ui_connectwidget.h"
#include "velkorn.h"

#include <QHostAddress>

namespace {

const QString imageDisconnected = QStringLiteral(":/img/powerout0.png");
const QString imageConnected = QStringLiteral(":/img/powerout3.png");

} // namespace

// With a parent that is not a Velkorn the cast gives null, and connected(true) then redraws
// without changing any field.
ConnectWidget::ConnectWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ConnectWidget)
    , mainWindow(dynamic_cast<Velkorn *>(parent))
    , m_imagePath(imageDisconnected)
{
    ui->setupUi(this);
}

ConnectWidget::~ConnectWidget()
{
    delete ui;
}

QString ConnectWidget::text() const
{
    return ui->label_Port->text();
}

void ConnectWidget::connected(bool en)
{
    if (en && mainWindow) {
        const Connection &link = mainWindow->connection;
        // Over TCP the port was never opened by name, so its name is empty.
        portName = link.m_port ? link.m_port->portName() : QString();
        slaveAddress = link.m_address;
        versionText = link.versionString();
        if (portName.isEmpty() && link.m_port && !link.m_port->m_tcpAddrCfgs.isEmpty()) {
            const modb_lib::TcpAddrCfg &gateway = link.m_port->m_tcpAddrCfgs.first();
            gatewayIp = static_cast<quint32>(gateway.m_ip_start);
            gatewayPort = gateway.m_tcp_port;
        }
        linkUp = true;
    } else if (!en) {
        // The gateway stays, so a closed TCP link still shows where it went.
        portName.clear();
        slaveAddress = -1;
        versionText = QString();
        linkUp = false;
    }
    updateArrearance(false);
}

// A port name wins over a gateway, and "COM#" stays when neither is known. Port COM3, address 5
// and version 1.2 give "COM3/Адр.5/1.2".
void ConnectWidget::updateArrearance(bool useSN)
{
    QString text = QStringLiteral("COM#");
    bool described = true;
    if (!portName.isEmpty()) {
        text
            = portName + QLatin1Char('/') + tr("Адр.") + QString::number(slaveAddress) + QLatin1Char('/') + versionText;
    } else if (gatewayIp != 0) {
        // QHostAddress takes the number in host byte order, so 0xC0A80001 shows as 192.168.0.1.
        text = QStringLiteral("%1:%2/%3")
                   .arg(QHostAddress(gatewayIp).toString(), QString::number(gatewayPort), versionText);
    } else {
        described = false;
    }
    if (described && useSN)
        text += QStringLiteral(" /sn") + QString::number(serialNumber);
    ui->label_Port->setText(text);

    m_imagePath = linkUp ? imageConnected : imageDisconnected;
    ui->connectionStatus->setPixmap(QPixmap(m_imagePath));
}

void ConnectWidget::updateArrearance()
{
    updateArrearance(false);
}
