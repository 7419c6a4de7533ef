/*
 * Builds the configuration of a new project from small default builders and converts a
 * configuration into a SignalCycle. defaults() fills only the lists; the scalar fields and sync
 * keep their member initialisers. newStage() pairs defaultStage() with defaultProgramTimes(), so a
 * stage added later starts the same as the first one.
 */
#include "lightsconfig.h"

#include "lightsrules.h"

LightsConfig LightsConfig::defaults()
{
    LightsConfig config;
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile)
        config.outputs.append(defaultOutput(tile));
    config.setPoints = QVector<int>(8, 30);
    config.stages.append(newStage());
    config.blinkTimes = QVector<int>(blinkTimeCount, 3);
    // Row types count from 1, so type 1 lands at index 0.
    for (int type = 1; type <= scheduleRows; ++type)
        config.schedule.append(defaultScheduleItem(type));
    return config;
}

SignalCycle LightsConfig::signalCycle() const
{
    QVector<SignalCycle::Output> cycleOutputs;
    // Order is kept, so cycle output i is still tile i; the control flag is not passed on.
    for (const PowerOutInfo &info : outputs) {
        SignalCycle::Output o;
        o.direction = info.direction;
        o.type = info.type;
        o.color = info.color;
        cycleOutputs.append(o);
    }
    QVector<SignalCycle::Stage> cycleStages;
    for (const Stage &s : stages) {
        SignalCycle::Stage stage;
        stage.tpr = s.data.tpr;
        stage.tpy = s.data.tpy;
        stage.tya = s.data.tya;
        stage.greenToggle = s.data.greenToggle;
        stage.kvpp1 = s.data.kvpp1;
        stage.kvpp2 = s.data.kvpp2;
        stage.kvpp = s.data.kvpp;
        stage.programTimes = s.programTimes;
        cycleStages.append(stage);
    }
    return SignalCycle(cycleOutputs, cycleStages, blinkTimes);
}

StageData LightsConfig::defaultStage()
{
    StageData data;
    // The fill is the character '0', not a zero byte, since toggles are compared and stored as
    // text digits.
    const QByteArray reds(LightsOutputs::outputCount, '0');
    data.yellowToggle = reds;
    data.greenToggle = reds;
    data.blinkToggle = reds;
    data.redyellowToggle = reds;
    return data;
}

LightsConfig::Stage LightsConfig::newStage()
{
    return { defaultStage(), defaultProgramTimes() };
}

QVector<int> LightsConfig::defaultProgramTimes()
{
    return QVector<int>(programCount, LightsRules::newStageGreenTime());
}

PowerOutInfo LightsConfig::defaultOutput(int tile)
{
    const int output = tile + 1;
    PowerOutInfo info;
    // Colour codes by output: 1-8 get 1, 9-16 get 2, 17-28 get 3 and 29-32 get 1 again.
    info.color = output <= 8 ? 1 : output <= 16 ? 2 : output <= 28 ? 3 : 1;
    info.direction = 1;
    // The comparisons bind before the conditional, so type 0 goes to outputs 1, 9 and 17, one of
    // each colour, and 3 to the rest.
    info.type = output == 1 || output == 9 || output == 17 ? 0 : 3;
    info.control = false;
    return info;
}

ScheduleItem LightsConfig::defaultScheduleItem(int type)
{
    ScheduleItem item;
    // Midnight is a valid QTime, unlike a default-constructed one.
    item.start = QTime(0, 0);
    item.end = QTime(0, 0);
    item.days = 0;
    item.program = 0;
    // Type 5 becomes ПРГ1 and type 16 ПРГ12; a type outside 5-16 gets the special-mode name.
    item.name = type >= 5 && type <= scheduleRows ? QStringLiteral("ПРГ%1").arg(type - 4) : QStringLiteral("ЖМ");
    return item;
}
