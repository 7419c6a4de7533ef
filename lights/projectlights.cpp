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
#include "tablewalker.h"
#include "messagesink.h"
#include "programm.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"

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
    if (!RegisterTable::write(t, Map::registerBlock, Map::writeOrder(), Map::WriteSource(config),
            Map::firmwareOf(mainWindow->connection)))
        t.fail(tr("Ошибка записи параметров в контроллера. %1"));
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
    QStringList problems;
    BlockTransfer t = transfer();
    if (readConfig(t, &config, &problems)) {
        applyRead(config, shownProgram);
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

bool ProjectLights::readConfig(BlockTransfer &t, LightsConfig *config, QStringList *problems)
{
    const LightsPages lightsPages = pages();
    const RegisterTable::ReadTarget<Map::RegisterBlock> target(
        config, problems, Map::firmwareOf(mainWindow->connection),
        [this](int start, int count) { return readTextRegisters(start, count); },
        [lightsPages](int shown, const LightsConfig &read) { lightsPages.setSyncSettings(read.sync, shown); });
    if (!RegisterTable::read(t, Map::registerBlock, Map::readOrder(), target))
        return false;
    // What no page would show is named, and taken as the pages show it.
    LightsRules::takeShownOutputs(&config->outputs, config->additionalKeys, problems);
    return true;
}

void ProjectLights::applyRead(LightsConfig config, int shownProgram)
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
        mainWindow->debugerPage->setGpsCoordinates(config.gps);
    mainWindow->synchronizationPage->setForcedProgram(config.forcedProgram);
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
