#include "qmbsyncport.h"

namespace modb_lib {

QMBSyncPort::QMBSyncPort(QObject *parent)
    : QMBPortMaster(parent, false)
{
}

QMBSyncPort *QMBSyncPort::create(QObject *parent)
{
    auto *port = new QMBSyncPort(parent);
    connect(port, &QMBPortMaster::onRTUIdle, port, &QMBSyncPort::MB_Master_Port_Idle, Qt::DirectConnection);
    connect(port, &QMBPortMaster::onTCPIdle, port, &QMBSyncPort::MB_Master_Port_Idle, Qt::DirectConnection);
    return port;
}

ModbusStatus QMBSyncPort::TxRxMessage(const QVector<quint8> &request, QVector<quint8> *answer)
{
    setStatus(TxRxMessageInt(request, answer, repeats(), 0));
    return status();
}

ModbusStatus QMBSyncPort::TxRxMessageInt(
    QVector<quint8> request, QVector<quint8> *answer, int repeatCount, int timeoutMs)
{
    if (m_busy)
        return mbsPortBusy;
    m_busy = true;
    m_callRequest = &request;
    m_callAnswer = answer;
    setSlaveAddress(request.value(0));

    const int savedRepeats = repeats();
    const int savedTimeout = timeout();
    m_sent = false;
    if (timeoutMs != 0 && rtuMode())
        setTimeout(timeoutMs);
    setRepeats(repeatCount);
    m_callStatus = mbsRequestCheckError;

    const qint64 start = clock()->nowMs();
    work();
    while (m_busy) {
        if (clock()->nowMs() - start > CallLimitMs) {
            m_callStatus = mbsReadError;
            log(2) << "TxRxMessageInt timeout" << requestLogHex(request);
            // A connection that still waited for the answer gives up with the
            // call: otherwise it would stay busy past the call until its own
            // time-out, fail the next call with a second text, and could hand
            // a late answer to a request it never sent.
            if (!rtuMode())
                abandonTcpExchanges(0);
            m_busy = false;
            break;
        }
        waitForWork(workInterval());
        work();
    }
    m_callRequest = nullptr;
    m_callAnswer = nullptr;
    setTimeout(savedTimeout);
    setRepeats(savedRepeats);
    return m_callStatus;
}

void QMBSyncPort::MB_Master_Port_Idle()
{
    if (!m_busy || !m_callRequest || !m_callAnswer)
        return;
    int result = 0;
    bool sent = false;
    const bool done = idleExchange(0, 0, !m_callRequest->isEmpty(), &result, &sent, m_callRequest, m_callAnswer);
    if (sent)
        m_sent = true;
    if ((done && m_sent) || result != 0) {
        m_callStatus = resultToStatus(result);
        m_busy = false;
    }
}

} // namespace modb_lib
