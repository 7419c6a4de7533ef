#pragma once

#include "loopguard.h"

class Project;

// The project a road started with: after a box, a dialog or a hook let events
// run, whether the window still has that very project and not a replacement.
class ProjectWatch
{
public:
    explicit ProjectWatch(Project *project);
    bool same(const Project *current) const;

private:
    LoopGuard m_guard;
    const Project *m_project;
};
