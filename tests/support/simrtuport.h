#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace testsupport {

class SimDevice;
class SimOutputQueue;

// MODBUS RTU side of the simulated device: the master end of a pseudo-terminal,
// served from the device's thread. Requests are cut by their expected length for
// the known functions and otherwise by a few milliseconds of silence. Answers are
// dropped while nobody has the slave end open, as they would be on a real line.
// It can pace its answers at a baud rate and echo requests (see SimDevice).
class SimRtuPort : public QObject
{
    Q_OBJECT

public:
    explicit SimRtuPort(SimDevice *device, QObject *parent = nullptr);
    ~SimRtuPort() override;

    bool open(QString *error);
    QString slavePath() const { return m_slavePath; }

private:
    void onReadable();
    void onSilence();
    void takeFrames();
    void dispatch(const QByteArray &frame);
    void writeEcho();
    void writeToLine(const QByteArray &bytes);
    void writePaced(const QByteArray &bytes, int baud);
    bool slaveClosed() const;

    SimDevice *m_device;
    int m_fd = -1;
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_silence;
    QTimer m_hangupRetry;
    QByteArray m_buffer;
    QByteArray m_echo; // received bytes to hand back on an echoing line
    // Paced mode: when the request now being received began, and when the
    // line is free again after the last answer byte (steady clock, ns).
    qint64 m_requestStartNs = 0;
    qint64 m_lineFreeNs = 0;
    int m_requestBytes = 0;
    SimOutputQueue *m_output = nullptr;
};

} // namespace testsupport
