/*
 * Owns the port to one controller and remembers what answered on it. connectToController drops the
 * old link, lets createPort set up a serial port or TCP gateway from the parameters, and keeps the
 * result only if identify gets a valid answer. The type and version recorded there feed the kind
 * and version queries, and close clears them together with the port.
 */
#include "connection.h"

#include "connectionparameters.h"
#include "deviceaccess.h"
#include "devicekind.h"
#include "linktrace.h"
#include "modbusstatus.h"
#include "qmbsyncport.h"
#include "qreportslaveidfunc.h"

#include <QDebug>
#include <QHostAddress>

using namespace modb_lib;

// While no hook is set, isConnected writes its warning to the log.
Connection::WarningHook Connection::s_warningHook = nullptr;

Connection::Connection(QObject *parent)
    : QObject(parent)
{
}

Connection::~Connection()
{
    delete m_port;
}

void Connection::clearIdentity()
{
    m_versionMajor = 0;
    m_versionMinor = 0;
    m_controllerType = 0;
}

QString Connection::connectToController()
{
    {
        const QSignalBlocker blocker(this);
        // The old port and its identity go first, so a failure further down cannot leave the
        // previous controller looking connected.
        delete m_port;
        m_port = nullptr;
        clearIdentity();
        emit connected(false);
    }
    if (!m_parameters)
        return tr("Внутренняя ошибка");
    QString error;
    m_port = createPort(&error);
    if (!m_port)
        return error;
    QString message;
    // An open port alone is not a link: the device has to identify itself, otherwise the port is
    // closed again and the reason returned.
    if (identify(m_address, &message, m_port)) {
        emit connected(true);
        return QString();
    }
    close();
    return message;
}

// The caller owns the returned port. On failure the result is null, the error text is filled in if
// asked for, and the half-made port is already deleted.
QMBSyncPort *Connection::createPort(QString *error)
{
    if (!m_parameters) {
        if (error)
            *error = tr("Внутренняя ошибка");
        return nullptr;
    }
    QMBSyncPort *port = QMBSyncPort::create(nullptr);
    m_address = m_parameters->address();
    if (m_parameters->useTcpGateway()) {
        // An empty or malformed address would turn into 0.0.0.0, which on this
        // system reaches the local machine: refuse it instead.
        const QString ipText = m_parameters->gatewayIp().trimmed();
        quint32 ip = 0;
        if (!parseGatewayIp(ipText, &ip)) {
            port->setStatus(mbsOpenError);
            if (error)
                *error = port->statusText(mbsOpenError, tr("неверный IP-адрес шлюза \"%1\"").arg(ipText), mpNoText);
            delete port;
            return nullptr;
        }
        TcpAddrCfg cfg;
        cfg.m_single_ip = 1;
        cfg.m_ip_start = static_cast<int>(ip);
        cfg.m_tcp_port = m_parameters->gatewayPort();
        // 1 to 247 are the slave addresses Modbus allows for single devices.
        cfg.m_addr_from = 1;
        cfg.m_addr_to = 247;
        port->addTcpAddrCfg(&cfg);
        // With the port as context the logging connection ends when the port is deleted.
        connect(port, &QMBPortMaster::onTCPRequest, port, [](uint peerIP, const QString &frame) {
            qCDebug(lcLink).noquote() << tr("Запрос: %1 %2").arg(QHostAddress(peerIP).toString(), frame);
        });
        connect(port, &QMBPortMaster::onTCPResponse, port,
            [](uint, const QString &answer) { qCDebug(lcLink).noquote() << tr("Ответ: %1").arg(answer); });
        port->setTcpMode();
        return port;
    }
    port->open(m_parameters->portName(), 19200, 0);
    if (port->status() >= 5) {
        if (error)
            *error = port->comErrorText();
        delete port;
        return nullptr;
    }
    // These timings are for the serial line only; the gateway branch has returned before.
    port->setTimeout(m_parameters->timeout());
    port->setRepeats(3);
    port->setTimeBetweenPacketsMs(40);
    port->setPollInterval(20);
    return port;
}

