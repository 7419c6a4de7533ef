#include "documentopen.h"

#include "documentoutline.h"
#include "documentvalue.h"
#include "project.h"
#include "projectkinds.h"
#include "velkorn.h"

#include <QPointer>

bool testsupport::openDocumentText(Project &project, const QString &text, const DocumentReader &read)
{
    QDomDocument document;
    if (!DocumentOutline::parse(text, &document))
        return false;
    const int kind = project.kind();
    DocumentReader reader = read;
    if (!reader) {
        const ProjectKind *registered = ProjectKinds::find(kind);
        if (!registered || !registered->readDocument)
            return false;
        reader = registered->readDocument;
    }
    const std::unique_ptr<DocumentValue> value = reader(document);
    if (!project.applyDocument(*value))
        return false;
    Velkorn *window = project.mainWindow;
    // The hooks work on the window's project and pages: a project that is
    // not the window's has none of its own.
    const QPointer<Project> opened(&project);
    if (window && window->project == &project) {
        ProjectKinds::runHook(kind, &ProjectKind::afterLoad, window);
        if (opened)
            ProjectKinds::runHook(kind, &ProjectKind::afterOpen, window);
    }
    if (!opened)
        return false;
    project.takeOpenedState(!value->problems.isEmpty());
    Project::warnDocumentProblems(window, *value);
    return true;
}
