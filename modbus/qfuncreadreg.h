/*
 * Base of the reads: a subclass supplies the function code and parseResponse(), which fills
 * m_result, while the request layout is common.
 */
#pragma once

#include "qmbfunction.h"

// The common request of the register and coil reads.
class QFuncReadReg : public modb_lib::QMBFunction
{
    Q_OBJECT

public:
    QVector<quint8> makeRequest() override;
    QVector<quint8> result() const { return m_result; }

protected:
    QFuncReadReg(
        int slaveAddr, quint8 function, int start, quint16 count, modb_lib::QMBPortMaster *port, QObject *parent);

    int m_slaveAddress;
    quint8 m_function;
    int m_start;
    quint16 m_count;
    // Cleared by the subclasses when an exchange fails.
    QVector<quint8> m_result;
};
