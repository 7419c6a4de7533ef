#pragma once

#include <QCoreApplication>
#include <QString>

class QFileDevice;

// The reason a file could not be read or written, as the boxes give it: the
// common ones in Russian, the rest in the system's own words. Qt fills a
// file's errorString with the system's text for errno (possibly after a
// prefix of its own), so the reason is recognised by that text.
class FileErrorText
{
    Q_DECLARE_TR_FUNCTIONS(FileErrorText)

public:
    // The reason of the file's last failure.
    static QString of(const QFileDevice &file);
    // Whether the path lies on a file system mounted read-only.
    static bool onReadOnlyFileSystem(const QString &path);
    // The reason for an errorString of a file; one not recognised is given back unchanged.
    static QString fromSystemText(const QString &errorString);
};
