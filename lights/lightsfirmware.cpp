/*
 * Turns the controller's version into yes or no answers about its registers. firmwareOf copies the
 * link's numbers and comparison results into a record, and the tests work from that copy, so a
 * record taken before identification stays as it was.
 */
#include "lightsfirmware.h"

#include "connection.h"

namespace LightsRegisterMap {

Firmware firmwareOf(const Connection &link)
{
    Firmware firmware;
    firmware.major = link.m_versionMajor;
    firmware.minor = link.m_versionMinor;
    firmware.above3_3 = link.isVersionAbove(3, 3);
    firmware.above4_10 = link.isVersionAbove4_10();
    firmware.above7_10 = link.isVersionAbove(7, 10);
    return firmware;
}

bool hasCallRegisters(int major, int minor)
{
    // 5.7 and 5.30 pass, 5.31 fails and 5.32 passes again; 6.x fails whatever its minor number,
    // and 7.x passes from 7.9.
    return (major == 5 && minor >= 7 && minor != 31) || (major == 7 && minor >= 9);
}

bool hasCallRegisters(const Firmware &firmware)
{
    return hasCallRegisters(firmware.major, firmware.minor);
}

bool hasSetPoints(const Firmware &firmware)
{
    return firmware.major >= 5;
}

bool hasScheduleRow(const Firmware &firmware, int row)
{
    return (row != 2 && row != 3) || firmware.above4_10;
}

bool hasTimeModes(const Firmware &firmware)
{
    return firmware.above3_3;
}

bool hasSyncParameters(const Firmware &firmware)
{
    return firmware.above7_10;
}

bool hasFlashingRegister(const Firmware &firmware)
{
    // The limit belongs to the major number: 3.15 passes, yet the newer 4.9 fails.
    if (firmware.major == 3)
        return firmware.minor >= 15;
    if (firmware.major == 4)
        return firmware.minor >= 10;
    return firmware.major >= 5;
}

bool hasVoltageRegisters(const Firmware &firmware)
{
    return firmware.major == 5;
}

bool hasCurrentReadings(const Firmware &firmware)
{
    return firmware.major >= 5;
}

bool hasSpecialModeChoice(const Firmware &firmware)
{
    return firmware.above4_10;
}

} // namespace LightsRegisterMap
