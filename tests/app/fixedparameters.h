/*
 * Feeds a connection fixed TCP gateway settings, so that tests reach a local simulated device
 * without any settings page.
 */
#pragma once

#include "connectionparameters.h"

// Link parameters for the tests: the simulated device's TCP port on 127.0.0.1.
class FixedParameters : public ConnectionParameters
{
public:
    explicit FixedParameters(quint16 port = 0)
        : m_port(port)
    {
    }

    int address() const override { return m_address; }
    bool useTcpGateway() const override { return true; }
    QString gatewayIp() const override { return QStringLiteral("127.0.0.1"); }
    int gatewayPort() const override { return m_port; }
    QString portName() const override { return QString(); }
    int timeout() const override { return 300; }

    // Public and read afresh by gatewayPort(), so a test may set the port after construction.
    quint16 m_port;
    int m_address = 1;
};
