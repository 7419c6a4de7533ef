/*
 * Fills in one ProjectKind record for each main controller kind and hands both to ProjectKinds.
 * Both records start from mainKind, which sets the document reader, the page set and the save and
 * load hooks; registerMainKinds then adds the title and the factory. buildPages is only stored
 * here and runs when the record's callback is called. It reads window->project at once, so the
 * window must have its project by then.
 */
#include "mainkinds.h"

#include "debugpage.h"
#include "devicekinds.h"
#include "documenttypes.h"
#include "equipment.h"
#include "general.h"
#include "ostreldocumentvalue.h"
#include "globals.h"
#include "programmpage.h"
#include "projectkinds.h"
#include "projectostrel.h"
#include "projectostrel2.h"
#include "velkorn.h"

#include <QPushButton>

namespace {

void buildPages(Velkorn *window)
{
    const int kind = window->project->kind();
    auto *general = new General(window);
    QPushButton *generalButton = window->addPage(general);
    window->addPage(new ProgrammPage(kind, window));
    window->addPage(new DebugPage(kind, window));
    window->addPage(new Equipment(window));
    window->switchToPage(general);
    window->project->setDefaults();
    generalButton->setChecked(true);
}

ProjectKind mainKind(int kind)
{
    ProjectKind k;
    k.kind = kind;
    k.documentTypes = DocumentTypes::of(kind);
    // The kind number doubles as the order value, so kind 4 gets 4 and kind 5 gets 5.
    k.newEntryOrder = kind;
    k.warnsOldDocuments = true;
    // Captures kind by value: the lambda outlives this call, and a reference to the parameter
    // would dangle.
    k.readDocument = [kind](const QDomDocument &document) { return OstrelDocumentValue::read(document, kind); };
    k.buildPages = buildPages;
    // The data lives in the project: the visible page stores its edits before
    // the project is used and shows the project again after it changed.
    k.beforeWrite = ProjectKinds::saveVisiblePage;
    k.beforeSave = ProjectKinds::saveVisiblePage;
    k.afterRead = ProjectKinds::loadVisiblePage;
    k.afterOpen = ProjectKinds::loadVisiblePage;
    return k;
}

} // namespace

void registerMainKinds()
{
    ProjectKind ostrel = mainKind(KindOstrel);
    ostrel.newEntry = ostrelTitle;
    ostrel.create = [](Velkorn *window) -> Project * { return new ProjectOstrel(window); };
    ProjectKinds::add(ostrel);

    ProjectKind ostrel2 = mainKind(KindOstrel2);
    ostrel2.newEntry = ostrel2Title;
    ostrel2.create = [](Velkorn *window) -> Project * { return new ProjectOstrel2(window); };
    ProjectKinds::add(ostrel2);
}
