#pragma once

#include <QList>
#include <QString>

#include <functional>

class Project;
class Velkorn;

// The one place where the device kinds plug into the shell: each kind that is
// built registers its project class and its page set here. A kind that is not
// registered is neither offered by "Новый" nor created on connecting or opening.
struct ProjectKind {
    int kind = 0;
    // Creates the project with the window as parent.
    std::function<Project *(Velkorn *)> create;
    // Builds the kind's pages and buttons (Velkorn::addPage and friends), keeps
    // the window's page pointers, shows the first page and applies the
    // project's defaults.
    std::function<void(Velkorn *)> buildPages;
    // Runs after a document of this kind has been loaded (page refreshes).
    std::function<void(Velkorn *)> afterLoad;
    // Runs before a project of this kind is saved to a file.
    std::function<void(Velkorn *)> beforeSave;
};

class ProjectKinds
{
public:
    static void add(const ProjectKind &kind);
    static void remove(int kind);
    static const ProjectKind *find(int kind);
    static bool has(int kind) { return find(kind) != nullptr; }

private:
    static QList<ProjectKind> &kinds();
};
