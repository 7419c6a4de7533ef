/*
 * Keeps the registered kinds in one list and answers lookups by number or document type with
 * linear searches. Hooks are reached through a member pointer, so one function serves them all.
 */
#include "projectkinds.h"

#include "stackwidget.h"
#include "velkorn.h"

#include <algorithm>

QList<ProjectKind> &ProjectKinds::kinds()
{
    // Built on first use, so a registration made during static initialisation finds a constructed
    // list.
    static QList<ProjectKind> list;
    return list;
}

void ProjectKinds::add(const ProjectKind &kind)
{
    // One entry per number: registering a kind again replaces it and moves it to the end.
    remove(kind.kind);
    kinds().append(kind);
}

void ProjectKinds::remove(int kind)
{
    QList<ProjectKind> &list = kinds();
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).kind == kind)
            list.removeAt(i);
    }
}

const ProjectKind *ProjectKinds::find(int kind)
{
    // The returned pointer leads into the list itself, so a later add or remove can leave it
    // dangling.
    for (const ProjectKind &k : kinds()) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

int ProjectKinds::kindOfDocumentType(const QString &type)
{
    for (const ProjectKind &k : kinds()) {
        if (k.documentTypes.contains(type))
            return k.kind;
    }
    return 0;
}

QList<ProjectKind> ProjectKinds::offered()
{
    QList<ProjectKind> offered;
    for (const ProjectKind &kind : kinds()) {
        if (!kind.newEntry.isEmpty() && kind.create)
            offered.append(kind);
    }
    // Orders 2, 1, 2 come out as 1, 2, 2, with the two equal ones still in registration order.
    std::stable_sort(offered.begin(), offered.end(),
        [](const ProjectKind &a, const ProjectKind &b) { return a.newEntryOrder < b.newEntryOrder; });
    return offered;
}

void ProjectKinds::saveVisiblePage(Velkorn *window)
{
    if (StackWidget *page = window ? window->currentPage() : nullptr)
        page->savePage();
}

void ProjectKinds::loadVisiblePage(Velkorn *window)
{
    if (StackWidget *page = window ? window->currentPage() : nullptr)
        page->loadPage();
}

void ProjectKinds::runHook(int kind, std::function<void(Velkorn *)> ProjectKind::*hook, Velkorn *window)
{
    const ProjectKind *registered = find(kind);
    if (!registered || !(registered->*hook))
        return;
    // A copy: the registration may go while the hook runs.
    const auto call = registered->*hook;
    call(window);
}
