/*
 * Runs the master side of MODBUS over one serial line (RTU) or over a set of TCP connections.
 * Clients poll exchange() with a request id: the client whose turn it is gets a buffer to fill,
 * and later calls with the same id fetch the outcome and pass the turn to the next id. In between,
 * repeated work() calls move the exchange on: the RTU branch adds the CRC, sends, waits, collects,
 * checks and repeats, and the idle signals tell clients when to poll again. The RTU exchange lives
 * in members shared by both sides (m_request, m_frame, m_state, m_result), while in TCP each
 * connection has its own, so several can run at once.
 */
#include "qmbportmaster.h"

#include "framecheck.h"
#include "modbusdata.h"
#include "qtcpslaveconnection.h"

#include <algorithm>
#include <cmath>

namespace modb_lib {

QMBPortMaster::QMBPortMaster(QObject *parent, bool async)
    : QMBPort(parent, async)
{
}

QMBPortMaster::~QMBPortMaster()
{
    // takeLast() takes the pointer out of the list before its object dies, so the list never holds
    // a dangling one while a connection's destructor runs.
    while (!m_tcpConnections.isEmpty())
        delete m_tcpConnections.takeLast();
    m_skippedReads.clear();
}

// Also the recovery path: workRtu() calls it again with the stored parameters after a port error.
// The state goes back to msNotSent but m_request is kept, so a request that exchange() has not
// dropped by then is sent again from its first attempt.
void QMBPortMaster::open(const QString &portName, int baudRate, int parity)
{
    if (!m_logger) {
        // A device path must not become a path inside the log directory.
        QString safeName = portName;
        for (QChar &c : safeName) {
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('.'))
                c = QLatin1Char('_');
        }
        // For example, /dev/ttyS0 gives modb_rtu_master__dev_ttyS0.
        createLogger(QStringLiteral("modb_rtu_master_%1").arg(safeName), 1000000);
    }
    m_state = msNotSent;
    m_portName = portName;
    m_baudRate = baudRate;
    m_parity = parity;
    openPort();
    setPollIntervalChars(5.0, false, false);
    clearReadBuffer();
    m_rtuMode = true;
}

int QMBPortMaster::maxDataLength()
{
    // A serial frame has at most 256 bytes; the address and the two CRC bytes leave 253.
    return m_rtuMode ? 253 : 32768;
}

bool QMBPortMaster::isOpen()
{
    // TCP mode has no single port that could be closed: connections are made per slave when asked
    // for, so it reports open even before the first one exists.
    return m_rtuMode ? QMBPort::isOpen() : true;
}

void QMBPortMaster::work()
{
    if (m_rtuMode)
        workRtu();
    else
        workTcp();
}

