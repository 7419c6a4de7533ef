/*
 * Validates MODBUS frames by function code, lengths first and then fields. checkResponse puts the
 * request through checkRequest, which also works out how long a sound answer must be, and passes
 * that length to checkAnswer. Lengths are written as serial ones, and d takes off the two CRC
 * bytes a TCP frame lacks. The first rule broken decides the status, and the length tests come
 * before the reads of the bytes they cover.
 */
#include "framecheck.h"

#include "modbusdata.h"
#include "modbusstatus.h"

#include <algorithm>

namespace modb_lib {
namespace FrameCheck {

int checkRequest(quint8 slaveAddr, const QVector<quint8> &request, int *expectedLength, int prefixLength, bool rtu)
{
    const int d = rtu ? 0 : 2;
    int expected = 0;
    if (expectedLength)
        *expectedLength = 0;
    const int b = request.size() - prefixLength;
    // The shortest frame is address and function, plus two CRC bytes on a serial line.
    if (prefixLength < 0 || b < 4 - d)
        return mpLessLength;
    if (rtu && !checkCrc(request, prefixLength))
        return mpBadCrc;
    const quint8 *r = request.constData() + prefixLength;
    if (r[0] != slaveAddr && r[0] != 0)
        return mpBadSlaveAddress;
    if (r[1] & 0x80)
        return mpBadFields;

    // Takes the serial length: 8 means 8 bytes on a serial line and 6 over TCP. The callers use
    // the result as a condition, so this relies on mpOk being zero.
    auto fixedLength = [&](int length) -> int {
        if (b > length - d)
            return mpOverLength;
        if (b < length - d)
            return mpLessLength;
        return mpOk;
    };
    auto count = [&]() { return r[4] * 256 + r[5]; };

    switch (r[1]) {
    case 1:
    case 2:
    case 3:
    case 4: {
        if (const int s = fixedLength(8))
            return s;
        const int n = count();
        const bool coils = r[1] <= 2;
        if (n < 1 || n > (coils ? 2000 : 125))
            return mpBadFields;
        // Nobody answers a serial broadcast, so a read sent to address 0 could never return data.
        if (rtu && r[0] == 0)
            return mpBroadcastRead;
        // Five bytes surround the data: address, function, byte count and CRC. Ten coils need 2
        // data bytes, so 7 in all; three registers need 6, so 11.
        expected = coils ? (n + 7) / 8 + 5 : 2 * n + 5;
        break;
    }
    case 5:
        if (const int s = fixedLength(8))
            return s;
        if (count() != 0x0000 && count() != 0xFF00)
            return mpBadFields;
        expected = 8;
        break;
    case 6:
        if (const int s = fixedLength(8))
            return s;
        expected = 8;
        break;
    case 8:
        if (b < 6 - d || b % 2 != 0)
            return mpLessLength;
        // Subfunction 0 returns the request itself, so the answer is as long; d is added back to
        // give the serial length.
        expected = (r[2] == 0 && r[3] == 0) ? b + d : 0;
        break;
    case 15:
    case 16: {
        if (b < 9 - d)
            return mpLessLength;
        const int bytes = r[6];
        if (b > bytes + 9 - d)
            return mpOverLength;
        if (b < bytes + 9 - d)
            return mpLessLength;
        const int n = count();
        const bool coils = r[1] == 15;
        // The byte count has to agree with both the frame length and the item count: three
        // registers need 6 bytes in a serial frame of 15, or 13 over TCP.
        if (n < 1 || n > (coils ? 2000 : 120) || bytes != (coils ? (n + 7) / 8 : 2 * n))
            return mpBadFields;
        expected = 8;
        break;
    }
    case 17:
        if (b > 4 - d)
            return mpOverLength;
        if (r[0] == 0)
            return mpBroadcastRead;
        break;
    // Other functions pass with length 0, which leaves the answer's length unchecked.
    default:
        break;
    }
    if (expectedLength)
        *expectedLength = expected;
    return mpOk;
}

namespace {

// The answer against a request that passed its own check; e is the expected
// length of a serial answer (0: not fixed), d what TCP lacks of it.
int checkAnswer(const QVector<quint8> &answer, const QVector<quint8> &request, bool rtu, int e, int d)
{
    const int n = answer.size();
    if (n < 4 - d)
        return mpLessLength;
    if (rtu && !checkCrc(answer, 0))
        return mpBadCrc;
    const quint8 *a = answer.constData();
    const quint8 *q = request.constData();
    if (a[0] != q[0])
        return mpBadSlaveAddress;
    if (a[1] & 0x80) {
        if (n > 5 - d)
            return mpOverLength;
        if (n < 5 - d)
            return mpLessLength;
        // Code 0 is accepted only if the function byte has bit 0x10 set, as in 0x90, the exception
        // to function 16.
        return (a[2] != 0 || (a[1] & 0x10)) ? mpOkSlaveException : mpBadFields;
    }
    if (e != 0) {
        if (n > e - d)
            return mpOverLength;
        if (n < e - d)
            return mpLessLength;
    }
    if (a[1] != q[1])
        return mpBadFields;
    // Only the read functions get here with a count field (their length passed the request check).
    auto count = [q]() { return q[4] * 256 + q[5]; };
    switch (q[1]) {
    case 1:
    case 2:
        if (a[2] != (count() + 7) / 8)
            return mpBadFields;
        break;
    case 3:
    case 4:
        if (a[2] != 2 * count())
            return mpBadFields;
        break;
    case 5:
    case 6:
    case 15:
    case 16:
        if (n < 8 - d)
            return mpLessLength;
        // These answers repeat the address field and the value or count that follows it.
        for (int i = 2; i <= 5; ++i) {
            if (a[i] != q[i])
                return mpBadFields;
        }
        break;
    case 8:
        if (q[2] == 0 && q[3] == 0 && answer != request)
            return mpBadData;
        break;
    case 17:
        if (n < 5 - d)
            return mpLessLength;
        // The answer states its own data size: a byte count of 10 makes 15 serial bytes or 13 over
        // TCP.
        if (n > a[2] + 5 - d)
            return mpOverLength;
        if (n < a[2] + 5 - d)
            return mpLessLength;
        break;
    default:
        break;
    }
    return mpOk;
}

bool startsWith(const QVector<quint8> &answer, const QVector<quint8> &request)
{
    // The size test comes first because std::equal reads as many answer bytes as the request has.
    return answer.size() >= request.size() && std::equal(request.constBegin(), request.constEnd(), answer.constBegin());
}

} // namespace

int checkResponse(const QVector<quint8> &answer, const QVector<quint8> &request, bool rtu)
{
    const int d = rtu ? 0 : 2;
    if (request.isEmpty())
        return mpLessLength;
    int e = 0;
    // Passing the request's own first byte makes the address test succeed; a faulty request
    // returns its status before the answer is looked at.
    if (const int s = checkRequest(request.at(0), request, &e, 0, rtu))
        return s;
    const int status = checkAnswer(answer, request, rtu, e, d);
    // A sound answer may equal its request (functions 5, 6 and 8); one that
    // fails and begins with the whole request is the line's echo of it, alone
    // or ahead of the device's answer, and no fault of the device or of noise.
    if (status != mpOk && rtu && startsWith(answer, request))
        return mpEchoedRequest;
    return status;
}

} // namespace FrameCheck
} // namespace modb_lib
