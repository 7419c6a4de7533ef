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
    auto *project = qobject_cast<ProjectLights *>(window->project);
    if (!project)
        return;
    for (PowerOut *tile : window->directionPage->tiles())
        project->powerOuts.append(tile);
    for (CurrentWidget *current : window->directionPage->currentWidgets())
        project->currentWidgets.append(current);
}

} // namespace

void registerLightsKind()
{
    ProjectKind kind;
    kind.kind = KindLights;
    kind.documentTypes = DocumentTypes::of(KindLights);
    // A lights project arises only by connecting to its controller or opening its document.
    kind.newEntry.clear();
    kind.warnsOldDocuments = true;
    kind.create = [](Velkorn *window) -> Project * { return new ProjectLights(window); };
    kind.readDocument = [](const QDomDocument &document) { return LightsDocumentValue::read(document); };
    kind.buildPages = [](Velkorn *window) {
        // The project works on the directions page's tiles and set-point
        // editors, so the project exists before the pages and the pages
        // before its defaults.
        window->directionPage = new Direction(window);
        registerDirectionPage(window);
        window->lightsProgramPage = new Programm(window);
        window->debugerPage = new Debuger(window);
        window->lightsSchedulePage = new WeekPlane(window);
        window->synchronizationPage = new Synchronization(window);
        QPushButton *first
            = window->addPageWithCaption(window->directionPage, QStringLiteral("Направления"), KindPages::directions);
        window->addPageWithCaption(window->lightsProgramPage, QStringLiteral("Программы"), KindPages::programs);
        window->addPageWithCaption(window->debugerPage, QStringLiteral("Отладка"), KindPages::debug);
        window->addPageWithCaption(window->lightsSchedulePage, QStringLiteral("Расписание"), KindPages::week);
        window->addPageWithCaption(window->synchronizationPage, QStringLiteral("Синхронизация"), KindPages::sync);
        // Showing the directions page may ask a connected controller for its
        // voltages and warn about a failure: events run meanwhile.
        const LoopGuard guard({ window->project, window->lightsProgramPage, first });
        window->switchToPage(window->directionPage);
        if (!guard.alive())
            return;
        if (first)
            first->setChecked(true);
        window->lightsProgramPage->selectProgram(1);
        if (window->project)
            window->project->setDefaults();
        // setDefaults may have replaced the stages and outputs.
        if (window->lightsProgramPage)
            window->lightsProgramPage->updateHeader();
    };
    kind.afterLoad = [](Velkorn *window) {
        if (window->lightsProgramPage) {
            window->lightsProgramPage->selectProgram(1);
            window->lightsProgramPage->updateHeader();
        }
    };
    kind.beforeSave = [](Velkorn *window) {
        if (window->lightsProgramPage)
            window->lightsProgramPage->updateStages();
    };
    // checkBeforeWrite already rebuilt the stages; the pages hold the data.
    kind.beforeWrite = [](Velkorn *) {};
    // The project's read refreshes the program page itself.
    kind.afterRead = [](Velkorn *) {};
    ProjectKinds::add(kind);
}
