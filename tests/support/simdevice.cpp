/*
 * Answers Modbus requests from a table of holding registers and one of coils, both held in memory.
 * The TCP and RTU transports live in a worker thread as children of m_anchor. A request PDU passes
 * through handleRequest, which decodes it, checks the unit, applies injected faults, runs execute
 * against the tables and returns a SimAnswer for the transport to frame. Tests change the tables,
 * faults and hooks and read the log from their own thread, so m_mutex guards all of this state.
 */
#include "simdevice.h"

#include "simrtuport.h"
#include "simtcpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QtDebug>

namespace testsupport {

namespace {

int be16(const QByteArray &bytes, int at)
{
    // Both bytes pass through quint8 because char may be signed, and 0xFF would otherwise turn
    // into -1. The caller must make sure that two bytes exist at this place.
    return (static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1));
}

void appendBe16(QByteArray *bytes, int value)
{
    bytes->append(static_cast<char>((value >> 8) & 0xFF));
    bytes->append(static_cast<char>(value & 0xFF));
}

QByteArray exceptionPdu(int function, quint8 code)
{
    QByteArray pdu;
    // The top bit marks an exception: function 3 refused with code 2 becomes the bytes 83 02.
    pdu.append(static_cast<char>((function & 0xFF) | 0x80));
    pdu.append(static_cast<char>(code));
    return pdu;
}

// Coil values packed eight to a byte from pdu[offset], lowest address in bit 0.
QVector<quint16> unpackBits(const QByteArray &pdu, int offset, int count)
{
    // With a count of 10, the last value comes from bit 1 of the second byte. A PDU that ends
    // early gives fewer values than count, so execute checks the length before it uses them.
    QVector<quint16> values;
    for (int i = 0; i < count && offset + i / 8 < pdu.size(); ++i)
        values.append((static_cast<quint8>(pdu.at(offset + i / 8)) >> (i % 8)) & 1);
    return values;
}

} // namespace

SimDevice::SimDevice()
    : m_holdings(TableSize, 0)
    , m_coils(TableSize, 0)
    , m_reportSlaveId(QByteArray::fromHex("58ff0004000b"))
{
    m_thread.setObjectName(QStringLiteral("SimDevice"));
    m_anchor = new QObject;
    // The anchor has no parent, since an object with one can't change threads. Work invoked on it
    // then runs in m_thread, and the transports created there belong to that thread.
    m_anchor->moveToThread(&m_thread);
    m_thread.start();
}

SimDevice::~SimDevice()
{
    // Sockets and notifiers have to be destroyed in the thread they live in, so this happens while
    // its event loop still runs.
    runInThread([this] {
        delete m_anchor; // takes the transports with it, closing sockets and the pty
        m_anchor = nullptr;
        m_tcp = nullptr;
        m_rtu = nullptr;
    });
    m_thread.quit();
    // A QThread object must not be destroyed while its thread is running, so the destructor waits
    // for the end.
    m_thread.wait();
}

void SimDevice::runInThread(const std::function<void()> &work)
{
    // A blocking queued call from the worker thread to itself would wait forever, so there the
    // work is called directly. Other callers block until it is done, which is why the lambdas may
    // capture locals by reference. Don't call this with m_mutex held: the worker may be waiting
    // for it in handleRequest and would never reach the work.
    if (QThread::currentThread() == &m_thread)
        work();
    else
        QMetaObject::invokeMethod(m_anchor, work, Qt::BlockingQueuedConnection);
}

quint16 SimDevice::startTcp()
{
    quint16 port = 0;
    runInThread([this, &port] {
        // A second call keeps the running server and returns the same port. If listening failed,
        // the pointer is null again, so the caller gets 0 and a later call makes a new attempt.
        if (!m_tcp) {
            m_tcp = new SimTcpServer(this, m_anchor);
            if (!m_tcp->listen()) {
                delete m_tcp;
                m_tcp = nullptr;
            }
        }
        if (m_tcp)
            port = m_tcp->port();
    });
    // The lock is taken only after the worker has finished. The stored copy lets tcpPort answer
    // without a trip through the worker thread.
    QMutexLocker locker(&m_mutex);
    m_tcpPort = port;
    return port;
}