// One step of the RTU state machine, to be called again and again. A normal exchange goes
// msNotSent, msWaitAnswer, msReceiving, msDone; a broadcast goes through msBroadcastDelay instead
// of the two middle states. Only exchange() or a reopening of the port leads from msDone back to
// msNotSent.
void QMBPortMaster::workRtu()
{
    // With the port in error a step does nothing but try to reopen it. If that fails, the idle
    // signal lets the waiting client call exchange() and learn of mrPortError.
    if (m_com_error != 0) {
        open(m_portName, m_baudRate, m_parity);
        if (m_com_error != 0)
            emit onRTUIdle();
        return;
    }
    switch (m_state) {
    case msNotSent:
        if (m_request.isEmpty())
            emit onRTUIdle();
        // Tested a second time because a slot run by the signal above may have filled m_request
        // through exchange(); such a request goes out in this same step.
        if (m_request.isEmpty())
            return;
        // The CRC goes on a copy. m_request stays as the client wrote it for the comparisons in
        // exchange(), while m_frame serves the repeats, the check of the answer and the search for
        // echoes.
        m_frame = m_request;
        appendCrc(&m_frame);
        m_expectedLength = 0;
        m_packetStatus = FrameCheck::checkRequest(m_frame.at(0), m_frame, &m_expectedLength, 0, true);
        // A request that fails the check is logged and reported but still sent.
        if (m_packetStatus != mpOk) {
            log(2) << "mbsMasterBadRequest" << requestLogHex(m_frame) << "packet state" << m_packetStatus;
            emit error(tr("Отправка ошибочного запроса"), mbsMasterBadRequest);
        }
        // Both must be reset before sendRequest(), which counts its attempts in m_sendCount and
        // keeps an m_result other than mrNone as the reason of the final failure.
        m_result = mrNone;
        m_sendCount = 0;
        sendRequest();
        break;
    case msWaitAnswer: {
        readPort();
        if (!m_data_read.isEmpty()) {
            // The first bytes only switch to the short polling interval; whether the packet is
            // complete is judged from the next step on, in receive().
            setPollIntervalChars(5.0, true, false);
            m_state = msReceiving;
            return;
        }
        setPollIntervalMs(m_timeout / 4, true, false);
        const qint64 elapsedUs = gapElapsedUs();
        // With m_timeout 1000 and a character time of 1.1 ms the slack is 4 ms, so the request is
        // repeated once more than 1004 ms have passed. When the attempts are used up,
        // sendRequest() ends the exchange instead.
        if (elapsedUs > qint64(m_timeout + answerTimeoutSlackMs()) * 1000) {
            log(1) << "timeout" << m_timeout << "fact" << elapsedUs / 1000 << "- repeating";
            sendRequest();
        }
        break;
    }
    case msReceiving:
        receive();
        break;
    // Nobody answers a broadcast, so the line is not read here. The slaves get a quarter of the
    // timeout to act on it, 250 ms for an m_timeout of 1000, and the exchange then counts as good.
    case msBroadcastDelay:
        setPollIntervalMs(m_timeout / 4, true, false);
        if (gapElapsedUs() > qint64(m_timeout / 4) * 1000) {
            log(1) << "turnaround delay end";
            m_result = mrGood;
            m_state = msDone;
            emit onRTUIdle();
        }
        break;
    case msDone:
        emit onRTUIdle();
        break;
    default:
        break;
    }
}

// Three and a half character times, rounded up to whole milliseconds: 1.1 ms per character gives
// 3.85 and so 4. The tiny subtraction keeps a floating-point excess from lifting an exact 7 to 8.
int QMBPortMaster::answerTimeoutSlackMs() const
{
    return static_cast<int>(std::ceil(3.5 * m_charTimeMs - 1e-9));
}

// Blocks between two work() calls for about maxMs at most, and less when a deadline of the current
// state comes first or input arrives.
void QMBPortMaster::waitForWork(int maxMs)
{
    if (maxMs <= 0)
        return;
    if (!m_rtuMode) {
        // The first connection whose waitForAnswer() returns true ends the wait; if none does, the
        // full maxMs is slept in addition.
        for (QTCPSlaveConnection *conn : qAsConst(m_tcpConnections)) {
            if (conn->waitForAnswer(maxMs))
                return;
        }
        m_clock->sleepMs(maxMs);
        return;
    }
    // The moment (from now, in microseconds) at which the state's own test
    // comes true: each test is "more than", hence the extra microsecond.
    qint64 dueUs = -1;
    bool watchLine = false;
    switch (m_state) {
    case msWaitAnswer:
        // With m_timeout 1000 and a slack of 4 ms the deadline is 1004001 us; after 1000000 us of
        // silence 4001 us remain.
        dueUs = qint64(m_timeout + answerTimeoutSlackMs()) * 1000 + 1 - gapElapsedUs();
        watchLine = true;
        break;
    case msReceiving:
        dueUs = qint64(m_gapMs) * 1000 + 1 - gapElapsedUs();
        watchLine = true;
        break;
    case msBroadcastDelay:
        dueUs = qint64(m_timeout / 4) * 1000 + 1 - gapElapsedUs();
        break;
    case msNotSent:
        // A request handed in by the last step goes out at once.
        if (!m_request.isEmpty() && m_com_error == 0)
            return;
        break;
    default:
        break;
    }
    const qint64 maxUs = qint64(maxMs) * 1000;
    const qint64 waitUs = dueUs < 0 ? maxUs : qMin(dueUs, maxUs);
    if (dueUs >= 0 && waitUs <= 0)
        return;
    // Input matters only in the two states that read the line; elsewhere, or with the port in
    // error, plain sleep is enough. Its time is rounded up to whole milliseconds, 250001 us to 251
    // ms, so that it does not end just before the state's test comes true.
    if (watchLine && m_com_error == 0)
        m_line->waitForInput(waitUs, m_clock);
    else
        m_clock->sleepMs(static_cast<int>((waitUs + 999) / 1000));
}

