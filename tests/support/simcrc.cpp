/*
 * Computes, appends and checks the checksum that ends an RTU frame.
 */
#include "simcrc.h"

namespace testsupport {

quint16 SimCrc::compute(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended into the high half of
        // crc.
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

void SimCrc::append(QByteArray *frame)
{
    const quint16 crc = compute(*frame);
    frame->append(static_cast<char>(crc & 0xFF));
    frame->append(static_cast<char>(crc >> 8));
}

bool SimCrc::check(const QByteArray &frame)
{
    // Two CRC bytes need at least one byte before them.
    if (frame.size() < 3)
        return false;
    const quint16 crc = compute(frame.left(frame.size() - 2));
    return static_cast<quint8>(frame.at(frame.size() - 2)) == (crc & 0xFF)
        && static_cast<quint8>(frame.at(frame.size() - 1)) == (crc >> 8);
}

} // namespace testsupport
