#pragma once

#include "simdevice.h"

#include <QMutex>
#include <QVector>

#include <optional>

namespace testsupport {

// The main traffic controller (kinds 4 and 5) on top of a SimDevice: its
// identity, serial number and board list, the configuration session command
// register 186 with the result of the check and apply in 187-189, and the
// privilege register 59148; for the live pages its live registers 0-31 and
// coils 0-189, the I/O module coils 131-178, the clock (182-185), the GPS text
// (159-174) and the alarm journal (60000-61279). Writes of the live pages are
// stored as the device's tables store them, so a poll reads them back.
//
// What a real controller refuses and how is not fixed anywhere, so it is
// switchable: which privilege code it accepts, whether configuration writes
// need an unlocked session, and the exception that answers a refused write.
class SimOstrel
{
public:
    static constexpr int SessionRegister = 186;
    static constexpr int ResultRegister = 187;
    static constexpr int PrivilegeRegister = 59148;
    static constexpr int ConfigurationFirst = 10000;
    static constexpr int ConfigurationLast = 14106;
    static constexpr int JournalRegister = 60000;
    static constexpr int JournalRecords = 256;
    static constexpr int ClockRegister = 182;
    static constexpr int GpsRegister = 159;

    // Installs the hooks and the identity of the kind (4 or 5) on the device.
    SimOstrel(SimDevice *device, int kind = 4);
    ~SimOstrel();
    SimOstrel(const SimOstrel &) = delete;
    SimOstrel &operator=(const SimOstrel &) = delete;

    void setSerialNumber(quint32 serial);
    // Sets every configuration register the read road reads to the value; the identity (kind, firmware version, serial
    // number, board list where the kind has one) stays real.
    void fillConfiguration(quint16 value);
    // Board b (0-based) of the list in registers 75 on.
    void setBoard(int b, quint16 type, quint16 address, quint16 slot, quint16 major, quint16 minor);
    // What the check and apply command leaves in 187-189 (default 255, 0, 0).
    void setApplyResult(quint16 code, quint16 param1 = 0, quint16 param2 = 0);
    // Only this privilege code unlocks the session; without one any code does.
    void setAcceptedPrivilegeCode(std::optional<quint16> code);
    // Configuration writes (registers 10000-14106) outside an unlocked session are refused.
    void setRequireSession(bool require);
    // The exception code of every refusal (default 1).
    void setRefusalException(quint8 code);

    // Live registers 0-31.
    void setWarning(quint16 code, quint16 param1 = 0, quint16 param2 = 0, quint16 param3 = 0);
    void setWorkMode(quint16 mode);
    quint16 workMode() const;
    void setRelay(bool on);
    bool relay() const;
    // Registers 8-11: register 8 holds bits 63-48, register 11 bits 15-0; bit i is output i + 1.
    void setOutputMask(quint64 mask);
    quint64 outputMask() const;
    // Current k (0-11) in hundredths of an ampere, register 12 + k.
    void setCurrent(int k, quint16 hundredths);
    void setProgram(quint16 program);
    void setPhase(quint16 phase);
    void setRemainingTimes(quint16 phase, quint16 coordination);
    // Fault flag 1 (coil 3 + i) or 2 (coil 67 + i) of output i + 1.
    void setFault(int i, int flag, bool on);
    // Inputs of the controller: 179 "ЖМ", 180 "Кругом красный", 181 "Останов",
    // 187 КВП1, 188 КВП2, 189 door.
    void setInput(int coil, bool on);
    // Mode coils 0 (ОС), 1 (КК), 2 (ЖМ), as the control page leaves them.
    bool modeCoil(int coil) const;
    // Output o (1-8) of I/O module board (1 or 2): coil 122 + 8 board + o.
    void setModuleOutput(int board, int output, bool on);
    bool moduleOutput(int board, int output) const;
    // Input i (1-16) of I/O module board (1 or 2): coils 147-162 and 163-178.
    void setModuleInput(int board, int input, bool on);
    // The clock block of 182-185 as its 8 bytes, high byte of each register first.
    void setClockBytes(const QVector<quint8> &bytes);
    QVector<quint8> clockBytes() const;
    // The GPS text (CP1251 bytes, at most 32; padded with NULs).
    void setGpsText(const QByteArray &bytes);
    // Record n (0-255) of the alarm journal as its 10 bytes.
    void setJournalRecord(int n, const QVector<quint8> &bytes);
    // Every record erased (all bytes 0xFF).
    void clearJournal();

    bool sessionOpen() const;
    bool privileged() const;
    // Every command written to register 186, in order.
    QVector<quint16> sessionCommands() const;

private:
    std::optional<quint8> onWrite(SimDevice::Table table, int start, const QVector<quint16> &values);

    SimDevice *m_device;
    mutable QMutex m_mutex;
    quint16 m_applyCode = 255;
    quint16 m_applyParam1 = 0;
    quint16 m_applyParam2 = 0;
    std::optional<quint16> m_acceptedCode;
    bool m_requireSession = false;
    quint8 m_refusal = 1;
    bool m_open = false;
    bool m_privileged = false;
    QVector<quint16> m_commands;
};

} // namespace testsupport