void QMBPortMaster::markSecretBytes()
{
    // Copies of the request (an echoing line, the answer to function 6).
    if (!m_rtuMode)
        return;
    // The search uses m_frame, not m_request, since a copy on the line carries the CRC too. The
    // positions index m_secretRead directly, so it must be as long as m_data_read by now.
    for (const int i : echoPositions(m_data_read, m_frame))
        m_secretRead[i] = true;
}

// Collects bytes over as many steps as it takes until the line falls silent, then judges the
// packet against m_frame. Every verdict except a bad CRC ends the exchange in msDone, with the
// outcome in m_result for exchange() to fetch.
void QMBPortMaster::receive()
{
    readPort();
    if (!m_packetComplete)
        return;
    // Dumped before dropCrc() shortens the buffer, while the secret marks still match it byte for
    // byte.
    const QString answerHex = receivedHex();
    emit onRTUResponse(answerHex);
    m_packetStatus = FrameCheck::checkResponse(m_data_read, m_frame, true);
    // Clients get answers without the CRC. The lower bound keeps a buffer of fewer than two bytes
    // from being resized to a negative length.
    auto dropCrc = [this]() { m_data_read.resize(qMax(0, m_data_read.size() - 2)); };
    switch (m_packetStatus) {
    case mpOk:
        dropCrc();
        m_result = mrGood;
        break;
    case mpBadSlaveAddress:
        log(1) << "resp other slave" << answerHex;
        dropCrc();
        m_result = mrOtherSlave;
        break;
    case mpLessLength:
    case mpOverLength:
        log(1) << "resp bad length" << answerHex;
        m_result = mrBadLength;
        break;
    case mpBadCrc:
        log(1) << "resp bad CRC" << answerHex;
        // Set before sendRequest() so that, once the attempts are used up, the exchange ends as
        // mrBadCrc and not as mrNoAnswer, even if the repeats bring silence. sendRequest() sets
        // the next state itself, hence the return.
        m_result = mrBadCrc;
        sendRequest();
        return;
    case mpBadFunction:
        log(1) << "resp bad func" << answerHex;
        dropCrc();
        m_result = mrBadFunction;
        break;
    case mpBroadcastRead:
        log(1) << "resp broadcast read" << answerHex;
        m_result = mrBroadcastRead;
        break;
    case mpEchoedRequest:
        // The line echoes every send: sending again would only echo again.
        log(1) << "resp echo of the request" << answerHex;
        m_result = mrEchoedRequest;
        break;
    case mpOkSlaveException: {
        dropCrc();
        // An exception answer is address, function with the high bit set, code: 01 83 02 gives
        // m_result 2. value() yields 0 for a shorter buffer, which then counts as bad data.
        const int code = m_data_read.value(2);
        // Code 0 is no exception a device may send; it must not pass as success.
        m_result = (code >= 1 && code <= 5) ? code : int(mrBadData);
        break;
    }
    default: // bad fields, bad data
        log(1) << "resp bad data" << answerHex;
        dropCrc();
        m_result = mrBadData;
        break;
    }
    m_state = msDone;
    emit onRTUIdle();
}

