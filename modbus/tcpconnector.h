#pragma once

#include <QString>
#include <QtGlobal>

namespace modb_lib {

// One TCP connection being made to an IPv4 address, with exactly one connect()
// on a non-blocking socket of its own; the outcome is read with poll() and
// SO_ERROR. Qt's socket engine learns the outcome by calling connect() again,
// and on a socket the peer has just reset that call starts a new handshake:
// a gateway that resets every connection it takes would see bursts of them.
class TcpConnector
{
public:
    enum State { Idle, Connecting, Connected, Failed };

    TcpConnector() = default;
    ~TcpConnector();
    TcpConnector(const TcpConnector &) = delete;
    TcpConnector &operator=(const TcpConnector &) = delete;

    // Drops what was there and starts a connection: Connecting, or Failed
    // when the system refuses it at once.
    State start(quint32 ip, quint16 port);
    // While Connecting, waits up to ms for the outcome; returns the state.
    State wait(int ms);
    State state() const { return m_state; }
    // The errno value of the failure (Failed).
    int error() const { return m_error; }
    // The connected descriptor, now the caller's; the connector is Idle again.
    qintptr takeDescriptor();
    // Closes a connection not taken; Idle.
    void reset();

    // The failure as Qt's socket names it, so that texts stay as they were
    // while Qt made the connections.
    static QString errorText(int code);

private:
    State fail(int code);

    int m_fd = -1;
    State m_state = Idle;
    int m_error = 0;
};

} // namespace modb_lib
