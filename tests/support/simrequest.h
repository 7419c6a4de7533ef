#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace testsupport {

// One request as the simulated device received it, kept in its log whatever
// became of it (answered, ignored, or dropped for a bad checksum or frame).
struct SimRequest
{
    enum Transport { Tcp, Rtu };
    enum Outcome {
        Answered, // an answer was sent (or is scheduled), normal or exception
        Ignored, // no answer: other address, broadcast, injected silence
        BadCrc, // RTU frame whose CRC did not match; never answered
        BadFrame // unusable frame (TCP header with a wrong protocol id or length, RTU runt)
    };

    Transport transport = Tcp;
    int transactionId = -1; // MBAP transaction id; -1 over RTU
    int unit = -1; // slave address / MBAP unit id the request was sent to
    int function = -1;
    int start = -1; // first address; -1 for functions without one (17, unknown)
    int count = 0; // registers or coils addressed
    QVector<quint16> values; // written data: registers (6, 16) or coils as 0/1 (5, 15)
    QByteArray pdu; // function code and data, without address, MBAP header or CRC
    Outcome outcome = Ignored;
    int exceptionCode = -1; // exception answered, -1 when the answer was normal or none was sent

    bool isWrite() const { return function == 5 || function == 6 || function == 15 || function == 16; }
    // One line for test failure messages, e.g. "rtu unit 1 fc 3 start 10 count 2 answered".
    QString describe() const;
    // The request as the tests compare request logs: "fc3 1024+2".
    QString line() const;
};

// The log as the tests compare it, a line() a request.
QStringList requestLines(const QVector<SimRequest> &log);

} // namespace testsupport