QString SimDevice::startRtu()
{
    QString path;
    runInThread([this, &path] {
        // Works like startTcp: one port is kept for repeated calls, and a failed open gives an
        // empty path and leaves room for another attempt.
        if (!m_rtu) {
            m_rtu = new SimRtuPort(this, m_anchor);
            QString error;
            if (!m_rtu->open(&error)) {
                qWarning("SimDevice: no pseudo-terminal: %s", qPrintable(error));
                delete m_rtu;
                m_rtu = nullptr;
            }
        }
        if (m_rtu)
            path = m_rtu->slavePath();
    });
    QMutexLocker locker(&m_mutex);
    m_rtuPath = path;
    return path;
}

quint16 SimDevice::tcpPort() const
{
    QMutexLocker locker(&m_mutex);
    return m_tcpPort;
}

QString SimDevice::rtuPath() const
{
    QMutexLocker locker(&m_mutex);
    return m_rtuPath;
}

void SimDevice::setSlaveAddress(int address)
{
    QMutexLocker locker(&m_mutex);
    m_address = address;
}

int SimDevice::slaveAddress() const
{
    QMutexLocker locker(&m_mutex);
    return m_address;
}

void SimDevice::setAnswerOtherAddresses(bool answer, quint8 exceptionCode)
{
    QMutexLocker locker(&m_mutex);
    // When this is on, a request to a foreign unit gets the exception code instead of silence; its
    // function is still not executed.
    m_answerOthers = answer;
    m_otherException = exceptionCode;
}

void SimDevice::setReportSlaveId(const QByteArray &bytes)
{
    QMutexLocker locker(&m_mutex);
    m_reportSlaveId = bytes;
}

bool SimDevice::validRange(int start, int count)
{
    // The end is exclusive, so an empty range right at TableSize is valid.
    return start >= 0 && count >= 0 && start + count <= TableSize;
}

void SimDevice::setHolding(int address, quint16 value)
{
    setHoldings(address, { value });
}

void SimDevice::setHoldings(int start, const QVector<quint16> &values)
{
    QMutexLocker locker(&m_mutex);
    // A block that doesn't fit is dropped whole with a warning, so the table is never changed in
    // part. The write hook isn't called from here, which lets a hook use this method without
    // calling itself.
    if (!validRange(start, values.size())) {
        qWarning("SimDevice::setHoldings: %d registers at %d are outside the table", int(values.size()), start);
        return;
    }
    std::copy(values.cbegin(), values.cend(), m_holdings.begin() + start);
}

quint16 SimDevice::holding(int address) const
{
    const QVector<quint16> values = holdings(address, 1);
    // An address outside the table gives 0, the same as a register that holds 0; only the warning
    // tells them apart.
    return values.isEmpty() ? 0 : values.first();
}

QVector<quint16> SimDevice::holdings(int start, int count) const
{
    QMutexLocker locker(&m_mutex);
    if (!validRange(start, count)) {
        qWarning("SimDevice::holdings: %d registers at %d are outside the table", count, start);
        return {};
    }
    return m_holdings.mid(start, count);
}

void SimDevice::setCoil(int address, bool value)
{
    setCoils(address, { value });
}

void SimDevice::setCoils(int start, const QVector<bool> &values)
{
    QMutexLocker locker(&m_mutex);
    if (!validRange(start, values.size())) {
        qWarning("SimDevice::setCoils: %d coils at %d are outside the table", int(values.size()), start);
        return;
    }
    for (int i = 0; i < values.size(); ++i)
        m_coils[start + i] = values.at(i) ? 1 : 0;
}

bool SimDevice::coil(int address) const
{
    const QVector<bool> values = coils(address, 1);
    return !values.isEmpty() && values.first();
}

QVector<bool> SimDevice::coils(int start, int count) const
{
    QMutexLocker locker(&m_mutex);
    if (!validRange(start, count)) {
        qWarning("SimDevice::coils: %d coils at %d are outside the table", count, start);
        return {};
    }
    QVector<bool> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(m_coils.at(start + i) != 0);
    return values;
}

void SimDevice::inject(const SimFault &fault)
{
    QMutexLocker locker(&m_mutex);
    // The order of injection matters: when several faults of one kind match a request,
    // handleRequest applies the earliest.
    m_faults.append(fault);
}

