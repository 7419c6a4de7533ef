#include "sim_ostrel.h"

#include <QMutexLocker>

namespace testsupport {

SimOstrel::SimOstrel(SimDevice *device, int kind)
    : m_device(device)
{
    // Type byte, a spare byte, firmware 4.11.
    const char type = kind == 5 ? '\x59' : '\x58';
    m_device->setReportSlaveId(QByteArray(1, type) + QByteArray::fromHex("ff0004000b"));
    m_device->setWriteHook([this](SimDevice::Table table, int start, const QVector<quint16> &values) {
        return onWrite(table, start, values);
    });
}

SimOstrel::~SimOstrel()
{
    m_device->setWriteHook(nullptr);
}

void SimOstrel::setSerialNumber(quint32 serial)
{
    m_device->setHoldings(73, { quint16(serial >> 16), quint16(serial & 0xFFFFu) });
}

void SimOstrel::setBoard(int b, quint16 type, quint16 address, quint16 slot, quint16 major, quint16 minor)
{
    m_device->setHoldings(75 + 7 * b, { type, address, slot, major, minor, 0, 0 });
}

void SimOstrel::setApplyResult(quint16 code, quint16 param1, quint16 param2)
{
    QMutexLocker lock(&m_mutex);
    m_applyCode = code;
    m_applyParam1 = param1;
    m_applyParam2 = param2;
}

void SimOstrel::setAcceptedPrivilegeCode(std::optional<quint16> code)
{
    QMutexLocker lock(&m_mutex);
    m_acceptedCode = code;
}

void SimOstrel::setRequireSession(bool require)
{
    QMutexLocker lock(&m_mutex);
    m_requireSession = require;
}

void SimOstrel::setRefusalException(quint8 code)
{
    QMutexLocker lock(&m_mutex);
    m_refusal = code;
}

bool SimOstrel::sessionOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

bool SimOstrel::privileged() const
{
    QMutexLocker lock(&m_mutex);
    return m_privileged;
}

QVector<quint16> SimOstrel::sessionCommands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

std::optional<quint8> SimOstrel::onWrite(SimDevice::Table table, int start, const QVector<quint16> &values)
{
    if (table != SimDevice::Table::Holdings || values.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    const int last = start + values.size() - 1;
    if (start == SessionRegister) {
        const quint16 command = values.first();
        m_commands.append(command);
        switch (command) {
        case 0:
            m_open = false;
            m_privileged = false;
            break;
        case 1:
            m_open = true;
            m_privileged = false;
            break;
        case 2:
            m_device->setHoldings(ResultRegister, { m_applyCode, m_applyParam1, m_applyParam2 });
            m_open = false;
            m_privileged = false;
            break;
        default:
            return m_refusal;
        }
        return std::nullopt;
    }
    if (start <= PrivilegeRegister && last >= PrivilegeRegister) {
        const quint16 code = values.at(PrivilegeRegister - start);
        if (m_acceptedCode && code != *m_acceptedCode)
            return m_refusal;
        m_privileged = m_open;
        return std::nullopt;
    }
    if (m_requireSession && start <= ConfigurationLast && last >= ConfigurationFirst) {
        // The target serial number belongs to the session's begin, before the privilege code.
        const bool targetSerial = start == ConfigurationFirst && last <= ConfigurationFirst + 1;
        if (!m_open || (!m_privileged && !targetSerial))
            return m_refusal;
    }
    return std::nullopt;
}

} // namespace testsupport
