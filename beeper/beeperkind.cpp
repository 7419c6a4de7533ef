#include "beeperkind.h"

#include "beeperconfig.h"
#include "beeperdocumentvalue.h"
#include "beeperschedule.h"
#include "devicekinds.h"
#include "documenttypes.h"
#include "globals.h"
#include "project.h"
#include "projectbeeper.h"
#include "projectkinds.h"
#include "velkorn.h"

#include <QPushButton>

void registerBeeperKind()
{
    ProjectKind kind;
    kind.kind = KindBeeper;
    kind.documentTypes = DocumentTypes::of(KindBeeper);
    kind.newEntry = beeperTitle;
    kind.newEntryOrder = 6;
    // Its documents carry no meaningful version.
    kind.warnsOldDocuments = false;
    kind.create = [](Velkorn *window) -> Project * { return new ProjectBeeper(window); };
    kind.readDocument = [](const QDomDocument &document) { return BeeperDocumentValue::read(document); };
    kind.buildPages = [](Velkorn *window) {
        window->beeperConfig = new BeeperConfig(window);
        window->beeperSchedule = new BeeperSchedule(window);
        QPushButton *configButton
            = window->addPageWithCaption(window->beeperConfig, QStringLiteral("Конфигурация"), KindPages::beeperConfig);
        window->addPageWithCaption(window->beeperSchedule, QStringLiteral("Расписание"), KindPages::beeperSchedule);
        // The first page is made current without loadPage: its widgets are the data.
        window->setCurrentPage(window->beeperConfig);
        if (configButton)
            configButton->setChecked(true);
        if (window->project)
            window->project->setDefaults();
    };
    // The pages hold the data: nothing to refresh after a load or a read, and
    // nothing to store before a save or a write.
    ProjectKinds::add(kind);
}
