#include "projectlights.h"

#include "connection.h"
#include "debuger.h"
#include "deviceaccess.h"
#include "direction.h"
#include "globals.h"
#include "lightscodec.h"
#include "lightsdocument.h"
#include "lightslists.h"
#include "lightsoutputs.h"
#include "lightsregistermap.h"
#include "lightsreport.h"
#include "loopguard.h"
#include "messagesink.h"
#include "programm.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"

#include <QDebug>

#include <utility>

QVector<CycleRow> lightsCycleRows;

// What a read gathered so far; it reaches the pages only once every block has arrived.
struct ProjectLights::ReadRun
{
    explicit ReadRun(LoopGuard watch)
        : guard(std::move(watch))
    {
    }

    LoopGuard guard;
    LightsRegisterMap::Firmware firmware;
    int shownProgram = 0;
    QVector<quint16> regs;
    QVector<PowerOutInfo> outputsByBit;
    QVector<PowerOutInfo> byTile;
    QVector<DirectionEntry> columns;
    QVector<StageData> stages;
    QVector<quint16> blinkRegs;
    int delayPP = 0;
    int callMode = 0;
    int timeRU = 0;
    int minStageTime = 0;
    bool additionalKeys = false;
    QVector<QVector<int>> times;
    QVector<ScheduleItem> rows;
    QString description;
    QString gps;
    int forcedProgram = 0;
    QVector<double> setPoints;
};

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
    m_loadIncomplete = false;
    m_openMarkPending = false;
    savedXml = toXml();
}

QString ProjectLights::toXml()
{
    return LightsDocument::toXml(pages().gather());
}

bool ProjectLights::loadXml(const QString &text)
{
    const LightsPages lightsPages = pages();
    LightsConfig config = lightsPages.gather();
    const LightsDocument::ReadResult result = LightsDocument::read(text, &config);
    version = result.version;
    build = result.build;
    lightsPages.apply(config);
    savedXml = text;
    // What loaded stays, but the project must not look saved: saving it as it
    // stands would replace what did not load with defaults without a word.
    m_loadIncomplete = !result.failure.isEmpty();
    m_openMarkPending = m_loadIncomplete;
    if (m_loadIncomplete) {
        MessageSink::warning(mainWindow, tr("Ошибка"),
            tr("Файл проекта прочитан не полностью: непрочитанные параметры оставлены по умолчанию, проверьте "
               "проект перед сохранением. %1")
                .arg(result.failure));
    }
    return true;
}

QString ProjectLights::markSaved()
{
    // The open road marks the project saved right after a load that failed
    // part-way; that mark must not hide the failure.
    if (m_openMarkPending)
        m_openMarkPending = false;
    else
        m_loadIncomplete = false;
    savedXml = toXml();
    return savedXml;
}

bool ProjectLights::isModified()
{
    return m_loadIncomplete || toXml() != savedXml;
}

// ---- device ----

QString ProjectLights::readRegisters(int start, int count, QVector<quint16> *out)
{
    out->clear();
    const QString error = DeviceAccess(mainWindow->connection).readHoldingRegisters(start, count, out);
    if (error.isEmpty() && out->size() < count)
        out->resize(count);
    return error;
}

QString ProjectLights::writeRegisters(int start, const QVector<quint16> &values)
{
    return DeviceAccess(mainWindow->connection).writeHoldingRegisters(start, values);
}

void ProjectLights::failTransfer(const QString &text)
{
    // The box runs an event loop of its own, which may replace this project.
    Velkorn *window = mainWindow;
    const LoopGuard guard(window);
    MessageSink::warning(window, tr("Ошибка"), text);
    if (guard.alive())
        window->connection.close();
}

LoopGuard ProjectLights::transferGuard()
{
    Velkorn *window = mainWindow;
    return LoopGuard({ this, window, window->lightsProgramPage, window->directionPage, window->synchronizationPage,
                         window->lightsSchedulePage },
        &window->connection);
}

