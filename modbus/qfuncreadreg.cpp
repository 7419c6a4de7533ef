/*
 * Holds the parameters of a read and turns them into its six-byte request, without a CRC.
 */
#include "qfuncreadreg.h"

QFuncReadReg::QFuncReadReg(
    int slaveAddr, quint8 function, int start, quint16 count, modb_lib::QMBPortMaster *port, QObject *parent)
    : QMBFunction(port, parent)
    , m_slaveAddress(slaveAddr)
    , m_function(function)
    , m_start(start)
    , m_count(count)
{
}

QVector<quint8> QFuncReadReg::makeRequest()
{
    // High byte first: slave 1, function 3, start 300, count 2 gives 01 03 01 2C 00 02.
    return { static_cast<quint8>(m_slaveAddress), m_function, static_cast<quint8>((m_start >> 8) & 0xFF),
        static_cast<quint8>(m_start & 0xFF), static_cast<quint8>(m_count >> 8), static_cast<quint8>(m_count & 0xFF) };
}
