#pragma once

#include <QByteArray>

namespace testsupport {

// CRC-16/MODBUS (reflected polynomial 0xA001, initial value 0xFFFF), computed
// bit by bit on purpose: the simulator must not share the product's table code,
// or a fault there would be mirrored on both ends of the line.
class SimCrc
{
public:
    // The CRC as a number (0x4B37 for "123456789"); on the wire the low byte goes first.
    static quint16 compute(const QByteArray &bytes);
    // Appends the CRC of frame to it, low byte first.
    static void append(QByteArray *frame);
    // True when the last two bytes of frame are the CRC of the bytes before them.
    static bool check(const QByteArray &frame);
};

} // namespace testsupport
