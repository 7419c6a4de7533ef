#pragma once

#include "simrequest.h"

namespace testsupport {

// A misbehaviour injected into the simulated device. Build one with a factory,
// narrow it with the filters, hand it to SimDevice::inject():
//
//     sim.inject(SimFault::exception(0x04).onFunction(3).onAddresses(100, 10).times(1));
//     sim.inject(SimFault::silence().times(2));
//     sim.inject(SimFault::split(50));                 // every answer, until clearFaults()
//
// A fault is considered for every request that would otherwise be answered (own
// address, or another one while answering those with an exception). Faults of
// different kinds combine (a delayed, split answer with a bad CRC); of several
// matching faults of one kind the first injected wins, and only that one is used up.
// A fault that cannot act on the request's transport (bad CRC on TCP, wrong
// transaction id, short length field or a dropped or reset connection on RTU)
// is neither applied nor used up.
class SimFault
{
public:
    enum Kind {
        Exception, // answer with exception `value` (0..255) instead of executing
        Silence, // drop the request: not executed, no answer
        BadCrc, // RTU: answer with a corrupted CRC (the request is executed)
        Split, // send the answer in two pieces, `value` ms apart
        Delay, // wait `value` ms before answering
        AnswerFrom, // answer with slave address / unit id `value`
        WrongTransactionId, // TCP: answer with the request's transaction id + 1
        ShortLength, // TCP: the MBAP length field counts `value` bytes fewer than follow
        DropConnection, // TCP: close the connection instead of answering (not executed)
        AnswerFunction, // answer with function code `value` (the request is executed)
        Garbage, // send `value` bytes of noise instead of the answer (the request is executed)
        ResetConnection, // TCP: reset the connection (RST) instead of answering (not executed)
        ResizeAnswer // answer PDU `value` bytes longer (negative: shorter), framed to fit (MBAP length, CRC)
    };

    static SimFault exception(quint8 code);
    static SimFault silence();
    static SimFault badCrc();
    // The first piece holds firstPartBytes bytes of the frame (MBAP header or
    // address included), or half of it when firstPartBytes <= 0.
    static SimFault split(int pauseMs, int firstPartBytes = 0);
    static SimFault delay(int ms);
    static SimFault answerFrom(quint8 address);
    static SimFault wrongTransactionId();
    static SimFault shortLength(int bytes = 1);
    static SimFault dropConnection();
    static SimFault answerFunction(quint8 function);
    static SimFault garbage(int bytes = 16);
    static SimFault resetConnection();
    // The answer's PDU ends in bytes more padding bytes (0x00), or loses -bytes
    // bytes off its end (never its function code); its frame stays sound, so
    // only its length does not fit the request.
    static SimFault resizeAnswer(int bytes);

    // Only requests with this function code.
    SimFault onFunction(int function) const;
    // Only requests whose address range overlaps [first, first + count); requests
    // without addresses (function 17, unknown functions) never match.
    SimFault onAddresses(int first, int count) const;
    // Only the next n matching requests (default: until SimDevice::clearFaults()).
    SimFault times(int n) const;

    Kind kind() const { return m_kind; }
    int value() const { return m_value; }
    int firstPartBytes() const { return m_firstPart; }
    int remaining() const { return m_remaining; }

    // Whether the fault acts on this request. Used by the device under its lock.
    bool matches(const SimRequest &request) const;
    // Uses up one application; true once a counted fault is exhausted.
    bool consume();

private:
    explicit SimFault(Kind kind, int value = 0)
        : m_kind(kind)
        , m_value(value)
    {
    }

    Kind m_kind;
    int m_value = 0;
    int m_firstPart = 0;
    int m_function = -1;
    int m_first = -1;
    int m_count = 0;
    int m_remaining = -1;
};

} // namespace testsupport
