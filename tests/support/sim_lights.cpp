/*
 * Plays the lights controller by putting its live values into a SimDevice's holding registers and
 * watching writes through the device's write hook. The setters pack their arguments into the
 * register layout and store them directly, which doesn't run the hook. The hook acts on the EEPROM
 * command register alone: it logs each word and copies the configuration blocks to or from
 * m_eeprom. The command words and the log are shared between the test's thread and the
 * simulator's, so m_mutex guards them.
 */
#include "sim_lights.h"

#include "modbusdata.h"

#include <QMutexLocker>
#include <QTextCodec>

namespace testsupport {

SimLights::SimLights(SimDevice *device, int versionMajor, int versionMinor)
    : m_device(device)
{
    setVersion(versionMajor, versionMinor);
    // Battery set-points a controller is delivered with, which the page's boxes take.
    setVoltages(120, 112, 108, 118);
    // The snapshot is taken before the hook is installed, so a restore that comes before the first
    // store finds an image of full length to write back.
    m_eeprom = configurationImage();
    m_device->setWriteHook([this](SimDevice::Table table, int start, const QVector<quint16> &values) {
        return onWrite(table, start, values);
    });
}

SimLights::~SimLights()
{
    // The hook captures this, so it must be gone before the members are. The device calls it with
    // its own mutex held and setWriteHook takes the same mutex, so no call is still running once
    // this returns.
    m_device->setWriteHook(nullptr);
}

void SimLights::setVersion(int major, int minor)
{
    QByteArray id;
    id.append(char(0x57)).append(char(0xFF));
    id.append(char((major >> 8) & 0xFF)).append(char(major & 0xFF));
    id.append(char((minor >> 8) & 0xFF)).append(char(minor & 0xFF));
    m_device->setReportSlaveId(id);
}

void SimLights::setVoltages(quint16 input, quint16 switchOff, quint16 flashing, quint16 switchOn)
{
    m_device->setHoldings(InputVoltageRegister, { input, switchOff, flashing, switchOn });
}

void SimLights::setOutputWord(quint32 word)
{
    m_device->setHoldings(0, { static_cast<quint16>(word >> 16), static_cast<quint16>(word & 0xFFFF) });
}

void SimLights::setInputs(quint16 inputs)
{
    m_device->setHolding(2, inputs);
}

void SimLights::setPhase(int phase, int remaining)
{
    // Phase 3 with 20 left gives 0x0314. Both parts are masked to a byte, so a larger remaining
    // time can't spill into the phase.
    m_device->setHolding(3, static_cast<quint16>((phase & 0xFF) << 8 | (remaining & 0xFF)));
}

void SimLights::setProgramState(int program, int state)
{
    m_device->setHolding(4, static_cast<quint16>((program & 0xFF) << 8 | (state & 0xFF)));
}

void SimLights::setFaults(quint16 faultWord, quint8 outputs25to32, quint8 register14High)
{
    m_device->setHolding(5, faultWord);
    m_device->setHolding(9, outputs25to32);
    // The shift leaves the low byte of register 14 at zero, whatever it held before.
    m_device->setHolding(14, static_cast<quint16>(register14High << 8));
}

void SimLights::setCurrents(const QVector<quint16> &currents)
{
    // Eight values fill registers 15 to 22; a ninth would overwrite the input voltage in register
    // 23.
    m_device->setHoldings(15, currents);
}

void SimLights::setGpsText(const QString &text)
{
    QByteArray bytes = QTextCodec::codecForName("CP1251")->fromUnicode(text);
    // The text is cut to 31 bytes and then padded to 32, so at least one NUL ends it. CP1251 has
    // one byte a character, so the cut can't split one.
    bytes = bytes.left(GpsRegisters * 2 - 1);
    bytes.append(QByteArray(GpsRegisters * 2 - bytes.size(), '\0'));
    m_device->setHoldings(GpsStart, byteArrayToRegs(byteArrayToVector(bytes)));
}

static quint8 bcd(int value)
{
    // One decimal digit goes into each half byte: 47 becomes 0x47. This holds for 0 to 99 only, so
    // journal years must lie in 2000 to 2099.
    return static_cast<quint8>((value / 10) << 4 | value % 10);
}

void SimLights::setJournalRecord(int index, int number, const QDateTime &stamp, int code, int output)
{
    const QDate d = stamp.date();
    const QTime t = stamp.time();
    const QVector<quint8> bytes { static_cast<quint8>(number >> 8), static_cast<quint8>(number & 0xFF), bcd(t.second()),
        bcd(t.minute()), bcd(t.hour()), bcd(d.day()), bcd(d.month()), bcd(d.year() - 2000), static_cast<quint8>(code),
        static_cast<quint8>(output) };
    // Ten bytes make five registers, so record 2 starts at 4096 + 10 = 4106. The number fills the
    // first register, where 65535 would read as the end mark.
    m_device->setHoldings(JournalStart + 5 * index, byteArrayToRegs(bytes));
}

void SimLights::endJournal(int index)
{
    m_device->setHolding(JournalStart + 5 * index, 0xFFFF);
}

void SimLights::failReads(int start, int count, quint8 exception)
{
    m_device->inject(SimFault::exception(exception).onFunction(3).onAddresses(start, count));
}

void SimLights::failWrites(int start, int count, quint8 exception)
{
    m_device->inject(SimFault::exception(exception).onFunction(16).onAddresses(start, count));
}

void SimLights::setEepromCommands(quint16 store, quint16 restore)
{
    QMutexLocker lock(&m_mutex);
    m_storeCommand = store;
    m_restoreCommand = restore;
}

QVector<quint16> SimLights::eepromCommandLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_commandLog;
}

