#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The holding registers of a device as a plain image, which a kind's register
// table is walked over as the program walks it over its link: a read answers
// what the image holds (0 where nothing was put; fewer registers where a
// short answer was set for its start), a write puts the registers into the
// image. Every request is counted; nothing stops the walk.
class RegisterImage
{
public:
    void put(int start, const QVector<quint16> &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_registers[start + i] = values.at(i);
    }
    QVector<quint16> held(int start, int count) const
    {
        QVector<quint16> values;
        for (int i = 0; i < count; ++i)
            values << m_registers.value(start + i);
        return values;
    }

    std::optional<QVector<quint16>> read(int start, int count)
    {
        ++m_requests;
        m_reads << QStringLiteral("fc3 %1+%2").arg(start).arg(count);
        return held(start, qMin(count, m_answered.value(start, count)));
    }
    bool write(int start, const QVector<quint16> &values)
    {
        ++m_requests;
        put(start, values);
        return true;
    }
    bool refuse(const QString &reason)
    {
        m_refused = reason;
        return false;
    }
    bool pause() { return true; }
    bool stopped() const { return false; }

    int requests() const { return m_requests; }
    // The reads as "fc3 <start>+<count>", in their order.
    QStringList reads() const { return m_reads; }
    // A text read as the program's link reads one: the reads are logged the same.
    QString readText(int start, int count)
    {
        m_reads << QStringLiteral("fc3 %1+%2").arg(start).arg(count);
        return QString();
    }
    QString refused() const { return m_refused; }

    // A read from `start` answers at most `count` registers.
    void answerShort(int start, int count) { m_answered[start] = count; }

private:
    QMap<int, int> m_answered;
    QStringList m_reads;
    QMap<int, quint16> m_registers;
    int m_requests = 0;
    QString m_refused;
};
