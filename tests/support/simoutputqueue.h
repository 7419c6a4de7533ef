#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace testsupport {

// Sends the answers of one connection or line, with the injected delays and
// pauses, from the simulator's event loop and without blocking it. Answers keep
// their order: a delayed answer holds back the ones queued after it.
class SimOutputQueue : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<void(const QByteArray &bytes)>;

    // writer puts bytes on the wire; answerSent is called as the last piece of each answer goes out.
    SimOutputQueue(Writer writer, std::function<void()> answerSent, QObject *parent = nullptr);

    // splitPauseMs < 0 sends the frame in one piece; see SimAnswer for the other parameters.
    void send(const QByteArray &frame, int delayMs, int splitPauseMs, int splitFirstBytes);
    bool isIdle() const { return m_pending.isEmpty(); }

private:
    struct Piece
    {
        qint64 due;
        QByteArray bytes;
        bool last;
    };

    void flushDue();

    Writer m_writer;
    std::function<void()> m_answerSent;
    QList<Piece> m_pending;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace testsupport
