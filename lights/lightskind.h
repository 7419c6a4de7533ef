#pragma once

#include "devicekinds.h"
#include "documenttypes.h"
#include "loopguard.h"
#include "project.h"
#include "projectkinds.h"
#include "velkorn.h"

#include <QPointer>
#include <QPushButton>

// Plugs the lights controller kind (kind 1) into the shell's kind registry.
void registerLightsKind();

// The lights kind's registration, built from its page classes: the kind's own
// pages, or the shell's tests' stand-ins under the same names (the page
// classes are parameters only so that either can be named). `adopt` hands
// the new directions page's tiles and set-point editors to the project.
template <class DirectionPage, class ProgramPage, class DebugPage, class WeekPage, class SyncPage>
ProjectKind lightsKind(void (*adopt)(Velkorn *))
{
    ProjectKind kind;
    kind.kind = KindLights;
    kind.documentTypes = DocumentTypes::of(KindLights);
    // A lights project arises only by connecting to its controller or opening its document.
    kind.newEntry.clear();
    kind.warnsOldDocuments = true;
    kind.buildPages = [adopt](Velkorn *window) {
        // The project works on the directions page's tiles and set-point
        // editors, so the project exists before the pages and the pages
        // before its defaults.
        auto *direction = new DirectionPage(window);
        window->directionPage = direction;
        if (adopt)
            adopt(window);
        auto *program = new ProgramPage(window);
        window->lightsProgramPage = program;
        auto *debug = new DebugPage(window);
        window->debugerPage = debug;
        auto *week = new WeekPage(window);
        window->lightsSchedulePage = week;
        auto *sync = new SyncPage(window);
        window->synchronizationPage = sync;
        QPushButton *first
            = window->addPageWithCaption(direction, QStringLiteral("Направления"), KindPages::directions);
        window->addPageWithCaption(program, QStringLiteral("Программы"), KindPages::programs);
        window->addPageWithCaption(debug, QStringLiteral("Отладка"), KindPages::debug);
        window->addPageWithCaption(week, QStringLiteral("Расписание"), KindPages::week);
        window->addPageWithCaption(sync, QStringLiteral("Синхронизация"), KindPages::sync);
        // Showing the directions page may ask a connected controller for its
        // voltages and warn about a failure: events run meanwhile.
        const LoopGuard guard({ window->project, program, first });
        window->switchToPage(direction);
        if (!guard.alive())
            return;
        if (first)
            first->setChecked(true);
        static_cast<ProgramPage *>(window->lightsProgramPage)->selectProgram(1);
        if (window->project)
            window->project->setDefaults();
        // setDefaults may have replaced the stages and outputs.
        if (window->lightsProgramPage)
            static_cast<ProgramPage *>(window->lightsProgramPage)->updateHeader();
    };
    kind.afterLoad = [](Velkorn *window) {
        if (auto *program = static_cast<ProgramPage *>(window->lightsProgramPage)) {
            program->selectProgram(1);
            program->updateHeader();
        }
    };
    kind.beforeSave = [](Velkorn *window) {
        if (auto *program = static_cast<ProgramPage *>(window->lightsProgramPage))
            program->updateStages();
    };
    // checkBeforeWrite already rebuilt the stages; the pages hold the data.
    kind.beforeWrite = [](Velkorn *) {};
    // The project's read refreshes the program page itself.
    kind.afterRead = [](Velkorn *) {};
    return kind;
}
