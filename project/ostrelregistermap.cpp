#include "ostrelregistermap.h"

#include "blocktable.h"
#include "ostrelconfig.h"
#include "ostrelregisterfields.h"
#include "programname.h"

#include <QCoreApplication>

namespace OstrelRegisterMap {

QVector<quint16> encode32(quint32 value)
{
    return { static_cast<quint16>(value >> 16), static_cast<quint16>(value & 0xFFFFu) };
}

quint32 decode32(const QVector<quint16> &regs, int offset)
{
    return (static_cast<quint32>(regs.value(offset)) << 16) | static_cast<quint32>(regs.value(offset + 1));
}

QVector<quint16> encode64(quint64 value)
{
    return { static_cast<quint16>(value >> 48), static_cast<quint16>((value >> 32) & 0xFFFFu),
        static_cast<quint16>((value >> 16) & 0xFFFFu), static_cast<quint16>(value & 0xFFFFu) };
}

quint64 decode64(const QVector<quint16> &regs, int offset)
{
    quint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 16) | static_cast<quint64>(regs.value(offset + i));
    return value;
}

quint16 encodeBcdTime(quint16 hoursMinutes)
{
    const unsigned hours = hoursMinutes >> 8;
    const unsigned minutes = hoursMinutes & 0xFFu;
    const unsigned digits = ((hours / 10) % 16) << 12 | (hours % 10) << 8 | ((minutes / 10) % 16) << 4 | (minutes % 10);
    return static_cast<quint16>(digits);
}

quint16 decodeBcdTime(quint16 reg)
{
    // The hours' tens are bits 12-13; bits 14-15 carry no part of the time
    // (the device read names a word that sets them). A units digit above 9
    // is no time of day: its part reads as 0xFF, which the time's rule
    // refuses, rather than as the next ten.
    const auto part = [](unsigned tens, unsigned units) { return units > 9 ? 0xFFu : tens * 10 + units; };
    const unsigned hours = part((reg >> 12) & 0x3u, (reg >> 8) & 0xFu);
    const unsigned minutes = part((reg >> 4) & 0xFu, reg & 0xFu);
    return static_cast<quint16>(hours << 8 | minutes);
}

using namespace Fields;

