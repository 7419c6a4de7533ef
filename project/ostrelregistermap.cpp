/*
 * Converts the main controller's configuration to blocks of 16-bit registers and back. The table
 * gives each kind of block its registers and the functions that encode and decode one block,
 * chosen by its index; these walk the records' field lists with FieldWriter and FieldReader. The
 * read and write orders name the kinds in turn, and registerBlock() finds the entry for each. A
 * decoder adds a reason to `problems` for a refused value and goes on with the next, while among
 * the encoders only the description's can refuse.
 */
#include "ostrelregistermap.h"

#include "ostrelconfig.h"
#include "ostrelregisterfields.h"
#include "programname.h"

#include <QCoreApplication>

namespace OstrelRegisterMap {

// Most significant word first: 0x00012345 gives 0x0001, 0x2345.
QVector<quint16> encode32(quint32 value)
{
    return { static_cast<quint16>(value >> 16), static_cast<quint16>(value & 0xFFFFu) };
}

// value() gives 0 for a register past the end, so a short block reads as zeros instead of running
// out of bounds.
quint32 decode32(const QVector<quint16> &regs, int offset)
{
    return (static_cast<quint32>(regs.value(offset)) << 16) | static_cast<quint32>(regs.value(offset + 1));
}

QVector<quint16> encode64(quint64 value)
{
    return { static_cast<quint16>(value >> 48), static_cast<quint16>((value >> 32) & 0xFFFFu),
        static_cast<quint16>((value >> 16) & 0xFFFFu), static_cast<quint16>(value & 0xFFFFu) };
}

// Each pass moves the earlier words up by 16 bits, so the first register ends in bits 48-63.
quint64 decode64(const QVector<quint16> &regs, int offset)
{
    quint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 16) | static_cast<quint64>(regs.value(offset + i));
    return value;
}

// Gives one decimal digit to each four bits: 14:35, held as 14 << 8 | 35, becomes 0x1435. The % 16
// keeps a tens digit within its own four bits, so an oversized part cannot spill into its
// neighbour.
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
    // 0x2359 gives 23 and 59, while 0x1A00 has a units digit of 10 and gives hours of 0xFF. The
    // minutes' tens may be as high as 15, which makes at most 159: that still fits the low byte
    // and leaves the hours alone.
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

// The place name is empty because these fields belong to the controller itself, not to a numbered
// record.
void decodeMain(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    decodeRecord(*c, mainParameterFields, regs, 0, QString(), problems);
}

// On a refusal the block comes back without registers and the reason is in `refused`; on success
// `refused` is set to an empty text.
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

// The slots past this kind's outputs send what the controller gave them.
QVector<quint16> encodeOutputBlock(const OstrelConfig &c, int b, QString *)
{
    QVector<quint16> regs;
    regs.reserve(OutputBlockRegisters);
    // i numbers the slots across all blocks, so block b starts after the b * OutputsPerBlock slots
    // of the blocks before it.
    for (int i = b * OutputsPerBlock; i < (b + 1) * OutputsPerBlock; ++i) {
        if (i < c.powerOuts.size()) {
            outputFields(c.powerOuts.at(i), FieldWriter { &regs });
            continue;
        }
        // The spare registers lie in one flat list that starts at the first slot past the outputs:
        // with 32 outputs, slot 34 is number 2 there and starts at 2 * OutputRegisters. Where
        // nothing was read, value() sends 0.
        const int beyond = i - c.powerOuts.size();
        for (int r = 0; r < OutputRegisters; ++r)
            regs << c.spareOutputRegisters.value(OutputRegisters * beyond + r);
    }
    return regs;
}

// The blocks must come in ascending order from 0: the first one resets the board count, and each
// later one can only extend the run of boards that the blocks before it found.
void decodeOutputBlock(const QVector<quint16> &regs, int b, OstrelConfig *c, QStringList *problems)
{
    const int spareSlots = OutputBlockCount * OutputsPerBlock - c->powerOuts.size();
    // The size is the same for each block of a read, so resizing again keeps the registers that
    // earlier blocks stored. The bound at 0 covers a configuration whose outputs fill all the
    // slots.
    c->spareOutputRegisters.resize(qMax(0, OutputRegisters * spareSlots));
    // The first board counts as in use whatever its colours are.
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
        // The colour is the first register of a slot, so `at` is enough to look it up before
        // decoding. With a count of 1, a coloured first output on board 1 makes the count 2. If
        // board 1 has none, the count stays 1 and board 2 can no longer match it, so a gap ends
        // the run.
        if (i % OstrelConfig::OutputsPerBoard == 0 && board == c->boardCount && regs.value(at) != 0)
            c->boardCount = board + 1;
        PowerOutEntry &out = c->powerOuts[i];
        // Drops the direction of an earlier read: an output that no direction's mask names has to
        // end up with 0.
        out.direction = 0;
        const bool onBoard = c->outputOnBoard(i);
        // decodeRecord() calls the field list with a record and a visitor only, so the lambda adds
        // the third argument that picks the colour's rule.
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
    QVector<quint16> regs;
    regs.reserve(2 * ConflictCount);
    // A mask the list lacks is sent as its default value, which keeps the block at two registers
    // for each of its ConflictCount masks.
    for (int k = 0; k < ConflictCount; ++k)
        FieldWriter { &regs }(nullptr, c.conflicts.value(k), Codec::Long);
    return regs;
}

