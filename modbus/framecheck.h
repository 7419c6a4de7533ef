#pragma once

#include <QVector>

namespace modb_lib {

// The checks of a MODBUS frame against the rules of its function: a request
// before it is sent, an answer against the request it answers. They read no
// port state. A serial (RTU) frame carries its CRC and no length prefix; a TCP
// frame is checked without its MBAP header and has no CRC. Both give a
// PacketStatusCode, mpOk when the frame passed.
namespace FrameCheck {

// The request behind prefixLength bytes, addressed to slaveAddr or to all (0).
// expectedLength, when given, receives the length of a sound answer as a
// serial frame (two bytes less over TCP), or 0 when the function fixes none.
int checkRequest(quint8 slaveAddr, const QVector<quint8> &request, int *expectedLength, int prefixLength, bool rtu);
// The answer to a request that is checked first.
int checkResponse(const QVector<quint8> &answer, const QVector<quint8> &request, bool rtu);

} // namespace FrameCheck

} // namespace modb_lib