namespace {

// ---- main parameters and display ----

QVector<quint16> encodeMain(const OstrelConfig &c, int, QString *)
{
    return encodeRecord(c, mainParameterFields);
}

void decodeMain(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    decodeRecord(*c, mainParameterFields, regs, 0, QString(), problems);
}

QVector<quint16> encodeDescriptionBlock(const OstrelConfig &c, int, QString *refused)
{
    QVector<quint16> regs;
    *refused = encodeDescription(c.programDescription, &regs);
    return regs;
}

QVector<quint16> encodeDisplayBlock(const OstrelConfig &c, int, QString *)
{
    return encodeRecord(c, displayFields);
}

void decodeDisplayBlock(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    decodeRecord(*c, displayFields, regs, 0, QString(), problems);
}

// ---- outputs ----

QVector<quint16> encodeOutputBlock(const OstrelConfig &c, int b, QString *)
{
    QVector<quint16> regs = encodeOutputs(c.powerOuts, b * OutputsPerBlock);
    // The slots past this kind's outputs send what the controller gave them.
    for (int s = 0; s < OutputsPerBlock; ++s) {
        const int beyond = b * OutputsPerBlock + s - c.powerOuts.size();
        for (int r = 0; beyond >= 0 && r < OutputRegisters; ++r)
            regs[OutputRegisters * s + r] = c.spareOutputRegisters.value(OutputRegisters * beyond + r);
    }
    return regs;
}

void decodeOutputBlock(const QVector<quint16> &regs, int b, OstrelConfig *c, QStringList *problems)
{
    const int spareSlots = OutputBlockCount * OutputsPerBlock - c->powerOuts.size();
    c->spareOutputRegisters.resize(qMax(0, OutputRegisters * spareSlots));
    if (b == 0)
        c->boardCount = 1;
    for (int s = 0; s < OutputsPerBlock; ++s) {
        const int i = b * OutputsPerBlock + s;
        const int at = OutputRegisters * s;
        if (i >= c->powerOuts.size()) {
            for (int r = 0; r < OutputRegisters; ++r)
                c->spareOutputRegisters[OutputRegisters * (i - c->powerOuts.size()) + r] = regs.value(at + r);
            continue;
        }
        // A board is in use when the one before it is and its first output
        // came with a colour: decided once, before its outputs are checked.
        const int board = i / OstrelConfig::OutputsPerBoard;
        if (i % OstrelConfig::OutputsPerBoard == 0 && board == c->boardCount && regs.value(at) != 0)
            c->boardCount = board + 1;
        PowerOutEntry &out = c->powerOuts[i];
        out.direction = 0;
        const bool onBoard = c->outputOnBoard(i);
        decodeRecord(
            out, [onBoard](auto &o, auto &&visit) { outputFields(o, visit, onBoard); }, regs, at,
            OstrelConfig::outputName(i), problems);
    }
    // The 32-output kind shows every output: its count is that of the colours it holds.
    if (c->powerOuts.size() <= OstrelConfig::OutputCount32)
        c->boardCount = c->colouredBoards();
}

// ---- conflicts, directions and phases ----

QVector<quint16> encodeConflictBlock(const OstrelConfig &c, int, QString *)
{
    return encodeConflicts(c.conflicts);
}

void decodeConflictBlock(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    for (int k = 0; k < c->conflicts.size() && k < ConflictCount; ++k)
        FieldReader { regs, 2 * k, OstrelConfig::conflictName(k), problems }(
            &OstrelRules::conflict, c->conflicts[k], Codec::Long);
}

QVector<quint16> encodeDirectionBlock(const OstrelConfig &c, int k, QString *)
{
    return encodeDirection(c.directions.value(k));
}

void decodeDirectionBlock(const QVector<quint16> &regs, int k, OstrelConfig *c, QStringList *problems)
{
    if (k >= c->directions.size())
        return;
    // Built apart and assigned whole: written in place through operator[],
    // the records made GCC warn of an overflow that cannot happen.
    DirectionEntry d = c->directions.at(k);
    decodeRecord(d, directionFields, regs, 0, OstrelConfig::directionName(k), problems);
    c->directions.replace(k, d);
    // The mask gives its outputs this direction, a later direction winning;
    // its bits past the outputs stay in the mask for the write.
    for (int i = 0; i < c->powerOuts.size() && i < 64; ++i) {
        if (d.outputMask & (quint64(1) << i))
            c->powerOuts[i].direction = k + 1;
    }
}

QVector<quint16> encodePhaseBlock(const OstrelConfig &c, int, QString *)
{
    return encodePhases(c.phases);
}

void decodePhaseBlock(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    int last = -1;
    for (int j = 0; j < c->phases.size() && j < PhaseCount; ++j) {
        decodeRecord(c->phases[j], phaseFields, regs, PhaseRegisters * j, OstrelConfig::phaseName(j), problems);
        if (c->phases.at(j).directionMask != 0)
            last = j;
    }
    c->phaseCount = last < 0 ? 1 : last + 1;
}

// ---- plans ----

void decodePlanInto(CoordinationPlan &plan, const QVector<quint16> &regs, const QString &what, QStringList *problems)
{
    decodeRecord(plan, planFields, regs, 0, what, problems);
    for (int s = 0; s < CoordinationPlan::StageCount; ++s)
        decodeRecord(plan.stages[s], stageFields, regs, PlanHeadRegisters + StageRegisters * s,
            what.isNull() ? QString() : CoordinationPlan::stageName(s, what), problems);
}

QVector<quint16> encodeLocalPlan(const OstrelConfig &c, int, QString *)
{
    return encodePlan(c.localPlan);
}

void decodeLocalPlan(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    decodePlanInto(c->localPlan, regs, OstrelConfig::localPlanName(), problems);
}

QVector<quint16> encodeCoordinationPlan(const OstrelConfig &c, int j, QString *)
{
    return encodePlan(c.coordinationPlans.value(j));
}

void decodeCoordinationPlan(const QVector<quint16> &regs, int j, OstrelConfig *c, QStringList *problems)
{
    if (j < c->coordinationPlans.size())
        decodePlanInto(c->coordinationPlans[j], regs, OstrelConfig::coordinationPlanName(j), problems);
}

// ---- calendar ----

// A month of the year plan or a week plan: one plan number a register; cell
// i is named as the whole list's cell `first + i`.
QVector<quint16> encodePlanNumbers(const quint16 *numbers, int count)
{
    QVector<quint16> regs;
    for (int i = 0; i < count; ++i)
        FieldWriter { &regs }(nullptr, numbers[i], Codec::Word);
    return regs;
}

// Cell i has the rule rules[(first + i) % ruleCount]: the weekdays repeat in
// every week plan.
void decodePlanNumbers(const QVector<quint16> &regs, quint16 *numbers, int count, const FieldRule *rules, int ruleCount,
    int first, QString (*name)(int), QStringList *problems)
{
    for (int i = 0; i < count; ++i)
        FieldReader { regs, i, name(first + i), problems }(&rules[(first + i) % ruleCount], numbers[i], Codec::Word);
}

QVector<quint16> encodeMonth(const OstrelConfig &c, int m, QString *)
{
    return encodePlanNumbers(c.yearPlan[m], MonthDays);
}

void decodeMonth(const QVector<quint16> &regs, int m, OstrelConfig *c, QStringList *problems)
{
    decodePlanNumbers(regs, c->yearPlan[m], MonthDays, &OstrelRules::yearPlanDay, 1, m * MonthDays,
        OstrelConfig::yearPlanDayName, problems);
}

QVector<quint16> encodeWeek(const OstrelConfig &c, int w, QString *)
{
    return encodePlanNumbers(c.weekPlans[w], WeekDays);
}

void decodeWeek(const QVector<quint16> &regs, int w, OstrelConfig *c, QStringList *problems)
{
    decodePlanNumbers(regs, c->weekPlans[w], WeekDays, OstrelRules::weekPlanDay, WeekDays, w * WeekDays,
        OstrelConfig::weekPlanDayName, problems);
}

QVector<quint16> encodeDay(const OstrelConfig &c, int d, QString *)
{
    return encodeDayPlan(c.dayPlans[d]);
}

void decodeDay(const QVector<quint16> &regs, int d, OstrelConfig *c, QStringList *problems)
{
    for (int r = 0; r < DayPlanRows; ++r)
        decodeRecord(c->dayPlans[d][r], dayPlanRowFields, regs, 3 * r, OstrelConfig::dayPlanRowName(d, r), problems);
}

// The table itself, in the order of BlockKind.
constexpr RegisterBlock blocks[] = {
    { BlockKind::MainParameters, MainParametersRegister, 4, 1, 2, true, encodeMain, decodeMain },
    { BlockKind::Description, DescriptionRegister, DescriptionReadCount, 1, 0, true, encodeDescriptionBlock, nullptr },
    { BlockKind::Display, DisplayRegister, 4, 1, 0, true, encodeDisplayBlock, decodeDisplayBlock },
    { BlockKind::Outputs, OutputsRegister, OutputBlockRegisters, OutputBlockCount, 0, false, encodeOutputBlock,
        decodeOutputBlock },
    { BlockKind::Conflicts, ConflictsRegister, 2 * ConflictCount, 1, 0, false, encodeConflictBlock,
        decodeConflictBlock },
    { BlockKind::Directions, DirectionsRegister, DirectionRegisters, DirectionCount, 0, false, encodeDirectionBlock,
        decodeDirectionBlock },
    { BlockKind::Phases, PhasesRegister, PhaseRegisters *PhaseCount, 1, 0, false, encodePhaseBlock, decodePhaseBlock },
    { BlockKind::LocalPlan, LocalPlanRegister, PlanRegisters, 1, 0, false, encodeLocalPlan, decodeLocalPlan },
    { BlockKind::CoordinationPlans, CoordinationPlansRegister, PlanRegisters, CoordinationPlanCount, 0, false,
        encodeCoordinationPlan, decodeCoordinationPlan },
    { BlockKind::YearPlan, YearPlanRegister, MonthDays, PlanCount, 0, false, encodeMonth, decodeMonth },
    { BlockKind::WeekPlans, WeekPlansRegister, WeekDays, PlanCount, 0, false, encodeWeek, decodeWeek },
    { BlockKind::DayPlans, DayPlansRegister, DayPlanRegisters, PlanCount, 0, false, encodeDay, decodeDay },
};
// registerBlock looks a kind up by its position.
static_assert(BlockTable::inKindOrder(blocks, blockKindCount), "one entry per kind, in the order of BlockKind");

} // namespace

