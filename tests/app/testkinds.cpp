/*
 * Builds registrations for device kinds whose project is the recording double, and puts them into
 * the shell's registry or takes them out again. testKind() first sets the hooks that all kinds
 * share, then fills document types, menu entry, page builder and page hooks by kind. The kinds
 * added are remembered in a list local to the file, which tells unregisterTestKinds() what to
 * remove.
 */
#include "testkinds.h"

#include "globals.h"
#include "kindpages.h"
#include "lightskind.h"
#include "projectkinds.h"
#include "recordingproject.h"
#include "testlog.h"
#include "velkorn.h"

#include <QPushButton>

namespace {

void buildMainKindPages(Velkorn *window)
{
    QList<RecordingPage *> pages;
    for (const char *title : { "Общие настройки", "Программы", "Отладка", "Оборудование" })
        pages << new RecordingPage(QString::fromUtf8(title), window);
    QPushButton *first = nullptr;
    for (RecordingPage *page : pages) {
        QPushButton *button = window->addPage(page);
        if (!first)
            first = button;
    }
    window->switchToPage(pages.first());
    // window->project has to be set before the pages are built, since it is used here without a
    // check.
    window->project->setDefaults();
    first->setChecked(true);
}

void buildBeeperPages(Velkorn *window)
{
    window->beeperConfig = new BeeperConfig(window);
    window->beeperSchedule = new BeeperSchedule(window);
    QPushButton *first
        = window->addPageWithCaption(window->beeperConfig, QStringLiteral("Конфигурация"), KindPages::beeperConfig);
    window->addPageWithCaption(window->beeperSchedule, QStringLiteral("Расписание"), KindPages::beeperSchedule);
    window->setCurrentPage(window->beeperConfig);
    first->setChecked(true);
    window->project->setDefaults();
}

// The kinds added and not yet removed, in order of registration; a kind registered twice stands
// here twice.
QList<int> &registered()
{
    static QList<int> kinds;
    return kinds;
}

} // namespace

ProjectKind testKind(int k)
{
    ProjectKind kind;
    kind.kind = k;
    // Both hooks capture k by value because they are called after this function has returned.
    kind.create = [k](Velkorn *window) -> Project * { return new RecordingProject(k, window); };
    kind.readDocument = [k](const QDomDocument &document) { return RecordingProject::readValue(k, document); };
    // The fields of the seam as the real registrations fill them.
    switch (k) {
    case 1: {
        // The lights kind's own registration, on the stand-in pages.
        const ProjectKind recording = kind;
        // This assignment replaces the whole entry, including the two hooks set above. They are
        // put back from the copy, or the kind would not create and read the recording double.
        kind = lightsKind<Direction, Programm, Debuger, WeekPlane, Synchronization>(nullptr);
        kind.create = recording.create;
        kind.readDocument = recording.readDocument;
        break;
    }
    case 2:
        kind.documentTypes = QStringList { QStringLiteral("beeper") };
        kind.newEntry = beeperTitle;
        kind.newEntryOrder = 6;
        kind.warnsOldDocuments = false;
        kind.buildPages = buildBeeperPages;
        break;
    case 4:
    case 5:
        kind.documentTypes = QStringList { RecordingProject::typeName(k) };
        kind.newEntry = k == 5 ? ostrel2Title : ostrelTitle;
        kind.newEntryOrder = k;
        kind.warnsOldDocuments = true;
        kind.buildPages = buildMainKindPages;
        // The data lives in the project: the visible page is the protocol.
        kind.beforeWrite = ProjectKinds::saveVisiblePage;
        kind.beforeSave = ProjectKinds::saveVisiblePage;
        kind.afterRead = ProjectKinds::loadVisiblePage;
        kind.afterOpen = ProjectKinds::loadVisiblePage;
        break;
    default:
        // Any other number gets a made-up document type, "kind3" for 3, and the four titled pages,
        // but no menu entry or page hooks here.
        kind.documentTypes = QStringList { RecordingProject::typeName(k) };
        kind.buildPages = buildMainKindPages;
        break;
    }
    return kind;
}

void registerTestKinds(const QList<int> &kinds)
{
    for (int k : kinds) {
        ProjectKinds::add(testKind(k));
        registered() << k;
    }
}

void unregisterTestKinds()
{
    for (int k : registered())
        ProjectKinds::remove(k);
    // Emptied after the loop, so a second call removes nothing.
    registered().clear();
}
