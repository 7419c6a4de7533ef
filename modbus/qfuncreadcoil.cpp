#include "qfuncreadcoil.h"

#include "qmbportmaster.h"

using namespace modb_lib;

QFuncReadCoil *QFuncReadCoil::create(int slaveAddr, int startCoil, quint16 count, QMBPortMaster *port, QObject *parent)
{
    return new QFuncReadCoil(slaveAddr, 1, startCoil, count, port, parent);
}

void QFuncReadCoil::parseResponse(int &status, const QVector<quint8> &answer)
{
    if (status > 4) {
        // The port names the fault as for every function: an echoing line,
        // another slave, the connection's own text over TCP.
        m_result.clear();
        m_errorText = m_port->errorText(answer);
        return;
    }
    const int bytes = (m_count + 7) / 8;
    if (answer.size() < bytes + 3 || answer.at(2) != bytes) {
        status = mbsBadAnswer;
        m_result.clear();
        m_errorText = portStatusText(mbsBadAnswer, mpBadFields);
        return;
    }
    m_result.resize(m_count);
    for (int i = 0; i < m_count; ++i)
        m_result[i] = answer.at(3 + i / 8) & (1 << (i % 8));
    m_errorText.clear();
}
