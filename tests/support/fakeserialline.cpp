/*
 * Plays a serial port from a queue of timed byte pieces, without real waiting. A write asks the
 * responder for pieces and queues them by due time; waitForInput moves the clock on to the next
 * one, and read and purgeInput touch only what is due by then. Scripted failures are used up as
 * they are reported, and closing leaves the queue in place.
 */
#include "fakeserialline.h"

#include <cerrno>
#include <cstring>

modb_lib::SerialLine::OpenResult FakeSerialLine::open(const QString &portName, int, int, int *errorCode, QString *step)
{
    ++m_opens;
    m_portName = portName;
    if (!m_openFailures.isEmpty()) {
        const auto failure = m_openFailures.takeFirst();
        *errorCode = failure.second;
        *step = QStringLiteral("open");
        return failure.first;
    }
    m_open = true;
    return Opened;
}

bool FakeSerialLine::close(int *)
{
    m_open = false;
    return true;
}

int FakeSerialLine::read(quint8 *buffer, int maxBytes, int *errorCode)
{
    if (!m_open) {
        *errorCode = EBADF;
        return -1;
    }
    if (m_readFailure != 0) {
        *errorCode = m_readFailure;
        m_readFailure = 0;
        return -1;
    }
    int n = 0;
    const qint64 now = m_clock->nowMs();
    while (!m_pending.isEmpty() && m_pending.first().atMs <= now && n < maxBytes) {
        Pending &p = m_pending.first();
        // A piece larger than the room left is split: with 8 bytes due and maxBytes 5, five are
        // copied and three stay in front for the next read.
        const int take = qMin(maxBytes - n, p.bytes.size());
        std::memcpy(buffer + n, p.bytes.constData(), static_cast<size_t>(take));
        n += take;
        p.bytes.remove(0, take);
        if (p.bytes.isEmpty())
            m_pending.removeFirst();
    }
    return n;
}

bool FakeSerialLine::purgeInput(int *)
{
    const qint64 now = m_clock->nowMs();
    // Runs backwards so that a removal does not shift the indexes still to be visited.
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        if (m_pending.at(i).atMs <= now)
            m_pending.removeAt(i);
    }
    return true;
}

bool FakeSerialLine::write(const QVector<quint8> &data, int *errorCode)
{
    if (!m_open) {
        *errorCode = EBADF;
        return false;
    }
    const qint64 now = m_clock->nowMs();
    m_written.append({ now, data });
    if (m_responder) {
        for (const Chunk &chunk : m_responder(data, m_written.size() - 1))
            m_pending.append({ now + chunk.delayMs, chunk.bytes });
        // Stable, so pieces due at the same millisecond keep the order they were queued in.
        std::stable_sort(
            m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) { return a.atMs < b.atMs; });
    }
    return true;
}

QString FakeSerialLine::errorText(int errorCode) const
{
    if (errorCode == 9999)
        return QString(); // a code the system has no message for
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

bool FakeSerialLine::waitForInput(qint64 timeoutUs, modb_lib::Clock *)
{
    if (timeoutUs <= 0)
        return false;
    if (m_open && m_readFailure != 0)
        return true; // the next read reports it
    const qint64 now = m_clock->nowMs();
    // Microseconds round up to whole milliseconds: 1500 gives now + 2. Starting next at limit + 1
    // stands for nothing due in time.
    const qint64 limit = now + (timeoutUs + 999) / 1000;
    qint64 next = limit + 1;
    if (m_open) {
        for (const Pending &p : qAsConst(m_pending))
            next = qMin(next, p.atMs);
    }
    if (next <= limit) {
        m_clock->sleepMs(static_cast<int>(qMax<qint64>(0, next - now)));
        return true;
    }
    m_clock->sleepMs(static_cast<int>(limit - now));
    return false;
}
