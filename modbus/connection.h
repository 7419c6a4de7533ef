#pragma once

#include <QObject>
#include <QString>

class ConnectionParameters;

namespace modb_lib {
class QMBSyncPort;
}

// The one link to one device: creates the synchronous port from the
// connection entries, identifies the device with Report Slave ID and keeps the
// port, the slave address and the device's kind and firmware version.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // The entries the link reads on every connection attempt (not owned).
    void setParameters(const ConnectionParameters *parameters) { m_parameters = parameters; }
    const ConnectionParameters *parameters() const { return m_parameters; }

    QString connectToController();
    modb_lib::QMBSyncPort *createPort(QString *error);
    bool identify(int slaveAddr, QString *message, modb_lib::QMBSyncPort *port = nullptr);
    int controllerKind() const;
    static int kindOfType(int typeByte);
    // A gateway address as four dotted decimal numbers, not 0.0.0.0 nor the broadcast.
    static bool parseGatewayIp(const QString &text, quint32 *ip);
    QString connectErrorText(const QString &error) const;
    bool isConnected(bool showMessage);
    void close();
    QString versionString() const;
    bool isVersionAbove(int major, int minor) const;
    bool isVersionAbove4_10() const;

    // Shows the "not connected" warning; the shell installs the real box.
    using WarningHook = void (*)(QObject *parent, const QString &title, const QString &text);
    static void setWarningHook(WarningHook hook) { s_warningHook = hook; }

    modb_lib::QMBSyncPort *m_port = nullptr;
    int m_address = 1;
    int m_versionMajor = 0;
    int m_versionMinor = 0;
    int m_controllerType = 0;

signals:
    void connected(bool on);

private:
    void clearIdentity();

    const ConnectionParameters *m_parameters = nullptr;
    static WarningHook s_warningHook;
};
