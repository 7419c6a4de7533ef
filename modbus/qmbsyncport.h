#pragma once

#include "qmbportmaster.h"

namespace modb_lib {

// A blocking request/answer call on top of the step-driven master, for the GUI
// thread: it steps the master every work interval until the answer, a failure
// or 5000 ms.
class QMBSyncPort : public QMBPortMaster
{
    Q_OBJECT

public:
    static constexpr int CallLimitMs = 5000;

    static QMBSyncPort *create(QObject *parent);

    ModbusStatus TxRxMessage(const QVector<quint8> &request, QVector<quint8> *answer);
    ModbusStatus TxRxMessageInt(QVector<quint8> request, QVector<quint8> *answer, int repeats, int timeoutMs);

public slots:
    void MB_Master_Port_Idle();

private:
    explicit QMBSyncPort(QObject *parent);

    QVector<quint8> *m_callRequest = nullptr;
    QVector<quint8> *m_callAnswer = nullptr;
    bool m_sent = false;
    bool m_busy = false;
    int m_callStatus = 0;
};

} // namespace modb_lib
