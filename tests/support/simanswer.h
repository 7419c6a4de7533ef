#pragma once

#include <QByteArray>

namespace testsupport {

// What the device decided to send back for one request; the transport frames it.
struct SimAnswer
{
    bool send = false;
    int transactionId = 0; // TCP only
    quint8 unit = 0;
    QByteArray pdu; // function code and data
    int delayMs = 0; // before the first byte
    int splitPauseMs = -1; // >= 0: send in two pieces with this pause between them
    int splitFirstBytes = 0; // size of the first piece, <= 0 for half the frame
    bool corruptCrc = false; // RTU only
    int lengthShortBy = 0; // TCP only: subtracted from the MBAP length field
    bool dropConnection = false; // TCP only: close the connection, send nothing
    bool resetConnection = false; // TCP only, with dropConnection: close with a reset (RST)
    QByteArray garbage; // not empty: sent as it is instead of the framed answer
};

} // namespace testsupport
