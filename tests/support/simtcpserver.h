#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

class SimDevice;

// MODBUS TCP side of the simulated device: lives in the device's thread, accepts
// any number of clients on 127.0.0.1 and cuts each client's byte stream into
// MBAP frames, however the stream was split into segments.
class SimTcpServer : public QObject
{
    Q_OBJECT

public:
    explicit SimTcpServer(SimDevice *device, QObject *parent = nullptr);
    ~SimTcpServer() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void resetAndClose(QTcpSocket *socket);

    SimDevice *m_device;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace testsupport
