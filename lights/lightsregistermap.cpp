#include "lightsregistermap.h"

#include "bcd.h"
#include "blocktable.h"
#include "lightsoutputs.h"
#include "lightsrules.h"

#include <iterator>

namespace LightsRegisterMap {

int phaseBlockStart(int block)
{
    return block < 18 ? 2560 + phaseBlockSize * block : 2564 + phaseBlockSize * block;
}

int programBlockStart(int program)
{
    return program < 7 ? 3072 + programBlockSize * program : 3097 + programBlockSize * program;
}

int scheduleRowStart(int row)
{
    return row < 4 ? 512 + scheduleRowSize * row : 756 + scheduleRowSize * row;
}

namespace {

// The outputs in mask-bit order: entry b is the output whose state bit b carries.
QVector<PowerOutInfo> outputsByBit(const LightsConfig &config)
{
    QVector<PowerOutInfo> byBit;
    for (int bit = 0; bit < LightsOutputs::outputCount; ++bit)
        byBit.append(config.outputs.value(LightsOutputs::tileOfBit(bit)));
    return byBit;
}

// ---- outputs ----

int outputStart(int bit)
{
    return outputsRegister + 2 * bit;
}

QVector<quint16> encodeOutput(const WriteSource &source, int bit)
{
    return encodePowerOut(source.config.outputs.value(LightsOutputs::tileOfBit(bit)));
}

void decodeOutput(const QVector<quint16> &regs, int bit, LightsConfig *config, QStringList *problems)
{
    if (config->outputs.size() < LightsOutputs::outputCount)
        config->outputs.resize(LightsOutputs::outputCount);
    const int tile = LightsOutputs::tileOfBit(bit);
    const PowerOutInfo info = decodePowerOut(regs);
    // Each field refused keeps what the output held; the others are taken.
    // A control byte other than 0 and 1 is on, as a document's "2" is.
    const QString where = LightsRules::outputWhere(tile + 1);
    PowerOutInfo &output = config->outputs[tile];
    LightsRules::direction.takeChecked(info.direction, where, problems, &output.direction);
    LightsRules::outputType.takeChecked(info.type, where, problems, &output.type);
    LightsRules::color.takeChecked(info.color, where, problems, &output.color);
    LightsRules::control.takeChecked(regs.value(1) & 0xFF, where, problems, &output.control);
}

// ---- blinking-green times ----

QVector<quint16> encodeBlinkTimes(const WriteSource &source, int)
{
    return source.outputBlinkTimes;
}

void decodeBlinkTimes(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    QVector<int> times = directionBlinkTimes(regs, outputsByBit(*config), LightsOutputs::directions(config->outputs));
    for (int j = 0; j < times.size(); ++j) {
        const int read = times.at(j);
        times[j] = config->blinkTimes.value(j);
        LightsRules::blinkTime.takeChecked(read, LightsRules::columnWhere(j + 1), problems, &times[j]);
    }
    // The document holds one time more than there are columns; it keeps what
    // the configuration held, so that a saved read opens as it was saved.
    for (int i = times.size(); i < LightsConfig::blinkTimeCount; ++i)
        times.append(config->blinkTimes.value(i));
    config->blinkTimes = times;
}

// ---- phases ----

QVector<quint16> encodePhase(const WriteSource &source, int block)
{
    const LightsConfig &config = source.config;
    PhaseBlock data;
    data.mask = source.phaseMasks.value(block);
    if (block == 0) {
        uint yellowMask = 0;
        LightsOutputs::addDirectionKeys(yellowMask, config.outputs, 2, 0, 0, true);
        data.yellowMask = yellowMask;
    }
    if (block > 0 && block - 1 < config.stages.size()) {
        // Every stage block carries the first stage's transition times.
        const StageData first = config.stages.value(0).data;
        const StageData &stage = config.stages.at(block - 1).data;
        data.tpr = static_cast<quint8>(first.tpr);
        data.tpy = static_cast<quint8>(first.tpy);
        data.tya = static_cast<quint8>(first.tya);
        data.kvpp1 = stage.kvpp1;
        data.kvpp2 = stage.kvpp2;
        data.kvpp = stage.kvpp;
    }
    return encodePhaseBlock(data);
}

// Takes the transition times of a stage's registers that the stage editor
// can hold; the others keep the stage's own.
void takeTransitionTimes(const QVector<quint16> &regs, int stage, StageData *data, QStringList *problems)
{
    const struct
    {
        const FieldRule &rule;
        quint16 *time;
    } times[]
        = { { LightsRules::tpr, &data->tpr }, { LightsRules::tpy, &data->tpy }, { LightsRules::tya, &data->tya } };
    for (int i = 0; i < 3; ++i) {
        const quint16 value = regs.value(i) & 0xFF;
        QStringList refused;
        if (times[i].rule.check(value, LightsRules::stageWhere(stage), &refused)) {
            *times[i].time = value;
            continue;
        }
        // The first stage's times may be read twice: one reason is enough.
        if (!problems->contains(refused.constFirst()))
            problems->append(refused);
    }
}

// Block i is stage i - 1: the stages read so far give way to it and those before it.
void decodePhase(const QVector<quint16> &regs, int block, LightsConfig *config, QStringList *problems)
{
    if (block < 1)
        return;
    // What the stage held, or a new stage's values, stays where the block's value is refused.
    const LightsConfig::Stage old
        = block - 1 < config->stages.size() ? config->stages.at(block - 1) : LightsConfig::newStage();
    StageData stage = stageFromPhaseBlock(
        decodePhaseBlock(regs), outputsByBit(*config), LightsOutputs::directions(config->outputs));
    stage.tpr = old.data.tpr;
    stage.tpy = old.data.tpy;
    stage.tya = old.data.tya;
    takeTransitionTimes(regs, block, &stage, problems);
    QVector<int> times = old.programTimes;
    times.resize(LightsConfig::programCount);
    config->stages.resize(block - 1);
    config->stages.append({ stage, times });
}

int firstStageStart(int)
{
    return phaseBlockStart(1);
}

void decodeFirstStageTimes(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    if (config->stages.isEmpty())
        return;
    takeTransitionTimes(regs, 1, &config->stages[0].data, problems);
}

// ---- call registers ----

bool callHeld(const Firmware &firmware, int)
{
    return hasCallRegisters(firmware);
}

QVector<quint16> encodeCall(const WriteSource &source, int)
{
    return { static_cast<quint16>(source.config.delayPP), static_cast<quint16>(source.config.callMode) };
}

void decodeCall(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    LightsRules::delayPP.takeChecked(regs.value(0), QString(), problems, &config->delayPP);
    LightsRules::callMode.takeChecked(regs.value(1), QString(), problems, &config->callMode);
}

// A controller without the call registers has no call delay nor call mode.
void noCall(int, LightsConfig *config)
{
    config->delayPP = 0;
    config->callMode = 0;
}

// ---- programs ----

QVector<quint16> encodeProgram(const WriteSource &source, int p)
{
    const LightsConfig &config = source.config;
    quint16 head = 0;
    if (p == 0)
        head = 3;
    else if (p == 1)
        head = static_cast<quint16>(config.timeRU);
    else if (p == 2)
        head = static_cast<quint16>(config.minStageTime);
    else if (p == 4)
        head = config.additionalKeys ? 1 : 0;
    QVector<int> greens;
    for (int s = 0; s < phaseBlockCount - 1; ++s)
        greens.append(config.stages.value(s).programTimes.value(p));
    return encodeProgramBlock(head, greens);
}

void decodeProgram(const QVector<quint16> &regs, int p, LightsConfig *config, QStringList *problems)
{
    const quint16 head = regs.value(0);
    if (p == 1)
        LightsRules::timeRU.takeChecked(head, QString(), problems, &config->timeRU);
    else if (p == 2)
        LightsRules::minStageTime.takeChecked(head, QString(), problems, &config->minStageTime);
    else if (p == 4)
        LightsRules::additionalKeys.takeChecked(head, QString(), problems, &config->additionalKeys);
    // A refused green time becomes a new stage's, as a document's does.
    for (int s = 0; s < config->stages.size() && s < programBlockSize - 1; ++s) {
        QVector<int> &times = config->stages[s].programTimes;
        times.resize(LightsConfig::programCount);
        LightsRules::programTime.takeChecked(
            regs.value(1 + s), LightsRules::programWhere(s + 1, p + 1), problems, &times[p]);
    }
}

// ---- schedule ----

QVector<quint16> encodeSchedule(const WriteSource &source, int row)
{
    return encodeScheduleRow(source.config.schedule.value(row), row);
}

// The controller keeps no names of its schedule rows.
void setScheduleRow(ScheduleItem item, int row, LightsConfig *config)
{
    if (row >= config->schedule.size())
        return;
    item.name = config->schedule.at(row).name;
    config->schedule[row] = item;
}

// The time `word` decodes to, checked by its rule in minutes (-1 when it is
// none, shown as the word's BCD digits); a refused one keeps `held`.
QTime scheduleTime(const FieldRule &rule, quint16 word, const QTime &time, const QString &where, QStringList *problems,
    const QTime &held)
{
    // The word carries hours and minutes only; bits 14-15 are no part of it.
    const bool valid = time.isValid() && (word & 0xC000) == 0;
    const qint64 minutes = valid ? time.hour() * 60 + time.minute() : -1;
    const QString shown = bcdTimeDigits(word);
    if (!rule.check(minutes, where, problems, shown))
        return held;
    return time;
}

void decodeSchedule(const QVector<quint16> &regs, int row, LightsConfig *config, QStringList *problems)
{
    if (row >= config->schedule.size())
        return;
    const ScheduleItem held = config->schedule.at(row);
    const ScheduleItem read = decodeScheduleRow(regs);
    const QString where = LightsRules::scheduleWhere(row + 1);
    ScheduleItem item = held;
    item.start = scheduleTime(LightsRules::scheduleStart, regs.value(0), read.start, where, problems, held.start);
    item.end = scheduleTime(LightsRules::scheduleEnd, regs.value(1), read.end, where, problems, held.end);
    LightsRules::scheduleDays.takeChecked(read.days, where, problems, &item.days);
    const FieldRule &mode
        = LightsRules::isSpecialRow(row + 1) ? LightsRules::scheduleMode : LightsRules::scheduleNoMode;
    mode.takeChecked(read.program, where, problems, &item.program);
    // The row keeps its name: the controller holds none.
    config->schedule[row] = item;
}

void noScheduleRow(int row, LightsConfig *config)
{
    setScheduleRow(ScheduleItem(), row, config);
}

// ---- set-points ----

bool setPointsHeld(const Firmware &firmware, int)
{
    return hasSetPoints(firmware);
}

QVector<quint16> encodeSetPoints(const WriteSource &source, int)
{
    QVector<quint16> regs;
    for (int k = 0; k < setPointCount; ++k)
        regs.append(static_cast<quint16>(source.config.setPoints.value(k)));
    return regs;
}

// A set-point its rule refuses keeps the value it had.
void decodeSetPoints(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    for (int k = 0; k < regs.size() && k < config->setPoints.size(); ++k) {
        if (LightsRules::setPoint.check(regs.at(k), LightsRules::outputWhere(k + 1), problems))
            config->setPoints[k] = regs.at(k);
    }
}

// ---- synchronisation ----

QVector<quint16> encodeMode(const WriteSource &source, int)
{
    const LightsConfig::Sync &s = source.config.sync;
    return encodeSyncMode(s.mode, s.ustNumber, s.delay1, s.delay2, s.delay3, s.delay4, s.subNet);
}

void decodeMode(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    using namespace LightsRules;
    LightsConfig::Sync &s = config->sync;
    // Each register by its field's rule; a refused one keeps what the field held.
    syncMode.takeChecked(regs.value(0), QString(), problems, &s.mode);
    delay1.takeChecked(regs.value(1), setPointWhere(1), problems, &s.delay1);
    delay2.takeChecked(regs.value(2), setPointWhere(2), problems, &s.delay2);
    delay3.takeChecked(regs.value(3), setPointWhere(3), problems, &s.delay3);
    delay4.takeChecked(regs.value(4), setPointWhere(4), problems, &s.delay4);
    subNet.takeChecked(regs.value(5), QString(), problems, &s.subNet);
    ustNumber.takeChecked(regs.value(6), QString(), problems, &s.ustNumber);
}

bool timeModesHeld(const Firmware &firmware, int)
{
    return hasTimeModes(firmware);
}

QVector<quint16> encodeTimes(const WriteSource &source, int)
{
    const LightsConfig::Sync &s = source.config.sync;
    return encodeTimeModes(s.timeModeMask, s.time1, s.time2, s.time3, s.time4);
}

void decodeTimes(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    using namespace LightsRules;
    LightsConfig::Sync &s = config->sync;
    syncTime1.takeChecked(regs.value(0), numberWhere(1), problems, &s.time1);
    syncTime2.takeChecked(regs.value(1), numberWhere(2), problems, &s.time2);
    syncTime3.takeChecked(regs.value(2), numberWhere(3), problems, &s.time3);
    syncTime4.takeChecked(regs.value(3), numberWhere(4), problems, &s.time4);
    timeModeMask.takeChecked(regs.value(4), QString(), problems, &s.timeModeMask);
}

bool syncParametersHeld(const Firmware &firmware, int)
{
    return hasSyncParameters(firmware);
}

QVector<quint16> encodeParameters(const WriteSource &source, int)
{
    const LightsConfig::Sync &s = source.config.sync;
    return encodeSyncParameters(s.factor, s.divider, s.filter, s.counter);
}

void decodeParameters(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    LightsConfig::Sync &s = config->sync;
    LightsRules::factor.takeChecked(regs.value(0), QString(), problems, &s.factor);
    LightsRules::divider.takeChecked(regs.value(1), QString(), problems, &s.divider);
    LightsRules::filter.takeChecked(regs.value(2), QString(), problems, &s.filter);
    LightsRules::counter.takeChecked(qint64(regs.value(3)) << 16 | regs.value(4), QString(), problems, &s.counter);
}

QVector<quint16> encodeTimeSync(const WriteSource &source, int)
{
    return { source.config.sync.timeSync };
}

void decodeTimeSync(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    LightsConfig::Sync &s = config->sync;
    LightsRules::timeSync.takeChecked(regs.value(0), QString(), problems, &s.timeSync);
}

// The table itself, in the order of BlockKind.
constexpr RegisterBlock blocks[] = {
    { BlockKind::Outputs, LightsOutputs::outputCount, outputStart, 2, nullptr, encodeOutput, decodeOutput, nullptr },
    { BlockKind::BlinkTimes, 1, [](int) { return blinkTimesRegister; }, LightsOutputs::outputCount, nullptr,
        encodeBlinkTimes, decodeBlinkTimes, nullptr },
    { BlockKind::Phases, phaseBlockCount, phaseBlockStart, phaseBlockSize, nullptr, encodePhase, decodePhase, nullptr },
    { BlockKind::FirstStageTimes, 1, firstStageStart, 3, nullptr, nullptr, decodeFirstStageTimes, nullptr },
    { BlockKind::CallRegisters, 1, [](int) { return callRegisters; }, 2, callHeld, encodeCall, decodeCall, noCall },
    { BlockKind::Programs, LightsConfig::programCount, programBlockStart, programBlockSize, nullptr, encodeProgram,
        decodeProgram, nullptr },
    { BlockKind::ScheduleRows, LightsConfig::scheduleRows, scheduleRowStart, scheduleRowSize, hasScheduleRow,
        encodeSchedule, decodeSchedule, noScheduleRow },
    { BlockKind::SetPoints, 1, [](int) { return setPointsRegister; }, setPointCount, setPointsHeld, encodeSetPoints,
        decodeSetPoints, nullptr },
    { BlockKind::SyncMode, 1, [](int) { return syncModeRegister; }, 7, nullptr, encodeMode, decodeMode, nullptr },
    { BlockKind::TimeModes, 1, [](int) { return timeModesRegister; }, 5, timeModesHeld, encodeTimes, decodeTimes,
        nullptr },
    { BlockKind::SyncParameters, 1, [](int) { return syncParametersRegister; }, 5, syncParametersHeld, encodeParameters,
        decodeParameters, nullptr },
    { BlockKind::TimeSync, 1, [](int) { return timeSyncRegister; }, 1, nullptr, encodeTimeSync, decodeTimeSync,
        nullptr },
};

// registerBlock looks a kind up by its position.
static_assert(BlockTable::inKindOrder(blocks, blockKindCount), "one entry per kind, in the order of BlockKind");

// How the write sends one kind of block.
struct WriteStep
{
    BlockKind kind;
    bool mayFail;
    bool pauseAfter;
};

// The order of the write, which differs from the read's.
const WriteStep writeOrder[] = {
    { BlockKind::Outputs, false, true },
    { BlockKind::BlinkTimes, false, true },
    { BlockKind::Phases, false, true },
    { BlockKind::Programs, false, true },
    { BlockKind::CallRegisters, true, true },
    { BlockKind::ScheduleRows, false, true },
    // The synchronisation blocks follow one another without a pause.
    { BlockKind::SetPoints, false, false },
    { BlockKind::SyncMode, false, false },
    { BlockKind::TimeModes, false, false },
    { BlockKind::SyncParameters, false, false },
    { BlockKind::TimeSync, false, false },
};

// The order of the read.
const ReadStep readSteps[] = {
    BlockRead { BlockRead::Blocks, BlockKind::Outputs, Pause, 0 },
    BlockRead { BlockRead::StagesUpToEmpty, BlockKind::Phases, Pause, 0 },
    BlockRead { BlockRead::WhenFewerThanTwoStages, BlockKind::FirstStageTimes, Pause, 0 },
    // A controller that refuses these two still gives the rest.
    BlockRead { BlockRead::Blocks, BlockKind::BlinkTimes, Pause | ZerosOnFailure, 0 },
    BlockRead { BlockRead::Blocks, BlockKind::CallRegisters, Pause | ZerosOnFailure, 0 },
    BlockRead { BlockRead::Blocks, BlockKind::Programs, Pause, 0 },
    BlockRead { BlockRead::Blocks, BlockKind::ScheduleRows, Pause, 0 },
    // The synchronisation blocks follow one another without a pause.
    BlockRead { BlockRead::Blocks, BlockKind::SyncParameters, NoPause, LightsConfig::SyncParametersSetting },
    BlockRead { BlockRead::Blocks, BlockKind::SyncMode, NoPause, LightsConfig::SyncModeSetting },
    BlockRead { BlockRead::Blocks, BlockKind::TimeModes, NoPause, LightsConfig::TimeModesSetting },
    BlockRead { BlockRead::Blocks, BlockKind::TimeSync, NoPause, LightsConfig::TimeSyncSetting },
    ValueRead::DescriptionText,
    ValueRead::GpsText,
    ValueRead::ForcedProgram,
    BlockRead { BlockRead::Blocks, BlockKind::SetPoints, NoPause, 0 },
};

} // namespace

WriteSource::WriteSource(const LightsConfig &config)
    : config(config)
{
    const SignalCycle cycle = config.signalCycle();
    outputBlinkTimes = cycle.outputBlinkTimes();
    phaseMasks = cycle.computePhaseMasks();
}

const RegisterBlock &registerBlock(BlockKind kind)
{
    return blocks[static_cast<int>(kind)];
}

bool holds(const RegisterBlock &block, const Firmware &firmware, int index)
{
    return !block.held || block.held(firmware, index);
}

QVector<ReadStep> readOrder()
{
    return QVector<ReadStep>(std::begin(readSteps), std::end(readSteps));
}

QVector<BlockWrite> encodeConfig(const LightsConfig &config, const Firmware &firmware)
{
    const WriteSource source(config);
    QVector<BlockWrite> writes;
    for (const WriteStep &step : writeOrder) {
        const RegisterBlock &block = registerBlock(step.kind);
        for (int index = 0; index < block.instances; ++index) {
            if (holds(block, firmware, index))
                writes.append({ block.start(index), block.encode(source, index), step.mayFail, step.pauseAfter });
        }
    }
    return writes;
}

} // namespace LightsRegisterMap
