#pragma once

#include "simanswer.h"
#include "simfault.h"
#include "simrequest.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>

#include <functional>
#include <optional>

namespace testsupport {

class SimRtuPort;
class SimTcpServer;

// A MODBUS slave for the device tests: 65536 holding registers and 65536 coils
// behind a TCP server on 127.0.0.1 and/or an RTU line on a pseudo-terminal.
//
// It serves from a thread of its own, because the product's master blocks the
// thread that calls it until the answer is in: a slave on the test's thread
// would never get to answer. Every public method is thread-safe.
//
// Functions: 1 read coils, 3 read holding registers, 5 write single coil,
// 6 write single register, 15 write multiple coils, 16 write multiple
// registers, 17 report slave id. Others are answered with exception 1; bad
// counts with exception 3, addresses past 65535 with exception 2.
//
// Addressing: requests for the own slave address (default 1) are served. Others
// get no answer, like on a real bus, unless setAnswerOtherAddresses() makes them
// fail at once with an exception. Address 0 is broadcast: writes are applied
// and nothing is answered. The same rules hold for the MBAP unit id over TCP.
class SimDevice
{
public:
    enum class Table { Coils, Holdings };

    // Called in the simulator's thread before a write (functions 5, 6, 15, 16,
    // also broadcast) is stored; coils come as 0/1. Return std::nullopt to store
    // the values and answer normally, or an exception code to refuse the whole
    // write with it. To react after the store (a command register that sets
    // others), store the values from the hook yourself and go on.
    using WriteHook = std::function<std::optional<quint8>(Table table, int start, const QVector<quint16> &values)>;
    // Called in the simulator's thread for every read (functions 1, 3) with the
    // stored values; it may change them in place (a clock, a computed status) or
    // return an exception code to refuse the read (std::nullopt: answer values).
    //
    // Both hooks run under the device's lock, which is recursive: they may call
    // the getters and setters of the device (not start*() or waitForRequests()).
    using ReadHook = std::function<std::optional<quint8>(Table table, int start, QVector<quint16> *values)>;

    static constexpr int TableSize = 65536;

    SimDevice();
    ~SimDevice();
    SimDevice(const SimDevice &) = delete;
    SimDevice &operator=(const SimDevice &) = delete;

    // Listens on 127.0.0.1 on an ephemeral port and returns it (0 on failure).
    // A second call returns the same port.
    quint16 startTcp();
    // Creates a pseudo-terminal in raw mode and returns the path of its slave
    // side (e.g. /dev/pts/5), which the master under test opens as its serial
    // port; an empty string on failure. A second call returns the same path.
    QString startRtu();
    quint16 tcpPort() const;
    QString rtuPath() const;

    void setSlaveAddress(int address);
    int slaveAddress() const;
    // Answer requests for other addresses at once with exceptionCode instead of silence.
    void setAnswerOtherAddresses(bool answer, quint8 exceptionCode = 0x0B);
    // The bytes answered to function 17 after the byte count, verbatim.
    void setReportSlaveId(const QByteArray &bytes);

    // The data model. Addresses outside 0..65535 are a test bug: warned about and skipped.
    void setHolding(int address, quint16 value);
    void setHoldings(int start, const QVector<quint16> &values);
    quint16 holding(int address) const;
    QVector<quint16> holdings(int start, int count) const;
    void setCoil(int address, bool value);
    void setCoils(int start, const QVector<bool> &values);
    bool coil(int address) const;
    QVector<bool> coils(int start, int count) const;

    void inject(const SimFault &fault);
    void clearFaults();
    // Faults still active (counted ones drop out once used up).
    int activeFaults() const;

    void setWriteHook(WriteHook hook);
    void setReadHook(ReadHook hook);

    // Every request received, in order, including ignored and broken ones.
    QVector<SimRequest> requestLog() const;
    int requestCount() const;
    void clearLog();
    // Waits until the log holds at least count entries, processing the calling
    // thread's events meanwhile; false after timeoutMs.
    bool waitForRequests(int count, int timeoutMs = 5000) const;
    // Answers completely written to the wire (normal and exception).
    int answersSent() const;
    // TCP connections accepted since the server started.
    int connectionsAccepted() const;
    // TCP: the next count connections are reset (RST) as soon as they are
    // accepted, before anything is read, as by a gateway that takes no client.
    void resetNextConnections(int count);
    // TCP connections reset so far, by resetNextConnections() or a fault.
    int connectionsReset() const;
    // TCP: the next count connections are closed in order (FIN) as soon as
    // they are accepted, before anything is read, as by a gateway whose
    // device side is down.
    void closeNextConnections(int count);

    // RTU line behaviour. Paced: every byte of an answer takes the character
    // time of this baud rate at 8N1, and an answer starts only once the
    // request would have crossed such a line (0: as fast as the pty goes).
    void setRtuPacing(int baud);
    int rtuPacing() const;
    // Echoing: every request comes back on the line ahead of its answer, as
    // on a two-wire RS-485 adapter without echo suppression.
    void setRtuEcho(bool echo);
    bool rtuEcho() const;

private:
    friend class SimTcpServer;
    friend class SimRtuPort;

    // Called by the transports in the simulator's thread.
    SimAnswer handleRequest(SimRequest::Transport transport, int transactionId, int unit, const QByteArray &pdu);
    void logRejectedFrame(SimRequest::Transport transport, SimRequest::Outcome outcome, int transactionId, int unit,
        const QByteArray &pdu);
    void noteAnswerSent();
    // True when the connection is to be reset at once.
    bool noteConnectionAccepted();
    void noteConnectionReset();
    // True when the connection just accepted is to be closed at once.
    bool takeConnectionToClose();

    static SimRequest decode(SimRequest::Transport transport, int transactionId, int unit, const QByteArray &pdu);
    // Executes a request for this slave; returns the answer PDU (an exception PDU when refused).
    QByteArray execute(const SimRequest &request);
    std::optional<quint8> applyWrite(Table table, int start, const QVector<quint16> &values);
    void runInThread(const std::function<void()> &work);
    static bool validRange(int start, int count);

    mutable QRecursiveMutex m_mutex;
    QVector<quint16> m_holdings;
    QVector<quint8> m_coils;
    int m_address = 1;
    bool m_answerOthers = false;
    quint8 m_otherException = 0x0B;
    QByteArray m_reportSlaveId;
    QList<SimFault> m_faults;
    WriteHook m_writeHook;
    ReadHook m_readHook;
    QVector<SimRequest> m_log;
    int m_answersSent = 0;
    int m_connectionsAccepted = 0;
    int m_connectionsToReset = 0;
    int m_connectionsReset = 0;
    int m_connectionsToClose = 0;
    int m_rtuPacingBaud = 0;
    bool m_rtuEcho = false;

    QThread m_thread;
    QObject *m_anchor = nullptr; // lives in m_thread; parent of the transports
    SimTcpServer *m_tcp = nullptr;
    SimRtuPort *m_rtu = nullptr;
    quint16 m_tcpPort = 0;
    QString m_rtuPath;
};

} // namespace testsupport
