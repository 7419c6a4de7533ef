/*
 * Switches a port's time-out only when it differs and puts the saved non-zero value back on
 * destruction.
 */
#include "porttimeoutguard.h"

#include "qmbportmaster.h"

PortTimeoutGuard::PortTimeoutGuard(modb_lib::QMBPortMaster *port, int timeoutMs)
    : m_port(port)
{
    if (m_port && m_port->timeout() != timeoutMs) {
        m_saved = m_port->timeout();
        m_port->setTimeout(timeoutMs);
    }
}

PortTimeoutGuard::~PortTimeoutGuard()
{
    if (m_saved != 0 && m_port)
        m_port->setTimeout(m_saved);
}
