#pragma once

#include <QString>
#include <QVector>

namespace modb_lib {

class Clock;

// The operating system's serial line as the byte port sees it: open with the
// line settings, non-blocking reads, purge, bounded writes, close. Errors are
// system error codes (errno on POSIX) whose text errorText() gives.
class SerialLine
{
public:
    enum OpenResult { Opened = 0, Busy = 1, Failed = 2 };

    virtual ~SerialLine();

    // Opens and sets up the device. On Busy or Failed *errorCode holds the
    // system error code and *step names the call that failed.
    virtual OpenResult open(const QString &portName, int baudRate, int parity, int *errorCode, QString *step) = 0;
    virtual bool isOpen() const = 0;
    // Releases the device; returns false with *errorCode when the system
    // reported a failure (the line is closed all the same).
    virtual bool close(int *errorCode) = 0;
    // Takes what has arrived without waiting: the byte count (0 when nothing
    // has), or -1 with *errorCode when the line failed (hang-up, I/O error).
    virtual int read(quint8 *buffer, int maxBytes, int *errorCode) = 0;
    // Drops received bytes not yet read.
    virtual bool purgeInput(int *errorCode) = 0;
    // Writes all bytes and waits for them to leave, within a bounded time.
    virtual bool write(const QVector<quint8> &data, int *errorCode) = 0;
    // Blocks until bytes (or a failure) can be read or timeoutUs has passed;
    // true when the line has something for read(). This default has nothing
    // to wait on and sleeps the whole time on the clock.
    virtual bool waitForInput(qint64 timeoutUs, Clock *clock);
    // The system's message for an error code; empty when it has none.
    virtual QString errorText(int errorCode) const = 0;
};

} // namespace modb_lib
