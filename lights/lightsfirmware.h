#pragma once

class Connection;

// What each firmware of the lights controller holds. The register map, the
// device transfers and the pages ask these and nothing else about versions.
namespace LightsRegisterMap {

// What the connected controller's firmware holds of the configuration
// blocks; the link answers the version comparisons.
struct Firmware
{
    int major = 0;
    int minor = 0;
    // Above 3.3, 4.10 and 7.10.
    bool above3_3 = false;
    bool above4_10 = false;
    bool above7_10 = false;
};

// The firmware of the controller the link is identified with (all 0 before).
Firmware firmwareOf(const Connection &link);

// Registers 27-28 (call delay and call mode) exist only in these firmwares.
bool hasCallRegisters(int major, int minor);
bool hasCallRegisters(const Firmware &firmware);
// The lamp-current set-points (1088-1095): firmware 5 and later.
bool hasSetPoints(const Firmware &firmware);
// Schedule rows 2 and 3 (the third and fourth special modes).
bool hasScheduleRow(const Firmware &firmware, int row);
// The set-point change by time of day (2055-2059).
bool hasTimeModes(const Firmware &firmware);
// The synchronisation parameters (29-33).
bool hasSyncParameters(const Firmware &firmware);
// The yellow-flashing command register 13.
bool hasFlashingRegister(const Firmware &firmware);
// The battery protection voltages (23-26): firmware 5 only.
bool hasVoltageRegisters(const Firmware &firmware);
// The live lamp currents and their faults (14-22): firmware 5 and later.
bool hasCurrentReadings(const Firmware &firmware);
// A choice of mode on the four special schedule rows; older firmwares run
// only the first two, by name.
bool hasSpecialModeChoice(const Firmware &firmware);

} // namespace LightsRegisterMap