void decodeConflictBlock(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    // Each mask gets a reader of its own, starting at its two registers and carrying its own name
    // for the reasons. Masks past the configuration's list are passed over.
    for (int k = 0; k < c->conflicts.size() && k < ConflictCount; ++k)
        FieldReader { regs, 2 * k, OstrelConfig::conflictName(k), problems }(
            &OstrelRules::conflict, c->conflicts[k], Codec::Long);
}

// A direction the list lacks is sent as a default record, whose fields are all 0: not in use and
// without outputs.
QVector<quint16> encodeDirectionBlock(const OstrelConfig &c, int k, QString *)
{
    return encodeRecord(c.directions.value(k), directionFields);
}

void decodeDirectionBlock(const QVector<quint16> &regs, int k, OstrelConfig *c, QStringList *problems)
{
    // A bound on both sides, which lets the optimiser see the record is one
    // of the list's own.
    if (k < 0 || k >= c->directions.size())
        return;
    DirectionEntry &d = *(c->directions.begin() + k);
    decodeRecord(d, directionFields, regs, 0, OstrelConfig::directionName(k), problems);
    // The mask gives its outputs this direction, a later direction winning;
    // its bits past the outputs stay in the mask for the write.
    for (int i = 0; i < c->powerOuts.size() && i < 64; ++i) {
        // The 1 must be 64 bits wide, as shifting an int by 32 or more is undefined. With k = 1, a
        // mask of 0x10 gives output 5 the direction 2. The blocks have to come in ascending order
        // for the later direction to win.
        if (d.outputMask & (quint64(1) << i))
            c->powerOuts[i].direction = k + 1;
    }
}

QVector<quint16> encodePhaseBlock(const OstrelConfig &c, int, QString *)
{
    QVector<quint16> regs;
    regs.reserve(PhaseRegisters * PhaseCount);
    // Phases the list lacks go out as empty ones, so that each phase stays at its fixed place in
    // the block.
    for (int j = 0; j < PhaseCount; ++j) {
        const PhaseEntry phase = c.phases.value(j);
        phaseFields(phase, FieldWriter { &regs });
    }
    return regs;
}

// Also works out the phase count, which has no register here: the last phase with a direction
// decides it. With directions in phases 1, 2 and 5, `last` ends at 4 and the count is 5, the empty
// phases 3 and 4 included.
void decodePhaseBlock(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    int last = -1;
    for (int j = 0; j < c->phases.size() && j < PhaseCount; ++j) {
        decodeRecord(c->phases[j], phaseFields, regs, PhaseRegisters * j, OstrelConfig::phaseName(j), problems);
        // Looks at the mask as it was kept, so a refused one counts by the value it had before.
        if (c->phases.at(j).directionMask != 0)
            last = j;
    }
    // A configuration without any phase in use still gets a count of 1.
    c->phaseCount = last < 0 ? 1 : last + 1;
}

// ---- plans ----

QVector<quint16> encodePlan(const CoordinationPlan &plan)
{
    // The three registers of the head come first, then four for each of the 24 stages, 99 in all.
    QVector<quint16> regs = encodeRecord(plan, planFields);
    regs.reserve(PlanRegisters);
    for (const CoordinationStage &s : plan.stages)
        stageFields(s, FieldWriter { &regs });
    return regs;
}

void decodePlanInto(CoordinationPlan &plan, const QVector<quint16> &regs, const QString &what, QStringList *problems)
{
    decodeRecord(plan, planFields, regs, 0, what, problems);
    // Stage s starts at 3 + 4 * s, so the fifth one (s = 4) starts at register 19 of the block.
    // The stages are a fixed array, so all 24 are overwritten or, where refused, keep their
    // values.
    for (int s = 0; s < CoordinationPlan::StageCount; ++s)
        decodeRecord(plan.stages[s], stageFields, regs, PlanHeadRegisters + StageRegisters * s,
            CoordinationPlan::stageName(s, what), problems);
}

QVector<quint16> encodeLocalPlan(const OstrelConfig &c, int, QString *)
{
    return encodePlan(c.localPlan);
}

