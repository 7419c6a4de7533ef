/*
 * Asks one slave for its identification and unpacks the reply, turning a failed exchange or a
 * wrong length into an error text and status.
 */
#include "qreportslaveidfunc.h"

#include "qmbportmaster.h"

using namespace modb_lib;

QReportSlaveIDFunc::QReportSlaveIDFunc(int slaveAddr, QMBPortMaster *port, QObject *parent)
    : QMBFunction(port, parent)
    , m_slaveAddress(slaveAddr)
{
}

QReportSlaveIDFunc *QReportSlaveIDFunc::create(int slaveAddr, QMBPortMaster *port, QObject *parent)
{
    return new QReportSlaveIDFunc(slaveAddr, port, parent);
}

QVector<quint8> QReportSlaveIDFunc::makeRequest()
{
    return { static_cast<quint8>(m_slaveAddress), 0x11 };
}

void QReportSlaveIDFunc::parseResponse(int &status, const QVector<quint8> &answer)
{
    if (status >= 6) {
        m_errorText = m_port->errorText(answer);
        status = m_port->status();
        return;
    }
    // The third byte counts the data after it: 01 11 02 05 FF has size 5 = 2 + 3 and passes. The
    // size test comes first so at(2) stays in range; an empty payload is refused.
    if (answer.size() < 4 || answer.size() != answer.at(2) + 3) {
        m_errorText = tr("Формат ответа не соответствует стандарту");
        status = mbsBadAnswer;
        return;
    }
    m_data = answer.mid(3);
    status = mbsOk;
}
