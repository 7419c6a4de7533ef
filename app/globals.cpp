/*
 * Keeps the process's one settings object and reads the access code through it.
 */
#include "globals.h"

const QString projectExtension = QStringLiteral("vlk");

QSettings &appSettings()
{
    static QSettings settings(QStringLiteral("velkorn.ini"), QSettings::IniFormat);
    return settings;
}

quint16 privilegeCode()
{
    bool ok = false;
    const uint value = appSettings().value(QStringLiteral("privilegeCode"), 0x2E69).toUInt(&ok);
    // Text that is not a number, or a value from 65536 up, gives the default rather than a
    // truncated code.
    return ok && value <= 0xFFFF ? static_cast<quint16>(value) : quint16(0x2E69);
}
