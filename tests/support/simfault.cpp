/*
 * Builds fault descriptions and decides which requests they act on. A factory fixes the kind and
 * its value, and the filters return narrowed copies, so calls chain and the fault they start from
 * stays unchanged. matches() only tests; a times() limit runs down only when consume() is called
 * for the fault applied.
 */
#include "simfault.h"

namespace testsupport {

SimFault SimFault::exception(quint8 code)
{
    return SimFault(Exception, code);
}
SimFault SimFault::silence()
{
    return SimFault(Silence);
}
SimFault SimFault::badCrc()
{
    return SimFault(BadCrc);
}
SimFault SimFault::delay(int ms)
{
    return SimFault(Delay, qMax(0, ms));
}
SimFault SimFault::answerFrom(quint8 address)
{
    return SimFault(AnswerFrom, address);
}
SimFault SimFault::wrongTransactionId()
{
    return SimFault(WrongTransactionId);
}

SimFault SimFault::shortLength(int bytes)
{
    // At least 1, because a length field short by 0 would be a correct one.
    return SimFault(ShortLength, qMax(1, bytes));
}

SimFault SimFault::dropConnection()
{
    return SimFault(DropConnection);
}

SimFault SimFault::answerFunction(quint8 function)
{
    return SimFault(AnswerFunction, function);
}

SimFault SimFault::garbage(int bytes)
{
    return SimFault(Garbage, qMax(1, bytes));
}

SimFault SimFault::resetConnection()
{
    return SimFault(ResetConnection);
}

SimFault SimFault::resizeAnswer(int bytes)
{
    return SimFault(ResizeAnswer, bytes);
}

SimFault SimFault::split(int pauseMs, int firstPartBytes)
{
    SimFault fault(Split, qMax(0, pauseMs));
    fault.m_firstPart = firstPartBytes;
    return fault;
}

SimFault SimFault::onFunction(int function) const
{
    SimFault copy = *this;
    copy.m_function = function;
    return copy;
}

SimFault SimFault::onAddresses(int first, int count) const
{
    SimFault copy = *this;
    copy.m_first = first;
    copy.m_count = count;
    return copy;
}

SimFault SimFault::times(int n) const
{
    SimFault copy = *this;
    // With 0 the fault never matches; a negative n sets no limit.
    copy.m_remaining = n;
    return copy;
}

bool SimFault::matches(const SimRequest &request) const
{
    if (m_remaining == 0)
        return false;
    if (m_kind == BadCrc && request.transport != SimRequest::Rtu)
        return false;
    const bool tcpOnly = m_kind == WrongTransactionId || m_kind == ShortLength || m_kind == DropConnection
        || m_kind == ResetConnection;
    if (tcpOnly && request.transport != SimRequest::Tcp)
        return false;
    if (m_function >= 0 && request.function != m_function)
        return false;
    if (m_first >= 0) {
        if (request.start < 0 || request.count <= 0)
            return false;
        // Both ranges exclude their end: for onAddresses(100, 10), a read of 5 from 96 reaches 100
        // and matches, while a read of 4 stops at 99 and does not.
        if (request.start >= m_first + m_count || request.start + request.count <= m_first)
            return false;
    }
    return true;
}

bool SimFault::consume()
{
    // An unlimited fault stays at -1 and so never reports exhaustion; times(2) returns false, then
    // true.
    if (m_remaining > 0)
        --m_remaining;
    return m_remaining == 0;
}

} // namespace testsupport
