#include "qtcpslaveconnection.h"

#include "framecheck.h"
#include "modbusdata.h"
#include "qmbportmaster.h"

#include <QNetworkProxy>

#include <cerrno>

#include <unistd.h>

namespace modb_lib {

QTCPSlaveConnection::QTCPSlaveConnection(
    QMBPortMaster *master, const TcpAddrCfg *cfg, QHostAddress ip, quint16 port, int slaveAddress)
    : m_cfg(*cfg)
    , m_socket(new QTcpSocket)
    , m_ip(ip)
    , m_slaveAddress(slaveAddress)
    , m_tcpPort(port)
    , m_master(master)
{
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_master->log(0) << "new tcp connection to slave";
    reconnect();
}

QTCPSlaveConnection::~QTCPSlaveConnection()
{
    m_socket->abort();
    delete m_socket;
}

QAbstractSocket::SocketState QTCPSlaveConnection::socketState() const
{
    return m_connector.state() != TcpConnector::Idle ? QAbstractSocket::ConnectingState : m_socket->state();
}

qint64 QTCPSlaveConnection::elapsedMs() const
{
    return m_master->clock()->nowMs() - m_elapsedStart;
}

void QTCPSlaveConnection::log(const QString &text, const QVector<quint8> &bytes)
{
    if (bytes.isEmpty())
        m_master->log(1) << text;
    else
        m_master->log(1) << text << answerHex(bytes);
}

// Answer bytes with or without their MBAP header: the echo of a write of the
// privilege register (function 6) keeps the code out of logs and signals.
QString QTCPSlaveConnection::answerHex(const QVector<quint8> &bytes) const
{
    QString hex = QMBPort::toHex(bytes);
    QMBPort::maskEchoes(&hex, bytes, m_frame, 6);
    QMBPort::maskEchoes(&hex, bytes, m_request);
    return hex;
}

bool QTCPSlaveConnection::waitForAnswer(int ms)
{
    if (m_connState != tsSent || m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesAvailable() > 0)
        return false;
    m_socket->waitForReadyRead(ms);
    return true;
}

void QTCPSlaveConnection::resetRequest(int requestId)
{
    m_requestId = requestId;
    m_unconnectedReported = false;
    m_connState = tsIdle;
    m_request.clear();
    m_result = 0;
    m_lostReason.clear();
}

void QTCPSlaveConnection::abandon(int nextRequestId)
{
    m_master->log(0) << "abandon";
    // A gateway that ends every connection leaves the link waiting out the
    // pause before the next one, or sending on a connection about to go: what
    // the caller waited for is the gateway, not a time-out.
    if (!m_lostReason.isEmpty())
        m_errorText = m_lostReason;
    else if (m_connState == tsSent || m_socket->state() == QAbstractSocket::ConnectedState)
        m_errorText = tr("Таймаут ожидания ответа");
    else
        m_errorText = tr("Таймаут ожидания подключения");
    resetRequest(nextRequestId);
    reconnect();
}

void QTCPSlaveConnection::startOver(int requestId, bool failed)
{
    QString lost = failed ? QString() : m_lostReason;
    if (!failed && m_connState == tsSent) {
        lost = socketErrorText();
        m_master->log(0) << QStringLiteral("lost %1").arg(m_socket->errorString());
    }
    resetRequest(requestId);
    m_lostReason = lost;
    reconnect();
}

void QTCPSlaveConnection::emitError()
{
    m_unconnectedReported = false;
    m_socket->abort();
    emit m_master->error(
        QStringLiteral("IP %1, port %2 - %3").arg(m_ip.toString()).arg(m_tcpPort).arg(m_errorText), mbsNoAnswer);
}

void QTCPSlaveConnection::sockError()
{
    m_master->log(0) << QStringLiteral("sockError %1").arg(m_socket->errorString());
    fail(socketErrorText());
}

void QTCPSlaveConnection::fail(const QString &text)
{
    if (m_connState == tsError)
        return;
    m_errorText = text;
    m_connState = tsError;
    emitError();
}

QString QTCPSlaveConnection::droppedText()
{
    return tr("Шлюз разорвал соединение");
}

QString QTCPSlaveConnection::socketErrorText() const
{
    switch (m_socket->error()) {
    // Qt reads a reset as the end of the stream.
    case QAbstractSocket::RemoteHostClosedError:
        return droppedText();
    default:
        return m_socket->errorString();
    }
}

void QTCPSlaveConnection::reconnect()
{
    m_request.clear();
    m_frame.clear();
    m_answer.clear();
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_master->log(0) << "disconnect";
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(100);
    }
    m_connState = tsIdle;
    m_connector.reset();
    m_socket->abort();
    m_unconnectedReported = false;
    // A gateway that takes every connection and drops it at once would
    // otherwise be asked again within milliseconds, hundreds of times a
    // second; work() makes the connection once the pause is over.
    if (!reconnectDue()) {
        if (!m_reconnectPending)
            m_master->log(0) << "tcp_connect_paused" << retryPauseMs();
        m_reconnectPending = true;
        return;
    }
    connectNow();
}

