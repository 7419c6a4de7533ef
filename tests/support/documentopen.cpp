/*
 * Runs a text through parse, read and take in turn and stops at the first step that fails, so the
 * project is handed a value only once the text has parsed and a reader was found.
 */
#include "documentopen.h"

#include "documentoutline.h"
#include "documentroads.h"
#include "documentvalue.h"
#include "project.h"
#include "projectkinds.h"
#include "velkorn.h"

bool testsupport::openDocumentText(Project &project, const QString &text, const DocumentReader &read)
{
    const DocumentOutline outline(text);
    if (!outline.isValid())
        return false;
    const int kind = project.kind();
    DocumentReader reader = read;
    if (!reader) {
        const ProjectKind *registered = ProjectKinds::find(kind);
        if (!registered || !registered->readDocument)
            return false;
        reader = registered->readDocument;
    }
    const std::unique_ptr<DocumentValue> value = reader(outline.document());
    if (DocumentRoads::take(project.mainWindow, &project, kind, *value) != DocumentRoads::Taken::Opened)
        return false;
    // Reached only after the road reports Opened, so a refused value brings no warning from here.
    Project::warnDocumentProblems(project.mainWindow, *value);
    return true;
}
