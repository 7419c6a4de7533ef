/*
 * Reads holding registers: create() fixes function 3, the inherited makeRequest() builds the
 * frame, and parseResponse() keeps either the data or the port's error text.
 */
#include "qfuncreadholdingreg.h"

#include "qmbportmaster.h"

QFuncReadHoldingReg *QFuncReadHoldingReg::create(
    int slaveAddr, int startReg, quint16 count, modb_lib::QMBPortMaster *port, QObject *parent)
{
    return new QFuncReadHoldingReg(slaveAddr, 3, startReg, count, port, parent);
}

void QFuncReadHoldingReg::parseResponse(int &status, const QVector<quint8> &answer)
{
    if (status > 4) {
        m_result.clear();
        m_errorText = m_port->errorText(answer);
        return;
    }
    // Data starts behind address, function and byte count.
    m_result = answer.mid(3);
    m_errorText.clear();
}
