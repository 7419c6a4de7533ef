#include "lightsregistermap.h"

#include "blocktable.h"
#include "lightscodec.h"
#include "lightsfields.h"
#include "lightsoutputs.h"
#include "lightsrules.h"

#include <QCoreApplication>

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
    QVector<quint16> regs(registerBlock(BlockKind::Outputs).count, 0);
    LightsFields::encode(LightsFields::outputFields, source.config.outputs.value(LightsOutputs::tileOfBit(bit)),
        BlockKind::Outputs, bit, &regs);
    return regs;
}

// Each field refused keeps what the output held; the others are taken. A
// control byte other than 0 and 1 is on, as a document's "2" is.
void decodeOutput(const QVector<quint16> &regs, int bit, LightsConfig *config, QStringList *problems)
{
    if (config->outputs.size() < LightsOutputs::outputCount)
        config->outputs.resize(LightsOutputs::outputCount);
    const int tile = LightsOutputs::tileOfBit(bit);
    LightsFields::decode(LightsFields::outputFields, &config->outputs[tile], BlockKind::Outputs, bit, regs,
        LightsRules::outputWhere(tile + 1), problems);
}

// ---- blinking-green times ----

QVector<quint16> encodeBlinkTimes(const WriteSource &source, int)
{
    return source.outputBlinkTimes;
}

// Columns without a direction travel in no register, and the document holds
// one time more than there are columns: they keep what the configuration
// held, so that a saved read opens as it was saved.
void decodeBlinkTimes(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    const QVector<DirectionEntry> directions = LightsOutputs::directions(config->outputs);
    const QVector<int> read = directionBlinkTimes(regs, outputsByBit(*config), directions);
    QVector<int> times = config->blinkTimes;
    times.resize(LightsConfig::blinkTimeCount);
    for (int j = 0; j < directions.size() && j < read.size(); ++j)
        LightsRules::blinkTime.takeChecked(read.at(j), LightsRules::columnWhere(j + 1), problems, &times[j]);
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
    QVector<quint16> regs = encodePhaseBlock(data);
    if (block > 0 && block - 1 < config.stages.size()) {
        // Every stage block carries the first stage's transition times.
        StageData stage = config.stages.at(block - 1).data;
        const StageData &first = config.stages.constFirst().data;
        stage.tpr = first.tpr;
        stage.tpy = first.tpy;
        stage.tya = first.tya;
        LightsFields::encode(LightsFields::stageFields, stage, BlockKind::Phases, block, &regs);
    }
    return regs;
}

// Takes the stage's fields of a phase block (of its first registers only,
// when that is all `regs` holds), each by its rule: a refused one keeps the
// stage's own. A register is checked whole: a high byte is no part of a time
// the editor holds, and the reason quotes the register as it came.
void takeStageFields(const QVector<quint16> &regs, int block, StageData *data, QStringList *problems)
{
    QStringList refused;
    LightsFields::decode(
        LightsFields::stageFields, data, BlockKind::Phases, block, regs, LightsRules::stageWhere(block), &refused);
    // The first stage's times may be read twice: one reason is enough.
    for (const QString &reason : qAsConst(refused)) {
        if (!problems->contains(reason))
            problems->append(reason);
    }
}

// "00F5": a register's four hexadecimal digits.
QString hexWord(quint16 word)
{
    return QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
}

// The call flags register of a stage: bits 0-2 are its buttons; the others,
// which no page shows, are named and not kept.
void nameOtherFlags(const QVector<quint16> &regs, int stage, QStringList *problems)
{
    const quint16 flags = regs.value(13);
    constexpr quint16 shownFlags = 0x7;
    if ((flags & ~shownFlags) == 0)
        return;
    problems->append(
        QCoreApplication::translate("Project",
            "Фаза %1: регистр флагов вызова «0x%2»: биты, кроме 0–2 (кнопок «%3», «%4», «%5»), не показаны ни на одной "
            "странице; принято «0x%6»")
            .arg(stage)
            .arg(hexWord(flags))
            .arg(LightsRules::kvpp1.labelText(), LightsRules::kvpp2.labelText(), LightsRules::kvpp.labelText())
            .arg(hexWord(flags & shownFlags)));
}

// Block i is stage i - 1: the stages read so far give way to it and those before it.
void decodePhase(const QVector<quint16> &regs, int block, LightsConfig *config, QStringList *problems)
{
    if (block < 1)
        return;
    // What the stage held, or a new stage's values, stays where the block's value is refused.
    const LightsConfig::Stage old
        = block - 1 < config->stages.size() ? config->stages.at(block - 1) : LightsConfig::newStage();
    StageData stage = LightsConfig::defaultStage();
    stage.greenToggle = greenTogglesOfMask(
        decodePhaseBlock(regs).mask, outputsByBit(*config), LightsOutputs::directions(config->outputs));
    stage.tpr = old.data.tpr;
    stage.tpy = old.data.tpy;
    stage.tya = old.data.tya;
    takeStageFields(regs, block, &stage, problems);
    nameOtherFlags(regs, block, problems);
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
    takeStageFields(regs, 1, &config->stages[0].data, problems);
}

// ---- call registers ----

bool callHeld(const Firmware &firmware, int)
{
    return hasCallRegisters(firmware);
}

// The programs page's values and "32 ключа" of block `index` of the kind.
QVector<quint16> encodeSettings(const LightsConfig &config, BlockKind kind, int index, QVector<quint16> regs)
{
    LightsFields::encode(LightsFields::programWideFields, config, kind, index, &regs);
    LightsFields::encode(LightsFields::rootFields, config, kind, index, &regs);
    return regs;
}

