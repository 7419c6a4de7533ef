#include "projectbeeper.h"

#include "beeperconfig.h"
#include "beeperdocument.h"
#include "beeperdocumentvalue.h"
#include "blocktransfer.h"
#include "connection.h"
#include "devicekind.h"
#include "globals.h"
#include "loopguard.h"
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
    BlockTransfer t = transfer();
    BeeperRegisterMap::DeviceRead read;
    if (!readBlocks(t, &read)) {
        t.fail(tr("Ошибка чтения параметров из контроллера. %1"));
        return;
    }
    // Nothing is applied unless all three reads succeeded, and no value
    // outside its field's range: that field keeps what the pages show now.
    const BeeperPages beeperPages = pages();
    BeeperSettings settings = beeperPages.gather();
    QStringList problems;
    BeeperRegisterMap::takeDeviceRead(read, &settings, &problems);
    beeperPages.apply(settings);
    if (problems.isEmpty())
        return;
    // The values left out would be saved as the pages show them without a word.
    takeReadState(problems);
}

bool ProjectBeeper::readBlocks(BlockTransfer &t, BeeperRegisterMap::DeviceRead *read)
{
    for (const BeeperRegisterMap::BlockKind kind : BeeperRegisterMap::readOrder()) {
        const BeeperRegisterMap::RegisterBlock &block = BeeperRegisterMap::registerBlock(kind);
        const std::optional<QVector<quint16>> registers = t.read(block.start, block.count);
        if (!registers)
            return false;
        read->of(kind) = *registers;
        if (!t.pause())
            return false;
    }
    return true;
}

void ProjectBeeper::writeToDevice()
{
    const BeeperPages beeperPages = pages();
    if (!mainWindow || !beeperPages.exist())
        return;
    // What goes out is the settings as the write begins.
    const BeeperSettings settings = beeperPages.gather();
    BlockTransfer t = transfer();
    if (!writeBlocks(t, settings))
        t.fail(tr("Ошибка записи параметров в контроллер. %1"));
}

bool ProjectBeeper::writeBlocks(BlockTransfer &t, const BeeperSettings &settings)
{
    for (const BeeperRegisterMap::BlockWrite &block : BeeperRegisterMap::encodeConfig(settings)) {
        if (!t.write(block.start, block.values))
            return false;
        if (block.pauseAfter && !t.pause())
            return false;
    }
    return true;
}
