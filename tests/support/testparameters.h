#pragma once

#include "connectionparameters.h"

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

} // namespace testsupport
