/*
 * Writes answer frames in the order they were sent, none before its due time. send() stamps a
 * frame, or its two pieces, with due times and flushDue() writes whatever is due, then sets the
 * single-shot timer for the new head of the queue.
 */
#include "simoutputqueue.h"

namespace testsupport {

SimOutputQueue::SimOutputQueue(Writer writer, std::function<void()> answerSent, QObject *parent)
    : QObject(parent)
    , m_writer(std::move(writer))
    , m_answerSent(std::move(answerSent))
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SimOutputQueue::flushDue);
    m_clock.start();
}

void SimOutputQueue::send(const QByteArray &frame, int delayMs, int splitPauseMs, int splitFirstBytes)
{
    const qint64 now = m_clock.elapsed();
    // Counts from the last queued piece, so no answer overtakes another: at 40 with a piece due at
    // 100, a delay of 20 gives 120.
    const qint64 due = (m_pending.isEmpty() ? now : qMax(now, m_pending.last().due)) + qMax(0, delayMs);
    int firstBytes = splitFirstBytes > 0 ? splitFirstBytes : frame.size() / 2;
    // A negative pause, or a cut that would leave a piece empty, sends the frame whole.
    if (splitPauseMs >= 0 && firstBytes > 0 && firstBytes < frame.size()) {
        m_pending.append({ due, frame.left(firstBytes), false });
        m_pending.append({ due + splitPauseMs, frame.mid(firstBytes), true });
    } else {
        m_pending.append({ due, frame, true });
    }
    flushDue();
}

void SimOutputQueue::flushDue()
{
    const qint64 now = m_clock.elapsed();
    while (!m_pending.isEmpty() && m_pending.first().due <= now) {
        const Piece piece = m_pending.takeFirst();
        // Counted first, so whoever has read the whole answer also sees it counted.
        if (piece.last && m_answerSent)
            m_answerSent();
        m_writer(piece.bytes);
    }
    if (!m_pending.isEmpty())
        m_timer.start(static_cast<int>(m_pending.first().due - now));
}

} // namespace testsupport
