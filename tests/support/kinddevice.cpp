/*
 * Builds one of three simulations on a window rig and passes register calls on to it. The
 * constructor sets exactly one simulation pointer, so the later methods choose by testing the
 * pointers and not the kind.
 */
#include "kinddevice.h"

#include "sim_beeper.h"
#include "sim_lights.h"
#include "sim_ostrel.h"

namespace testsupport {

KindDevice::KindDevice(int kind)
{
    if (kind == 2) {
        // The rig is built on this simulation's own device, so the simulation has to exist first;
        // the others attach to the rig's device instead.
        m_beeper = std::make_unique<SimBeeper>();
        m_rig = std::make_unique<WindowRig>(m_beeper->device());
        return;
    }
    m_rig = std::make_unique<WindowRig>();
    if (kind == 1) {
        m_lights = std::make_unique<SimLights>(&m_rig->device, 7, 11);
    } else {
        m_ostrel = std::make_unique<SimOstrel>(&m_rig->device, kind);
        m_ostrel->setSerialNumber(123456);
    }
}

KindDevice::~KindDevice() = default;

void KindDevice::fillConfiguration(quint16 value)
{
    if (m_beeper)
        m_beeper->fillConfiguration(value);
    else if (m_lights)
        m_lights->fillConfiguration(value);
    else
        m_ostrel->fillConfiguration(value);
}

QVector<QPair<int, int>> KindDevice::configurationBlocks() const
{
    if (m_beeper)
        return { { SimBeeper::settingsStart, 4 }, { SimBeeper::scheduleStart, SimBeeper::scheduleRegisters } };
    if (m_lights)
        return SimLights::configurationBlocks();
    // Both bounds belong to the block, hence the + 1.
    return { { SimOstrel::ConfigurationFirst, SimOstrel::ConfigurationLast - SimOstrel::ConfigurationFirst + 1 } };
}

QVector<QPair<int, int>> KindDevice::keptBlocks() const
{
    if (m_beeper)
        return { { SimBeeper::clockStart, 5 } };
    return {};
}

} // namespace testsupport
