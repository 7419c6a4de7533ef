#pragma once

namespace modb_lib {
class QMBPortMaster;
}

// Sets a port's answer time-out for one scope and restores the old one.
class PortTimeoutGuard
{
public:
    PortTimeoutGuard(modb_lib::QMBPortMaster *port, int timeoutMs);
    ~PortTimeoutGuard();

    PortTimeoutGuard(const PortTimeoutGuard &) = delete;
    PortTimeoutGuard &operator=(const PortTimeoutGuard &) = delete;

private:
    int m_saved = 0;
    modb_lib::QMBPortMaster *m_port;
};
