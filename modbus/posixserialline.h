#pragma once

#include "serialline.h"

#include <QStringList>

namespace modb_lib {

// The serial line over POSIX termios: raw 8-bit data, the given baud rate and
// parity, one stop bit, non-blocking reads, exclusive use (a second opener is
// told the port is busy), hang-up reported as a line failure.
class PosixSerialLine : public SerialLine
{
public:
    PosixSerialLine() = default;
    ~PosixSerialLine() override;

    OpenResult open(const QString &portName, int baudRate, int parity, int *errorCode, QString *step) override;
    bool isOpen() const override { return m_fd >= 0; }
    bool close(int *errorCode) override;
    int read(quint8 *buffer, int maxBytes, int *errorCode) override;
    bool purgeInput(int *errorCode) override;
    bool write(const QVector<quint8> &data, int *errorCode) override;
    bool waitForInput(qint64 timeoutUs, Clock *clock) override;
    QString errorText(int errorCode) const override;

    // "ttyUSB0" names /dev/ttyUSB0; a name that starts with '/' is a path.
    static QString devicePath(const QString &portName);
    // Serial devices of the machine that have hardware behind them, sorted.
    static QStringList availablePorts();
    // The same over another tty class directory laid out like /sys/class/tty.
    static QStringList availablePorts(const QString &sysClassTty);

private:
    OpenResult failOpen(OpenResult result, int code, const char *step, int *errorCode, QString *stepOut);

    int m_fd = -1;
    int m_byteTimeMs = 2;
};

} // namespace modb_lib
