#pragma once

// The kind numbers and titles (DeviceKinds) come with the process-wide constants.
#include "devicekinds.h"
#include "programversion.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

// Process-wide constants and the settings file of the program.

// The settings file "velkorn.ini" in the working directory.
QSettings &appSettings();

// The document extension, without a dot.
extern const QString projectExtension;

// Caption labels of the directions pages.
static const QString labelStyleSheet
    = QStringLiteral("QLabel{    color: rgb(200, 200, 200);    font-size: 14px;    padding: 0px;    padding-right: 2px;"
                     "    margin: 0px;    border: 0px;}");

// The 16-bit access code for the privilege register, a setting of the program
// ("privilegeCode", default 0x2E69). It is never shown or logged.
quint16 privilegeCode();
