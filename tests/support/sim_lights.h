#pragma once

#include "simdevice.h"

#include <QDateTime>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

namespace testsupport {

// The lights controller (identity 0x57) on top of a SimDevice: its firmware
// version and the registers its pages use directly, the battery protection
// voltages (23-26, tenths of a volt), the forced program and phase commands
// (8, 10-13), the clock with time zone (256-260), and the live registers of
// the debugging page: outputs (0-1), inputs (2), phase (3), program and state
// (4), faults (5, 9, 14), currents (15-22), GPS text (2304-2319) and the alarm
// journal (five registers a record from 4096).
//
// The EEPROM command register 3840: the firmware fixes the two command words,
// so the tests give them (setEepromCommands). The store word snapshots the
// configuration registers, the restore word writes the snapshot back (the
// configuration the device held when the simulator was made, until a store).
// Every word written there is logged; other words do nothing.
class SimLights
{
public:
    static constexpr int InputVoltageRegister = 23;
    static constexpr int GpsStart = 2304;
    static constexpr int GpsRegisters = 16;
    static constexpr int JournalStart = 4096;
    static constexpr int EepromRegister = 3840;

    // Installs the identity with the firmware version on the device.
    explicit SimLights(SimDevice *device, int versionMajor = 5, int versionMinor = 0);
    ~SimLights();
    SimLights(const SimLights &) = delete;
    SimLights &operator=(const SimLights &) = delete;

    // Report Slave ID: 0x57, 0xFF, then major and minor high byte first.
    void setVersion(int major, int minor);

    // Registers 23-26: measured input, switch-off, yellow-flashing and switch-on voltage.
    void setVoltages(quint16 input, quint16 switchOff, quint16 flashing, quint16 switchOn);
    QVector<quint16> voltages() const { return m_device->holdings(InputVoltageRegister, 4); }

    // Live registers. The output word in board bit order (register 0 the high half).
    void setOutputWord(quint32 word);
    void setInputs(quint16 inputs);
    // Register 3: phase in the high byte, remaining time in the low byte.
    void setPhase(int phase, int remaining);
    // Register 4: program in the high byte, work state in the low byte.
    void setProgramState(int program, int state);
    // Register 5 whole, register 9 (outputs 25-32) and the high byte of register 14.
    void setFaults(quint16 faultWord, quint8 outputs25to32, quint8 register14High);
    // Registers 15-22 in hundredths of an ampere.
    void setCurrents(const QVector<quint16> &currents);
    // CP1251 text ended by NUL in registers 2304-2319.
    void setGpsText(const QString &text);
    // Journal record i: number, time stamp, event code, output (controller numbering).
    void setJournalRecord(int index, int number, const QDateTime &stamp, int code, int output);
    // Record i carries the end mark 0xFFFF.
    void endJournal(int index);

    // Refuses reads (function 3) or writes (function 16) that touch
    // [start, start + count) with the exception code, until clearFaults().
    void failReads(int start, int count, quint8 exception = 0x04);
    void failWrites(int start, int count, quint8 exception = 0x04);
    void clearFaults() { m_device->clearFaults(); }

    SimDevice *device() const { return m_device; }

    // EEPROM: the store and restore command words of the firmware.
    void setEepromCommands(quint16 store, quint16 restore);
    // Every word written to register 3840, in order.
    QVector<quint16> eepromCommandLog() const;
    // The configuration registers of the register map as (start, count) blocks.
    static QVector<QPair<int, int>> configurationBlocks();
    // The configuration registers, block after block.
    QVector<quint16> configurationImage() const;
    // Sets every configuration register the read road reads to the value; the
    // identity (kind, firmware version) stays real.
    void fillConfiguration(quint16 value);

private:
    // Runs in the simulator's thread before a write is stored.
    std::optional<quint8> onWrite(SimDevice::Table table, int start, const QVector<quint16> &values);

    SimDevice *m_device;
    mutable QMutex m_mutex;
    std::optional<quint16> m_storeCommand;
    std::optional<quint16> m_restoreCommand;
    QVector<quint16> m_eeprom;
    QVector<quint16> m_commandLog;
};

} // namespace testsupport
