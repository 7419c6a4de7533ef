#include "projectlights.h"

#include "blocktransfer.h"
#include "connection.h"
#include "debuger.h"
#include "direction.h"
#include "documentnumbers.h"
#include "globals.h"
#include "lightscodec.h"
#include "lightsdocument.h"
#include "lightsdocumentvalue.h"
#include "lightslists.h"
#include "lightsoutputs.h"
#include "lightsregistermap.h"
#include "lightsreport.h"
#include "lightsrules.h"
#include "loopguard.h"
#include "messagesink.h"
#include "programm.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"

#include <optional>
#include <variant>

QVector<CycleRow> lightsCycleRows;

namespace Map = LightsRegisterMap;

ProjectLights::ProjectLights(QObject *parent)
    : Project(parent)
{
}

ProjectLights::~ProjectLights() = default;

QString ProjectLights::title()
{
    return lightsTitle;
}

const QString ProjectLights::eepromStoreKey = QStringLiteral("eepromStoreCommand");
const QString ProjectLights::eepromRestoreKey = QStringLiteral("eepromRestoreCommand");

LightsPages ProjectLights::pages() const
{
    return LightsPages(mainWindow, powerOuts, currentWidgets);
}

// ---- document ----

void ProjectLights::setDefaults()
{
    pages().apply(LightsConfig::defaults());
    markSaved();
}

QString ProjectLights::toXml()
{
    return LightsDocument::toXml(pages().gather());
}

bool ProjectLights::applyDocument(const DocumentValue &value)
{
    const auto *lights = dynamic_cast<const LightsDocumentValue *>(&value);
    if (!lights)
        return false;
    version = lights->version;
    build = lights->build;
    pages().apply(lights->config);
    return true;
}

// ---- device ----

BlockTransfer ProjectLights::transfer()
{
    // The event loop runs between the requests: the user may replace the
    // project and its pages meanwhile, which ends the transfer quietly. The
    // link is not watched: one closed meanwhile fails the next block with the
    // link's own text, which the user is shown.
    Velkorn *window = mainWindow;
    return BlockTransfer(window, &window->connection,
        LoopGuard({ this, window, window->lightsProgramPage, window->directionPage, window->synchronizationPage,
            window->lightsSchedulePage }));
}

void ProjectLights::writeToDevice()
{
    const LightsPages lightsPages = pages();
    if (!lightsPages.hasTransferPages())
        return;
    // What goes out is the configuration as the write begins.
    const LightsConfig config = lightsPages.gather();
    BlockTransfer t = transfer();
    if (!writeConfig(t, config))
        t.fail(tr("Ошибка записи параметров в контроллера. %1"));
}

bool ProjectLights::writeConfig(BlockTransfer &t, const LightsConfig &config)
{
    QString error;
    const QByteArray description = Map::encodeDescription(config.description, &error);
    if (!error.isEmpty())
        return t.refuse(error);
    if (!t.writeBytes(Map::descriptionRegister, description) || !t.pause())
        return false;
    const Map::Firmware firmware = Map::firmwareOf(mainWindow->connection);
    for (const Map::BlockWrite &block : Map::encodeConfig(config, firmware)) {
        if (!t.write(block.start, block.values) && !block.mayFail)
            return false;
        if (block.pauseAfter && !t.pause())
            return false;
    }
    return true;
}

void ProjectLights::refreshProgramPage(int shownProgram)
{
    Programm *program = mainWindow ? mainWindow->lightsProgramPage : nullptr;
    if (!program)
        return;
    program->updateHeader();
    program->updateStages();
    // The stages were filled with program 1 in their green fields: show the
    // program the page showed before, with its own values.
    program->selectProgram(shownProgram > 0 ? shownProgram : program->shownProgram());
}

void ProjectLights::readFromDevice()
{
    const LightsPages lightsPages = pages();
    if (!lightsPages.hasTransferPages())
        return;
    const int shownProgram = mainWindow->lightsProgramPage->shownProgram();
    // What the controller does not hold keeps what the pages show.
    LightsConfig config = lightsPages.gather();
    QString gps;
    int forcedProgram = 0;
    QStringList problems;
    BlockTransfer t = transfer();
    if (readConfig(t, &config, &gps, &forcedProgram, &problems)) {
        applyRead(config, gps, forcedProgram, shownProgram);
        if (problems.isEmpty())
            return;
        // As after a document with problems: saving the project as it stands
        // would keep the pages' values without a word.
        takeReadState(problems);
        return;
    }
    // Quiet when the project or its pages went meanwhile.
    t.fail(tr("Ошибка чтения параметров из контроллера. %1"));
    if (t.guard().alive())
        refreshProgramPage();
}

