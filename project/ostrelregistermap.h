#pragma once

#include "ostrelcounts.h"
#include "ostrelrecords.h"
#include "registertable.h"

#include <QStringList>

#include <QString>
#include <QVector>

// Where the main controller keeps its configuration in holding registers: the
// table of its blocks, the orders of the read and the write, and the pure
// encoders and decoders between the model's records and register blocks.
struct OstrelConfig;

namespace OstrelRegisterMap {

constexpr int WorkModeRegister = 6;
constexpr int SerialNumberRegister = 73; // 2 registers
constexpr int BoardListRegister = 75;
constexpr int BoardRegisters = 7;
using OstrelCounts::BoardCount;
constexpr int BoardListSize = BoardCount;
constexpr int BoardListCount = BoardRegisters * BoardListSize; // 84
constexpr int SessionCommandRegister = 186;
constexpr int SessionResultRegister = 187; // 3 registers
constexpr int TargetSerialRegister = 10000; // 2 registers
constexpr int MainParametersRegister = 10002; // 4 registers
constexpr int OutputsRegister = 10006;
constexpr int OutputRegisters = 3;
constexpr int OutputsPerBlock = 16;
constexpr int OutputBlockCount = 3;
constexpr int OutputBlockRegisters = OutputRegisters * OutputsPerBlock; // 48
// The output blocks hold a slot for every output of the larger kind.
static_assert(OutputBlockCount * OutputsPerBlock == OstrelCounts::OutputCount, "one slot per output");
constexpr int ConflictsRegister = 10198;
using OstrelCounts::ConflictCount;
constexpr int DirectionsRegister = 10260;
constexpr int DirectionRegisters = 10;
using OstrelCounts::DirectionCount;
constexpr int PhasesRegister = 10580;
constexpr int PhaseRegisters = 3;
using OstrelCounts::PhaseCount;
constexpr int LocalPlanRegister = 10676;
constexpr int CoordinationPlansRegister = 10775;
constexpr int PlanRegisters = 99;
using OstrelCounts::CoordinationPlanCount;
constexpr int YearPlanRegister = 13151;
using OstrelCounts::MonthDays;
constexpr int WeekPlansRegister = 13523;
using OstrelCounts::WeekDays;
constexpr int DayPlansRegister = 13607;
using OstrelCounts::DayPlanRows;
constexpr int DayPlanRegisters = 3 * DayPlanRows; // 36
using OstrelCounts::PlanCount;
constexpr int DescriptionRegister = 14039;
constexpr int DescriptionReadCount = 64;
constexpr int DescriptionMaxBytes = 128; // NUL bytes included
constexpr int DisplayRegister = 14103; // 4 registers
constexpr int PrivilegeRegister = 59148;

constexpr quint16 SessionEnd = 0;
constexpr quint16 SessionBegin = 1;
constexpr quint16 SessionApply = 2;
constexpr quint16 ApplyAccepted = 255;

// 32- and 64-bit values, most significant word first.
QVector<quint16> encode32(quint32 value);
quint32 decode32(const QVector<quint16> &regs, int offset = 0);
QVector<quint16> encode64(quint64 value);
quint64 decode64(const QVector<quint16> &regs, int offset = 0);

// Time of day (hours << 8 | minutes) as four BCD digits 0xHHMM.
quint16 encodeBcdTime(quint16 hoursMinutes);
quint16 decodeBcdTime(quint16 reg);

// The program description: CP1251 bytes, a NUL and a padding NUL for an odd
// count, two bytes a register. Returns the reason when the text cannot be
// written (no code page, a character CP1251 lacks, more than 128 bytes), else
// an empty text.
QString encodeDescription(const QString &text, QVector<quint16> *regs);

// One kind of configuration block, described once in the block table
// (registerBlock); the read and the write walk the kinds in their own orders
// (RegisterTable).
enum class BlockKind {
    MainParameters,
    // The program description, which a read takes as text.
    Description,
    Display,
    // Three blocks of 16 output slots.
    Outputs,
    Conflicts,
    // One block per direction (32).
    Directions,
    Phases,
    LocalPlan,
    // One block per coordination plan (24).
    CoordinationPlans,
    // One block per month (12).
    YearPlan,
    // One block per week plan (12).
    WeekPlans,
    // One block per day plan (12).
    DayPlans,
};
constexpr int blockKindCount = static_cast<int>(BlockKind::DayPlans) + 1;

// A block's decoder takes its registers into a configuration that already
// holds the blocks read before it (the outputs before the directions); the
// description's encoder refuses a text the controller cannot hold.
using RegisterBlock = RegisterTable::Block<BlockKind, OstrelConfig>;
const RegisterBlock &registerBlock(BlockKind kind);

// The program description a read gave as text: the block holds the text and
// its NUL, so a block without one (an erased controller reads 0xFFFF) gives a
// byte more than a write can send back; the text is cut, and the cut named.
void decodeDescription(const QString &text, OstrelConfig *config, QStringList *problems);

// The steps of a whole read. The main parameters, the description and the
// display come first, without pauses (the session reads them on their own);
// the main parameters take the target serial number ahead of them along.
const QVector<RegisterTable::ReadStep<BlockKind>> &mainParametersReadOrder();
// Then the rest, the events running after each block: the outputs,
// conflicts and directions, the plans before the phases, the calendar last.
const QVector<RegisterTable::ReadStep<BlockKind>> &readOrder();
// The steps of a whole write: the phases and the calendar before the plans.
const QVector<RegisterTable::WriteStep<BlockKind>> &writeOrder();

// The 84 registers of the board list; typeOnly keeps only each board's type.
QVector<BoardEntry> decodeBoardList(const QVector<quint16> &regs, bool typeOnly);

} // namespace OstrelRegisterMap