void decodeLocalPlan(const QVector<quint16> &regs, int, OstrelConfig *c, QStringList *problems)
{
    decodePlanInto(c->localPlan, regs, OstrelConfig::localPlanName(), problems);
}

// The local plan and the coordination plans share one layout; here a plan the list lacks is sent
// as a default one.
QVector<quint16> encodeCoordinationPlan(const OstrelConfig &c, int j, QString *)
{
    return encodePlan(c.coordinationPlans.value(j));
}

void decodeCoordinationPlan(const QVector<quint16> &regs, int j, OstrelConfig *c, QStringList *problems)
{
    // A block past the configuration's plans is dropped without a reason.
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
    // A rule count of 1 gives each day the same rule. The year's days are numbered with MonthDays
    // cells to each month, whatever the month's real length, and yearPlanDayName() receives that
    // number.
    decodePlanNumbers(regs, c->yearPlan[m], MonthDays, &OstrelRules::yearPlanDay, 1, m * MonthDays,
        OstrelConfig::yearPlanDayName, problems);
}

QVector<quint16> encodeWeek(const OstrelConfig &c, int w, QString *)
{
    return encodePlanNumbers(c.weekPlans[w], WeekDays);
}

void decodeWeek(const QVector<quint16> &regs, int w, OstrelConfig *c, QStringList *problems)
{
    // With seven weekdays, week plan w = 1 has first = 7: its cell 2 is cell 9 of the whole list
    // and takes rule 9 % 7 = 2, as cell 2 of week plan 0 does.
    decodePlanNumbers(regs, c->weekPlans[w], WeekDays, OstrelRules::weekPlanDay, WeekDays, w * WeekDays,
        OstrelConfig::weekPlanDayName, problems);
}

QVector<quint16> encodeDay(const OstrelConfig &c, int d, QString *)
{
    QVector<quint16> regs;
    regs.reserve(DayPlanRegisters);
    // All rows are sent, unused ones too, since a row is known by its position alone.
    for (int r = 0; r < DayPlanRows; ++r)
        dayPlanRowFields(c.dayPlans[d][r], FieldWriter { &regs });
    return regs;
}

void decodeDay(const QVector<quint16> &regs, int d, OstrelConfig *c, QStringList *problems)
{
    // A row is three registers: start, finish and plan number. Row 2 therefore starts at register
    // 6 of the block.
    for (int r = 0; r < DayPlanRows; ++r)
        decodeRecord(c->dayPlans[d][r], dayPlanRowFields, regs, 3 * r, OstrelConfig::dayPlanRowName(d, r), problems);
}

template <int First, int Count> constexpr auto from = RegisterTable::consecutive<First, Count>;

// The table itself, in the order of BlockKind.
constexpr RegisterBlock blocks[] = {
    { BlockKind::MainParameters, from<MainParametersRegister, 4>, 4, 1, nullptr, encodeMain, decodeMain, nullptr,
        nullptr },
    { BlockKind::Description, from<DescriptionRegister, DescriptionReadCount>, DescriptionReadCount, 1, nullptr,
        encodeDescriptionBlock, nullptr, decodeDescription, nullptr },
    { BlockKind::Display, from<DisplayRegister, 4>, 4, 1, nullptr, encodeDisplayBlock, decodeDisplayBlock, nullptr,
        nullptr },
    { BlockKind::Outputs, from<OutputsRegister, OutputBlockRegisters>, OutputBlockRegisters, OutputBlockCount, nullptr,
        encodeOutputBlock, decodeOutputBlock, nullptr, nullptr },
    { BlockKind::Conflicts, from<ConflictsRegister, 2 * ConflictCount>, 2 * ConflictCount, 1, nullptr,
        encodeConflictBlock, decodeConflictBlock, nullptr, nullptr },
    { BlockKind::Directions, from<DirectionsRegister, DirectionRegisters>, DirectionRegisters, DirectionCount, nullptr,
        encodeDirectionBlock, decodeDirectionBlock, nullptr, nullptr },
    { BlockKind::Phases, from<PhasesRegister, PhaseRegisters * PhaseCount>, PhaseRegisters *PhaseCount, 1, nullptr,
        encodePhaseBlock, decodePhaseBlock, nullptr, nullptr },
    { BlockKind::LocalPlan, from<LocalPlanRegister, PlanRegisters>, PlanRegisters, 1, nullptr, encodeLocalPlan,
        decodeLocalPlan, nullptr, nullptr },
    { BlockKind::CoordinationPlans, from<CoordinationPlansRegister, PlanRegisters>, PlanRegisters,
        CoordinationPlanCount, nullptr, encodeCoordinationPlan, decodeCoordinationPlan, nullptr, nullptr },
    { BlockKind::YearPlan, from<YearPlanRegister, MonthDays>, MonthDays, PlanCount, nullptr, encodeMonth, decodeMonth,
        nullptr, nullptr },
    { BlockKind::WeekPlans, from<WeekPlansRegister, WeekDays>, WeekDays, PlanCount, nullptr, encodeWeek, decodeWeek,
        nullptr, nullptr },
    { BlockKind::DayPlans, from<DayPlansRegister, DayPlanRegisters>, DayPlanRegisters, PlanCount, nullptr, encodeDay,
        decodeDay, nullptr, nullptr },
};
// registerBlock looks a kind up by its position.
static_assert(RegisterTable::inKindOrder(blocks, blockKindCount), "one entry per kind, in the order of BlockKind");

} // namespace

