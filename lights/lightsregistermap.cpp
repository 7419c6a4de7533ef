#include "lightsregistermap.h"

#include "lightscodec.h"
#include "lightsfields.h"
#include "lightsoutputs.h"
#include "lightsrules.h"

#include <QCoreApplication>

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

QVector<quint16> encodeBlinkTimes(const WriteSource &source, int, QString *)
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

// A phase block past the first empty one is no stage: the stage count ends
// at the empty block, and a write clears the blocks past the last stage. A
// filled one is named with the registers it holds.
void nameLaterStage(const QVector<quint16> &regs, int block, LightsConfig *, QStringList *problems)
{
    if (isEmptyPhaseBlock(regs))
        return;
    QStringList held;
    for (int r = 0; r < regs.size(); ++r) {
        if (regs.at(r) != 0)
            held << QCoreApplication::translate("Project", "регистр %1 «0x%2»").arg(r).arg(hexWord(regs.at(r)));
    }
    problems->append(QCoreApplication::translate("Project",
        "Блок фазы %1 после пустого блока не принят: число фаз задаёт первый пустой блок; в блоке %2; запись "
        "очистит блок")
                         .arg(block)
                         .arg(held.join(QStringLiteral(", "))));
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

QVector<quint16> encodeCall(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeProgram(const WriteSource &source, int p, QString *)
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

QVector<quint16> encodeSchedule(const WriteSource &source, int row, QString *)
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

QVector<quint16> encodeMode(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeTimes(const WriteSource &source, int, QString *)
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

QVector<quint16> encodeParameters(const WriteSource &source, int, QString *)
{
    return encodeSync(source, BlockKind::SyncParameters);
}

void decodeParameters(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    decodeSync(regs, BlockKind::SyncParameters, config, problems);
}

QVector<quint16> encodeTimeSync(const WriteSource &source, int, QString *)
{
    return encodeSync(source, BlockKind::TimeSync);
}

void decodeTimeSync(const QVector<quint16> &regs, int, LightsConfig *config, QStringList *problems)
{
    decodeSync(regs, BlockKind::TimeSync, config, problems);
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
    { BlockKind::LaterStages, phaseBlockStart, phaseBlockSize, phaseBlockCount, nullptr, nullptr, nameLaterStage,
        nullptr, nullptr },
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
        // The blocks past the empty one, in as few requests as their table
        // allows: what they hold is named.
        { BlockKind::LaterStages, Pause | Runs | PastTaken, 2 },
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