namespace {

// The controller may answer fewer registers than asked: the rest read as 0.
std::optional<QVector<quint16>> readPadded(BlockTransfer &transfer, int start, int count)
{
    std::optional<QVector<quint16>> regs = transfer.read(start, count);
    if (regs && regs->size() < count)
        regs->resize(count);
    return regs;
}

// What a read gathers as it walks its steps.
struct ReadTarget
{
    // Reads the texts.
    Project *project;
    Map::Firmware firmware;
    // Where the synchronisation settings are shown as they arrive.
    LightsPages pages;
    LightsConfig *config;
    QString *gps;
    int *forcedProgram;
    QStringList *problems;
    // The stages the phase blocks gave.
    int stages = 0;
};

// Every block of the step's kind that the firmware holds, in turn; what a
// document would refuse goes to `problems`.
bool readBlocks(BlockTransfer &transfer, const Map::BlockRead &step, const ReadTarget &target)
{
    const Map::RegisterBlock &block = Map::registerBlock(step.kind);
    for (int index = 0; index < block.instances; ++index) {
        if (!Map::holds(block, target.firmware, index)) {
            if (block.absent)
                block.absent(index, target.config);
            continue;
        }
        const std::optional<QVector<quint16>> regs = readPadded(transfer, block.start(index), block.count);
        if (!regs && !(step.flags & Map::ZerosOnFailure))
            return false;
        block.decode(regs ? *regs : QVector<quint16>(block.count, 0), index, target.config, target.problems);
        if (step.shownSync)
            target.pages.setSyncSettings(target.config->sync, step.shownSync);
        if ((step.flags & Map::Pause) && !transfer.pause())
            return false;
    }
    return true;
}

// Block i is stage i - 1, up to the first empty block.
bool readStages(BlockTransfer &transfer, const Map::BlockRead &step, ReadTarget *target)
{
    const Map::RegisterBlock &phases = Map::registerBlock(step.kind);
    for (int index = 1; index < phases.instances; ++index) {
        const std::optional<QVector<quint16>> regs = readPadded(transfer, phases.start(index), phases.count);
        if (!regs || ((step.flags & Map::Pause) && !transfer.pause()))
            return false;
        if (Map::isEmptyPhaseBlock(*regs))
            break;
        phases.decode(*regs, index, target->config, target->problems);
        ++target->stages;
    }
    return true;
}

// With fewer than two stages the first stage's times are read once more.
bool readFirstStageTimes(BlockTransfer &transfer, const Map::BlockRead &step, const ReadTarget &target)
{
    if (target.stages >= 2)
        return true;
    const Map::RegisterBlock &first = Map::registerBlock(step.kind);
    const std::optional<QVector<quint16>> regs = readPadded(transfer, first.start(0), first.count);
    if (!regs)
        return false;
    if (target.stages == 1)
        first.decode(*regs, 0, target.config, target.problems);
    return !(step.flags & Map::Pause) || transfer.pause();
}

// A step outside the block table; false when the read ends there.
bool readValue(BlockTransfer &t, Map::ValueRead step, ReadTarget *target)
{
    switch (step) {
    case Map::ValueRead::DescriptionText:
        // A failed text read gives an empty text and is no failure.
        target->config->description = LightsRules::takenDescription(
            target->project->readTextRegisters(Map::descriptionRegister, Map::descriptionRegisters), target->problems);
        return !t.stopped();
    case Map::ValueRead::GpsText:
        *target->gps = target->project->readTextRegisters(Map::gpsRegister, Map::gpsRegisters);
        return !t.stopped();
    case Map::ValueRead::ForcedProgram: {
        const std::optional<QVector<quint16>> forced = readPadded(t, Map::forcedProgramRegister, 1);
        if (!forced)
            return false;
        *target->forcedProgram = forced->at(0);
        return true;
    }
    }
    return false;
}

// One step of the read; false when the read ends there.
bool readStep(BlockTransfer &t, const Map::ReadStep &step, ReadTarget *target)
{
    if (const auto *value = std::get_if<Map::ValueRead>(&step))
        return readValue(t, *value, target);
    const Map::BlockRead &blocks = std::get<Map::BlockRead>(step);
    switch (blocks.action) {
    case Map::BlockRead::Blocks:
        return readBlocks(t, blocks, *target);
    case Map::BlockRead::StagesUpToEmpty:
        return readStages(t, blocks, target);
    case Map::BlockRead::WhenFewerThanTwoStages:
        return readFirstStageTimes(t, blocks, *target);
    }
    return false;
}

} // namespace

bool ProjectLights::readConfig(
    BlockTransfer &t, LightsConfig *config, QString *gps, int *forcedProgram, QStringList *problems)
{
    ReadTarget target { this, Map::firmwareOf(mainWindow->connection), pages(), config, gps, forcedProgram, problems };
    for (const Map::ReadStep &step : Map::readOrder()) {
        if (!readStep(t, step, &target))
            return false;
    }
    // What no page would show is named, and taken as the pages show it.
    LightsRules::takeShownOutputs(&config->outputs, config->additionalKeys, problems);
    return true;
}