bool Connection::parseGatewayIp(const QString &text, quint32 *ip)
{
    // Only four dotted decimal numbers: the short and hexadecimal forms the
    // system's parser also takes ("127.1", "0x7f000001") are no address an
    // engineer means to type, and a leading zero would be read as octal.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString &part : parts) {
        // At most three digits also keeps the conversion below from overflowing. It reads decimal,
        // so "010" counts as 10.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const uint number = part.toUInt();
        if (number > 255)
            return false;
        // The first part ends up in the highest byte: the parts 1, 2, 3 and 4 give 0x01020304.
        value = (value << 8) | number;
    }
    // Neither "any address" nor the broadcast is a gateway.
    if (value == 0 || value == 0xFFFFFFFFu)
        return false;
    *ip = value;
    return true;
}

bool Connection::identify(int slaveAddr, QString *message, QMBSyncPort *port)
{
    // Without a port argument the link's own port is asked. With neither, the result is false and
    // the message stays untouched.
    QMBSyncPort *p = port ? port : m_port;
    if (!p)
        return false;
    QReportSlaveIDFunc *func = QReportSlaveIDFunc::create(slaveAddr, p);
    const int status = func->exec();
    QString text;
    bool ok = false;
    if (isFailure(status)) {
        text = func->errorText();
        const int portStatus = p->status();
        if (portStatus > mbsSlaveException && portStatus < 0x200)
            text += QStringLiteral(". %1.").arg(tr("Обнаружен контроллер неизвестного типа"));
        else if (portStatus == mbsBadCrc && !QMBPort::isForeignFrame(p->packetStatus()))
            // A sound frame that is not the answer shows the wiring is right.
            text += tr(". Возможно перепутана полярность подключения связи.");
    } else if (func->data().size() < 6) {
        // The version takes the bytes 2 to 5, so a shorter answer cannot be read.
        text = tr("Обнаружен контроллер неизвестного типа");
    } else {
        const QVector<quint8> d = func->data();
        // High byte first: 0 and 4 give major 4, 0 and 10 give minor 10, shown as "v 4.10".
        const int major = d.at(2) * 256 + d.at(3);
        const int minor = d.at(4) * 256 + d.at(5);
        // Only the link's own device is recorded: a probe of other addresses
        // (the search) must not change what the link says it is connected to.
        if (p == m_port && slaveAddr == m_address) {
            m_controllerType = d.at(0);
            m_versionMajor = major;
            m_versionMinor = minor;
        }
        text = QStringLiteral("v %1.%2").arg(major).arg(minor);
        ok = true;
    }
    delete func;
    if (message)
        *message = text;
    return ok;
}

int Connection::kindOfType(int typeByte)
{
    switch (typeByte) {
    case 0x57:
        return KindLights;
    case 0x56:
        return KindBeeper;
    case 0x58:
        return KindOstrel;
    case 0x59:
        return KindOstrel2;
    case 0x55:
        return KindRetired;
    default:
        return KindUnknown;
    }
}

int Connection::controllerKind() const
{
    // After clearIdentity the type byte is 0, which maps to KindUnknown, so a closed link reports
    // no kind.
    return kindOfType(m_controllerType);
}

QString Connection::connectErrorText(const QString &error) const
{
    if (!m_parameters)
        return error;
    if (m_parameters->useTcpGateway())
        return tr("Ошибка подключения к контроллеру %1. %2").arg(m_parameters->gatewayIp(), error);
    return tr("Ошибка подключения к контроллеру %1. Порт %2. %3")
        .arg(m_parameters->address())
        .arg(m_parameters->portName(), error);
}

bool Connection::isConnected(bool showMessage)
{
    // Only the port's existence counts and no request is sent: a controller that has since fallen
    // silent still passes as connected.
    if (m_port)
        return true;
    if (showMessage) {
        const QString title = tr("Ошибка");
        const QString text = DeviceAccess::notConnectedText();
        if (s_warningHook)
            s_warningHook(parent(), title, text);
        else
            qWarning().noquote() << title << text;
    }
    return false;
}

void Connection::close()
{
    delete m_port;
    // Set to null before the signal, so a slot that asks isConnected gets false. The signal is
    // emitted even if no port was open.
    m_port = nullptr;
    clearIdentity();
    emit connected(false);
}

QString Connection::versionString() const
{
    return QStringLiteral("v %1.%2").arg(m_versionMajor).arg(m_versionMinor);
}

bool Connection::isVersionAbove(int major, int minor) const
{
    // Strictly above, major first: for 4 and 10 the versions 4.11 and 5.0 pass, while 4.10 and
    // 3.99 do not.
    return m_versionMajor > major || (m_versionMajor == major && m_versionMinor > minor);
}

bool Connection::isVersionAbove4_10() const
{
    return isVersionAbove(4, 10);
}
