#pragma once

#include <QByteArray>
#include <QVector>

// Register data helpers: every 16-bit register travels high byte first.
int readBigEndian(const QByteArray &data, int offset, int length);
QByteArray vectorToByteArray(const QVector<quint8> &data);
QVector<quint8> byteArrayToVector(const QByteArray &data);
QVector<quint16> byteArrayToRegs(const QVector<quint8> &data);
QByteArray regsToByteArray(const QVector<quint16> &regs);

// CRC-16 of the MODBUS serial line. The result is byte-swapped: its high byte
// is the low-order CRC byte, which goes on the wire first.
quint16 crc16(const QVector<quint8> &data);
quint16 crc16Data(const quint8 *data, int length);
void appendCrc(QVector<quint8> *frame);
bool checkCrc(const QVector<quint8> &frame, int offset);
