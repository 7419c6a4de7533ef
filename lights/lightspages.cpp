/*
 * Moves the lights configuration between the pages' widgets and a LightsConfig. gather reads each
 * part through the small getters and apply writes it back through the matching setters, while the
 * same methods also serve callers that need only one part. The object keeps no configuration of
 * its own: it holds the window and guarded pointers to tiles and editors, so each call sees the
 * widgets as they are at that moment. Order matters in apply, because outputs define the direction
 * columns and stage rows must exist before they can be filled.
 */
#include "lightspages.h"

#include "currentwidget.h"
#include "direction.h"
#include "lightscodec.h"
#include "lightsoutputs.h"
#include "powerout.h"
#include "programm.h"
#include "stagewidget.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"

#include <QListWidget>

LightsPages::LightsPages(Velkorn *window)
    : m_window(window)
{
    // The lists are taken once, here: if the directions page does not exist yet they stay empty
    // for the life of this object, and outputs read as defaults.
    if (m_window && m_window->directionPage) {
        for (PowerOut *tile : m_window->directionPage->tiles())
            m_tiles.append(tile);
        for (CurrentWidget *current : m_window->directionPage->currentWidgets())
            m_currents.append(current);
    }
}

LightsPages::LightsPages(
    Velkorn *window, const QVector<QPointer<PowerOut>> &tiles, const QVector<QPointer<CurrentWidget>> &currents)
    : m_window(window)
    , m_tiles(tiles)
    , m_currents(currents)
{
}

bool LightsPages::hasTransferPages() const
{
    // gather and apply do not ask this themselves; with a page missing they carry on with the
    // rest, so a caller that needs a complete configuration has to ask first.
    return m_window && m_window->lightsProgramPage && m_window->directionPage && m_window->synchronizationPage
        && m_window->lightsSchedulePage;
}

LightsConfig LightsPages::gather() const
{
    LightsConfig config;
    config.outputs = outputs();
    // The list is no longer than the editors held, so fewer editors give fewer entries, not
    // trailing zeros.
    config.setPoints = setPoints(qMin(LightsConfig::maxSetPoints, m_currents.size()));
    // Without the program page these six fields keep the values a new LightsConfig starts with.
    Programm *program = m_window ? m_window->lightsProgramPage : nullptr;
    if (program) {
        config.stages = program->stagesWithTimes();
        config.blinkTimes = program->blinkTimes();
        config.minStageTime = program->minStageTime();
        config.timeRU = program->timeRU();
        config.delayPP = program->delayPP();
        config.callMode = program->callMode();
    }
    config.additionalKeys = m_window && m_window->directionPage && m_window->directionPage->additionalKeys;
    config.description = m_window ? m_window->projectName : QString();
    // Schedule types count from 1 and list entries from 0: type 1 becomes entry 0, and apply
    // reverses this with type - 1.
    for (int type = 1; type <= LightsConfig::scheduleRows; ++type)
        config.schedule.append(schedule(type));
    config.sync = sync();
    return config;
}

void LightsPages::apply(const LightsConfig &config) const
{
    if (m_window && m_window->directionPage)
        m_window->directionPage->setAdditionalKeys(config.additionalKeys);
    for (int tile = 0; tile < config.outputs.size(); ++tile)
        setOutput(config.outputs.at(tile), tile);
    // Stops at the shorter of the two lists. Hundredths become amperes, so 125 is shown as 1.25,
    // and setPoints turns it back into 125.
    for (int k = 0; k < config.setPoints.size() && k < m_currents.size(); ++k) {
        if (m_currents.at(k))
            m_currents.at(k)->setValue(config.setPoints.at(k) / 100.0);
    }
    // Must come before setStage and setProgramTimes, which silently skip a row that does not
    // exist. A configuration without stages leaves the page's present stages in place.
    createStages(config.stages.size());
    for (int s = 0; s < config.stages.size(); ++s)
        setStage(config.stages.at(s).data, s);
    setBlinkTimes(config.blinkTimes);
    for (int s = 0; s < config.stages.size(); ++s)
        setProgramTimes(config.stages.at(s).programTimes, s);
    if (Programm *program = m_window ? m_window->lightsProgramPage : nullptr) {
        program->setTimeRU(config.timeRU);
        program->setMinStageTime(config.minStageTime);
        program->setDelayPP(config.delayPP);
        program->setCallMode(config.callMode);
    }
    for (int type = 1; type <= config.schedule.size(); ++type)
        setSchedule(config.schedule.at(type - 1), type, true);
    setDescription(config.description);
    setSync(config.sync);
}

PowerOutInfo LightsPages::output(int tile) const
{
    // A missing tile reads as the default record, direction 1 of type 0, so directions() counts it
    // as vehicle direction 1. Its colour 0 matches none of the colours 1-3.
    if (tile < 0 || tile >= m_tiles.size() || !m_tiles.at(tile))
        return PowerOutInfo();
    return Direction::outputRecord(m_tiles.at(tile));
}

QVector<PowerOutInfo> LightsPages::outputs() const
{
    QVector<PowerOutInfo> infos;
    infos.reserve(LightsOutputs::outputCount);
    // The result has 32 entries however many tiles there are, so an entry's index is its tile
    // index.
    for (int i = 0; i < LightsOutputs::outputCount; ++i)
        infos.append(output(i));
    return infos;
}

void LightsPages::setOutput(const PowerOutInfo &info, int tile) const
{
    if (tile < 0 || tile >= LightsOutputs::outputCount || tile >= m_tiles.size() || !m_tiles.at(tile))
        return;
    // Records count colours from 1 and the tile from 0: green, 3, is passed as 2.
    PowerOut *w = m_tiles.at(tile);
    // The tile takes a negative code for a colour below 1 and shows it red.
    w->setColorCode(info.color > 0 ? info.color - 1 : -1);
    w->m_direction = info.direction;
    w->setOutType(info.type);
    w->setControl(info.control);
    // Comes after the last field, as m_direction is a bare assignment that triggers nothing
    // itself.
    w->refresh();
}