int QTCPSlaveConnection::retryPauseMs() const
{
    return m_answeredSinceAttempt || !m_attemptFollowedFailure ? ShortRetryPauseMs : LongRetryPauseMs;
}

bool QTCPSlaveConnection::reconnectDue() const
{
    if (!m_lastAttemptMs)
        return true;
    const qint64 since = m_master->clock()->nowMs() - *m_lastAttemptMs;
    // A clock put in place of another may start behind the last attempt.
    return since < 0 || since >= retryPauseMs();
}

void QTCPSlaveConnection::connectNow()
{
    m_attemptFollowedFailure = m_lastAttemptMs && !m_answeredSinceAttempt;
    m_answeredSinceAttempt = false;
    m_reconnectPending = false;
    m_master->log(0) << "tcp_connecting";
    m_connector.start(m_ip.toIPv4Address(), static_cast<quint16>(m_tcpPort));
    m_unconnectedReported = false;
    m_lastAttemptMs = m_master->clock()->nowMs();
    m_elapsedStart = *m_lastAttemptMs;
}

void QTCPSlaveConnection::timeout()
{
    m_master->log(0) << "timeout";
    m_errorText = tr("Таймаут ожидания ответа");
    m_connState = tsError;
    emitError();
}

void QTCPSlaveConnection::connectTimeout()
{
    m_master->log(0) << "connectTimeout";
    m_errorText = tr("Таймаут ожидания подключения");
    m_connState = tsError;
    emitError();
}

bool QTCPSlaveConnection::work()
{
    if (m_connector.state() != TcpConnector::Idle)
        return workConnecting();
    switch (m_socket->state()) {
    case QAbstractSocket::UnconnectedState:
        if (m_reconnectPending) {
            if (!reconnectDue())
                return false;
            connectNow();
            return true;
        }
        if (m_unconnectedReported)
            return false;
        m_unconnectedReported = true;
        m_master->log(0) << QStringLiteral("UnconnectedState %1").arg(m_socket->errorString());
        return true;
    case QAbstractSocket::ConnectedState:
        return workConnected();
    default:
        m_master->log(0) << QStringLiteral("socket state %1").arg(int(m_socket->state()));
        sockError();
        return true;
    }
}

// The connection is made here and not by Qt's socket, which would make it
// anew on its own when the gateway resets it (see TcpConnector).
bool QTCPSlaveConnection::workConnecting()
{
    m_master->log(0) << "ConnectingState";
    const qint64 left = m_master->connectTimeout() - elapsedMs();
    switch (m_connector.wait(static_cast<int>(qBound<qint64>(0, left, m_master->connectTimeout())))) {
    case TcpConnector::Connected:
        if (!adoptConnection())
            return false;
        m_master->log(0) << "Connected!!!";
        return workConnected();
    case TcpConnector::Failed: {
        const int code = m_connector.error();
        m_connector.reset();
        // A reset while the connection is being made: the gateway took it and dropped it.
        connectFailed(code == ECONNRESET || code == ECONNABORTED ? droppedText() : TcpConnector::errorText(code));
        break;
    }
    default:
        break;
    }
    m_master->log(0) << "ConnectingTimeout";
    if (elapsedMs() > m_master->connectTimeout()) {
        m_connector.reset();
        connectTimeout();
        return true;
    }
    return false;
}

