#include "lightsregistermap.h"

#include "lightsoutputs.h"
#include "lightsrules.h"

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

// ---- texts ----

QVector<quint16> encodeDescriptionBlock(const WriteSource &source, int, QString *refused)
{
    const QByteArray bytes = encodeDescription(source.config.description, refused);
    QVector<quint16> regs;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        regs.append(static_cast<quint16>(static_cast<quint8>(bytes.at(i)) << 8 | static_cast<quint8>(bytes.at(i + 1))));
    return regs;
}

void decodeDescriptionText(const QString &text, LightsConfig *config, QStringList *problems)
{
    config->description = LightsRules::takenDescription(text, problems);
}

void decodeGps(const QString &text, LightsConfig *config, QStringList *)
{
    config->gps = text;
}

void decodeForcedProgram(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *)
{
    config->forcedProgram = regs.value(0);
}

// ---- outputs ----

int outputStart(int bit)
{
    return outputsRegister + 2 * bit;
}

QVector<quint16> encodeOutput(const WriteSource &source, int bit, QString *)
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

QVector<quint16> encodeBlinkTimes(const WriteSource &source, int, QString *)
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

QVector<quint16> encodePhase(const WriteSource &source, int block, QString *)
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

QVector<quint16> encodeCall(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeProgram(const WriteSource &source, int p, QString *)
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

QVector<quint16> encodeSchedule(const WriteSource &source, int row, QString *)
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
    const QString shown = QStringLiteral("%1:%2")
                              .arg(word >> 8, 2, 16, QLatin1Char('0'))
                              .arg(word & 0xFF, 2, 16, QLatin1Char('0'))
                              .toUpper();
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

QVector<quint16> encodeSetPoints(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeMode(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeTimes(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeParameters(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeTimeSync(const WriteSource &source, int, QString *)
{
    return { source.config.sync.timeSync };
}

void decodeTimeSync(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    LightsConfig::Sync &s = config->sync;
    LightsRules::timeSync.takeChecked(regs.value(0), QString(), problems, &s.timeSync);
}

using RegisterTable::at;

// The table itself, in the order of BlockKind.
constexpr RegisterBlock blocks[] = {
    { BlockKind::Description, at<descriptionRegister>, descriptionRegisters, 1, nullptr, encodeDescriptionBlock,
        nullptr, decodeDescriptionText, nullptr },
    { BlockKind::Outputs, outputStart, 2, LightsOutputs::outputCount, nullptr, encodeOutput, decodeOutput, nullptr,
        nullptr },
    { BlockKind::BlinkTimes, at<blinkTimesRegister>, LightsOutputs::outputCount, 1, nullptr, encodeBlinkTimes,
        decodeBlinkTimes, nullptr, nullptr },
    { BlockKind::Phases, phaseBlockStart, phaseBlockSize, phaseBlockCount, nullptr, encodePhase, decodePhase, nullptr,
        nullptr },
    { BlockKind::FirstStageTimes, firstStageStart, 3, 1, nullptr, nullptr, decodeFirstStageTimes, nullptr, nullptr },
    { BlockKind::CallRegisters, at<callRegisters>, 2, 1, callHeld, encodeCall, decodeCall, nullptr, noCall },
    { BlockKind::Programs, programBlockStart, programBlockSize, LightsConfig::programCount, nullptr, encodeProgram,
        decodeProgram, nullptr, nullptr },
    { BlockKind::ScheduleRows, scheduleRowStart, scheduleRowSize, LightsConfig::scheduleRows, hasScheduleRow,
        encodeSchedule, decodeSchedule, nullptr, noScheduleRow },
    { BlockKind::SetPoints, at<setPointsRegister>, setPointCount, 1, setPointsHeld, encodeSetPoints, decodeSetPoints,
        nullptr, nullptr },
    { BlockKind::SyncMode, at<syncModeRegister>, 7, 1, nullptr, encodeMode, decodeMode, nullptr, nullptr },
    { BlockKind::TimeModes, at<timeModesRegister>, 5, 1, timeModesHeld, encodeTimes, decodeTimes, nullptr, nullptr },
    { BlockKind::SyncParameters, at<syncParametersRegister>, 5, 1, syncParametersHeld, encodeParameters,
        decodeParameters, nullptr, nullptr },
    { BlockKind::TimeSync, at<timeSyncRegister>, 1, 1, nullptr, encodeTimeSync, decodeTimeSync, nullptr, nullptr },
    { BlockKind::Gps, at<gpsRegister>, gpsRegisters, 1, nullptr, nullptr, nullptr, decodeGps, nullptr },
    { BlockKind::ForcedProgram, at<forcedProgramRegister>, 1, 1, nullptr, nullptr, decodeForcedProgram, nullptr,
        nullptr },
};

// registerBlock looks a kind up by its position.
static_assert(RegisterTable::inKindOrder(blocks, blockKindCount), "one entry per kind, in the order of BlockKind");

// The first stage's times are read again when fewer than two stages came,
// and taken when one came.
RegisterTable::Use firstStageTimesUse(int stages)
{
    return stages >= 2 ? RegisterTable::Use::Skip
        : stages == 1  ? RegisterTable::Use::Take
                       : RegisterTable::Use::ReadOnly;
}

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

using namespace RegisterTable;

const QVector<ReadStep<BlockKind>> &readOrder()
{
    static const QVector<ReadStep<BlockKind>> order {
        { BlockKind::Outputs },
        // Block i is stage i - 1, up to the first empty block.
        { BlockKind::Phases, Pause, 1, 0, isEmptyPhaseBlock },
        { BlockKind::FirstStageTimes, Pause, 0, 0, nullptr, firstStageTimesUse },
        // A controller that refuses these two still gives the rest.
        { BlockKind::BlinkTimes, Pause | ZerosOnFailure },
        { BlockKind::CallRegisters, Pause | ZerosOnFailure },
        { BlockKind::Programs },
        { BlockKind::ScheduleRows },
        // The synchronisation blocks follow one another without a pause.
        { BlockKind::SyncParameters, NoPause, 0, 0, nullptr, nullptr, LightsConfig::SyncParametersSetting },
        { BlockKind::SyncMode, NoPause, 0, 0, nullptr, nullptr, LightsConfig::SyncModeSetting },
        { BlockKind::TimeModes, NoPause, 0, 0, nullptr, nullptr, LightsConfig::TimeModesSetting },
        { BlockKind::TimeSync, NoPause, 0, 0, nullptr, nullptr, LightsConfig::TimeSyncSetting },
        { BlockKind::Description, NoPause | Text },
        { BlockKind::Gps, NoPause | Text },
        { BlockKind::ForcedProgram, NoPause },
        { BlockKind::SetPoints, NoPause },
    };
    return order;
}

const QVector<WriteStep<BlockKind>> &writeOrder()
{
    static const QVector<WriteStep<BlockKind>> order {
        { BlockKind::Description },
        { BlockKind::Outputs },
        { BlockKind::BlinkTimes },
        { BlockKind::Phases },
        { BlockKind::Programs },
        { BlockKind::CallRegisters, Pause | MayFail },
        { BlockKind::ScheduleRows },
        // The synchronisation blocks follow one another without a pause.
        { BlockKind::SetPoints, NoPause },
        { BlockKind::SyncMode, NoPause },
        { BlockKind::TimeModes, NoPause },
        { BlockKind::SyncParameters, NoPause },
        { BlockKind::TimeSync, NoPause },
    };
    return order;
}

QVector<BlockWrite> encodeConfig(const LightsConfig &config, const Firmware &firmware, QString *refused)
{
    QVector<BlockWrite> writes;
    const bool whole = eachWrite(
        registerBlock, writeOrder(), WriteSource(config), firmware,
        [&writes](const BlockWrite &write) {
            writes.append(write);
            return true;
        },
        [refused](const QString &reason) {
            if (refused)
                *refused = reason;
            return false;
        });
    return whole ? writes : QVector<BlockWrite>();
}

} // namespace LightsRegisterMap
