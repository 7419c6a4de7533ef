#pragma once

#include "ostrelrecords.h"

#include <QStringList>

#include <QString>
#include <QVector>

// Where the main controller keeps its configuration in holding registers: the
// table of its blocks, the orders of the read and the write, and the pure
// encoders and decoders between the model's records and register blocks.
// Decoders accept short blocks: missing registers read as 0.
struct OstrelConfig;

namespace OstrelRegisterMap {

constexpr int WorkModeRegister = 6;
constexpr int SerialNumberRegister = 73; // 2 registers
constexpr int BoardListRegister = 75;
constexpr int BoardRegisters = 7;
constexpr int BoardListSize = 12;
constexpr int BoardListCount = BoardRegisters * BoardListSize; // 84
constexpr int SessionCommandRegister = 186;
constexpr int SessionResultRegister = 187; // 3 registers
constexpr int TargetSerialRegister = 10000; // 2 registers
constexpr int MainParametersRegister = 10002; // 4 registers
constexpr int OutputsRegister = 10006;
constexpr int OutputRegisters = 3;
constexpr int OutputsPerBlock = 16;
constexpr int OutputBlockCount = 3; // 48 output slots
constexpr int OutputBlockRegisters = OutputRegisters * OutputsPerBlock; // 48
constexpr int ConflictsRegister = 10198;
constexpr int ConflictCount = 31;
constexpr int DirectionsRegister = 10260;
constexpr int DirectionRegisters = 10;
constexpr int DirectionCount = 32;
constexpr int PhasesRegister = 10580;
constexpr int PhaseRegisters = 3;
constexpr int PhaseCount = 32;
constexpr int LocalPlanRegister = 10676;
constexpr int CoordinationPlansRegister = 10775;
constexpr int PlanRegisters = 99;
constexpr int CoordinationPlanCount = 24;
constexpr int YearPlanRegister = 13151;
constexpr int MonthDays = 31;
constexpr int WeekPlansRegister = 13523;
constexpr int WeekDays = 7;
constexpr int DayPlansRegister = 13607;
constexpr int DayPlanRows = 12;
constexpr int DayPlanRegisters = 3 * DayPlanRows; // 36
constexpr int PlanCount = 12; // day, week plans and months
constexpr int DescriptionRegister = 14039;
constexpr int DescriptionReadCount = 64;
constexpr int DescriptionMaxBytes = 128; // NUL bytes included
constexpr int DisplayRegister = 14103; // 4 registers
constexpr int PrivilegeRegister = 59148;

constexpr quint16 SessionEnd = 0;
constexpr quint16 SessionBegin = 1;
constexpr quint16 SessionApply = 2;
constexpr quint16 ApplyAccepted = 255;

struct MainParameters
{
    quint16 mbAddress = 0;
    qint16 timezone = 0;
    int timeRU = 0;
    int maxStageTime = 0;
};

struct DisplaySettings
{
    int toovType = 0;
    int toovSource = 0;
    int toovLight = 0;
    int timeoutKZ = 0;
};

// 32- and 64-bit values, most significant word first.
QVector<quint16> encode32(quint32 value);
quint32 decode32(const QVector<quint16> &regs, int offset = 0);
QVector<quint16> encode64(quint64 value);
quint64 decode64(const QVector<quint16> &regs, int offset = 0);

// Time of day (hours << 8 | minutes) as four BCD digits 0xHHMM.
quint16 encodeBcdTime(quint16 hoursMinutes);
quint16 decodeBcdTime(quint16 reg);

// Registers 10002-10005.
QVector<quint16> encodeMainParameters(const MainParameters &parameters);
MainParameters decodeMainParameters(const QVector<quint16> &regs);

// Registers 14103-14106.
QVector<quint16> encodeDisplay(const DisplaySettings &display);
DisplaySettings decodeDisplay(const QVector<quint16> &regs);

// The program description: CP1251 bytes, a NUL and a padding NUL for an odd
// count, two bytes a register. Returns the reason when the text cannot be
// written (no code page, a character CP1251 lacks, more than 128 bytes), else
// an empty text.
QString encodeDescription(const QString &text, QVector<quint16> *regs);

// The records as their registers travel, without their rules: the block
// table's decoders take the same layouts and check each field as it comes.
// One output block: the outputs first .. first + 15 of the list; slots past
// its end are sent as zeros. Decoding gives one record a slot, direction 0.
QVector<quint16> encodeOutputs(const QVector<PowerOutEntry> &outputs, int first);
QVector<PowerOutEntry> decodeOutputs(const QVector<quint16> &regs);

QVector<quint16> encodeConflicts(const QVector<quint32> &masks);
QVector<quint32> decodeConflicts(const QVector<quint16> &regs);

QVector<quint16> encodeDirection(const DirectionEntry &direction);
DirectionEntry decodeDirection(const QVector<quint16> &regs);

QVector<quint16> encodePhases(const QVector<PhaseEntry> &phases);
QVector<PhaseEntry> decodePhases(const QVector<quint16> &regs);

QVector<quint16> encodePlan(const CoordinationPlan &plan);
CoordinationPlan decodePlan(const QVector<quint16> &regs);

QVector<quint16> encodeDayPlan(const DayPlanEntry *rows);
QVector<DayPlanEntry> decodeDayPlan(const QVector<quint16> &regs);

// One kind of configuration block, described once in the block table
// (registerBlock); the read and the write walk the kinds in their own orders
// (readOrder, writeOrder).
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

// One kind of block: `instances` blocks of `count` registers each, one after
// the other from `first`.
struct RegisterBlock
{
    BlockKind kind;
    int first;
    int count;
    int instances;
    // Registers ahead of the block that a read takes along and leaves unused
    // (the target serial number ahead of the main parameters).
    int readLead;
    // Read as the main parameters, whose failure is told apart; the events
    // run after every block but these.
    bool mainParameters;
    // The registers a write sends for block `index`; `refused` gets the
    // reason when the value cannot be sent (the description only).
    QVector<quint16> (*encode)(const OstrelConfig &config, int index, QString *refused);
    // Takes the registers of block `index` into the configuration, which
    // already holds the blocks read before it (the outputs before the
    // directions). Each field is checked by its rule as it is decoded: a
    // refused one keeps what the configuration held, the rule's reason in
    // `problems`, and costs no other field; without `problems` the registers
    // are taken unchecked, as the plain decoders take them. Null for the
    // description, which a read takes as text (decodeDescription).
    void (*decode)(const QVector<quint16> &regs, int index, OstrelConfig *config, QStringList *problems);
};
const RegisterBlock &registerBlock(BlockKind kind);
// The first register of block `index` of the kind.
int blockStart(const RegisterBlock &block, int index);

// The program description a read gave as text: the block holds the text and
// its NUL, so a block without one (an erased controller reads 0xFFFF) gives a
// byte more than a write can send back; the text is cut, and the cut named.
void decodeDescription(const QString &text, OstrelConfig *config, QStringList *problems);

// The kinds in the order a whole read takes them: the main parameters, then
// the outputs, conflicts and directions, the plans before the phases, the
// calendar last.
const QVector<BlockKind> &readOrder();
// The kinds in the order a whole write sends them: the phases and the
// calendar before the plans.
const QVector<BlockKind> &writeOrder();

// The 84 registers of the board list; typeOnly keeps only each board's type.
QVector<BoardEntry> decodeBoardList(const QVector<quint16> &regs, bool typeOnly);

} // namespace OstrelRegisterMap
