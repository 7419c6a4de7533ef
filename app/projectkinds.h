#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DocumentValue;
class Project;
class QDomDocument;
class Velkorn;

// The one place where the device kinds plug into the shell: each kind that is
// built registers here what the window needs of it, from one registration
// file of its own. A kind that is not registered is neither offered by "Новый"
// nor created on connecting or opening.
struct ProjectKind
{
    int kind = 0;
    // The values of the document root's "type" attribute that open as this
    // kind (the first is the one the kind writes).
    QStringList documentTypes;
    // The entry of "Новый"; empty when the kind is not offered there.
    QString newEntry;
    // Where the entry stands in "Новый" (lower first).
    int newEntryOrder = 0;
    // Documents of an older program version get the version warning.
    bool warnsOldDocuments = false;
    // Creates the project with the window as parent.
    std::function<Project *(Velkorn *)> create;
    // Reads a parsed document of the kind into the kind's plain value, over a
    // new project's values, before the open project is put away; the reasons
    // of what it did not take go with the value. The kind's project applies
    // the value (Project::applyDocument).
    std::function<std::unique_ptr<DocumentValue>(const QDomDocument &)> readDocument;
    // Builds the kind's pages and buttons (Velkorn::addPage and friends), keeps
    // the window's page pointers, shows the first page and applies the
    // project's defaults.
    std::function<void(Velkorn *)> buildPages;
    // Runs right after a document of this kind has been applied to the new
    // project, before the pages show it.
    std::function<void(Velkorn *)> afterLoad;
    // Runs once a document has been applied and its first steps are done:
    // the visible page shows the project, before any warning of the open.
    std::function<void(Velkorn *)> afterOpen;
    // Runs before a project of this kind is saved to a file.
    std::function<void(Velkorn *)> beforeSave;
    // Runs after the project agreed to a write, before the wait dialog opens.
    std::function<void(Velkorn *)> beforeWrite;
    // Runs after the configuration was read from the device.
    std::function<void(Velkorn *)> afterRead;
};

// The names under which the kinds register the pages that the window's
// selection slots show (Velkorn::addPageWithCaption, Velkorn::pageNamed).
namespace KindPages {
const QString directions = QStringLiteral("directions");
const QString programs = QStringLiteral("programs");
const QString debug = QStringLiteral("debug");
const QString week = QStringLiteral("week");
const QString sync = QStringLiteral("sync");
const QString beeperConfig = QStringLiteral("beeperConfig");
const QString beeperSchedule = QStringLiteral("beeperSchedule");
} // namespace KindPages

class ProjectKinds
{
public:
    static void add(const ProjectKind &kind);
    static void remove(int kind);
    static const ProjectKind *find(int kind);
    static bool has(int kind) { return find(kind) != nullptr; }
    // The registered kinds in the order of registration.
    static QList<ProjectKind> all() { return kinds(); }
    // The registered kind whose document type this is; 0 when none is.
    static int kindOfDocumentType(const QString &type);
    // The kinds that "Новый" offers (an entry and a project to create), in
    // the order of their places, equal places in the order of registration.
    static QList<ProjectKind> offered();

    // The page protocol of the kinds whose data lives in the project: the
    // visible page stores its edits before a write or a save and shows the
    // project again after a read or an open.
    static void saveVisiblePage(Velkorn *window);
    static void loadVisiblePage(Velkorn *window);

    // Runs a hook of the registered kind, if it has one; the hook may replace
    // the registration list meanwhile.
    static void runHook(int kind, std::function<void(Velkorn *)> ProjectKind::*hook, Velkorn *window);

private:
    static QList<ProjectKind> &kinds();
};
