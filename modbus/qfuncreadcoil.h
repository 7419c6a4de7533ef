#pragma once

#include "qfuncreadreg.h"

// MODBUS function 1: the result holds one byte a coil, the coil's bit kept in
// its place within the byte (0 off, anything else on).
class QFuncReadCoil : public QFuncReadReg
{
    Q_OBJECT

public:
    static QFuncReadCoil *create(
        int slaveAddr, int startCoil, quint16 count, modb_lib::QMBPortMaster *port, QObject *parent = nullptr);

    void parseResponse(int &status, const QVector<quint8> &answer) override;

private:
    using QFuncReadReg::QFuncReadReg;
};