void QMBPortMaster::sendRequest()
{
    // m_repeats counts every send including the first: 3 means one send and two repeats.
    if (m_sendCount >= m_repeats) {
        m_state = msDone;
        if (m_result == mrNone)
            m_result = mrNoAnswer;
        emit onRTUIdle();
        return;
    }
    ++m_sendCount;
    // Polls next about when the answer should be in. A frame of 8 bytes with an expected answer of
    // 9 gives 24 character times; with the answer length unknown it gives 19.
    const double chars = m_expectedLength != 0 ? m_frame.size() + m_expectedLength + 7 : m_frame.size() + 11;
    setPollIntervalChars(chars, true, false);
    emit onRTURequest(requestLogHex(m_frame));
    writePort(m_frame);
    m_state = m_frame.at(0) == 0 ? msBroadcastDelay : msWaitAnswer;
}

// Drops the request and gives the turn to requestId. m_data_read is left alone, because exchange()
// hands out a pointer to it right around this call.
void QMBPortMaster::resetRequest(int requestId)
{
    m_requestId = requestId;
    m_state = msNotSent;
    m_request.clear();
    m_result = mrNone;
}

// On rsReadyToSend the caller must fill **request at once, address first and without CRC in RTU
// mode. The **answer pointer leads into a working buffer of the master, so its contents must be
// used or copied before the next exchange overwrites them.
QMBPortMaster::RequestState QMBPortMaster::exchange(int requestId, int nextId, bool enable, int slaveAddr, int *result,
    QVector<quint8> **request, QVector<quint8> **answer)
{
    *result = 0;
    *request = nullptr;
    *answer = nullptr;
    if (!m_rtuMode)
        return exchangeTcp(requestId, nextId, enable, slaveAddr, result, request, answer);
    if (requestId != m_requestId)
        return rsBusy;
    if (m_com_error != 0) {
        *result = mrPortError;
        // The turn moves on even after an error, so one client cannot hold up the others.
        resetRequest(nextId);
        log(1) << "request id" << requestId << "m_com_error" << m_com_error;
        return rsError;
    }
    if (m_state != msNotSent && m_state != msDone)
        return rsBusy;
    // Reached only between exchanges: a request already under way is finished first. A client that
    // is disabled by then loses its result and gives up its turn.
    if (!enable) {
        log(1) << "request id" << requestId << "!enable";
        resetRequest(nextId);
        return rsBusy;
    }
    if (m_state == msNotSent) {
        // The client has filled the buffer but workRtu() has not sent it yet; handing it out again
        // would let it be overwritten.
        if (!m_request.isEmpty()) {
            log(0) << "request id" << requestId << "m_state == msNotSent && !m_request.isEmpty()";
            return rsBusy;
        }
        *request = &m_request;
        log(0) << "request id" << requestId << "rsReadyToSend";
        return rsReadyToSend;
    }
    const QDateTime now = m_clock->currentDateTimeUtc();
    // A controller that keeps refusing must not grow the list without end: it
    // holds the failures of the last 10 seconds only.
    m_skippedReads.erase(std::remove_if(m_skippedReads.begin(), m_skippedReads.end(),
                             [&now](const SkippedRead &entry) { return entry.until < now; }),
        m_skippedReads.end());
    // An RTU read answer does not carry the start register, so a late answer to a failed read
    // looks like a good answer to a new one with the same function and count. After 01 03 00 10 00
    // 02 failed, a good answer to 01 03 00 20 00 02 is therefore dropped once and asked for again.
    if (m_result == mrGood) {
        bool skipped = false;
        for (int i = m_skippedReads.size() - 1; i >= 0; --i) {
            const SkippedRead &entry = m_skippedReads.at(i);
            if (entry.request.value(0) != slaveAddr)
                continue;
            const bool sameShape = entry.request.size() == m_request.size()
                && entry.request.value(1) == m_request.value(1) && entry.request.value(4) == m_request.value(4)
                && entry.request.value(5) == m_request.value(5);
            if (sameShape) {
                skipped = true;
                log(1) << "good answer skipped from slave" << slaveAddr << "until" << entry.until.toString(Qt::ISODate);
            }
            // Entries of this slave go whether they match or not, so the repeated request's answer
            // is not skipped for the same failure. The loop runs backwards because of these
            // removals.
            m_skippedReads.removeAt(i);
        }
        if (skipped) {
            // The answer belongs to an earlier, abandoned read: ask again.
            resetRequest(requestId);
            *request = &m_request;
            return rsReadyToSend;
        }
        resetRequest(nextId);
        log(0) << "request id" << requestId << "ok";
        // Nothing to hand over: the caller gets rsDone and a null *answer.
        if (m_data_read.isEmpty())
            return rsDone;
        *answer = &m_data_read;
        return rsAnswerReady;
    }
    *answer = &m_data_read;
    *result = m_result;
    log(1) << "request id" << requestId << "error" << m_result;
    // Only functions 1 to 4, the reads, are remembered. This must come before resetRequest(),
    // which clears m_request.
    if (m_request.size() >= 4 && m_request.at(1) <= 4) {
        log(1) << "read for slave" << slaveAddr << "will be skipped in 10 sec";
        m_skippedReads.append({ m_request, now.addSecs(10) });
    }
    resetRequest(nextId);
    return rsError;
}

