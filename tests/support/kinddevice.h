#pragma once

#include "windowrig.h"

#include <QPair>
#include <QVector>

#include <memory>

namespace testsupport {

class SimBeeper;
class SimLights;
class SimOstrel;

// The simulated device of a kind, with its identity, on a window rig: the
// lights controller with firmware 7.11 (kind 1), the sound-signal device
// (kind 2) or a main controller (kinds 4 and 5, serial number 123456).
class KindDevice
{
public:
    explicit KindDevice(int kind);
    ~KindDevice();
    KindDevice(const KindDevice &) = delete;
    KindDevice &operator=(const KindDevice &) = delete;

    WindowRig &rig() { return *m_rig; }
    bool isBeeper() const { return m_beeper != nullptr; }

    // Every configuration register holds `value`, as the kind's simulation fills it.
    void fillConfiguration(quint16 value);
    // The register blocks (start, count) that a configuration read takes and
    // "Записать" writes.
    QVector<QPair<int, int>> configurationBlocks() const;
    // The blocks the read takes and the write leaves alone: a sound-signal
    // device's clock, which holds its time zone.
    QVector<QPair<int, int>> keptBlocks() const;

private:
    // Gone in reverse order: the simulations before the rig whose device
    // they serve, the rig before the sound-signal device it is linked to.
    std::unique_ptr<SimBeeper> m_beeper;
    std::unique_ptr<WindowRig> m_rig;
    std::unique_ptr<SimLights> m_lights;
    std::unique_ptr<SimOstrel> m_ostrel;
};

} // namespace testsupport
