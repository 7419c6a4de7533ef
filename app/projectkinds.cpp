#include "projectkinds.h"

#include "stackwidget.h"
#include "velkorn.h"

QList<ProjectKind> &ProjectKinds::kinds()
{
    static QList<ProjectKind> list;
    return list;
}

void ProjectKinds::add(const ProjectKind &kind)
{
    remove(kind.kind);
    kinds().append(kind);
}

void ProjectKinds::remove(int kind)
{
    QList<ProjectKind> &list = kinds();
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).kind == kind)
            list.removeAt(i);
    }
}

const ProjectKind *ProjectKinds::find(int kind)
{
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