const RegisterBlock &registerBlock(BlockKind kind)
{
    return blocks[static_cast<int>(kind)];
}

int blockStart(const RegisterBlock &block, int index)
{
    return block.first + block.count * index;
}

const QVector<BlockKind> &readOrder()
{
    static const QVector<BlockKind> order { BlockKind::MainParameters, BlockKind::Description, BlockKind::Display,
        BlockKind::Outputs, BlockKind::Conflicts, BlockKind::Directions, BlockKind::CoordinationPlans,
        BlockKind::LocalPlan, BlockKind::Phases, BlockKind::YearPlan, BlockKind::WeekPlans, BlockKind::DayPlans };
    return order;
}

const QVector<BlockKind> &writeOrder()
{
    static const QVector<BlockKind> order { BlockKind::MainParameters, BlockKind::Description, BlockKind::Display,
        BlockKind::Outputs, BlockKind::Conflicts, BlockKind::Directions, BlockKind::Phases, BlockKind::YearPlan,
        BlockKind::WeekPlans, BlockKind::DayPlans, BlockKind::CoordinationPlans, BlockKind::LocalPlan };
    return order;
}

void decodeDescription(const QString &text, OstrelConfig *config, QStringList *problems)
{
    // What the controller holds and the project's file can hold, named as
    // every kind names a name it cannot hold.
    config->programDescription = ProgramName::held(text);
    const QString why = ProgramName::problem(text);
    if (!why.isEmpty() && problems)
        problems->append(why);
}

