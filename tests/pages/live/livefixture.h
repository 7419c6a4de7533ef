#pragma once

// A main window linked to the simulated main controller with a project of its
// kind, the message boxes recorded, and a compact view of the request log.

#include "projectostrel.h"
#include "projectostrel2.h"
#include "recordingsink.h"
#include "sim_ostrel.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QStringList>
#include <QtTest>

#include <memory>

struct LiveFixture
{
    explicit LiveFixture(int kind = 4)
        : controller(&rig.device, kind)
    {
        project = kind == 5 ? new ProjectOstrel2(rig.window.get()) : new ProjectOstrel(rig.window.get());
        rig.setProject(project);
        linked = rig.connectLink();
        rig.device.clearLog();
    }

    Velkorn *window() const { return rig.window.get(); }
    Connection &link() const { return rig.window->connection; }

    // Every request since the last clearLog(), e.g. "fc16 186+1".
    QStringList requests() const { return testsupport::requestLines(rig.device.requestLog()); }

    testsupport::WindowRig rig;
    testsupport::SimOstrel controller;
    testsupport::RecordingSink sink;
    ProjectOstrel *project = nullptr;
    bool linked = false;
};

// The named child of a page; a missing one ends the test binary.
template <typename T> T *child(QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// The privilege request that the output pages send before each of their writes.
inline QStringList privilegeRequest()
{
    return { QStringLiteral("fc16 186+1"), QStringLiteral("fc16 59148+1") };
}