void ProjectLights::writeToDevice()
{
    namespace Map = LightsRegisterMap;
    const LightsPages lightsPages = pages();
    if (!lightsPages.hasTransferPages())
        return;
    // What goes out is the configuration as the write begins.
    const LightsConfig config = lightsPages.gather();
    Connection &link = mainWindow->connection;
    // The event loop runs between the requests: the user may close the link
    // or replace the project and its pages meanwhile.
    LoopGuard guard = transferGuard();
    // A request lets the event loop run as well: stop quietly when the link,
    // the project or its pages went meanwhile.
    auto failed = [&](const QString &error) {
        if (!guard.intact())
            return true;
        if (error.isEmpty())
            return false;
        failTransfer(tr("Ошибка записи параметров в контроллера. %1").arg(error));
        return true;
    };

    QString error;
    const QByteArray description = Map::encodeDescription(config.description, &error);
    if (failed(error) || failed(DeviceAccess(link).writeHoldingBytes(Map::descriptionRegister, description)))
        return;
    if (!guard.processEvents())
        return;

    Map::Firmware firmware;
    firmware.major = link.m_versionMajor;
    firmware.minor = link.m_versionMinor;
    firmware.above3_3 = link.isVersionAbove(3, 3);
    firmware.above4_10 = link.isVersionAbove4_10();
    firmware.above7_10 = link.isVersionAbove(7, 10);
    for (const Map::BlockWrite &block : Map::encodeConfig(config, firmware)) {
        const QString blockError = writeRegisters(block.start, block.values);
        if (!block.mayFail && failed(blockError))
            return;
        if (block.pauseAfter && !guard.processEvents())
            return;
    }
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

bool ProjectLights::readFailed(ReadRun &run, const QString &error)
{
    // Ends the read with the warning; the programs page is refreshed in every case.
    // A request lets the event loop run as well: stop quietly when the link,
    // the project or its pages went meanwhile.
    if (!run.guard.intact()) {
        if (run.guard.alive())
            refreshProgramPage();
        return true;
    }
    if (error.isEmpty())
        return false;
    failTransfer(tr("Ошибка чтения параметров из контроллера. %1").arg(error));
    if (run.guard.alive())
        refreshProgramPage();
    return true;
}

bool ProjectLights::readResume(ReadRun &run)
{
    // After a point that let the event loop run: go on only while the link,
    // the project and its pages are all still there.
    if (run.guard.processEvents())
        return true;
    if (run.guard.alive())
        refreshProgramPage();
    return false;
}

void ProjectLights::readFromDevice()
{
    if (!pages().hasTransferPages())
        return;
    Connection &link = mainWindow->connection;
    ReadRun run(transferGuard());
    run.shownProgram = mainWindow->lightsProgramPage->shownProgram();
    run.firmware.major = link.m_versionMajor;
    run.firmware.minor = link.m_versionMinor;
    run.firmware.above3_3 = link.isVersionAbove(3, 3);
    run.firmware.above4_10 = link.isVersionAbove4_10();
    run.firmware.above7_10 = link.isVersionAbove(7, 10);
    if (readOutputs(run) && readStages(run) && readPrograms(run) && readSchedule(run) && readSync(run) && readRest(run))
        applyRead(run);
}

bool ProjectLights::readOutputs(ReadRun &run)
{
    namespace Map = LightsRegisterMap;
    for (int bit = 0; bit < LightsOutputs::outputCount; ++bit) {
        if (readFailed(run, readRegisters(Map::outputsRegister + 2 * bit, 2, &run.regs)))
            return false;
        run.outputsByBit.append(Map::decodePowerOut(run.regs));
        if (!readResume(run))
            return false;
    }
    run.byTile.resize(LightsOutputs::outputCount);
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile)
        run.byTile[tile] = run.outputsByBit.at(LightsOutputs::bitOfTile(tile));
    run.columns = LightsOutputs::directions(run.byTile);
    return true;
}

