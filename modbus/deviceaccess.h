#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class Connection;

namespace modb_lib {
class QMBSyncPort;
}

// The one way the pages, the projects and the window make a single request on
// the link: each operation builds one function object for the link's slave
// address and port, runs it once and deletes it. The result is the request's
// error text, empty on success. The caller decides whether to ask the link
// first (with or without the user's warning); without an open port nothing is
// sent and the link's "not connected" text comes back.
class DeviceAccess
{
public:
    explicit DeviceAccess(Connection &link)
        : m_link(&link)
    {
    }
    // A port of its own for one slave address (a port borrowed while no link is open).
    DeviceAccess(modb_lib::QMBSyncPort *port, int slaveAddress)
        : m_port(port)
        , m_address(slaveAddress)
    {
    }

    QString readHoldingRegisters(int start, int count, QVector<quint16> *out) const;
    // The same read with the answer's data bytes, high byte of each register first.
    QString readHoldingBytes(int start, int count, QVector<quint8> *out) const;
    // One byte a coil, 0 off and any other value on.
    QString readCoils(int start, int count, QVector<quint8> *out) const;
    // Function 16, also for one register.
    QString writeHoldingRegisters(int start, const QVector<quint16> &values) const;
    // Function 16 with the data given as bytes, two a register, high byte first.
    QString writeHoldingBytes(int start, const QByteArray &data) const;
    // Function 5: value 1 switches the coil on, anything else off.
    QString writeCoil(int coil, int value) const;

    static QString notConnectedText();

private:
    // The link's port is looked up at every call: the link may have closed meanwhile.
    modb_lib::QMBSyncPort *port() const;
    int address() const;

    Connection *m_link = nullptr;
    modb_lib::QMBSyncPort *m_port = nullptr;
    int m_address = 0;
};
