/*
 * Pairs the request for a fixed slave address with the parser that keeps the payload of its
 * answer.
 */
#pragma once

#include "qmbfunction.h"

// MODBUS function 17, Report Slave ID.
class QReportSlaveIDFunc : public modb_lib::QMBFunction
{
    Q_OBJECT

public:
    static QReportSlaveIDFunc *create(int slaveAddr, modb_lib::QMBPortMaster *port, QObject *parent = nullptr);

    QVector<quint8> makeRequest() override;
    void parseResponse(int &status, const QVector<quint8> &answer) override;
    QVector<quint8> data() const { return m_data; }

private:
    QReportSlaveIDFunc(int slaveAddr, modb_lib::QMBPortMaster *port, QObject *parent);

    // Bytes after the byte count; a failed parse leaves the previous contents, so check the status
    // first.
    QVector<quint8> m_data;
    int m_slaveAddress;
};
