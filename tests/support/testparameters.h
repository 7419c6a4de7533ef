#pragma once

#include "connection.h"
#include "connectionparameters.h"
#include "qmbsyncport.h"

#include <QDebug>

#include <memory>

namespace testsupport {

// Link parameters for the tests: by default the simulated device's TCP port on
// 127.0.0.1; with a serial path, that pseudo-terminal instead.
class TestParameters : public ConnectionParameters
{
public:
    explicit TestParameters(quint16 tcpPort = 0, int slaveAddress = 1)
        : port(tcpPort)
        , slave(slaveAddress)
    {
    }

    void useSerial(const QString &path, int answerTimeoutMs = 300)
    {
        serialPath = path;
        answerTimeout = answerTimeoutMs;
        tcp = false;
    }

    int address() const override { return slave; }
    bool useTcpGateway() const override { return tcp; }
    QString gatewayIp() const override { return ip; }
    int gatewayPort() const override { return port; }
    QString portName() const override { return serialPath; }
    int timeout() const override { return answerTimeout; }

    quint16 port = 0;
    int slave = 1;
    bool tcp = true;
    QString ip = QStringLiteral("127.0.0.1");
    QString serialPath;
    int answerTimeout = 300;
};

// A port as the program's link opens it on these parameters; null, with the
// link's reason as a warning, when it cannot be opened.
inline std::unique_ptr<modb_lib::QMBSyncPort> createLinkPort(const TestParameters &parameters)
{
    Connection link;
    link.setParameters(&parameters);
    QString error;
    std::unique_ptr<modb_lib::QMBSyncPort> port(link.createPort(&error));
    if (!port)
        qWarning() << error;
    return port;
}

} // namespace testsupport
