/*
 * A one-coil write whose frame is built from the stored address, coil and value when exec() calls
 * makeRequest().
 */
#pragma once

#include "qmbfunction.h"

// MODBUS function 5: value 1 switches the coil on, anything else off.
class QFuncWriteSingleCoil : public modb_lib::QMBFunction
{
    Q_OBJECT

public:
    static QFuncWriteSingleCoil *create(
        int slaveAddr, int coil, int value, modb_lib::QMBPortMaster *port, QObject *parent = nullptr);

    QVector<quint8> makeRequest() override;
    void parseResponse(int &status, const QVector<quint8> &answer) override;

private:
    QFuncWriteSingleCoil(int slaveAddr, int coil, int value, modb_lib::QMBPortMaster *port, QObject *parent);

    int m_slaveAddress;
    int m_coil;
    // Compared with 1, not with zero: 2 also switches off.
    int m_value;
};
