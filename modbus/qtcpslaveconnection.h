#pragma once

#include "tcpaddrcfg.h"
#include "tcpconnector.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QVector>

#include <optional>

namespace modb_lib {

class QMBPortMaster;

// One MODBUS TCP slave (or gateway) of the master: frames each request with
// the MBAP header, sends it, collects and checks the answer and strips the
// header again. Stepped by the master's work().
class QTCPSlaveConnection : public QObject
{
    Q_OBJECT

public:
    enum TcpSlaveState { tsIdle = 0, tsSent = 1, tsAnswerReady = 2, tsError = 3, tsBadAnswer = 4 };

    // The pause after a connection attempt before the next one: short after
    // an attempt that followed a working connection, long while the gateway
    // keeps failing. Each attempt is one connection on the wire, so a gateway
    // sees at most five a second; and a gateway back in service must be asked
    // again within a second.
    static constexpr int ShortRetryPauseMs = 200;
    static constexpr int LongRetryPauseMs = 800;

    QTCPSlaveConnection(QMBPortMaster *master, const TcpAddrCfg *cfg, QHostAddress ip, quint16 port, int slaveAddress);
    ~QTCPSlaveConnection() override;

    bool work();
    // While an answer is awaited and none has arrived, waits up to ms for
    // data on the socket and returns true; false (without waiting) otherwise.
    bool waitForAnswer(int ms);
    void resetRequest(int requestId);
    // The exchange failed (`failed`) or lost its connection: the next request
    // goes on a fresh connection. A connection lost while it carried the
    // request leaves its reason for the time-out, should the caller stop
    // waiting; a failure has been told and leaves none.
    void startOver(int requestId, bool failed);
    // The caller stopped waiting: drop the exchange and the socket it runs on,
    // keeping the reason as the error text.
    void abandon(int nextRequestId);
    void emitError();
    void log(const QString &text, const QVector<quint8> &bytes);

    const TcpAddrCfg &config() const { return m_cfg; }
    QHostAddress address() const { return m_ip; }
    int slaveAddress() const { return m_slaveAddress; }
    QString errorText() const { return m_errorText; }
    QAbstractSocket::SocketState socketState() const;

public slots:
    void sockError();
    void reconnect();
    void timeout();
    void connectTimeout();

private:
    friend class QMBPortMaster;

    bool workConnecting();
    bool adoptConnection();
    void connectFailed(const QString &text);
    // The exchange ends in an error with this reason, told once.
    void fail(const QString &text);
    bool workConnected();
    bool workSent();
    bool timeoutTest();
    QString answerHex(const QVector<quint8> &bytes) const;
    // The socket's failure for the user.
    QString socketErrorText() const;
    // The gateway ended the connection (closed or reset it).
    static QString droppedText();
    qint64 elapsedMs() const;
    bool reconnectDue() const;
    // The pause after the last attempt: long only while the gateway answers nothing.
    int retryPauseMs() const;
    void connectNow();

    TcpAddrCfg m_cfg;
    // The connection being made; once made, m_socket takes it over.
    TcpConnector m_connector;
    QTcpSocket *m_socket;
    int m_connState = tsIdle;
    int m_requestId = -1;
    QVector<quint8> m_request;
    QVector<quint8> m_frame;
    int m_transactionId = 1;
    QVector<quint8> m_answer;
    qint64 m_elapsedStart = 0;
    QString m_errorText;
    // Why the gateway ended a connection that carried the request of the
    // exchange under way: the reason when the exchange runs out of time.
    QString m_lostReason;
    int m_result = 0;
    bool m_unconnectedReported = false;
    // A new connection waits for the pause after the last attempt.
    bool m_reconnectPending = false;
    // When the last connection was attempted; none yet before the first.
    std::optional<qint64> m_lastAttemptMs;
    // The last attempt came after one on which the gateway answered nothing.
    bool m_attemptFollowedFailure = false;
    // The gateway answered a request on the connection of the last attempt.
    bool m_answeredSinceAttempt = false;
    QHostAddress m_ip;
    int m_slaveAddress;
    int m_tcpPort;
    QMBPortMaster *m_master;
};

} // namespace modb_lib