// The kind's value is the index, with no check of its range, so a new kind needs its entry at the
// matching place in the table; the assertion above stops the build otherwise.
const RegisterBlock &registerBlock(BlockKind kind)
{
    return blocks[static_cast<int>(kind)];
}

using RegisterTable::NoPause;
using RegisterTable::Pause;
using RegisterTable::Text;

// These three kinds are missing from readOrder(), so a full read needs both lists. The list is
// built on the first call and the reference stays valid from then on.
const QVector<RegisterTable::ReadStep<BlockKind>> &mainParametersReadOrder()
{
    static const QVector<RegisterTable::ReadStep<BlockKind>> order {
        // The target serial number ahead of them comes along.
        { BlockKind::MainParameters, NoPause, 0, 2 },
        { BlockKind::Description, NoPause | Text },
        { BlockKind::Display, NoPause },
    };
    return order;
}

// The outputs must stay ahead of the directions: their decoder clears each output's direction, and
// the directions' masks then fill it in. The other way round, every direction just read would be
// lost.
const QVector<RegisterTable::ReadStep<BlockKind>> &readOrder()
{
    static const QVector<RegisterTable::ReadStep<BlockKind>> order { { BlockKind::Outputs }, { BlockKind::Conflicts },
        { BlockKind::Directions }, { BlockKind::CoordinationPlans }, { BlockKind::LocalPlan }, { BlockKind::Phases },
        { BlockKind::YearPlan }, { BlockKind::WeekPlans }, { BlockKind::DayPlans } };
    return order;
}

// Holds all twelve kinds, each once. The encoders only read the configuration, so the order has no
// effect on what the registers contain.
const QVector<RegisterTable::WriteStep<BlockKind>> &writeOrder()
{
    static const QVector<RegisterTable::WriteStep<BlockKind>> order { { BlockKind::MainParameters, NoPause },
        { BlockKind::Description, NoPause }, { BlockKind::Display, NoPause }, { BlockKind::Outputs },
        { BlockKind::Conflicts }, { BlockKind::Directions }, { BlockKind::Phases }, { BlockKind::YearPlan },
        { BlockKind::WeekPlans }, { BlockKind::DayPlans }, { BlockKind::CoordinationPlans }, { BlockKind::LocalPlan } };
    return order;
}

// The table lists this as the description's decoder from text, in place of one from registers.
// Unlike a refused register field, a refused description does not keep its former value: the held
// form replaces it and the reason is added besides.
void decodeDescription(const QString &text, OstrelConfig *config, QStringList *problems)
{
    // What the controller holds and the project's file can hold, named as
    // every kind names a name it cannot hold.
    config->programDescription = ProgramName::held(text);
    const QString why = ProgramName::problem(text);
    if (!why.isEmpty() && problems)
        problems->append(why);
}

// Returns the reason for a refusal, empty on success. `regs` is left alone on a refusal and
// replaced as a whole on success.
QString encodeDescription(const QString &text, QVector<quint16> *regs)
{
    QString error;
    const QByteArray bytes = ProgramName::bytes(text, &error);
    if (!error.isEmpty())
        return error;
    regs->clear();
    // Two bytes go into a register, the first one high: 0x41, 0x42 gives 0x4142. The casts to
    // quint8 matter for bytes from 0x80 up, where CP1251 has its Cyrillic letters: a signed char
    // would spread its sign bits over the high byte.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        regs->append(
            static_cast<quint16>(static_cast<quint8>(bytes.at(i)) << 8 | static_cast<quint8>(bytes.at(i + 1))));
    return QString();
}

// Gives BoardListSize entries however few registers came; the ones without registers have type 0,
// which ends the list for the caller. A type is read unsigned, so the -1 of the controller's own
// row cannot come from here.
QVector<BoardEntry> decodeBoardList(const QVector<quint16> &regs, bool typeOnly)
{
    QVector<BoardEntry> boards(BoardListSize);
    for (int b = 0; b < BoardListSize; ++b) {
        const int at = BoardRegisters * b;
        boards[b].type = regs.value(at);
        // The entries lie equally far apart in both modes; here the other four fields just stay 0.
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