bool ProjectLights::readStages(ReadRun &run)
{
    namespace Map = LightsRegisterMap;
    QVector<quint16> &regs = run.regs;
    for (int block = 1; block < Map::phaseBlockCount; ++block) {
        if (readFailed(run, readRegisters(Map::phaseBlockStart(block), Map::phaseBlockSize, &regs)))
            return false;
        if (!readResume(run))
            return false;
        if (Map::isEmptyPhaseBlock(regs))
            break;
        run.stages.append(Map::stageFromPhaseBlock(Map::decodePhaseBlock(regs), run.outputsByBit, run.columns));
    }
    if (run.stages.size() < 2) {
        if (readFailed(run, readRegisters(Map::phaseBlockStart(1), 3, &regs)))
            return false;
        if (run.stages.size() == 1) {
            run.stages[0].tpr = regs.at(0) & 0xFF;
            run.stages[0].tpy = regs.at(1) & 0xFF;
            run.stages[0].tya = regs.at(2) & 0xFF;
        }
        if (!readResume(run))
            return false;
    }

    if (!readRegisters(Map::blinkTimesRegister, LightsOutputs::outputCount, &run.blinkRegs).isEmpty())
        run.blinkRegs = QVector<quint16>(LightsOutputs::outputCount, 0);
    if (!readResume(run))
        return false;

    if (Map::hasCallRegisters(run.firmware.major, run.firmware.minor)) {
        if (readRegisters(Map::callRegisters, 2, &regs).isEmpty()) {
            run.delayPP = regs.at(0);
            run.callMode = regs.at(1);
        }
        if (!readResume(run))
            return false;
    }
    return true;
}

bool ProjectLights::readPrograms(ReadRun &run)
{
    namespace Map = LightsRegisterMap;
    QVector<quint16> &regs = run.regs;
    run.times.resize(Programm::maxStages);
    for (int p = 0; p < Map::programCount; ++p) {
        if (readFailed(run, readRegisters(Map::programBlockStart(p), Map::programBlockSize, &regs)))
            return false;
        if (p == 1)
            run.timeRU = regs.at(0);
        else if (p == 2)
            run.minStageTime = regs.at(0);
        else if (p == 4)
            run.additionalKeys = regs.at(0) == 1;
        for (int s = 0; s < Programm::maxStages; ++s)
            run.times[s].append(regs.at(1 + s));
        if (!readResume(run))
            return false;
    }
    return true;
}

bool ProjectLights::readSchedule(ReadRun &run)
{
    namespace Map = LightsRegisterMap;
    for (int row = 0; row < Map::scheduleRowCount; ++row) {
        if (!Map::hasScheduleRow(run.firmware, row)) {
            run.rows.append(ScheduleItem());
            continue;
        }
        if (readFailed(run, readRegisters(Map::scheduleRowStart(row), Map::scheduleRowSize, &run.regs)))
            return false;
        run.rows.append(Map::decodeScheduleRow(run.regs));
        if (!readResume(run))
            return false;
    }
    return true;
}

bool ProjectLights::readSync(ReadRun &run)
{
    namespace Map = LightsRegisterMap;
    QVector<quint16> &regs = run.regs;
    // The synchronisation settings go to their page as soon as each is read.
    if (Map::hasSyncParameters(run.firmware)) {
        if (readFailed(run, readRegisters(Map::syncParametersRegister, 5, &regs)))
            return false;
        setSyncParameters(regs.at(0), regs.at(1), regs.at(2), uint(regs.at(3)) << 16 | regs.at(4));
    }
    if (readFailed(run, readRegisters(Map::syncModeRegister, 7, &regs)))
        return false;
    setSyncMode(regs.at(0), regs.at(6), regs.at(1), regs.at(2), regs.at(3), regs.at(4), regs.at(5));
    if (Map::hasTimeModes(run.firmware)) {
        if (readFailed(run, readRegisters(Map::timeModesRegister, 5, &regs)))
            return false;
        setTimeModes(regs.at(4), regs.at(0), regs.at(1), regs.at(2), regs.at(3));
    }
    if (readFailed(run, readRegisters(Map::timeSyncRegister, 1, &regs)))
        return false;
    mainWindow->synchronizationPage->setTimeSyncValue(regs.at(0));
    return true;
}