QVector<DirectionEntry> LightsPages::directions() const
{
    // Worked out anew from the tiles on each call. Column numbers are therefore not stable: with
    // vehicle directions 1 and 2 and section 1, the section is column 2, and adding vehicle
    // direction 3 moves it to column 3.
    return LightsOutputs::directions(outputs());
}

QVector<int> LightsPages::setPoints(int count) const
{
    QVector<int> values;
    for (int k = 0; k < count; ++k) {
        // value() gives a null pointer past the end of the list, so a count above the number of
        // editors adds zeros, just as a deleted editor does.
        const CurrentWidget *w = m_currents.value(k);
        values.append(w ? LightsCodec::ampsToHundredths(w->value()) : 0);
    }
    return values;
}

int LightsPages::stageCount() const
{
    if (!m_window || !m_window->lightsProgramPage)
        return 0;
    return m_window->lightsProgramPage->stagesList()->count();
}

StageWidget *LightsPages::stageWidget(int stage) const
{
    if (!m_window || !m_window->lightsProgramPage)
        return nullptr;
    return m_window->lightsProgramPage->stageWidget(stage);
}

StageData LightsPages::stageData(int stage) const
{
    const StageWidget *w = stageWidget(stage);
    return w ? w->stageData() : StageData();
}

QVector<int> LightsPages::programTimes(int stage, int fill) const
{
    const StageWidget *w = stageWidget(stage);
    // The fill value stands in only for a missing stage; an existing stage's times are returned as
    // its editor gives them.
    return w ? w->programTimes() : QVector<int>(LightsConfig::programCount, fill);
}

void LightsPages::setStage(const StageData &data, int stage) const
{
    if (StageWidget *w = stageWidget(stage))
        w->setStageData(data);
}

void LightsPages::setProgramTimes(const QVector<int> &times, int stage) const
{
    if (StageWidget *w = stageWidget(stage))
        w->setProgramTimes(times);
}

void LightsPages::createStages(int count) const
{
    if (count <= 0 || !m_window || !m_window->lightsProgramPage)
        return;
    Programm *page = m_window->lightsProgramPage;
    // The old stage editors go first, so pointers obtained earlier from stageWidget must not be
    // used after this call.
    page->clearStages();
    for (int i = 0; i < count; ++i)
        page->addStage(i);
}

void LightsPages::setBlinkTimes(const QVector<int> &times) const
{
    if (m_window && m_window->lightsProgramPage)
        m_window->lightsProgramPage->setBlinkTimes(times);
}

ScheduleItem LightsPages::schedule(int type) const
{
    if (m_window && m_window->lightsSchedulePage)
        return m_window->lightsSchedulePage->schedule(type);
    return ScheduleItem();
}

void LightsPages::setSchedule(const ScheduleItem &item, int type, bool withName) const
{
    if (m_window && m_window->lightsSchedulePage)
        m_window->lightsSchedulePage->setSchedule(item, type, withName);
}

LightsConfig::Sync LightsPages::sync() const
{
    // Without the page every value reads 0, as the page's getters leave them.
    LightsConfig::Sync s;
    s.factor = 0;
    s.divider = 0;
    s.filter = 0;
    s.timeZone = 0;
    Synchronization *page = m_window ? m_window->synchronizationPage : nullptr;
    if (!page)
        return s;
    // These calls write into the fields of s passed to them, whereas the zone and the time setting
    // are returned.
    page->syncMode(s.mode, s.ustNumber, s.delay1, s.delay2, s.delay3, s.delay4, s.subNet);
    page->timeModes(s.timeModeMask, s.time1, s.time2, s.time3, s.time4);
    page->syncParameters(s.factor, s.divider, s.filter, s.counter);
    s.timeZone = page->timeZone();
    s.timeSync = page->timeSyncValue();
    return s;
}

void LightsPages::setSync(const LightsConfig::Sync &s) const
{
    Synchronization *page = m_window ? m_window->synchronizationPage : nullptr;
    if (!page)
        return;
    setSyncSettings(s, LightsConfig::SyncModeSetting | LightsConfig::TimeModesSetting | LightsConfig::TimeSyncSetting);
    // The zone has no flag among those setSyncSettings tests, so it is sent here. The cast reads
    // the low 16 bits as signed: a raw word of 65533 becomes -3.
    page->setTimeZone(static_cast<qint16>(s.timeZone));
    setSyncSettings(s, LightsConfig::SyncParametersSetting);
}

void LightsPages::setSyncSettings(const LightsConfig::Sync &s, int settings) const
{
    Synchronization *page = m_window ? m_window->synchronizationPage : nullptr;
    if (!page)
        return;
    // The flags are tested one by one, so they can be combined freely, and 0 changes nothing.
    if (settings & LightsConfig::SyncModeSetting)
        page->setSyncMode(s.mode, s.ustNumber, s.delay1, s.delay2, s.delay3, s.delay4, s.subNet);
    if (settings & LightsConfig::TimeModesSetting)
        page->setTimeModes(s.timeModeMask, s.time1, s.time2, s.time3, s.time4);
    if (settings & LightsConfig::TimeSyncSetting)
        page->setTimeSyncValue(s.timeSync);
    if (settings & LightsConfig::SyncParametersSetting)
        page->setSyncParameters(s.factor, s.divider, s.filter, s.counter);
}

void LightsPages::setDescription(const QString &text) const
{
    if (m_window && m_window->directionPage)
        m_window->directionPage->setDescription(text);
}
