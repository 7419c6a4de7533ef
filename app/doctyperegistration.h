#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The registration of the document type in the desktop's registry. The
// entries are computed here; they are written only where such a registry
// exists (Windows); elsewhere nothing is written.
class DocTypeRegistration
{
public:
    // Settings keys (below HKEY_CLASSES_ROOT) and their values for an
    // executable at the given path.
    static QList<QPair<QString, QString>> entries(const QString &executablePath, const QString &extension);
    // Writes the entries where the platform has a registry; returns whether
    // anything was written.
    static bool registerDocumentType(const QString &executablePath, const QString &extension);
};
