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
    return ok && value <= 0xFFFF ? static_cast<quint16>(value) : quint16(0x2E69);
}

QString kindTitle(int kind)
{
    switch (kind) {
    case 1:
        return lightsTitle;
    case 2:
        return beeperTitle;
    case 4:
        return ostrelTitle;
    case 5:
        return ostrel2Title;
    default:
        return QString();
    }
}

int kindOfDocumentType(const QString &type)
{
    if (type.isEmpty() || type == QLatin1String("lights"))
        return 1;
    if (type == QLatin1String("beeper"))
        return 2;
    if (type == QLatin1String("ostrel"))
        return 4;
    if (type == QLatin1String("ostrel_zharv"))
        return 5;
    return 0;
}
