/*
 * Plays the main traffic controller on a SimDevice, with the session rules enforced in the
 * device's write hook. Live values, clock, GPS text and journal go straight into the device's
 * tables, past the hook. A configuration download is expected as command 1, the target serial
 * number, the privilege code, the configuration blocks and then command 2; onWrite follows it with
 * m_open and m_privileged. The session state, the switches and the command log are guarded by
 * m_mutex, which the hook takes while the device's own mutex is held.
 */
#include "sim_ostrel.h"

#include "modbusdata.h"

#include <QMutexLocker>

namespace testsupport {

SimOstrel::SimOstrel(SimDevice *device, int kind)
    : m_device(device)
{
    // Type byte, a spare byte, firmware 4.11.
    const char type = kind == 5 ? '\x59' : '\x58';
    // The bytes are built from hex because they contain zeros, which would end a plain C string.
    // Any kind other than 5 gets the type byte of kind 4.
    m_device->setReportSlaveId(QByteArray(1, type) + QByteArray::fromHex("ff0004000b"));
    m_device->setWriteHook([this](SimDevice::Table table, int start, const QVector<quint16> &values) {
        return onWrite(table, start, values);
    });
}

SimOstrel::~SimOstrel()
{
    // The hook captures this, so it has to be removed before the members go. Taking the device's
    // mutex, the call also waits for a hook that is still running.
    m_device->setWriteHook(nullptr);
}

void SimOstrel::setSerialNumber(quint32 serial)
{
    // The high half goes into register 73 and the low half into 74, directly before the board
    // list.
    m_device->setHoldings(73, { quint16(serial >> 16), quint16(serial & 0xFFFFu) });
}

void SimOstrel::fillConfiguration(quint16 value)
{
    // The whole configuration range, 10000-14106: the read takes its blocks from it.
    m_device->setHoldings(ConfigurationFirst, QVector<quint16>(ConfigurationLast - ConfigurationFirst + 1, value));
}

void SimOstrel::setBoard(int b, quint16 type, quint16 address, quint16 slot, quint16 major, quint16 minor)
{
    // Each board takes seven registers, so board 1 starts at 82. The last two are cleared.
    m_device->setHoldings(75 + 7 * b, { type, address, slot, major, minor, 0, 0 });
}

void SimOstrel::setApplyResult(quint16 code, quint16 param1, quint16 param2)
{
    // Only m_mutex is taken here. Calling the device under it from a test's thread could deadlock
    // with onWrite, which holds the two mutexes in the opposite order.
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

void SimOstrel::setWarning(quint16 code, quint16 param1, quint16 param2, quint16 param3)
{
    m_device->setHoldings(0, { code, param1, param2, param3 });
}

void SimOstrel::setWorkMode(quint16 mode)
{
    m_device->setHolding(6, mode);
}

quint16 SimOstrel::workMode() const
{
    return m_device->holding(6);
}

void SimOstrel::setRelay(bool on)
{
    m_device->setHolding(7, on ? 1 : 0);
}

bool SimOstrel::relay() const
{
    return m_device->holding(7) != 0;
}

void SimOstrel::setOutputMask(quint64 mask)
{
    m_device->setHoldings(8,
        { quint16(mask >> 48), quint16((mask >> 32) & 0xFFFFu), quint16((mask >> 16) & 0xFFFFu),
            quint16(mask & 0xFFFFu) });
}

quint64 SimOstrel::outputMask() const
{
    quint64 mask = 0;
    // The first register read ends up highest: each step moves the earlier ones up by 16 bits,
    // undoing the split in setOutputMask.
    for (quint16 r : m_device->holdings(8, 4))
        mask = mask << 16 | r;
    return mask;
}

void SimOstrel::setCurrent(int k, quint16 hundredths)
{
    m_device->setHolding(12 + k, hundredths);
}

void SimOstrel::setProgram(quint16 program)
{
    m_device->setHolding(28, program);
}

void SimOstrel::setPhase(quint16 phase)
{
    m_device->setHolding(29, phase);
}

void SimOstrel::setRemainingTimes(quint16 phase, quint16 coordination)
{
    m_device->setHoldings(30, { phase, coordination });
}

void SimOstrel::setFault(int i, int flag, bool on)
{
    // The two flag ranges lie 64 coils apart, one coil for each output. Any flag other than 2
    // selects the first range.
    m_device->setCoil((flag == 2 ? 67 : 3) + i, on);
}

void SimOstrel::setInput(int coil, bool on)
{
    m_device->setCoil(coil, on);
}

bool SimOstrel::modeCoil(int coil) const
{
    return m_device->coil(coil);
}

void SimOstrel::setModuleOutput(int board, int output, bool on)
{
    // Boards and outputs count from 1: board 1, output 1 is coil 131 and board 2, output 8 is coil
    // 146, right before the inputs.
    m_device->setCoil(122 + 8 * board + output, on);
}

bool SimOstrel::moduleOutput(int board, int output) const
{
    return m_device->coil(122 + 8 * board + output);
}

void SimOstrel::setModuleInput(int board, int input, bool on)
{
    // Board 1, input 1 is coil 147 and board 2, input 16 is coil 178.
    m_device->setCoil(146 + 16 * (board - 1) + input, on);
}

void SimOstrel::setClockBytes(const QVector<quint8> &bytes)
{
    m_device->setHoldings(ClockRegister, byteArrayToRegs(bytes));
}

QVector<quint8> SimOstrel::clockBytes() const
{
    return byteArrayToVector(regsToByteArray(m_device->holdings(ClockRegister, 4)));
}

void SimOstrel::setGpsText(const QByteArray &bytes)
{
    // Padding to the full 32 bytes wipes what a longer earlier text left behind. A text of exactly
    // 32 bytes leaves no NUL at its end.
    QVector<quint8> padded(32, 0);
    for (int i = 0; i < bytes.size() && i < padded.size(); ++i)
        padded[i] = quint8(bytes.at(i));
    m_device->setHoldings(GpsRegister, byteArrayToRegs(padded));
}

void SimOstrel::setJournalRecord(int n, const QVector<quint8> &bytes)
{
    QVector<quint8> record = bytes;
    // A short record is filled up with zeros and a long one cut, so the write stays within its
    // five registers and can't touch record n + 1.
    record.resize(10);
    m_device->setHoldings(JournalRegister + 5 * n, byteArrayToRegs(record));
}

void SimOstrel::clearJournal()
{
    m_device->setHoldings(JournalRegister, QVector<quint16>(5 * JournalRecords, 0xFFFFu));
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
    // A command counts only when the write starts at register 186; a block that begins lower and
    // runs over it isn't taken as one.
    if (start == SessionRegister) {
        const quint16 command = values.first();
        // Logged before the switch, so unknown commands that are refused appear in the log too.
        m_commands.append(command);
        switch (command) {
        case 0:
            m_open = false;
            m_privileged = false;
            break;
        case 1:
            m_open = true;
            // Opening again drops the privilege, so the code has to be written once more in each
            // session.
            m_privileged = false;
            break;
        case 2:
            // The result is placed before the device stores the write itself. A write of register
            // 186 alone leaves it intact for the client to read.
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
        // An accepted code outside an open session is answered normally but unlocks nothing. A
        // refused code leaves the privilege as it was.
        m_privileged = m_open;
        return std::nullopt;
    }
    // Tests for overlap, so a block that only partly reaches into 10000 to 14106 needs the session
    // as well.
    if (m_requireSession && start <= ConfigurationLast && last >= ConfigurationFirst) {
        // The target serial number belongs to the session's begin, before the privilege code.
        const bool targetSerial = start == ConfigurationFirst && last <= ConfigurationFirst + 1;
        // In an open session without the privilege, two registers at 10000 pass, but three are
        // refused because the third lies beyond the serial number.
        if (!m_open || (!m_privileged && !targetSerial))
            return m_refusal;
    }
    return std::nullopt;
}

} // namespace testsupport
