/*
 * Dresses a SimDevice as the beeper: each setter turns settings, clock bytes or schedule rows into
 * holding registers, and each reader turns them back. No values are kept here, so a client's write
 * shows up in the next read.
 */
#include "sim_beeper.h"

#include "modbusdata.h"

namespace testsupport {

SimBeeper::SimBeeper(int versionMajor, int versionMinor)
{
    setVersion(versionMajor, versionMinor);
}

void SimBeeper::setVersion(int major, int minor)
{
    QByteArray id;
    id.append(char(0x56)).append(char(0xFF));
    id.append(char((major >> 8) & 0xFF)).append(char(major & 0xFF));
    id.append(char((minor >> 8) & 0xFF)).append(char(minor & 0xFF));
    m_device.setReportSlaveId(id);
}

void SimBeeper::setSettings(quint16 volume, quint16 beepTime, quint16 ringtone, quint16 spare)
{
    m_device.setHoldings(settingsStart, { volume, beepTime, ringtone, spare });
}

void SimBeeper::setClockBytes(const QVector<quint8> &bytes)
{
    // Ten bytes fill registers 256 to 260, so this also replaces a time zone set earlier by
    // setTimeZone.
    m_device.setHoldings(clockStart, byteArrayToRegs(bytes));
}

void SimBeeper::setRow(int row, const QVector<quint8> &bytes)
{
    // Six bytes fill three registers, so row 2 starts at 768 + 3 * 2 = 774. The row isn't checked:
    // row 12 would land at 804, just past the schedule.
    m_device.setHoldings(scheduleStart + 3 * row, byteArrayToRegs(bytes));
}

QVector<quint8> SimBeeper::row(int row) const
{
    return byteArrayToVector(regsToByteArray(m_device.holdings(scheduleStart + 3 * row, 3)));
}

void SimBeeper::fillMap(quint16 value)
{
    // The read road reads the whole map.
    fillConfiguration(value);
}

void SimBeeper::fillConfiguration(quint16 value)
{
    m_device.setHoldings(settingsStart, QVector<quint16>(4, value));
    m_device.setHoldings(clockStart, QVector<quint16>(5, value));
    m_device.setHoldings(scheduleStart, QVector<quint16>(scheduleRegisters, value));
}

void SimBeeper::failReads(int start, int count, quint8 exception)
{
    m_device.inject(SimFault::exception(exception).onFunction(3).onAddresses(start, count));
}

void SimBeeper::failWrites(int start, int count, quint8 exception)
{
    m_device.inject(SimFault::exception(exception).onFunction(16).onAddresses(start, count));
}

} // namespace testsupport