QVector<quint16> encodeMainParameters(const MainParameters &p)
{
    return encodeRecord(p, mainParameterFields);
}

MainParameters decodeMainParameters(const QVector<quint16> &regs)
{
    MainParameters p;
    decodeRecord(p, mainParameterFields, regs, 0);
    return p;
}

QVector<quint16> encodeDisplay(const DisplaySettings &d)
{
    return encodeRecord(d, displayFields);
}

DisplaySettings decodeDisplay(const QVector<quint16> &regs)
{
    DisplaySettings d;
    decodeRecord(d, displayFields, regs, 0);
    return d;
}

QString encodeDescription(const QString &text, QVector<quint16> *regs)
{
    QString error;
    const QByteArray bytes = ProgramName::bytes(text, &error);
    if (!error.isEmpty())
        return error;
    regs->clear();
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        regs->append(
            static_cast<quint16>(static_cast<quint8>(bytes.at(i)) << 8 | static_cast<quint8>(bytes.at(i + 1))));
    return QString();
}

QVector<quint16> encodeOutputs(const QVector<PowerOutEntry> &outputs, int first)
{
    QVector<quint16> regs;
    regs.reserve(OutputBlockRegisters);
    for (int i = first; i < first + OutputsPerBlock; ++i) {
        const PowerOutEntry out = i >= 0 && i < outputs.size() ? outputs.at(i) : PowerOutEntry { 0, 0, false, 0 };
        outputFields(out, FieldWriter { &regs });
    }
    return regs;
}

