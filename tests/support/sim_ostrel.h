#pragma once

#include "simdevice.h"

#include <QMutex>
#include <QVector>

#include <optional>

namespace testsupport {

// The main traffic controller (kinds 4 and 5) on top of a SimDevice, as far as
// the configuration tests need it: its identity, serial number and board list,
// the configuration session command register 186 with the result of the check
// and apply in 187-189, and the privilege register 59148.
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

    // Installs the hooks and the identity of the kind (4 or 5) on the device.
    SimOstrel(SimDevice *device, int kind = 4);
    ~SimOstrel();
    SimOstrel(const SimOstrel &) = delete;
    SimOstrel &operator=(const SimOstrel &) = delete;

    void setSerialNumber(quint32 serial);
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