bool QTCPSlaveConnection::adoptConnection()
{
    const qintptr fd = m_connector.takeDescriptor();
    if (!m_socket->setSocketDescriptor(fd, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        // Qt keeps no descriptor it failed to take.
        if (m_socket->socketDescriptor() != fd)
            ::close(static_cast<int>(fd));
        sockError();
        return false;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

void QTCPSlaveConnection::connectFailed(const QString &text)
{
    m_master->log(0) << QStringLiteral("sockError %1").arg(text);
    fail(text);
}

bool QTCPSlaveConnection::workConnected()
{
    m_master->log(0) << QStringLiteral("tcp state %1").arg(m_connState);
    switch (m_connState) {
    case tsIdle: {
        if (m_request.isEmpty())
            return true;
        if (FrameCheck::checkRequest(m_request.at(0), m_request, nullptr, 0, false) != mpOk) {
            m_master->log(2) << "mbsMasterBadRequest" << QMBPort::requestLogHex(m_request);
            emit m_master->error(QMBPortMaster::tr("Отправка ошибочного запроса"), mbsMasterBadRequest);
        }
        m_frame.clear();
        m_frame << static_cast<quint8>((m_transactionId >> 8) & 0xFF) << static_cast<quint8>(m_transactionId & 0xFF)
                << 0 << 0 << static_cast<quint8>((m_request.size() >> 8) & 0xFF)
                << static_cast<quint8>(m_request.size() & 0xFF);
        m_frame += m_request;
        ++m_transactionId;
        if (!m_cfg.m_single_ip)
            m_frame[6] = 0;
        m_answer.clear();
        // A failure of this exchange must not read as one of an earlier exchange.
        m_errorText.clear();
        const QString frameHex = QMBPort::requestLogHex(m_frame, 6);
        emit m_master->onTCPRequest(m_ip.toIPv4Address(), frameHex);
        m_socket->write(reinterpret_cast<const char *>(m_frame.constData()), m_frame.size());
        m_socket->flush();
        m_master->log(1) << "writed" << frameHex;
        m_connState = tsSent;
        m_elapsedStart = m_master->clock()->nowMs();
        return true;
    }
    case tsSent:
        return workSent();
    case tsAnswerReady:
        return true;
    default: // tsError, tsBadAnswer: the failure waits for the master's exchange
        return false;
    }
}

bool QTCPSlaveConnection::timeoutTest()
{
    if (elapsedMs() > m_master->timeout()) {
        timeout();
        return true;
    }
    return false;
}

bool QTCPSlaveConnection::workSent()
{
    if (m_socket->bytesAvailable() == 0)
        m_socket->waitForReadyRead(30);
    m_answer += byteArrayToVector(m_socket->readAll());
    log(QStringLiteral("read"), m_answer);
    if (m_answer.size() < 8) {
        if (!m_answer.isEmpty())
            log(QStringLiteral("read less 8 bytes"), m_answer);
        return timeoutTest();
    }
    for (int i = 0; i < 4; ++i) {
        if (m_answer.at(i) != m_frame.at(i)) {
            m_errorText = tr("Ответ не соответствует запросу - код транзакции и идентификатор протокола");
            m_connState = tsBadAnswer;
            return true;
        }
    }
    const int length = m_answer.at(4) * 256 + m_answer.at(5) + 6;
    if (length > m_answer.size()) {
        log(QStringLiteral("read not all"), m_answer);
        return timeoutTest();
    }
    if (length < m_answer.size()) {
        log(QStringLiteral("read too many"), m_answer);
        m_errorText = tr("Фактическая длина ответа превышает указанную в заголовке ответа");
        m_connState = tsBadAnswer;
        emitError();
        return true;
    }
    // A request of the address alone has no function code in its frame.
    if (m_answer.at(6) != m_frame.at(6) || (m_answer.at(7) & 0x7F) != m_frame.value(7)) {
        log(QStringLiteral("read header does not match"), m_answer);
        m_errorText = tr("Ответ не соответствует запросу - Адрес подустройства и функция");
        m_connState = tsBadAnswer;
        emitError();
        return true;
    }
    emit m_master->onTCPResponse(m_ip.toIPv4Address(), answerHex(m_answer));
    // The gateway takes requests: a lost connection is made again soon.
    m_answeredSinceAttempt = true;
    m_answer.remove(0, 6);
    m_answer[0] = m_request.at(0);
    m_connState = tsAnswerReady;
    const int packetStatus = FrameCheck::checkResponse(m_answer, m_request, false);
    // What was wrong with the answer, for the caller's failure text. The
    // master reports a length that does not fit as the serial line does a
    // checksum fault, which a TCP frame cannot have.
    if (packetStatus == mpLessLength || packetStatus == mpOverLength)
        m_errorText = tr("Длина ответа не соответствует запросу");
    else if (packetStatus != mpOk)
        m_errorText = QMBPort::packetStatusText(packetStatus);
    switch (packetStatus) {
    case mpOk:
        log(QStringLiteral("read"), m_answer);
        m_result = 0;
        break;
    case mpLessLength:
    case mpOverLength:
        log(QStringLiteral("read mpOverLength mpLessLength"), m_answer);
        m_result = length == 8 ? QMBPortMaster::mrNoAnswer : QMBPortMaster::mrBadLength;
        break;
    case mpBadFunction:
        log(QStringLiteral("read mpBadFunction"), m_answer);
        m_result = QMBPortMaster::mrBadFunction;
        break;
    case mpBadFields:
    case mpBadData:
        log(QStringLiteral("read mpBadFields"), m_answer);
        m_result = QMBPortMaster::mrBadData;
        break;
    case mpOkSlaveException:
        log(QStringLiteral("read mpOkSlaveException"), m_answer);
        // Code 0 is no exception a device may send; it must not pass as success.
        m_result = m_answer.at(2) != 0 ? m_answer.at(2) : int(QMBPortMaster::mrBadData);
        break;
    default:
        m_result = 0;
        return false;
    }
    return true;
}

} // namespace modb_lib