void ProjectLights::applyRead(LightsConfig config, const QString &gps, int forcedProgram, int shownProgram)
{
    const LightsPages lightsPages = pages();
    // The synchronisation settings reached their page as they came: they
    // stay as the page took them.
    config.sync = lightsPages.sync();
    // A stage's green field stores into the program it shows, so the times
    // are filled while every stage shows program 1 (filled last).
    mainWindow->lightsProgramPage->selectProgram(1);
    lightsPages.apply(config);
    if (mainWindow->debugerPage)
        mainWindow->debugerPage->setGpsCoordinates(gps);
    mainWindow->synchronizationPage->setForcedProgram(forcedProgram);
    refreshProgramPage(shownProgram);
}

bool ProjectLights::eepromCommand(const QString &key, quint16 *command)
{
    // The command words belong to the controller's firmware; nothing is sent
    // until the settings name them.
    if (LightsCodec::commandWordFromText(appSettings().value(key).toString(), command))
        return true;
    MessageSink::warning(mainWindow, tr("Ошибка"),
        tr("Команда ПЗУ контроллера не задана. Укажите её значение (от 0 до 65535) в параметре %1 файла "
           "velkorn.ini.")
            .arg(key));
    return false;
}

bool ProjectLights::sendEepromCommand(const QString &key, const QString &failureText)
{
    if (!mainWindow)
        return false;
    quint16 command = 0;
    if (!eepromCommand(key, &command))
        return false;
    // Like the configuration transfers, a link closed meanwhile fails the
    // command with the link's text.
    BlockTransfer t(mainWindow, &mainWindow->connection, LoopGuard({ this, mainWindow }));
    if (t.write(Map::eepromCommandRegister, { command }))
        return true;
    t.fail(failureText);
    return false;
}

bool ProjectLights::canWriteToEEPROM()
{
    quint16 command = 0;
    return eepromCommand(eepromStoreKey, &command);
}

bool ProjectLights::writeToEEPROM()
{
    return sendEepromCommand(eepromStoreKey, tr("Ошибка записи параметров в ПЗУ контроллера. %1"));
}

bool ProjectLights::restoreFromEEPROM()
{
    return sendEepromCommand(eepromRestoreKey, tr("Ошибка восстановления параметров из ПЗУ контроллера. %1"));
}

// ---- report ----

QString ProjectLights::htmlReport(double pageWidth, double pageHeight)
{
    const LightsConfig config = pages().gather();
    // The cycle computation empties the report's cycle texts.
    lightsCycleTexts.clear();
    config.signalCycle().cycleTable(lightsCycleRows, true, 0);
    LightsReport::Input input;
    if (mainWindow) {
        input.projectName = config.description;
        if (mainWindow->lightsProgramPage) {
            input.minStageTime = config.minStageTime;
            input.timeRU = config.timeRU;
        }
    }
    for (const LightsConfig::Stage &stage : config.stages)
        input.programTimes.append(stage.programTimes);
    input.schedule = config.schedule;
    input.outputs = config.outputs;
    LightsReport report(input, lightsCycleRows);
    const QString html = report.htmlReport(pageWidth, pageHeight);
    lightsCycleRows = report.rows();
    lightsCycleTexts = report.texts();
    return html;
}

bool ProjectLights::checkBeforeWrite()
{
    // The stages must carry one toggle per current direction before they are sent.
    if (mainWindow && mainWindow->lightsProgramPage)
        mainWindow->lightsProgramPage->updateStages();
    return true;
}

// ---- page access ----

void ProjectLights::setSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setSyncMode(mode, ustNumber, delay1, delay2, delay3, delay4, subNet);
}

void ProjectLights::setTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setTimeModes(mask, time1, time2, time3, time4);
}

void ProjectLights::setSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setSyncParameters(factor, divider, filter, counter);
}

void ProjectLights::syncMode(int &mode, int &ustNumber, int &delay1, int &delay2, int &delay3, int &delay4, int &subNet)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->syncMode(mode, ustNumber, delay1, delay2, delay3, delay4, subNet);
}

void ProjectLights::timeModes(int &mask, quint16 &time1, quint16 &time2, quint16 &time3, quint16 &time4)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->timeModes(mask, time1, time2, time3, time4);
}

void ProjectLights::syncParameters(quint16 &factor, quint16 &divider, quint16 &filter, uint &counter)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->syncParameters(factor, divider, filter, counter);
}

void ProjectLights::setTimeZone(int zone)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setTimeZone(static_cast<qint16>(zone));
}

int ProjectLights::timeZone()
{
    return mainWindow && mainWindow->synchronizationPage ? mainWindow->synchronizationPage->timeZone() : 0;
}

void ProjectLights::setPowerOut(int direction, int type, int color, bool control, int index)
{
    PowerOutInfo info;
    info.direction = direction;
    info.type = type;
    info.color = color;
    info.control = control;
    pages().setOutput(info, index);
}

QVector<DirectionEntry> ProjectLights::directions(const QVector<PowerOutInfo> &infos)
{
    if (infos.size() != LightsOutputs::outputCount)
        return LightsOutputs::directions(powerOutInfos());
    return LightsOutputs::directions(infos);
}

void ProjectLights::directionKeyMask(uint &mask, int color, int number, int type, bool all)
{
    LightsOutputs::addDirectionKeys(mask, powerOutInfos(), color, number, type, all);
}
