/*
 * Writes registers from raw bytes: makeRequest() checks the data and picks function 6 or 16,
 * parseResponse() only takes the error text.
 */
#include "qfuncwriteholdingreg.h"

#include "qmbportmaster.h"

using namespace modb_lib;

QFuncWriteHoldingReg::QFuncWriteHoldingReg(
    int slaveAddr, int startReg, const QByteArray &data, bool single, QMBPortMaster *port, QObject *parent)
    : QMBFunction(port, parent)
    , m_slaveAddress(slaveAddr)
    , m_start(startReg)
    , m_single(single)
    , m_data(data)
{
}

QFuncWriteHoldingReg *QFuncWriteHoldingReg::create(
    int slaveAddr, int startReg, const QByteArray &data, bool single, QMBPortMaster *port, QObject *parent)
{
    return new QFuncWriteHoldingReg(slaveAddr, startReg, data, single, port, parent);
}

QVector<quint8> QFuncWriteHoldingReg::makeRequest()
{
    // A lone byte becomes the low half of a register: 05 turns into 00 05. m_data itself is
    // changed, so a second call finds an even length.
    if (m_data.size() == 1)
        m_data.prepend('\0');
    if (m_data.isEmpty() || m_data.size() % 2 != 0) {
        // The empty result makes exec() stop before sending and leaves this text for errorText().
        m_errorText = portStatusText(mbsRequestCheckError, mpBadData);
        return {};
    }
    const int n = m_data.size();
    QVector<quint8> request { static_cast<quint8>(m_slaveAddress), 16, static_cast<quint8>((m_start >> 8) & 0xFF),
        static_cast<quint8>(m_start & 0xFF) };
    // For value 5 at register 16 of slave 1: 01 06 00 10 00 05, or with register and byte counts
    // 01 10 00 10 00 01 02 00 05.
    if (m_single && n == 2) {
        request[1] = 6;
    } else {
        request << static_cast<quint8>(((n / 2) >> 8) & 0xFF) << static_cast<quint8>((n / 2) & 0xFF)
                << static_cast<quint8>(n & 0xFF);
    }
    for (char c : qAsConst(m_data))
        request << static_cast<quint8>(c);
    return request;
}

void QFuncWriteHoldingReg::parseResponse(int &status, const QVector<quint8> &answer)
{
    // The master has compared the echo with the request.
    takeErrorText(status, answer);
}
