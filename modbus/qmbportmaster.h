#pragma once

#include "qmbport.h"
#include "tcpaddrcfg.h"

#include <QDateTime>
#include <QList>

namespace modb_lib {

class QTCPSlaveConnection;

// The MODBUS master: on a serial line it runs one request at a time through
// its state machine (CRC, answer time-out, resends, answer check); in TCP mode
// it hands requests to its slave connections. A driver advances it with work()
// and trades requests and answers through exchange().
class QMBPortMaster : public QMBPort
{
    Q_OBJECT

public:
    enum MasterState { msNotSent = 0, msWaitAnswer = 1, msReceiving = 2, msBroadcastDelay = 3, msDone = 4 };
    enum MasterResult {
        mrNone = 0,
        mrGood = -1,
        mrNoAnswer = 16,
        mrBadCrc = 17,
        mrOtherSlave = 18,
        mrBadFunction = 19,
        mrBadLength = 20,
        mrBadData = 21,
        mrPortError = 23,
        mrBroadcastRead = 24,
        mrEchoedRequest = 25,
        mrNoConnection = 32,
    };
    enum RequestState { rsBusy = 0, rsReadyToSend = 1, rsAnswerReady = 2, rsError = 3, rsDone = 4 };

    struct SkippedRead
    {
        QVector<quint8> request;
        QDateTime until;
    };

    QMBPortMaster(QObject *parent, bool async);
    ~QMBPortMaster() override;

    void open(const QString &portName, int baudRate, int parity) override;
    void work() override;
    int maxDataLength() override;
    bool isOpen() override;

    void setTimeout(int ms) { m_timeout = ms; }
    int timeout() const { return m_timeout; }
    void setRepeats(int n) { m_repeats = n; }
    int repeats() const { return m_repeats; }
    int connectTimeout() const { return m_connectTimeout; }
    bool rtuMode() const { return m_rtuMode; }
    int state() const { return m_state; }
    int packetStatus() const { return m_packetStatus; }
    int slaveAddress() const { return m_slaveAddress; }
    void setSlaveAddress(int addr) { m_slaveAddress = addr; }
    const QList<SkippedRead> &skippedReads() const { return m_skippedReads; }

    RequestState exchange(int requestId, int nextId, bool enable, int slaveAddr, int *result, QVector<quint8> **request,
        QVector<quint8> **answer);
    RequestState exchangeAndReport(int requestId, int nextId, bool enable, int slaveAddr, int *result,
        QVector<quint8> **request, QVector<quint8> **answer);
    bool idleExchange(int requestId, int nextId, bool enable, int *result, bool *sent, QVector<quint8> *request,
        QVector<quint8> *answer);
    void resetRequest(int requestId);
    // Gives up the exchanges of the TCP connections that have not ended: each
    // such connection starts over on a new socket, so a late answer is never
    // read, and takes its next request under nextId.
    void abandonTcpExchanges(int nextId);

    // Waits at most maxMs for the moment the next step has something to do:
    // bytes on the line, the end of the gap after the last byte, the answer
    // time-out (or an answer on a TCP connection). The driver calls it
    // between two steps instead of sleeping blind.
    void waitForWork(int maxMs);

    static ModbusStatus resultToStatus(int masterResult);
    // The text of the last failed exchange; reply is the answer it got, if
    // any, which carries a device's or a gateway's exception code.
    QString errorText(const QVector<quint8> &reply = QVector<quint8>());
    QString tcpErrorText(int slaveAddr);
    // What a TCP gateway said of the unit it answered for with a gateway
    // exception in reply; empty for any other reply.
    QString gatewayFaultText(const QVector<quint8> &reply) const;

    // TCP mode
    void addTcpAddrCfg(const TcpAddrCfg *cfg);
    void setTcpMode();
    QTCPSlaveConnection *tcpConnection(int slaveAddr);
    QList<TcpAddrCfg> m_tcpAddrCfgs;

signals:
    void onRTURequest(QString recv);
    void onRTUResponse(QString resp);
    void onTCPRequest(uint peerIP, QString recv);
    void onTCPResponse(uint peerIP, QString resp);
    void onTCPIdle(int addrFrom, int addrTo);
    void onRTUIdle();
    void onSlaveError(int slaveAddr, QString msg, modb_lib::ModbusStatus status);

protected:
    void sendRequest();
    void markSecretBytes() override;

private:
    friend class QTCPSlaveConnection;

    void workRtu();
    void workTcp();
    void receive();
    int answerTimeoutSlackMs() const;
    RequestState exchangeTcp(int requestId, int nextId, bool enable, int slaveAddr, int *result,
        QVector<quint8> **request, QVector<quint8> **answer);

    int m_packetStatus = 0;
    bool m_rtuMode = false;
    QList<QTCPSlaveConnection *> m_tcpConnections;
    int m_state = msNotSent;
    // The request without CRC; the CRC goes on m_frame at every start, so a
    // restarted exchange never carries two.
    QVector<quint8> m_request;
    QVector<quint8> m_frame;
    int m_requestId = 0;
    int m_sendCount = 0;
    int m_repeats = 3;
    int m_result = 0;
    int m_expectedLength = 0;
    int m_timeout = 200;
    int m_connectTimeout = 10000;
    int m_slaveAddress = 0;
    QList<SkippedRead> m_skippedReads;
};

} // namespace modb_lib
