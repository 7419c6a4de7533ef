#pragma once

#include "simdevice.h"

#include <QVector>

namespace testsupport {

// The simulated device dressed as a sound-signal device: it identifies itself
// as kind 0x56 and holds the beeper's registers (settings 192-195, clock with
// time zone 256-260, twelve schedule rows of three registers from 768).
class SimBeeper
{
public:
    static constexpr int settingsStart = 192;
    static constexpr int clockStart = 256;
    static constexpr int timeZoneRegister = 260;
    static constexpr int scheduleStart = 768;
    static constexpr int scheduleRegisters = 36;

    explicit SimBeeper(int versionMajor = 1, int versionMinor = 2);

    SimDevice &device() { return m_device; }
    quint16 startTcp() { return m_device.startTcp(); }

    // Report Slave ID: 0x56, 0xFF, then major and minor high byte first.
    void setVersion(int major, int minor);

    void setSettings(quint16 volume, quint16 beepTime, quint16 ringtone, quint16 spare = 0);
    QVector<quint16> settings() const { return m_device.holdings(settingsStart, 4); }
    // Ten clock bytes in register order (the last two are the time zone).
    void setClockBytes(const QVector<quint8> &bytes);
    void setTimeZone(quint16 value) { m_device.setHolding(timeZoneRegister, value); }
    // Schedule row 0 to 11 as its six bytes.
    void setRow(int row, const QVector<quint8> &bytes);
    QVector<quint8> row(int row) const;
    // Fills every register of the map with a value that no test expects.
    void fillMap(quint16 value);
    // Sets every configuration register the read road reads to the value; the
    // identity (kind, firmware version; the device has no serial number or
    // board list) stays real.
    void fillConfiguration(quint16 value);

    // Refuses reads (function 3) or writes (function 16) that touch
    // [start, start + count) with the exception code, until clearFaults().
    void failReads(int start, int count, quint8 exception = 0x04);
    void failWrites(int start, int count, quint8 exception = 0x04);
    void clearFaults() { m_device.clearFaults(); }

private:
    SimDevice m_device;
};

} // namespace testsupport
