#pragma once

#include "simdevice.h"
#include "testparameters.h"

#include <memory>

class Project;
class Velkorn;

namespace testsupport {

// A main window whose link reaches a simulated device on 127.0.0.1 over TCP,
// or over the device's pseudo-terminal as a serial line: the device serves
// from its own thread, the window's link takes the rig's parameters instead of
// the connection page's entries (unless enterOnConnectionPage() typed them there).
class WindowRig
{
public:
    enum Transport { Tcp, Serial };

    // A window with a device of its own.
    explicit WindowRig(Transport transport = Tcp);
    // A window linked to a device that lives elsewhere (a SimBeeper's), which
    // must outlive the rig.
    explicit WindowRig(SimDevice &external, Transport transport = Tcp);
    ~WindowRig();
    WindowRig(const WindowRig &) = delete;
    WindowRig &operator=(const WindowRig &) = delete;

    // The device listens: a TCP port or a pseudo-terminal (false when the
    // system has none to give: a serial test then skips).
    bool ready() const;

    // Opens the window's link to the device without the window's road (no
    // message, no project change); true when the device identified itself.
    bool connectLink();
    // Runs the window's connect road, as the "Подключиться" action does.
    void connectWindow();
    // Types the rig's parameters (transport, gateway or line, slave address)
    // into the connection page's form and gives the link back to the page, so
    // that the roads read them from there as they do for a user.
    void enterOnConnectionPage();
    // Makes the project the window's current one (the old one is deleted)
    // without building a page set.
    void setProject(Project *project);

private:
    void start(Transport transport);

    std::unique_ptr<SimDevice> m_ownDevice;

public:
    SimDevice &device;
    TestParameters parameters;
    std::unique_ptr<Velkorn> window;
};

} // namespace testsupport
