#pragma once

#include <QString>

// Where the link takes its parameters from: the connection page's current
// entries (tests fill it directly).
class ConnectionParameters
{
public:
    virtual ~ConnectionParameters() = default;
    virtual int address() const = 0;
    virtual bool useTcpGateway() const = 0;
    virtual QString gatewayIp() const = 0;
    virtual int gatewayPort() const = 0;
    virtual QString portName() const = 0;
    virtual int timeout() const = 0;
};
