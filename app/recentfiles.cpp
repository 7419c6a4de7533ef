/*
 * Keeps the list itself only in the settings: update() rewrites it there, and show() reads it back
 * into a fixed set of menu actions that are reused, not recreated.
 */
#include "recentfiles.h"

#include "globals.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString recentFilesKey = QStringLiteral("recentFileList");

} // namespace

RecentFiles::RecentFiles(QMenu *menu, QObject *owner)
{
    for (QAction *&entry : m_entries) {
        entry = new QAction(owner);
        entry->setVisible(false);
    }
    menu->setToolTipsVisible(true);
    for (QAction *entry : m_entries)
        menu->addAction(entry);
}

void RecentFiles::update(const QString &path, bool remove)
{
    QStringList files = appSettings().value(recentFilesKey).toStringList();
    // Removing the path before it is prepended keeps it from being listed twice: a, b, c with c
    // opened again becomes c, a, b.
    files.removeAll(path);
    if (!remove) {
        files.prepend(path);
        while (files.size() > maxFiles)
            files.removeLast();
    }
    appSettings().setValue(recentFilesKey, files);
    show();
}

void RecentFiles::show()
{
    const QStringList files = appSettings().value(recentFilesKey).toStringList();
    // The stored list may be longer than the entries, so the count is capped.
    const int shown = qMin(files.size(), maxFiles);
    for (int i = 0; i < shown; ++i) {
        const QString &path = files.at(i);
        m_entries[i]->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        m_entries[i]->setToolTip(path);
        m_entries[i]->setData(path);
        m_entries[i]->setVisible(true);
    }
    // After a list shrinks from three files to two, entry 2 would otherwise keep its old path.
    for (int i = shown; i < maxFiles; ++i)
        m_entries[i]->setVisible(false);
}