QVector<PowerOutEntry> decodeOutputs(const QVector<quint16> &regs)
{
    QVector<PowerOutEntry> outputs(regs.size() / OutputRegisters);
    for (int i = 0; i < outputs.size(); ++i)
        decodeRecord(outputs[i], outputFields, regs, OutputRegisters * i);
    return outputs;
}

QVector<quint16> encodeConflicts(const QVector<quint32> &masks)
{
    QVector<quint16> regs;
    regs.reserve(2 * ConflictCount);
    for (int k = 0; k < ConflictCount; ++k)
        FieldWriter { &regs }(nullptr, masks.value(k), Codec::Long);
    return regs;
}

QVector<quint32> decodeConflicts(const QVector<quint16> &regs)
{
    QVector<quint32> masks(ConflictCount);
    for (int k = 0; k < ConflictCount; ++k)
        FieldReader { regs, 2 * k, QString(), nullptr }(nullptr, masks[k], Codec::Long);
    return masks;
}

QVector<quint16> encodeDirection(const DirectionEntry &d)
{
    return encodeRecord(d, directionFields);
}

DirectionEntry decodeDirection(const QVector<quint16> &regs)
{
    DirectionEntry d;
    decodeRecord(d, directionFields, regs, 0);
    return d;
}

QVector<quint16> encodePhases(const QVector<PhaseEntry> &phases)
{
    QVector<quint16> regs;
    regs.reserve(PhaseRegisters * PhaseCount);
    for (int j = 0; j < PhaseCount; ++j) {
        const PhaseEntry phase = phases.value(j);
        phaseFields(phase, FieldWriter { &regs });
    }
    return regs;
}

QVector<PhaseEntry> decodePhases(const QVector<quint16> &regs)
{
    QVector<PhaseEntry> phases(PhaseCount);
    for (int j = 0; j < PhaseCount; ++j)
        decodeRecord(phases[j], phaseFields, regs, PhaseRegisters * j);
    return phases;
}

QVector<quint16> encodePlan(const CoordinationPlan &plan)
{
    QVector<quint16> regs = encodeRecord(plan, planFields);
    regs.reserve(PlanRegisters);
    for (const CoordinationStage &s : plan.stages)
        stageFields(s, FieldWriter { &regs });
    return regs;
}

CoordinationPlan decodePlan(const QVector<quint16> &regs)
{
    CoordinationPlan plan;
    decodePlanInto(plan, regs, QString(), nullptr);
    return plan;
}

QVector<quint16> encodeDayPlan(const DayPlanEntry *rows)
{
    QVector<quint16> regs;
    regs.reserve(DayPlanRegisters);
    for (int r = 0; r < DayPlanRows; ++r)
        dayPlanRowFields(rows[r], FieldWriter { &regs });
    return regs;
}

QVector<DayPlanEntry> decodeDayPlan(const QVector<quint16> &regs)
{
    QVector<DayPlanEntry> rows(DayPlanRows);
    for (int r = 0; r < DayPlanRows; ++r)
        decodeRecord(rows[r], dayPlanRowFields, regs, 3 * r);
    return rows;
}

QVector<BoardEntry> decodeBoardList(const QVector<quint16> &regs, bool typeOnly)
{
    QVector<BoardEntry> boards(BoardListSize);
    for (int b = 0; b < BoardListSize; ++b) {
        const int at = BoardRegisters * b;
        boards[b].type = regs.value(at);
        if (typeOnly)
            continue;
        boards[b].address = regs.value(at + 1);
        boards[b].slot = regs.value(at + 2);
        boards[b].versionMajor = regs.value(at + 3);
        boards[b].versionMinor = regs.value(at + 4);
    }
    return boards;
}

} // namespace OstrelRegisterMap