bool ProjectLights::readRest(ReadRun &run)
{
    namespace Map = LightsRegisterMap;
    // A failed text read gives an empty text and is no failure.
    run.description = readTextRegisters(Map::descriptionRegister, Map::descriptionRegisters);
    if (readFailed(run, QString()))
        return false;
    run.gps = readTextRegisters(Map::gpsRegister, Map::gpsRegisters);
    if (readFailed(run, QString()))
        return false;

    if (readFailed(run, readRegisters(Map::forcedProgramRegister, 1, &run.regs)))
        return false;
    run.forcedProgram = run.regs.at(0);

    if (Map::hasSetPoints(run.firmware)) {
        if (readFailed(run, readRegisters(Map::setPointsRegister, Map::setPointCount, &run.regs)))
            return false;
        for (quint16 r : qAsConst(run.regs))
            run.setPoints.append(r / 100.0);
    }
    return true;
}

void ProjectLights::applyRead(const ReadRun &run)
{
    // What the controller does not hold keeps what the pages show.
    const LightsPages lightsPages = pages();
    LightsConfig config = lightsPages.gather();
    config.outputs = run.byTile;
    for (int k = 0; k < run.setPoints.size() && k < config.setPoints.size(); ++k)
        config.setPoints[k] = run.setPoints.at(k);
    if (!run.stages.isEmpty()) {
        config.stages.clear();
        for (const StageData &stage : run.stages)
            config.stages.append({ stage, QVector<int>() });
    }
    for (int s = 0; s < config.stages.size() && s < Programm::maxStages; ++s)
        config.stages[s].programTimes = run.times.at(s);
    config.blinkTimes = LightsRegisterMap::directionBlinkTimes(run.blinkRegs, run.outputsByBit, run.columns);
    config.timeRU = run.timeRU;
    config.minStageTime = run.minStageTime;
    config.additionalKeys = run.additionalKeys;
    config.delayPP = run.delayPP;
    config.callMode = run.callMode;
    // The controller keeps no names of its schedule rows.
    for (int row = 0; row < LightsRegisterMap::scheduleRowCount && row < config.schedule.size(); ++row) {
        ScheduleItem item = run.rows.at(row);
        item.name = config.schedule.at(row).name;
        config.schedule[row] = item;
    }
    config.description = run.description;

    // A stage's green field stores into the program it shows, so the times
    // are filled while every stage shows program 1 (filled last).
    mainWindow->lightsProgramPage->selectProgram(1);
    lightsPages.apply(config);
    if (mainWindow->debugerPage)
        mainWindow->debugerPage->setGpsCoordinates(run.gps);
    mainWindow->synchronizationPage->setForcedProgram(run.forcedProgram);
    refreshProgramPage(run.shownProgram);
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

void ProjectLights::sendEepromCommand(const QString &key, const QString &failureText)
{
    if (!mainWindow)
        return;
    quint16 command = 0;
    if (!eepromCommand(key, &command))
        return;
    const LoopGuard guard({ this, mainWindow }, &mainWindow->connection);
    const QString error = writeRegisters(LightsRegisterMap::eepromCommandRegister, { command });
    if (guard.intact() && !error.isEmpty())
        failTransfer(failureText.arg(error));
}

bool ProjectLights::canWriteToEEPROM()
{
    quint16 command = 0;
    return eepromCommand(eepromStoreKey, &command);
}

void ProjectLights::writeToEEPROM()
{
    sendEepromCommand(eepromStoreKey, tr("Ошибка записи параметров в ПЗУ контроллера. %1"));
}

void ProjectLights::restoreFromEEPROM()
{
    sendEepromCommand(eepromRestoreKey, tr("Ошибка восстановления параметров из ПЗУ контроллера. %1"));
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
