#pragma once

#include "lightsconfig.h"

#include <QPointer>
#include <QVector>

class CurrentWidget;
class PowerOut;
class StageWidget;
class Velkorn;

// The five lights pages of a window seen as one configuration. The data lives
// in the pages' widgets; whole-configuration work gathers a LightsConfig from
// them once and applies one to them once. A missing page reads as empty
// values and takes nothing.
class LightsPages
{
public:
    // The output tiles and set-point editors of the window's directions page.
    explicit LightsPages(Velkorn *window);
    // The given tiles (entry i is output i + 1) and set-point editors.
    LightsPages(
        Velkorn *window, const QVector<QPointer<PowerOut>> &tiles, const QVector<QPointer<CurrentWidget>> &currents);

    // The window and the four pages that a device transfer reads or fills.
    bool hasTransferPages() const;

    LightsConfig gather() const;
    // Outputs first, so that the stages place one button per new direction.
    void apply(const LightsConfig &config) const;

    PowerOutInfo output(int tile) const;
    QVector<PowerOutInfo> outputs() const;
    // A colour below 1 counts as red.
    void setOutput(const PowerOutInfo &info, int tile) const;
    // Vehicle directions by number, then sections, then pedestrian directions.
    QVector<DirectionEntry> directions() const;
    // The first `count` set-points in hundredths, the editors' amperes to the
    // nearest hundredth (0 for a missing editor).
    QVector<int> setPoints(int count) const;

    int stageCount() const;
    // The stage editor of list row `stage`; null when there is none.
    StageWidget *stageWidget(int stage) const;
    StageData stageData(int stage) const;
    // The 12 program times of the stage; all `fill` when there is no such stage.
    QVector<int> programTimes(int stage, int fill = 0) const;
    void setStage(const StageData &data, int stage) const;
    void setProgramTimes(const QVector<int> &times, int stage) const;
    // Replaces the stages by `count` new ones; nothing for no stage.
    void createStages(int count) const;
    void setBlinkTimes(const QVector<int> &times) const;

    ScheduleItem schedule(int type) const;
    void setSchedule(const ScheduleItem &item, int type, bool withName) const;
    LightsConfig::Sync sync() const;
    void setSync(const LightsConfig::Sync &sync) const;
    // Only the given settings (LightsConfig::SyncSetting), the others as the page holds them.
    void setSyncSettings(const LightsConfig::Sync &sync, int settings) const;
    void setDescription(const QString &text) const;

private:
    Velkorn *m_window;
    QVector<QPointer<PowerOut>> m_tiles;
    QVector<QPointer<CurrentWidget>> m_currents;
};
