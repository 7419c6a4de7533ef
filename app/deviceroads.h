#pragma once

#include <QCoreApplication>

class Velkorn;

// The window's device roads: connecting (which replaces the project by one of
// the device's kind and reads its configuration), reading and writing the
// configuration under the wait dialog, the refusal of a device no kind serves
// or of another kind than the project, and the EEPROM commands.
class DeviceRoads
{
    Q_DECLARE_TR_FUNCTIONS(DeviceRoads)

public:
    explicit DeviceRoads(Velkorn &window);

    // "Подключиться".
    void connectDevice();
    // After the connection page reconnected the link: a device of a kind that
    // differs from the project's, or of a kind no registered kind serves, is
    // refused and the link closed; without a project, the window is left as
    // a connect to the device leaves it.
    void checkConnectedKind();
    // Refuses a device operation when the project is not of the connected
    // device's kind.
    bool projectMatchesDevice();
    // "Считать": the configuration of the project's kind under the wait dialog.
    void readFromDevice();
    // "Записать": the project's configuration under the wait dialog, after
    // the project's own check.
    void writeToDevice();
    // "Записать в ПЗУ" and "Сбросить из ПЗУ".
    void writeToEEPROM();
    void restoreFromEEPROM();

private:
    // Closes the link to a device whose kind the program cannot serve; true
    // when it did.
    bool refuseUnservedDevice(int deviceKind);
    // The read under the wait dialog, then the kind's hook, then the warning
    // of what was not taken.
    void readConfiguration();
    // A new project of the connected device's kind, read from it (the link is
    // closed when the project cannot be replaced).
    void makeProjectOfDevice();

    Velkorn &m_window;
};
