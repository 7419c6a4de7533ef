#include "doctyperegistration.h"

#include <QDir>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

QList<QPair<QString, QString>> DocTypeRegistration::entries(const QString &executablePath, const QString &extension)
{
    // "my.tool.exe" registers as "my": the name up to its first dot.
    const QString baseName = QFileInfo(executablePath).fileName().section(QLatin1Char('.'), 0, 0);
    const QString typeName = QStringLiteral("%1.%2").arg(baseName, extension);
    return {
        { QStringLiteral(".%1/.").arg(extension), typeName },
        { QStringLiteral("%1.%2/DefaultIcon/.").arg(baseName, extension),
            QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(executablePath)) },
    };
}

bool DocTypeRegistration::registerDocumentType(const QString &executablePath, const QString &extension)
{
#ifdef Q_OS_WIN
    // Without the rights to write there the registry refuses silently; start-up goes on.
    QSettings registry(QStringLiteral("HKEY_CLASSES_ROOT"), QSettings::NativeFormat);
    for (const auto &entry : entries(executablePath, extension))
        registry.setValue(entry.first, entry.second);
    return true;
#else
    // No registry here: a native settings object of that name would be a stray file.
    Q_UNUSED(executablePath)
    Q_UNUSED(extension)
    return false;
#endif
}
