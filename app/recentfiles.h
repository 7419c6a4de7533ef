#pragma once

#include <QCoreApplication>
#include <QString>

class QAction;
class QMenu;
class QObject;

// The "Недавние файлы" list: the paths of the documents last opened or saved,
// newest first, kept in the settings ("recentFileList") and shown as the
// entries of the menu.
class RecentFiles
{
    Q_DECLARE_TR_FUNCTIONS(RecentFiles)

public:
    static constexpr int maxFiles = 5;

    // Adds the entries, hidden until they name a file, to the menu; the owner
    // owns them.
    RecentFiles(QMenu *menu, QObject *owner);

    QAction *entry(int index) const { return m_entries[index]; }

    // Puts the path first or, with remove, takes it out of the list; then
    // shows the list.
    void update(const QString &path, bool remove);
    // Shows the list of the settings in the entries: "&1 name" with the path
    // as tool tip and data; the entries beyond it are hidden.
    void show();

private:
    QAction *m_entries[maxFiles] = {};
};
