#pragma once

#include "modbusdata.h"

#include <QByteArray>
#include <QVector>

// Frames of the serial-line tests written as hex text.
namespace testframes {

inline QVector<quint8> bytes(const QByteArray &hex)
{
    return byteArrayToVector(QByteArray::fromHex(hex));
}

inline QVector<quint8> withCrc(QVector<quint8> frame)
{
    appendCrc(&frame);
    return frame;
}

// A serial frame from its hex text without the CRC.
inline QVector<quint8> rtu(const QByteArray &hex)
{
    return withCrc(bytes(hex));
}

} // namespace testframes