void decodeSettings(
    const QVector<quint16> &regs, BlockKind kind, int index, LightsConfig *config, QStringList *problems)
{
    LightsFields::decode(LightsFields::programWideFields, config, kind, index, regs, QString(), problems);
    LightsFields::decode(LightsFields::rootFields, config, kind, index, regs, QString(), problems);
}

QVector<quint16> encodeCall(const WriteSource &source, int)
{
    return encodeSettings(
        source.config, BlockKind::CallRegisters, 0, QVector<quint16>(registerBlock(BlockKind::CallRegisters).count, 0));
}

void decodeCall(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    decodeSettings(regs, BlockKind::CallRegisters, 0, config, problems);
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
    // The first program's head is always 3.
    QVector<int> greens;
    for (int s = 0; s < phaseBlockCount - 1; ++s)
        greens.append(config.stages.value(s).programTimes.value(p));
    return encodeSettings(config, BlockKind::Programs, p, encodeProgramBlock(p == 0 ? 3 : 0, greens));
}

void decodeProgram(const QVector<quint16> &regs, int p, LightsConfig *config, QStringList *problems)
{
    decodeSettings(regs, BlockKind::Programs, p, config, problems);
    // A refused green time becomes a new stage's, as a document's does.
    int s = 0;
    for (; s < config->stages.size() && s < programBlockSize - 1; ++s) {
        QVector<int> &times = config->stages[s].programTimes;
        times.resize(LightsConfig::programCount);
        LightsRules::programTime.takeChecked(
            regs.value(1 + s), LightsRules::programWhere(s + 1, p + 1), problems, &times[p]);
    }
    // The green times of stages the controller does not hold are not kept:
    // a write sends 0 for them.
    for (; s < programBlockSize - 1; ++s) {
        const quint16 time = regs.value(1 + s);
        if (time == 0)
            continue;
        problems->append(QCoreApplication::translate(
            "Project", "%1: «%2» не показано: контроллер передал фаз: %3; не сохраняется, запись передаст «0» (%4)")
                             .arg(LightsRules::programTime.fieldText(LightsRules::programWhere(s + 1, p + 1)))
                             .arg(time)
                             .arg(config->stages.size())
                             .arg(LightsRules::programTime.attributeName()));
    }
}

// ---- schedule ----

QVector<quint16> encodeSchedule(const WriteSource &source, int row)
{
    ScheduleItem item = source.config.schedule.value(row);
    // A temporary program row has no mode: it is written 0.
    if (!LightsRules::isSpecialRow(row + 1))
        item.program = 0;
    QVector<quint16> regs(scheduleRowSize, 0);
    LightsFields::encode(LightsFields::scheduleRowFields, item, BlockKind::ScheduleRows, row, &regs);
    return regs;
}

// Each field refused keeps what the row held; the row keeps its name, as the
// controller holds none.
void decodeSchedule(const QVector<quint16> &regs, int row, LightsConfig *config, QStringList *problems)
{
    if (row >= config->schedule.size())
        return;
    LightsFields::decode(LightsFields::scheduleRowFields, &config->schedule[row], BlockKind::ScheduleRows, row, regs,
        LightsRules::scheduleWhere(row + 1), problems, row + 1);
}

// The controller keeps no names of its schedule rows.
void noScheduleRow(int row, LightsConfig *config)
{
    if (row >= config->schedule.size())
        return;
    ScheduleItem item;
    item.name = config->schedule.at(row).name;
    config->schedule[row] = item;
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
    for (int k = 0; k < regs.size() && k < config->setPoints.size(); ++k)
        LightsRules::setPoint.takeChecked(regs.at(k), LightsRules::outputWhere(k + 1), problems, &config->setPoints[k]);
}

// ---- synchronisation ----

// The synchronisation settings that block `index` of the kind carries.
QVector<quint16> encodeSync(const WriteSource &source, BlockKind kind)
{
    QVector<quint16> regs(registerBlock(kind).count, 0);
    LightsFields::encode(LightsFields::syncFields, source.config.sync, kind, 0, &regs);
    return regs;
}

// Each register by its field's rule; a refused one keeps what the field held.
void decodeSync(const QVector<quint16> &regs, BlockKind kind, LightsConfig *config, QStringList *problems)
{
    LightsFields::decode(LightsFields::syncFields, &config->sync, kind, 0, regs, QString(), problems);
}

QVector<quint16> encodeMode(const WriteSource &source, int)
{
    return encodeSync(source, BlockKind::SyncMode);
}

void decodeMode(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    decodeSync(regs, BlockKind::SyncMode, config, problems);
}

bool timeModesHeld(const Firmware &firmware, int)
{
    return hasTimeModes(firmware);
}

QVector<quint16> encodeTimes(const WriteSource &source, int)
{
    return encodeSync(source, BlockKind::TimeModes);
}

void decodeTimes(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    decodeSync(regs, BlockKind::TimeModes, config, problems);
}

bool syncParametersHeld(const Firmware &firmware, int)
{
    return hasSyncParameters(firmware);
}

QVector<quint16> encodeParameters(const WriteSource &source, int)
{
    return encodeSync(source, BlockKind::SyncParameters);
}

void decodeParameters(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    decodeSync(regs, BlockKind::SyncParameters, config, problems);
}

QVector<quint16> encodeTimeSync(const WriteSource &source, int)
{
    return encodeSync(source, BlockKind::TimeSync);
}

void decodeTimeSync(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    decodeSync(regs, BlockKind::TimeSync, config, problems);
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