QMBPortMaster::RequestState QMBPortMaster::exchangeAndReport(int requestId, int nextId, bool enable, int slaveAddr,
    int *result, QVector<quint8> **request, QVector<quint8> **answer)
{
    const RequestState state = exchange(requestId, nextId, enable, slaveAddr, result, request, answer);
    if (*result != 0)
        emit onSlaveError(slaveAddr, QString(), resultToStatus(*result));
    return state;
}

// Lets a client run one whole exchange by calling this on each idle signal. True means finished
// with success; a failure returns false with *result not 0, as distinct from false with 0 while
// waiting. With an empty request or a null buffer it returns before touching *result.
bool QMBPortMaster::idleExchange(
    int requestId, int nextId, bool enable, int *result, bool *sent, QVector<quint8> *request, QVector<quint8> *answer)
{
    *sent = false;
    if (!request || request->isEmpty() || !answer)
        return false;
    QVector<quint8> *requestBuffer = nullptr;
    QVector<quint8> *answerBuffer = nullptr;
    const RequestState state
        = exchangeAndReport(requestId, nextId, enable, request->at(0), result, &requestBuffer, &answerBuffer);
    // Copied, since the buffer behind the pointer is reused; on an error the caller also gets
    // whatever bytes came.
    if (answerBuffer)
        *answer = *answerBuffer;
    switch (state) {
    case rsReadyToSend:
        *requestBuffer = *request;
        *sent = true;
        return false;
    case rsAnswerReady:
    case rsDone:
        return true;
    default:
        return false;
    }
}

// Several results share one status, such as a wrong slave, a wrong length and an echo under
// mbsBadCrc; errorText() passes m_packetStatus along to tell them apart. Exception 2 becomes
// mbsSlaveException + 2.
ModbusStatus QMBPortMaster::resultToStatus(int masterResult)
{
    switch (masterResult) {
    case 0:
        return mbsOk;
    case 1:
    case 2:
    case 3:
    case 4:
        return mbsSlaveException + masterResult;
    case mrNoAnswer:
        return mbsNoAnswer;
    case mrBadCrc:
    case mrOtherSlave:
    case mrBadLength:
    case mrEchoedRequest:
        return mbsBadCrc;
    case mrBadFunction:
    case mrBadData:
    case 22:
        return mbsBadAnswer;
    case mrPortError:
        return mbsOpenError;
    case mrBroadcastRead:
        return mbsMasterBadRequest;
    case mrNoConnection:
        return mbsNoIpAddress;
    default:
        return mbsRequestCheckError;
    }
}

