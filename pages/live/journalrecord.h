#pragma once

#include <QDateTime>
#include <QVector>

// One entry of the controller's alarm journal: 10 bytes (five holding
// registers, high byte first) with a BCD time stamp, an event code of the
// warning table and three parameters.
struct JournalRecord
{
    static constexpr int Size = 10;
    static constexpr int Count = 256;
    static constexpr int FirstRegister = 60000;
    static constexpr int RegistersPerRecord = Size / 2;

    QDateTime timeStamp; // invalid for an erased or broken entry
    int code = 0;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;

    bool isValid() const { return timeStamp.isValid(); }

    // The record at byte offset `offset` of a block; an incomplete one is invalid.
    static JournalRecord decode(const QVector<quint8> &bytes, int offset);
};
