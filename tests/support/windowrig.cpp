/*
 * Wires a main window to a simulated device: the constructors start the device on the chosen
 * transport, record the port or line path it returns in the parameters, then create the window and
 * point its link at them. A test then opens the link directly or through the window's connect
 * handler, optionally typing the parameters into the connection page first.
 */
#include "windowrig.h"

#include "connectionsetup.h"
#include "project.h"
#include "velkorn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace testsupport {

namespace {

// A missing widget ends the run in qFatal, so callers use the result unchecked.
template <typename T> T *entry(QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("WindowRig: the connection page has no %s", name);
    return widget;
}

} // namespace

// The class declares m_ownDevice before device, so the object exists when the reference binds to
// it.
WindowRig::WindowRig(Transport transport)
    : m_ownDevice(std::make_unique<SimDevice>())
    , device(*m_ownDevice)
{
    start(transport);
}

WindowRig::WindowRig(SimDevice &external, Transport transport)
    : device(external)
{
    start(transport);
}

WindowRig::~WindowRig()
{
    // The window closes its link while the device still serves.
    window.reset();
}

void WindowRig::start(Transport transport)
{
    if (transport == Serial)
        parameters.useSerial(device.startRtu());
    else
        parameters.port = device.startTcp();
    window = std::make_unique<Velkorn>();
    window->connection.setParameters(&parameters);
}

bool WindowRig::ready() const
{
    return parameters.tcp ? parameters.port != 0 : !parameters.serialPath.isEmpty();
}

bool WindowRig::connectLink()
{
    // An empty string from the link means success.
    return window->connection.connectToController().isEmpty();
}

void WindowRig::connectWindow()
{
    window->on_Connect();
}

void WindowRig::enterOnConnectionPage()
{
    ConnectionSetup *page = window->connectionSetup;
    if (!page)
        qFatal("WindowRig: the window has no connection page");
    entry<QCheckBox>(page, "checkBoxTCP")->setChecked(parameters.tcp);
    if (parameters.tcp) {
        entry<QLineEdit>(page, "lineEdit_IP")->setText(parameters.ip);
        entry<QLineEdit>(page, "lineEdit_port")->setText(QString::number(parameters.port));
    } else {
        // A pseudo-terminal is no serial device of the system: list it by hand.
        auto *lines = entry<QComboBox>(page, "comboBox_Comm");
        // Searching first keeps a repeated call from listing the path twice.
        if (lines->findText(parameters.serialPath) < 0)
            lines->addItem(parameters.serialPath);
        lines->setCurrentIndex(lines->findText(parameters.serialPath));
    }
    entry<QSpinBox>(page, "addressSpinBox")->setValue(parameters.slave);
    window->connection.setParameters(page);
}

void WindowRig::setProject(Project *project)
{
    // Setting the current project again must not delete it, or the window would keep a dangling
    // pointer.
    if (window->project != project)
        delete window->project;
    window->project = project;
}

} // namespace testsupport
