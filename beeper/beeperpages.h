#pragma once

#include "beepersettings.h"

class BeeperConfig;
class BeeperSchedule;
class Velkorn;

// The two pages of the sound-signal device seen as one BeeperSettings. The
// data lives in their widgets; whole-project work gathers a value from them
// once and applies one to them once. A missing page reads as a new project's
// values and takes nothing.
class BeeperPages
{
public:
    explicit BeeperPages(Velkorn *window);

    // Both pages are there.
    bool exist() const;

    BeeperSettings gather() const;
    void apply(const BeeperSettings &settings) const;

private:
    BeeperConfig *config() const;
    BeeperSchedule *schedule() const;

    Velkorn *m_window;
};