QString QMBPortMaster::errorText(const QVector<quint8> &reply)
{
    // The request went out and the gateway told why no device answered: that
    // is the fault to show, not a check of the request.
    const QString gateway = gatewayFaultText(reply);
    if (!gateway.isEmpty())
        return gateway;
    return statusText(status(), tcpErrorText(m_slaveAddress), m_packetStatus);
}

QString QMBPortMaster::gatewayFaultText(const QVector<quint8> &reply) const
{
    // Only a TCP gateway answers for the units behind it; on a serial line
    // these codes are out of protocol. The connection puts the unit asked
    // into the reply's address.
    if (m_rtuMode || reply.size() < 3 || !(reply.at(1) & 0x80) || reply.at(0) == 0)
        return QString();
    // A reply of 0x11, 0x83 and exGatewayTargetFailed names device 17.
    const int unit = reply.at(0);
    switch (reply.at(2)) {
    case exGatewayPathUnavailable:
        return tr("Шлюз: нет пути к устройству с адресом %1").arg(unit);
    case exGatewayTargetFailed:
        return tr("Шлюз: устройство с адресом %1 не ответило").arg(unit);
    default:
        return QString();
    }
}

QString QMBPortMaster::tcpErrorText(int slaveAddr)
{
    if (m_rtuMode)
        return QString();
    // The lookup creates the connection object if the address is configured but was not used yet.
    QTCPSlaveConnection *conn = slaveAddr != 0 ? tcpConnection(slaveAddr) : nullptr;
    if (!conn)
        return tr("Нет подключения к подчиненному");
    return conn->errorText().isEmpty() ? QString() : conn->errorText();
}

// --- TCP mode -------------------------------------------------------------------

void QMBPortMaster::addTcpAddrCfg(const TcpAddrCfg *cfg)
{
    if (!m_logger)
        createLogger(QStringLiteral("modb_tcp_master"), 1000000);
    if (!cfg)
        return;
    // Order matters where ranges overlap: tcpConnection() takes the first one that holds the
    // address.
    m_tcpAddrCfgs.append(*cfg);
    log(2) << "addTcpAddrCfg m_ip_start" << QHostAddress(static_cast<quint32>(cfg->m_ip_start)).toString() << "from"
           << cfg->m_addr_from << "to" << cfg->m_addr_to;
}

void QMBPortMaster::setTcpMode()
{
    // Only the timing changes here; the branch taken by work() and exchange() depends on
    // m_rtuMode.
    m_workInterval = 5;
    m_timeout = 7000;
}

// Finds the connection for a slave or makes it on first use; null means no configured range holds
// the address. The list owns what is made here until the destructor.
QTCPSlaveConnection *QMBPortMaster::tcpConnection(int slaveAddr)
{
    const TcpAddrCfg *cfg = nullptr;
    for (const TcpAddrCfg &c : qAsConst(m_tcpAddrCfgs)) {
        if (c.m_addr_from <= slaveAddr && slaveAddr <= c.m_addr_to) {
            cfg = &c;
            break;
        }
    }
    if (!cfg)
        return nullptr;
    // In a range starting at slave 1, slave 3 is reached at m_ip_start + 2. With m_single_ip every
    // slave of the range gets the same address and so shares one connection.
    const quint32 ip = static_cast<quint32>(cfg->m_ip_start)
        + (cfg->m_single_ip ? 0u : static_cast<quint32>(slaveAddr - cfg->m_addr_from));
    for (QTCPSlaveConnection *conn : qAsConst(m_tcpConnections)) {
        if (conn->config() == *cfg && conn->address().toIPv4Address() == ip)
            return conn;
    }
    auto *conn = new QTCPSlaveConnection(this, cfg, QHostAddress(ip), static_cast<quint16>(cfg->m_tcp_port), slaveAddr);
    m_tcpConnections.append(conn);
    return conn;
}

