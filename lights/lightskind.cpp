/*
 * Builds the lights kind's registration from the real page classes and adds it to the shell's
 * registry. The page-building step stored in it later calls registerDirectionPage, right after the
 * directions page is made and before the program page.
 */
#include "lightskind.h"

#include "currentwidget.h"
#include "debuger.h"
#include "devicekinds.h"
#include "direction.h"
#include "documenttypes.h"
#include "lightsdocumentvalue.h"
#include "loopguard.h"
#include "powerout.h"
#include "programm.h"
#include "projectkinds.h"
#include "projectlights.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"

#include <QPushButton>

namespace {

// Hands the directions page's tiles and set-point editors to the window's lights project.
void registerDirectionPage(Velkorn *window)
{
    // With no project, or one of another kind, the cast gives null and nothing is handed over.
    auto *project = qobject_cast<ProjectLights *>(window->project);
    if (!project)
        return;
    // Tiles are appended without clearing the lists, so this must run once per project.
    for (PowerOut *tile : window->directionPage->tiles())
        project->powerOuts.append(tile);
    for (CurrentWidget *current : window->directionPage->currentWidgets())
        project->currentWidgets.append(current);
}

} // namespace

void registerLightsKind()
{
    // lightsKind sets neither create nor readDocument, so both are filled in before the kind is
    // added.
    ProjectKind kind = lightsKind<Direction, Programm, Debuger, WeekPlane, Synchronization>(registerDirectionPage);
    kind.create = [](Velkorn *window) -> Project * { return new ProjectLights(window); };
    kind.readDocument = [](const QDomDocument &document) { return LightsDocumentValue::read(document); };
    ProjectKinds::add(kind);
}