void SimDevice::clearFaults()
{
    QMutexLocker locker(&m_mutex);
    m_faults.clear();
}

int SimDevice::activeFaults() const
{
    QMutexLocker locker(&m_mutex);
    return std::count_if(m_faults.cbegin(), m_faults.cend(), [](const SimFault &f) { return f.remaining() != 0; });
}

void SimDevice::setWriteHook(WriteHook hook)
{
    // Hooks are called with this mutex held, so once this returns the old hook is neither running
    // nor called again, and its owner may be destroyed. Hooks that call back into the tables lock
    // the mutex a second time on the same thread, so it has to be recursive.
    QMutexLocker locker(&m_mutex);
    m_writeHook = std::move(hook);
}

void SimDevice::setReadHook(ReadHook hook)
{
    QMutexLocker locker(&m_mutex);
    m_readHook = std::move(hook);
}

QVector<SimRequest> SimDevice::requestLog() const
{
    QMutexLocker locker(&m_mutex);
    return m_log;
}

int SimDevice::requestCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_log.size();
}

void SimDevice::clearLog()
{
    QMutexLocker locker(&m_mutex);
    m_log.clear();
    // The count of answers restarts with the log, while the connection counters keep running.
    m_answersSent = 0;
}

bool SimDevice::waitForRequests(int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The count is checked before the time, so requests already logged succeed even with a
        // timeout of 0. It covers everything in the log, ignored requests and rejected frames
        // included.
        if (requestCount() >= count)
            return true;
        if (timer.hasExpired(timeoutMs))
            return false;
        // A client living in the calling thread needs its events processed, or it would never send
        // the requests waited for.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

int SimDevice::answersSent() const
{
    QMutexLocker locker(&m_mutex);
    return m_answersSent;
}

void SimDevice::noteAnswerSent()
{
    QMutexLocker locker(&m_mutex);
    // Kept apart from the log because a request is logged before its answer goes out:
    // waitForRequests can return while the answer is still delayed.
    ++m_answersSent;
}

bool SimDevice::noteConnectionAccepted()
{
    QMutexLocker locker(&m_mutex);
    // The connection is counted whether or not it is to be reset. True tells the caller to reset
    // this one, and each such answer uses up one of the resets asked for.
    ++m_connectionsAccepted;
    if (m_connectionsToReset <= 0)
        return false;
    --m_connectionsToReset;
    return true;
}

void SimDevice::noteConnectionReset()
{
    QMutexLocker locker(&m_mutex);
    ++m_connectionsReset;
}

int SimDevice::connectionsReset() const
{
    QMutexLocker locker(&m_mutex);
    return m_connectionsReset;
}

void SimDevice::resetNextConnections(int count)
{
    QMutexLocker locker(&m_mutex);
    m_connectionsToReset = qMax(0, count);
}

void SimDevice::closeNextConnections(int count)
{
    QMutexLocker locker(&m_mutex);
    m_connectionsToClose = qMax(0, count);
}

bool SimDevice::takeConnectionToClose()
{
    QMutexLocker locker(&m_mutex);
    // Asking has an effect: every true uses up one of the closes set by closeNextConnections, so
    // ask once for each connection.
    if (m_connectionsToClose <= 0)
        return false;
    --m_connectionsToClose;
    return true;
}

int SimDevice::connectionsAccepted() const
{
    QMutexLocker locker(&m_mutex);
    return m_connectionsAccepted;
}

void SimDevice::setRtuPacing(int baud)
{
    QMutexLocker locker(&m_mutex);
    m_rtuPacingBaud = qMax(0, baud);
}

int SimDevice::rtuPacing() const
{
    QMutexLocker locker(&m_mutex);
    return m_rtuPacingBaud;
}

void SimDevice::setRtuEcho(bool echo)
{
    QMutexLocker locker(&m_mutex);
    m_rtuEcho = echo;
}

bool SimDevice::rtuEcho() const
{
    QMutexLocker locker(&m_mutex);
    return m_rtuEcho;
}

SimRequest SimDevice::decode(SimRequest::Transport transport, int transactionId, int unit, const QByteArray &pdu)
{
    SimRequest request;
    request.transport = transport;
    request.transactionId = transactionId;
    request.unit = unit;
    request.pdu = pdu;
    // Rejected frames are decoded too, so nothing about the length can be assumed here. Fields
    // that can't be read keep their defaults, and a one-byte request such as function 17 gets only
    // its function code.
    if (pdu.isEmpty())
        return request;
    request.function = static_cast<quint8>(pdu.at(0));
    if (pdu.size() < 5)
        return request;
    // The PDU 03 01 00 00 05 gives a start of 256 and a count of 5.
    const int start = be16(pdu, 1);
    const int second = be16(pdu, 3);
    switch (request.function) {
    case 1:
    case 3:
        request.start = start;
        request.count = second;
        break;
    case 5:
        request.start = start;
        request.count = 1;
        // 0xFF00 becomes 1 and 0 stays 0. Other words are kept as they came, for the log; execute
        // refuses them.
        request.values = { quint16(second == 0xFF00 ? 1 : second) };
        break;
    case 6:
        request.start = start;
        request.count = 1;
        request.values = { quint16(second) };
        break;
    case 15:
        request.start = start;
        request.count = second;
        request.values = unpackBits(pdu, 6, second);
        break;
    case 16:
        request.start = start;
        request.count = second;
        // The data begins at byte 6, after function, start, count and byte count. The loop ends at
        // the count or at the end of the PDU, whichever comes first.
        for (int at = 6; at + 1 < pdu.size() && request.values.size() < second; at += 2)
            request.values.append(quint16(be16(pdu, at)));
        break;
    default:
        break;
    }
    return request;
}

std::optional<quint8> SimDevice::applyWrite(Table table, int start, const QVector<quint16> &values)
{
    // The hook runs first and still sees the old contents. A refusal leaves the tables untouched;
    // otherwise the write is stored afterwards and overrides what the hook itself put into the
    // same registers. The range must have been checked by the caller.
    if (m_writeHook) {
        if (const std::optional<quint8> refused = m_writeHook(table, start, values))
            return refused;
    }
    if (table == Table::Holdings) {
        std::copy(values.cbegin(), values.cend(), m_holdings.begin() + start);
    } else {
        for (int i = 0; i < values.size(); ++i)
            m_coils[start + i] = values.at(i) ? 1 : 0;
    }
    return std::nullopt;
}

QByteArray SimDevice::execute(const SimRequest &request)
{
    // Must be called with m_mutex held, as it uses the tables and hooks directly. For reads and
    // block writes a wrong length or count gives exception 3 before a bad range gives 2, so a
    // request with both faults gets 3.
    const int function = request.function;
    const QByteArray &pdu = request.pdu;
    switch (function) {
    case 1:
    case 3: {
        // The limits keep the byte count of the answer within one byte: 125 registers and 2000
        // coils both take 250 bytes.
        if (pdu.size() != 5 || request.count < 1 || request.count > (function == 1 ? 2000 : 125))
            return exceptionPdu(function, 3);
        if (!validRange(request.start, request.count))
            return exceptionPdu(function, 2);
        const Table table = function == 1 ? Table::Coils : Table::Holdings;
        // The hook gets a copy, so what it changes shows in this answer only and the tables keep
        // their values.
        QVector<quint16> values(request.count);
        for (int i = 0; i < request.count; ++i)
            values[i] = table == Table::Coils ? m_coils.at(request.start + i) : m_holdings.at(request.start + i);
        if (m_readHook) {
            if (const std::optional<quint8> refused = m_readHook(table, request.start, &values))
                return exceptionPdu(function, *refused);
            // A hook may have changed the length; this brings it back to the requested count, with
            // zeros for missing values, so that the loops below stay in range.
            values.resize(request.count);
        }
        QByteArray answer;
        answer.append(static_cast<char>(function));
        if (table == Table::Holdings) {
            answer.append(static_cast<char>(2 * request.count));
            for (const quint16 v : qAsConst(values))
                appendBe16(&answer, v);
        } else {
            // Rounds up to whole bytes: 10 coils take 2, and the tenth goes into bit 1 of the
            // second. Unused bits stay zero.
            QByteArray bits((request.count + 7) / 8, '\0');
            for (int i = 0; i < request.count; ++i) {
                if (values.at(i))
                    bits[i / 8] = static_cast<char>(bits.at(i / 8) | (1 << (i % 8)));
            }
            answer.append(static_cast<char>(bits.size()));
            answer.append(bits);
        }
        return answer;
    }
    case 5:
    case 6: {
        if (pdu.size() != 5)
            return exceptionPdu(function, 3);
        const int raw = be16(pdu, 3);
        // A coil can be written only with 0xFF00 for on and 0x0000 for off.
        if (function == 5 && raw != 0xFF00 && raw != 0x0000)
            return exceptionPdu(function, 3);
        const Table table = function == 5 ? Table::Coils : Table::Holdings;
        if (const std::optional<quint8> refused = applyWrite(table, request.start, request.values))
            return exceptionPdu(function, *refused);
        // An accepted single write is answered with an exact echo of the request.
        return pdu;
    }
    case 15:
    case 16: {
        // Without a byte count the value is -1, which can't equal the bytes needed for a count of
        // at least 1, so such a request is refused.
        const int byteCount = pdu.size() > 5 ? static_cast<quint8>(pdu.at(5)) : -1;
        const int maxCount = function == 15 ? 1968 : 123;
        const int neededBytes = function == 15 ? (request.count + 7) / 8 : 2 * request.count;
        // Three registers need a byte count of 6 and a PDU of 12 bytes. Passing this check means
        // that decode found exactly count values, so applyWrite stays within the range checked
        // next.
        if (request.count < 1 || request.count > maxCount || byteCount != neededBytes || pdu.size() != 6 + byteCount)
            return exceptionPdu(function, 3);
        if (!validRange(request.start, request.count))
            return exceptionPdu(function, 2);
        const Table table = function == 15 ? Table::Coils : Table::Holdings;
        if (const std::optional<quint8> refused = applyWrite(table, request.start, request.values))
            return exceptionPdu(function, *refused);
        // The answer repeats function, start and count without the data.
        return pdu.left(5);
    }
    case 17: {
        if (pdu.size() != 1)
            return exceptionPdu(function, 3);
        QByteArray answer;
        answer.append(static_cast<char>(function));
        // The length has a single byte, so the identity must not exceed 255 bytes.
        answer.append(static_cast<char>(m_reportSlaveId.size()));
        answer.append(m_reportSlaveId);
        return answer;
    }
    default:
        return exceptionPdu(function, 1);
    }
}

SimAnswer SimDevice::handleRequest(SimRequest::Transport transport, int transactionId, int unit, const QByteArray &pdu)
{
    // Held for the whole request, so a test sees the tables, faults and log either before it or
    // after it, not in between.
    QMutexLocker locker(&m_mutex);
    SimRequest request = decode(transport, transactionId, unit, pdu);
    // The early returns below depend on this outcome and on answer.send being false: they mean
    // silence, and only a request that reaches the end is marked as answered.
    request.outcome = SimRequest::Ignored;
    SimAnswer answer;
    answer.transactionId = transactionId;
    answer.unit = static_cast<quint8>(unit);

    // Unit 0 is the broadcast address: a write is carried out, but its result is discarded and
    // nothing is sent. Injected faults are neither applied nor used up.
    if (unit == 0) {
        if (request.isWrite())
            execute(request);
        m_log.append(request);
        return answer;
    }
    const bool own = unit == m_address;
    if (!own && !m_answerOthers) {
        m_log.append(request);
        return answer;
    }

    // Silence first: a dropped request must not use up the faults meant for answers.
    for (int i = 0; i < m_faults.size(); ++i) {
        const SimFault::Kind kind = m_faults.at(i).kind();
        const bool drop = kind == SimFault::DropConnection || kind == SimFault::ResetConnection;
        if ((kind == SimFault::Silence || drop) && m_faults.at(i).matches(request)) {
            // The request ends here without being executed, so a write lost this way doesn't
            // change the tables. The fault is removed once consume reports it used up.
            if (m_faults[i].consume())
                m_faults.removeAt(i);
            answer.dropConnection = drop;
            answer.resetConnection = kind == SimFault::ResetConnection;
            m_log.append(request);
            return answer;
        }
    }
    std::optional<quint8> injectedException;
    std::optional<quint8> answerFunction;
    int resizeBy = 0;
    // Indexed by fault kind, so ResizeAnswer must remain the highest value of the enumeration; a
    // kind added after it would index past the end. It allows one fault of each kind per request:
    // of two matching delays, the second waits until the first has been used up.
    bool seen[SimFault::ResizeAnswer + 1] = {};
    // No step in the loop header: after a removal the next fault has moved to index i, and
    // stepping on would skip it.
    for (int i = 0; i < m_faults.size();) {
        SimFault &fault = m_faults[i];
        if (fault.kind() == SimFault::Silence || fault.kind() == SimFault::DropConnection
            || fault.kind() == SimFault::ResetConnection || seen[fault.kind()] || !fault.matches(request)) {
            ++i;
            continue;
        }
        seen[fault.kind()] = true;
        switch (fault.kind()) {
        case SimFault::Exception:
            injectedException = static_cast<quint8>(fault.value());
            break;
        case SimFault::BadCrc:
            answer.corruptCrc = true;
            break;
        case SimFault::Split:
            answer.splitPauseMs = fault.value();
            answer.splitFirstBytes = fault.firstPartBytes();
            break;
        case SimFault::Delay:
            answer.delayMs = fault.value();
            break;
        case SimFault::AnswerFrom:
            answer.unit = static_cast<quint8>(fault.value());
            break;
        case SimFault::WrongTransactionId:
            // The mask makes 65535 wrap to 0, so the id stays within 16 bits and still differs
            // from the request's.
            answer.transactionId = (transactionId + 1) & 0xFFFF;
            break;
        case SimFault::ShortLength:
            answer.lengthShortBy = fault.value();
            break;
        case SimFault::AnswerFunction:
            answerFunction = static_cast<quint8>(fault.value());
            break;
        case SimFault::Garbage:
            // Bytes that form no frame: no transaction id, address or CRC of the request.
            for (int b = 0; b < fault.value(); ++b)
                answer.garbage.append(static_cast<char>(0xA5 ^ (b * 0x3B)));
            break;
        case SimFault::ResizeAnswer:
            resizeBy = fault.value();
            break;
        case SimFault::Silence:
        case SimFault::DropConnection:
        case SimFault::ResetConnection:
            break;
        }
        // Kept last because removing the fault makes the reference to it invalid.
        if (fault.consume())
            m_faults.removeAt(i);
        else
            ++i;
    }

    // An injected exception comes before everything else and replaces the execution, so a refused
    // write leaves the tables alone and runs no hook. A foreign unit gets its exception in the
    // same way.
    if (injectedException)
        answer.pdu = exceptionPdu(request.function, *injectedException);
    else if (!own)
        answer.pdu = exceptionPdu(request.function, m_otherException);
    else
        answer.pdu = execute(request);
    answer.send = true;
    request.outcome = SimRequest::Answered;
    // Read before the answer is altered below, so the log holds the exception the device decided
    // on and not the changed bytes.
    if (static_cast<quint8>(answer.pdu.at(0)) & 0x80)
        request.exceptionCode = static_cast<quint8>(answer.pdu.at(1));
    if (answerFunction)
        answer.pdu[0] = static_cast<char>(*answerFunction);
    // Growing adds zeros. Shrinking leaves at least the function code: taking 5 bytes from a
    // two-byte exception removes only one.
    if (resizeBy > 0)
        answer.pdu.append(QByteArray(resizeBy, '\0'));
    else if (resizeBy < 0)
        answer.pdu.chop(qMin(-resizeBy, answer.pdu.size() - 1));
    m_log.append(request);
    return answer;
}

void SimDevice::logRejectedFrame(
    SimRequest::Transport transport, SimRequest::Outcome outcome, int transactionId, int unit, const QByteArray &pdu)
{
    // The frame is only logged, with the outcome given by the transport. It uses up no fault and
    // reaches no table, but it does count in requestCount and can therefore end a waitForRequests.
    QMutexLocker locker(&m_mutex);
    SimRequest request = decode(transport, transactionId, unit, pdu);
    request.outcome = outcome;
    m_log.append(request);
}

} // namespace testsupport
