/*
 * Implements the real clock on one elapsed timer, so milliseconds and microseconds share an
 * origin.
 */
#include "clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace modb_lib {

Clock::~Clock() = default;

namespace {

class SystemClock : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }
    qint64 nowUs() const override { return m_timer.nsecsElapsed() / 1000; }
    QDateTime currentDateTimeUtc() const override { return QDateTime::currentDateTimeUtc(); }
    void sleepMs(int ms) override
    {
        // A negative value converted to unsigned would sleep for a very long time.
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }

private:
    QElapsedTimer m_timer;
};

} // namespace

Clock *Clock::system()
{
    // Created on the first call and shared; callers must not delete it.
    static SystemClock clock;
    return &clock;
}

} // namespace modb_lib
