/*
 * Converts between raw bytes and 16-bit registers, high byte first, and computes the CRC of serial
 * frames. appendCrc and checkCrc share one table-driven routine, so the byte order it returns is
 * also the order on the line.
 */
#include "modbusdata.h"

#include <array>

int readBigEndian(const QByteArray &data, int offset, int length)
{
    // A bad range gives 0, which the caller can't tell from a stored 0. Four bytes with the top
    // bit set come out negative.
    if (length <= 0 || length > 4 || offset < 0 || offset + length > data.size())
        return 0;
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | static_cast<quint8>(data.at(offset + i));
    return static_cast<int>(value);
}

QByteArray vectorToByteArray(const QVector<quint8> &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.constData()), data.size());
}

QVector<quint8> byteArrayToVector(const QByteArray &data)
{
    QVector<quint8> result(data.size());
    for (int i = 0; i < data.size(); ++i)
        result[i] = static_cast<quint8>(data.at(i));
    return result;
}

QVector<quint16> byteArrayToRegs(const QVector<quint8> &data)
{
    // An odd last byte is dropped: 5 bytes give 2 registers.
    QVector<quint16> regs(data.size() / 2);
    for (int i = 0; i < regs.size(); ++i)
        regs[i] = static_cast<quint16>(data.at(2 * i) << 8 | data.at(2 * i + 1));
    return regs;
}

QByteArray regsToByteArray(const QVector<quint16> &regs)
{
    QByteArray bytes;
    bytes.reserve(regs.size() * 2);
    for (quint16 r : regs) {
        bytes.append(static_cast<char>(r >> 8));
        bytes.append(static_cast<char>(r & 0xFF));
    }
    return bytes;
}

namespace {

// The two lookup tables of the MODBUS serial line standard, generated from the
// reflected polynomial 0xA001: tableHi holds the low byte of the remainder of
// i, tableLo its high byte.
struct CrcTables
{
    std::array<quint8, 256> hi {};
    std::array<quint8, 256> lo {};
    constexpr CrcTables()
    {
        for (int i = 0; i < 256; ++i) {
            quint16 crc = static_cast<quint16>(i);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
            hi[i] = static_cast<quint8>(crc & 0xFF);
            lo[i] = static_cast<quint8>(crc >> 8);
        }
    }
};

constexpr CrcTables crcTables;

} // namespace

// The result holds the byte sent first in its upper half, so it is byte-swapped against the usual
// CRC value. Empty data gives 0xFFFF.
quint16 crc16Data(const quint8 *data, int length)
{
    quint8 hi = 0xFF;
    quint8 lo = 0xFF;
    const quint16 count = static_cast<quint16>(length);
    for (quint16 i = 0; i < count; ++i) {
        const quint8 index = hi ^ data[i];
        // hi has to be updated first, as it needs the old lo.
        hi = lo ^ crcTables.hi[index];
        lo = crcTables.lo[index];
    }
    return static_cast<quint16>(hi << 8 | lo);
}

quint16 crc16(const QVector<quint8> &data)
{
    return crc16Data(data.constData(), data.size());
}

void appendCrc(QVector<quint8> *frame)
{
    const quint16 crc = crc16(*frame);
    frame->append(static_cast<quint8>(crc >> 8));
    frame->append(static_cast<quint8>(crc & 0xFF));
}

bool checkCrc(const QVector<quint8> &frame, int offset)
{
    if (offset < 0 || offset > frame.size())
        return false;
    // Running the CRC over data and its own CRC leaves 0: each CRC byte cancels hi, giving index
    // 0, whose table entries are 0. An offset at the very end leaves 0xFFFF and fails.
    return crc16Data(frame.constData() + offset, frame.size() - offset) == 0;
}
