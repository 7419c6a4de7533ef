#pragma once

#include "clock.h"
#include "serialline.h"

#include <QList>
#include <QVector>

#include <functional>

// A scripted serial line on a fake clock. Every written frame is recorded with
// its time; a responder decides what comes back and when, in pieces if it
// likes. Reads hand out the bytes whose time has come.
class FakeSerialLine : public modb_lib::SerialLine
{
public:
    struct Chunk
    {
        qint64 delayMs; // after the write
        QVector<quint8> bytes;
    };
    struct Written
    {
        qint64 atMs;
        QVector<quint8> bytes;
    };
    using Responder = std::function<QList<Chunk>(const QVector<quint8> &frame, int writeIndex)>;

    explicit FakeSerialLine(modb_lib::Clock *clock)
        : m_clock(clock)
    {
    }

    OpenResult open(const QString &portName, int baudRate, int parity, int *errorCode, QString *step) override;
    bool isOpen() const override { return m_open; }
    bool close(int *errorCode) override;
    int read(quint8 *buffer, int maxBytes, int *errorCode) override;
    bool purgeInput(int *errorCode) override;
    bool write(const QVector<quint8> &data, int *errorCode) override;
    // Moves the fake clock on to the next scripted bytes, or by the whole time.
    bool waitForInput(qint64 timeoutUs, modb_lib::Clock *clock) override;
    QString errorText(int errorCode) const override;

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // The next opens fail with this result and error code (one entry per open).
    void failNextOpen(OpenResult result, int errorCode) { m_openFailures.append({ result, errorCode }); }
    // The next read reports a line failure with this code.
    void failNextRead(int errorCode) { m_readFailure = errorCode; }
    // Bytes that arrive at a given time regardless of any write.
    void inject(qint64 atMs, const QVector<quint8> &bytes) { m_pending.append({ atMs, bytes }); }

    const QList<Written> &written() const { return m_written; }
    int opens() const { return m_opens; }
    QString lastPortName() const { return m_portName; }

private:
    struct Pending
    {
        qint64 atMs;
        QVector<quint8> bytes;
    };

    modb_lib::Clock *m_clock;
    Responder m_responder;
    QList<QPair<OpenResult, int>> m_openFailures;
    int m_readFailure = 0;
    QList<Pending> m_pending;
    QList<Written> m_written;
    bool m_open = false;
    int m_opens = 0;
    QString m_portName;
};
