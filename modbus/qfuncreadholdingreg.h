#pragma once

#include "qfuncreadreg.h"

// MODBUS function 3: the result holds two bytes a register, high byte first.
class QFuncReadHoldingReg : public QFuncReadReg
{
    Q_OBJECT

public:
    static QFuncReadHoldingReg *create(
        int slaveAddr, int startReg, quint16 count, modb_lib::QMBPortMaster *port, QObject *parent = nullptr);

    void parseResponse(int &status, const QVector<quint8> &answer) override;

private:
    using QFuncReadReg::QFuncReadReg;
};
