#include "projectbeeper.h"

#include "beeperconfig.h"
#include "beeperdocument.h"
#include "beeperdocumentvalue.h"
#include "beeperregistermap.h"
#include "blocktransfer.h"
#include "connection.h"
#include "devicekind.h"
#include "globals.h"
#include "loopguard.h"
#include "tablewalker.h"
#include "velkorn.h"

#include <QCoreApplication>
#include <QDateTime>

ProjectBeeper::ProjectBeeper(QObject *parent)
    : Project(parent)
{
}

ProjectBeeper::~ProjectBeeper() = default;

int ProjectBeeper::kind()
{
    return KindBeeper;
}

QString ProjectBeeper::title()
{
    return beeperTitle;
}

BeeperPages ProjectBeeper::pages() const
{
    return BeeperPages(mainWindow);
}

// ---- document ----

void ProjectBeeper::setDefaults()
{
    if (mainWindow && mainWindow->beeperConfig)
        mainWindow->beeperConfig->setPcDateTime(QDateTime::currentDateTime());
    pages().apply(BeeperSettings());
    markSaved();
}

QString ProjectBeeper::toXml()
{
    return BeeperDocument::write(pages().gather());
}

bool ProjectBeeper::applyDocument(const DocumentValue &value)
{
    const auto *beeper = dynamic_cast<const BeeperDocumentValue *>(&value);
    if (!beeper)
        return false;
    pages().apply(beeper->settings);
    return true;
}

int ProjectBeeper::fileVersion()
{
    return 1;
}

int ProjectBeeper::fileBuild()
{
    return 1;
}

bool ProjectBeeper::supportsEEPROM()
{
    return false;
}

// ---- device ----

BlockTransfer ProjectBeeper::transfer()
{
    // The event loop runs between the requests and may replace this project.
    return BlockTransfer(mainWindow, &mainWindow->connection, LoopGuard({ this, mainWindow }));
}

void ProjectBeeper::readFromDevice()
{
    if (!mainWindow)
        return;
    // Nothing is applied unless every block was read, and no value outside
    // its field's range: that field keeps what the pages show now.
    const BeeperPages beeperPages = pages();
    BeeperSettings settings = beeperPages.gather();
    QStringList problems;
    BlockTransfer t = transfer();
    if (!RegisterTable::read(t, BeeperRegisterMap::registerBlock, BeeperRegisterMap::readOrder(),
            RegisterTable::ReadTarget<BeeperRegisterMap::RegisterBlock>(&settings, &problems))) {
        t.fail(tr("Ошибка чтения параметров из контроллера. %1"));
        return;
    }
    beeperPages.apply(settings);
    if (problems.isEmpty())
        return;
    // The values left out would be saved as the pages show them without a word.
    takeReadState(problems);
}

void ProjectBeeper::writeToDevice()
{
    const BeeperPages beeperPages = pages();
    if (!mainWindow || !beeperPages.exist())
        return;
    // What goes out is the settings as the write begins.
    const BeeperSettings settings = beeperPages.gather();
    BlockTransfer t = transfer();
    if (!RegisterTable::write(t, BeeperRegisterMap::registerBlock, BeeperRegisterMap::writeOrder(), settings))
        t.fail(tr("Ошибка записи параметров в контроллер. %1"));
}
