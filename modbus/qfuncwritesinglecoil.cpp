/*
 * Builds the request that switches one coil and takes the error text of a failed exchange.
 */
#include "qfuncwritesinglecoil.h"

#include "qmbportmaster.h"

using namespace modb_lib;

QFuncWriteSingleCoil::QFuncWriteSingleCoil(int slaveAddr, int coil, int value, QMBPortMaster *port, QObject *parent)
    : QMBFunction(port, parent)
    , m_slaveAddress(slaveAddr)
    , m_coil(coil)
    , m_value(value)
{
}

QFuncWriteSingleCoil *QFuncWriteSingleCoil::create(
    int slaveAddr, int coil, int value, QMBPortMaster *port, QObject *parent)
{
    return new QFuncWriteSingleCoil(slaveAddr, coil, value, port, parent);
}

QVector<quint8> QFuncWriteSingleCoil::makeRequest()
{
    // On is FF 00 and off is 00 00 in the value field: coil 19 of slave 1 switched on gives 01 05
    // 00 13 FF 00.
    return { static_cast<quint8>(m_slaveAddress), 5, static_cast<quint8>((m_coil >> 8) & 0xFF),
        static_cast<quint8>(m_coil & 0xFF), static_cast<quint8>(m_value == 1 ? 0xFF : 0x00), 0x00 };
}

void QFuncWriteSingleCoil::parseResponse(int &status, const QVector<quint8> &answer)
{
    // The master has compared the echo with the request.
    takeErrorText(status, answer);
}