void QMBPortMaster::workTcp()
{
    bool any = false;
    for (int pass = 0; pass < 3; ++pass) {
        // By index, because a slot of onTCPIdle may call exchange() and so append a connection to
        // the list. The passes let a request handed in by such a slot move on within the same
        // call.
        for (int i = 0; i < m_tcpConnections.size(); ++i) {
            QTCPSlaveConnection *conn = m_tcpConnections.at(i);
            if (!conn->work())
                continue;
            any = true;
            const TcpAddrCfg &cfg = conn->config();
            if (cfg.m_single_ip)
                emit onTCPIdle(cfg.m_addr_from, cfg.m_addr_to);
            else
                emit onTCPIdle(conn->slaveAddress(), conn->slaveAddress());
        }
    }
    // Also how the first exchange starts: with no connections yet, only this signal makes clients
    // call exchange().
    if (!any)
        emit onTCPIdle(0, 255);
}

void QMBPortMaster::abandonTcpExchanges(int nextId)
{
    for (QTCPSlaveConnection *conn : qAsConst(m_tcpConnections)) {
        // Connections with nothing under way are left as they are.
        if (conn->m_connState != QTCPSlaveConnection::tsIdle || !conn->m_request.isEmpty() || conn->m_reconnectPending)
            conn->abandon(nextId);
    }
}

QMBPortMaster::RequestState QMBPortMaster::exchangeTcp(int requestId, int nextId, bool enable, int slaveAddr,
    int *result, QVector<quint8> **request, QVector<quint8> **answer)
{
    QTCPSlaveConnection *conn = tcpConnection(slaveAddr);
    // This client now turns to another slave. Connections still waiting for its request would wait
    // in vain, so their turn goes to the next id.
    for (QTCPSlaveConnection *other : qAsConst(m_tcpConnections)) {
        if (other != conn && other->m_requestId == requestId && other->m_request.isEmpty())
            other->resetRequest(nextId);
    }
    if (!conn) {
        if (!enable)
            return rsBusy;
        *result = mrNoConnection;
        return rsError;
    }
    // An id of -1 lets any client in.
    if (conn->m_requestId != requestId && conn->m_requestId != -1)
        return rsBusy;
    if (!enable) {
        // A request already sent is left to run its course.
        if (conn->m_connState != QTCPSlaveConnection::tsSent)
            conn->resetRequest(nextId);
        return rsBusy;
    }
    // The request waits while the gateway is given its pause before the next connection.
    if (conn->m_reconnectPending)
        return rsBusy;
    const bool unconnected = conn->socketState() == QAbstractSocket::UnconnectedState;
    switch (conn->m_connState) {
    case QTCPSlaveConnection::tsIdle:
        if (!unconnected) {
            if (!conn->m_request.isEmpty())
                return rsBusy;
            *request = &conn->m_request;
            return rsReadyToSend;
        }
        break;
    case QTCPSlaveConnection::tsSent:
        if (!unconnected)
            return rsBusy;
        break;
    // The result is taken out before resetRequest() passes the connection on.
    case QTCPSlaveConnection::tsAnswerReady:
        *result = conn->m_result;
        *answer = &conn->m_answer;
        conn->resetRequest(nextId);
        return *result != 0 ? rsError : rsAnswerReady;
    case QTCPSlaveConnection::tsError:
        *result = mrPortError;
        break;
    case QTCPSlaveConnection::tsBadAnswer:
        *result = mrBadData;
        break;
    default:
        break;
    }
    // Lost connection or failed exchange: start over on a fresh connection.
    conn->startOver(nextId, *result != 0);
    return rsError;
}

} // namespace modb_lib
