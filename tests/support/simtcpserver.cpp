/*
 * Serves the MODBUS TCP clients of the simulated device from one event loop. Each accepted socket
 * gets a byte buffer in m_buffers and a SimOutputQueue as its child; onReadyRead() appends what
 * arrived, cuts complete frames off the front, passes each PDU to the device and queues the framed
 * answer. Connections the device wants refused get neither buffer nor queue. A reset or drop waits
 * until the frame loop is done.
 */
#include "simtcpserver.h"

#include "simdevice.h"
#include "simoutputqueue.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace testsupport {

namespace {

constexpr int HeaderSize = 7; // transaction id, protocol id, length, unit id

// The casts keep bytes from 0x80 up from being sign-extended: 0x12 0xFE gives 0x12FE, not a
// negative number. The caller makes sure that at + 1 is inside.
int be16(const QByteArray &bytes, int at)
{
    return (static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1));
}

void appendBe16(QByteArray *bytes, int value)
{
    bytes->append(static_cast<char>((value >> 8) & 0xFF));
    bytes->append(static_cast<char>(value & 0xFF));
}

} // namespace

SimTcpServer::SimTcpServer(SimDevice *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_server(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimTcpServer::onNewConnection);
}

SimTcpServer::~SimTcpServer()
{
    // Closing a socket emits disconnected(); let that not reach a half-destroyed server.
    m_server.close();
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

bool SimTcpServer::listen()
{
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, 0);
}

// The linger option must be set before abort(), while the descriptor is still open. For a socket
// with handlers abort() also leads to disconnected(), which removes its m_buffers entry.
void SimTcpServer::resetAndClose(QTcpSocket *socket)
{
    // A zero linger time makes the close send a reset instead of an orderly end.
    const linger noLinger { 1, 0 };
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof(noLinger));
    socket->abort();
    m_device->noteConnectionReset();
}

void SimTcpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (m_device->noteConnectionAccepted()) {
            resetAndClose(socket);
            socket->deleteLater();
            continue;
        }
        if (m_device->takeConnectionToClose()) {
            socket->disconnectFromHost();
            socket->deleteLater();
            continue;
        }
        m_buffers.insert(socket, QByteArray());
        // A child of the socket, so pending answers die with the connection.
        new SimOutputQueue(
            [socket](const QByteArray &bytes) {
                // Flushing hands each piece over at once, so the two parts of a split answer are
                // not joined in Qt's write buffer.
                socket->write(bytes);
                socket->flush();
            },
            [this] { m_device->noteAnswerSent(); }, socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void SimTcpServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    QByteArray &buffer = it.value();
    buffer += socket->readAll();
    SimOutputQueue *output = socket->findChild<SimOutputQueue *>();
    bool drop = false;
    bool reset = false;
    while (!drop && buffer.size() >= HeaderSize) {
        const int transactionId = be16(buffer, 0);
        const int protocol = be16(buffer, 2);
        const int length = be16(buffer, 4); // unit id and PDU
        const int unit = static_cast<quint8>(buffer.at(6));
        // The length counts the unit id, so 2 leaves room for a bare function code and 254 for the
        // 253 bytes a PDU may have.
        if (length < 2 || length > 254) {
            // No way to find the next frame boundary: drop what we have, as a server resyncing would.
            m_device->logRejectedFrame(
                SimRequest::Tcp, SimRequest::BadFrame, transactionId, unit, buffer.mid(HeaderSize));
            buffer.clear();
            return;
        }
        // Six header bytes come before what length counts: a register read with length 6 is
        // complete at 12 bytes. Until then the partial frame stays buffered.
        if (buffer.size() < 6 + length)
            return;
        const QByteArray pdu = buffer.mid(HeaderSize, length - 1);
        buffer.remove(0, 6 + length);
        if (protocol != 0) {
            m_device->logRejectedFrame(SimRequest::Tcp, SimRequest::BadFrame, transactionId, unit, pdu);
            continue;
        }
        const SimAnswer answer = m_device->handleRequest(SimRequest::Tcp, transactionId, unit, pdu);
        drop = answer.dropConnection;
        reset = answer.resetConnection;
        if (!answer.send || !output)
            continue;
        if (!answer.garbage.isEmpty()) {
            output->send(answer.garbage, answer.delayMs, answer.splitPauseMs, answer.splitFirstBytes);
            continue;
        }
        QByteArray frame;
        appendBe16(&frame, answer.transactionId);
        appendBe16(&frame, 0);
        // One more than the PDU for the unit id: a 4-byte PDU gives 5, or 4 with lengthShortBy at
        // 1. The frame itself keeps its full size.
        appendBe16(&frame, answer.pdu.size() + 1 - answer.lengthShortBy);
        frame.append(static_cast<char>(answer.unit));
        frame.append(answer.pdu);
        output->send(frame, answer.delayMs, answer.splitPauseMs, answer.splitFirstBytes);
    }
    // Last, as closing may delete the socket's buffer.
    if (reset)
        resetAndClose(socket);
    else if (drop)
        socket->abort();
}

} // namespace testsupport
