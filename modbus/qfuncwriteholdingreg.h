/*
 * A write request without a result: create() takes the raw register bytes, exec() of the base
 * class runs the exchange and errorText() tells a failure.
 */
#pragma once

#include "qmbfunction.h"

#include <QByteArray>

// MODBUS function 16 (function 6 only when a single register is asked for).
class QFuncWriteHoldingReg : public modb_lib::QMBFunction
{
    Q_OBJECT

public:
    static QFuncWriteHoldingReg *create(int slaveAddr, int startReg, const QByteArray &data, bool single,
        modb_lib::QMBPortMaster *port, QObject *parent = nullptr);

    QVector<quint8> makeRequest() override;
    void parseResponse(int &status, const QVector<quint8> &answer) override;

private:
    QFuncWriteHoldingReg(int slaveAddr, int startReg, const QByteArray &data, bool single,
        modb_lib::QMBPortMaster *port, QObject *parent);

    int m_slaveAddress;
    int m_start;
    // Has effect only with exactly one register of data; longer data still goes out as function
    // 16.
    bool m_single;
    QByteArray m_data;
};