QVector<QPair<int, int>> SimLights::configurationBlocks()
{
    // Time sync and forced program; call delay, call mode and sync
    // parameters; special-mode and temporary-program schedule rows; outputs
    // and set-points; blinking-green times; description; sync and time modes;
    // phase blocks; program blocks.
    return { { 7, 2 }, { 27, 7 }, { 512, 12 }, { 768, 36 }, { 1024, 72 }, { 1280, 32 }, { 1792, 64 }, { 2048, 12 },
        { 2560, 466 }, { 3072, 421 } };
}

QVector<quint16> SimLights::configurationImage() const
{
    QVector<quint16> image;
    // The blocks are joined without gaps, 1124 registers in all. The restore in onWrite cuts the
    // image up by the same list, so both depend on its order and counts.
    for (const auto &block : configurationBlocks())
        image += m_device->holdings(block.first, block.second);
    return image;
}

void SimLights::fillConfiguration(quint16 value)
{
    // The identity is the Report Slave ID answer, not a register: it stays.
    for (const auto &block : configurationBlocks())
        m_device->setHoldings(block.first, QVector<quint16>(block.second, value));
}

std::optional<quint8> SimLights::onWrite(SimDevice::Table table, int start, const QVector<quint16> &values)
{
    // Lets through any write that doesn't cover register 3840, including a block that merely ends
    // before it or starts after it.
    if (table != SimDevice::Table::Holdings || start > EepromRegister || start + values.size() <= EepromRegister)
        return std::nullopt;
    // The command may sit inside a longer block: with a start of 3839 it is the value at index 1.
    const quint16 command = values.at(EepromRegister - start);
    QMutexLocker lock(&m_mutex);
    m_commandLog.append(command);
    // Until setEepromCommands has run, both optionals are empty and a word is only logged. If both
    // words were equal, the store would win.
    if (m_storeCommand && command == *m_storeCommand) {
        m_eeprom = configurationImage();
    } else if (m_restoreCommand && command == *m_restoreCommand) {
        int offset = 0;
        for (const auto &block : configurationBlocks()) {
            // This calls back into the device while it is handling the write, on the same thread
            // and with its mutex already held.
            m_device->setHoldings(block.first, m_eeprom.mid(offset, block.second));
            offset += block.second;
        }
    }
    // No exception code means the write is accepted, so the device then stores the command word in
    // the register as well.
    return std::nullopt;
}

} // namespace testsupport
