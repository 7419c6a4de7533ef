#pragma once

#include "clock.h"
#include "modbusstatus.h"
#include "serialline.h"

#include <QDebug>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class FileLogger;

namespace modb_lib {

// Holds the operating system's serial line of a port.
class QMB_COM
{
public:
    QMB_COM();
    ~QMB_COM();

protected:
    std::unique_ptr<SerialLine> m_line;
};

// The byte port of the MODBUS library: owns one serial line, writes what it is
// given, collects what arrives, tells when an RTU packet is complete by the
// silence after its last byte and keeps the status of its last failure. It
// frames nothing itself; the master derives from it and drives it.
class QMBPort : public QObject, public QMB_COM
{
    Q_OBJECT

public:
    QMBPort(QObject *parent, bool async);
    ~QMBPort() override;

    virtual void open(const QString &portName, int baudRate, int parity) = 0;
    virtual void work() = 0;
    virtual int maxDataLength();
    virtual bool isOpen();

    void openPort();
    void closePort();
    void readPort();
    void writePort(const QVector<quint8> &data);
    void clearReadBuffer();

    void setTimeBetweenPacketsMs(int ms);
    void setPollInterval(int ms);
    void setPollIntervalMs(int ms, bool unlessFixed, bool fix);
    void setPollIntervalChars(double chars, bool unlessFixed, bool fix);

    ModbusStatus status() const { return m_status; }
    void setStatus(ModbusStatus status) { m_status = status; }
    QString portName() const { return m_portName; }
    int workInterval() const { return m_workInterval; }
    bool workIntervalFixed() const { return m_workIntervalFixed; }
    int gapMs() const { return m_gapMs; }
    double charTimeMs() const { return m_charTimeMs; }
    int comError() const { return m_com_error; }
    bool packetComplete() const { return m_packetComplete; }
    const QVector<quint8> &readBuffer() const { return m_data_read; }
    FileLogger *logger() const { return m_logger; }

    QDebug log(int level);
    void log(const QString &text, int level);

    static void availablePorts(QStringList *ports);

    static QString toHex(const QVector<quint8> &data);
    static QString hexNumber(int value);
    // The hex dump of a request for logs and traffic signals: the data of a
    // write that covers the privilege register never appears in the clear,
    // nor does the CRC behind it.
    static QString requestLogHex(const QVector<quint8> &frame, int pduOffset = 0);
    // The hex dump of received bytes in an exchange whose request is given:
    // wherever a copy of a request that writes the privilege register shows
    // up (an echoing line, the echo that answers function 6), its code and
    // CRC are masked as in requestLogHex.
    static QString receivedLogHex(const QVector<quint8> &received, const QVector<quint8> &request, int pduOffset = 0);
    // The same on a dump already made, so that several requests can mask one dump.
    static void maskEchoes(
        QString *hex, const QVector<quint8> &received, const QVector<quint8> &request, int pduOffset = 0);
    // The positions in received that maskEchoes masks.
    static QVector<int> echoPositions(
        const QVector<quint8> &received, const QVector<quint8> &request, int pduOffset = 0);

    QString statusText(int status, const QString &errorText, int packetStatus) const;
    static QString packetStatusText(int packetStatus);
    // Whether a bad-CRC status names a sound frame that is not the answer (one
    // from another slave, or the request the line hands back): no line noise,
    // so no fault of the wiring or its polarity.
    static bool isForeignFrame(int packetStatus);
    QString comErrorText() const;

    // The platform layer: the serial line (owned) and the time source.
    void setSerialLine(SerialLine *line);
    void setClock(Clock *clock) { m_clock = clock; }
    Clock *clock() const { return m_clock; }

    static constexpr int PrivilegeRegister = 59148;

signals:
    void error(QString msg, modb_lib::ModbusStatus status);

protected:
    int openComPort();
    void closeComPort();
    int readComPort();
    void writeComPort(const QVector<quint8> &data);
    void setPortError(const QString &apiName, ModbusStatus status, int errorCode);
    void createLogger(const QString &name, int maxTotalFileSize);
    qint64 gapElapsedUs() const { return m_clock->nowUs() - m_gapStartUs; }
    void restartGapTimer() { m_gapStartUs = m_clock->nowUs(); }
    // Marks in m_secretRead the received bytes that must never reach a log or
    // a signal. Called on the whole buffer after every read, before the
    // buffer is cut: a cut may take away the bytes that told what to hide.
    virtual void markSecretBytes() { }
    // The receive buffer as it goes to the log, the marked bytes masked.
    QString receivedHex() const;

    int m_workInterval = 100;
    bool m_workIntervalFixed = false;
    bool m_packetComplete = false;
    int m_gapMs = 0;
    int m_minGapMs = 10;
    double m_charTimeMs = 0;
    int m_charBits = 0;
    qint64 m_gapStartUs = 0;
    int m_com_error = 0;
    ModbusStatus m_status = 0;
    QString m_portName;
    int m_baudRate = 0;
    int m_parity = 0;
    QVector<quint8> m_data_read;
    // Parallel to m_data_read: true for a byte that is masked in every dump.
    QVector<bool> m_secretRead;
    FileLogger *m_logger = nullptr;
    bool m_ownsLogger = false;
    Clock *m_clock = Clock::system();
};

} // namespace modb_lib
