#pragma once

#include "lightsoutputs.h"
#include "lightsrecords.h"
#include "signalcycle.h"

#include <QString>
#include <QVector>

// The whole configuration of a lights controller as plain values: what its
// document holds and what a transfer sends to or reads from its registers.
// The pages keep the working copy; a LightsConfig is gathered from them
// before a write, a save or a report and applied to them after a read or an
// open.
struct LightsConfig
{
    static constexpr int programCount = 12;
    static constexpr int scheduleRows = 16;
    static constexpr int blinkTimeCount = 33;
    // The document keeps at most 12 set-points; the directions page and the
    // controller have 8.
    static constexpr int maxSetPoints = 12;

    // One stage with its green time in each program, program 1 first.
    struct Stage
    {
        StageData data;
        QVector<int> programTimes;
    };

    // The synchronisation page: coordination mode with its set-point and
    // delays, the set-point change by time of day, the synchronisation
    // parameters, the time zone and the time synchronisation word.
    struct Sync
    {
        int mode = 0;
        int ustNumber = 0;
        int delay1 = 0;
        int delay2 = 0;
        int delay3 = 0;
        int delay4 = 0;
        int subNet = 0;
        int timeModeMask = 0;
        quint16 time1 = 0;
        quint16 time2 = 0;
        quint16 time3 = 0;
        quint16 time4 = 0;
        quint16 factor = 1;
        quint16 divider = 1;
        quint16 filter = 3;
        uint counter = 0;
        int timeZone = 3;
        quint16 timeSync = 0;
    };

    // The synchronisation settings by the register block that carries them.
    enum SyncSetting { SyncModeSetting = 1, TimeModesSetting = 2, TimeSyncSetting = 4, SyncParametersSetting = 8 };

    // The 32 outputs in tile order (entry i is output i + 1).
    QVector<PowerOutInfo> outputs;
    // The lamp-current set-points in hundredths of an ampere (30 is 0.30 A),
    // as their rule (LightsRules::setPoint) and the controller hold them; an
    // empty list leaves the page's set-points as they are.
    QVector<int> setPoints;
    QVector<Stage> stages;
    // The blinking-green time of each direction column, as the first stage holds them.
    QVector<int> blinkTimes;
    int minStageTime = 3;
    int timeRU = 99;
    int delayPP = 0;
    int callMode = 0;
    // "32 ключа": outputs 25-32 are in use.
    bool additionalKeys = false;
    QString description;
    // Entry i is schedule row type i + 1 (1-4 special modes, 5-16 temporary programs).
    QVector<ScheduleItem> schedule;
    Sync sync;
    // What only a device read gives, for the pages that show it: the GPS
    // coordinates (debugging page) and the program the controller was forced
    // to (synchronisation page). No document holds them.
    QString gps;
    int forcedProgram = 0;

    // The signal cycle of the outputs, the stages and the blinking times.
    SignalCycle signalCycle() const;

    // The configuration of a new lights project: one stage all red with 30 s
    // in every program, outputs 1, 9 and 17 vehicle outputs of direction 1
    // (red, yellow, green) and the others unused, the default schedule rows,
    // no description, 3 s blinking green and time zone 3.
    static LightsConfig defaults();
    // The all-red stage: every direction red in each of its four toggle
    // lists, no transition times, no flags.
    static StageData defaultStage();
    static QVector<int> defaultProgramTimes();
    // The all-red stage with 30 s in every program, as a new stage is added.
    static Stage newStage();
    static PowerOutInfo defaultOutput(int tile);
    // "ЖМ" for the special rows 1-4, "ПРГn" for the temporary programs 5-16.
    static ScheduleItem defaultScheduleItem(int type);
};
