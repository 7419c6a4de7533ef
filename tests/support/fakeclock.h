#pragma once

#include "clock.h"

// A clock that only moves when someone sleeps on it: the exchange loop's
// sleeps advance it, so time-outs and gaps are stepped exactly.
class FakeClock : public modb_lib::Clock
{
public:
    qint64 nowMs() const override { return m_now; }
    QDateTime currentDateTimeUtc() const override { return m_base.addMSecs(m_now); }
    void sleepMs(int ms) override
    {
        if (ms > 0)
            m_now += ms;
        ++m_sleeps;
    }
    void advance(qint64 ms) { m_now += ms; }
    int sleeps() const { return m_sleeps; }

private:
    qint64 m_now = 1000;
    int m_sleeps = 0;
    QDateTime m_base = QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::UTC);
};
