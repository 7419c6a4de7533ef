#include "projectkinds.h"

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
