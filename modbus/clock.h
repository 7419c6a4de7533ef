#pragma once

#include <QDateTime>

namespace modb_lib {

// Time source of the exchange loop and the serial line. The real one reads the
// monotonic clock and sleeps the thread; tests put a fake in its place so that
// time-outs, gaps and resends are stepped deterministically.
class Clock
{
public:
    virtual ~Clock();
    // Milliseconds on a monotonic scale (the origin is arbitrary).
    virtual qint64 nowMs() const = 0;
    // Microseconds on the same scale: the silence after a packet is measured
    // finer than the gap it is compared with.
    virtual qint64 nowUs() const { return nowMs() * 1000; }
    // Wall-clock time in UTC (skipped-read expiry).
    virtual QDateTime currentDateTimeUtc() const = 0;
    // Blocks the calling thread.
    virtual void sleepMs(int ms) = 0;

    // The process-wide real clock.
    static Clock *system();
};

} // namespace modb_lib
