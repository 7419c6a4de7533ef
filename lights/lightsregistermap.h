#pragma once

#include "lightsconfig.h"
#include "lightsfirmware.h"
#include "lightsrecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The lights controller's configuration registers: where each block lives and
// how the records travel in them. Pure functions; the project's device roads
// make the requests.
namespace LightsRegisterMap {

constexpr int timeSyncRegister = 7;
constexpr int forcedProgramRegister = 8;
constexpr int callRegisters = 27;
constexpr int syncParametersRegister = 29;
constexpr int outputsRegister = 1024;
constexpr int setPointsRegister = 1088;
constexpr int setPointCount = 8;
constexpr int blinkTimesRegister = 1280;
constexpr int descriptionRegister = 1792;
constexpr int descriptionRegisters = 64;
constexpr int syncModeRegister = 2048;
constexpr int timeModesRegister = 2055;
constexpr int gpsRegister = 2304;
constexpr int gpsRegisters = 16;
constexpr int phaseBlockSize = 14;
constexpr int phaseBlockCount = 33;
constexpr int programBlockSize = 33;
constexpr int scheduleRowSize = 3;
constexpr int eepromCommandRegister = 3840;

// The second part of each table restarts at the next 256-register boundary.
int phaseBlockStart(int block);
int programBlockStart(int program);
int scheduleRowStart(int row);

// One kind of configuration block, described once in the block table
// (registerBlock); the write (encodeConfig) and the device read (readOrder)
// walk the kinds in their own orders. The two texts (description and GPS),
// which travel as bytes, and the forced program, which only its page shows,
// are steps of the read without a block of their own.
enum class BlockKind {
    // One block per output bit (32).
    Outputs,
    // The blinking-green time of each output.
    BlinkTimes,
    // Block 0, the all-red state, then one block per stage (33).
    Phases,
    // The first three registers of phase block 1, read again when fewer than
    // two stages came.
    FirstStageTimes,
    CallRegisters,
    // One block per program (12).
    Programs,
    // One row per schedule type (16).
    ScheduleRows,
    SetPoints,
    SyncMode,
    TimeModes,
    SyncParameters,
    TimeSync,
};
constexpr int blockKindCount = static_cast<int>(BlockKind::TimeSync) + 1;

// What a write encodes: the configuration, with what its signal cycle gives
// worked out once for all the blocks.
struct WriteSource
{
    explicit WriteSource(const LightsConfig &config);

    const LightsConfig &config;
    QVector<quint32> phaseMasks;
    QVector<quint16> outputBlinkTimes;
};

// One kind of block: `instances` blocks of `count` registers each.
struct RegisterBlock
{
    BlockKind kind;
    int instances;
    int (*start)(int index);
    int count;
    // Whether the firmware holds block `index`; every firmware does when null.
    bool (*held)(const Firmware &firmware, int index);
    // The registers a write sends; null for a block that is only read.
    QVector<quint16> (*encode)(const WriteSource &source, int index);
    // Takes the registers of block `index` into the configuration, which
    // already holds the blocks read before it. Outputs come before the phase
    // and blinking blocks, the phases before the programs. A value the
    // document would refuse keeps what the configuration held, and the reason
    // goes to `problems` in the document's words.
    void (*decode)(const QVector<quint16> &regs, int index, LightsConfig *config, QStringList *problems);
    // What a read leaves for a block the firmware lacks; when null, what the
    // configuration held.
    void (*absent)(int index, LightsConfig *config);
};
const RegisterBlock &registerBlock(BlockKind kind);
// Whether the firmware holds block `index` of the kind.
bool holds(const RegisterBlock &block, const Firmware &firmware, int index);

// One request of a configuration write.
struct BlockWrite
{
    int start = 0;
    QVector<quint16> values;
    // Older firmwares of some lines refuse the block; that is no failure.
    bool mayFail = false;
    // The event loop runs after the request.
    bool pauseAfter = true;
};
// The register blocks of the configuration in the order they are written,
// without the description (which travels as bytes ahead of them).
QVector<BlockWrite> encodeConfig(const LightsConfig &config, const Firmware &firmware);

// How the read takes the blocks of a step.
enum ReadFlag {
    NoPause = 0,
    // The event loop runs after each block.
    Pause = 1,
    // A failed read counts as all registers 0 rather than ending the read.
    ZerosOnFailure = 2,
};

// One step of the configuration read. The device road walks the steps in
// turn and ends the read at the first that fails; it applies what was read
// only when every step went through.
struct ReadStep
{
    enum Action {
        // Every block of `kind` the firmware holds; one it lacks takes the
        // kind's `absent`.
        Blocks,
        // Blocks 1 on of `kind`, one stage each, up to the first empty one.
        StagesUpToEmpty,
        // Block 0 of `kind` when fewer than two stages came; taken only when
        // one came.
        WhenFewerThanTwoStages,
        // The texts and the forced program, which the configuration does not
        // hold. A failed text read gives an empty text and is no failure.
        DescriptionText,
        GpsText,
        ForcedProgram,
    };
    Action action;
    // The kind the block steps take; the texts and the forced program ignore it.
    BlockKind kind;
    // ReadFlag
    int flags;
    // The synchronisation settings a block of the step carries
    // (LightsConfig::SyncSetting), shown on their page as soon as the block
    // arrives, even when a later read fails; 0 for none.
    int shownSync;
};
// The steps of the configuration read in their order, which differs from the
// write's: the outputs before the stages and blinking times, the stages
// before the programs.
QVector<ReadStep> readOrder();

// Output record: direction, type, colour, control, one byte each.
QVector<quint16> encodePowerOut(const PowerOutInfo &info);
PowerOutInfo decodePowerOut(const QVector<quint16> &regs);

// Block 0 is the all-red state with the all-yellow mask; block i (1-32) is
// stage i - 1, which carries the first stage's transition times.
struct PhaseBlock
{
    quint8 tpr = 0;
    quint8 tpy = 0;
    quint8 tya = 0;
    quint32 mask = 0;
    quint32 yellowMask = 0;
    bool kvpp1 = false;
    bool kvpp2 = false;
    bool kvpp = false;
};
QVector<quint16> encodePhaseBlock(const PhaseBlock &block);
PhaseBlock decodePhaseBlock(const QVector<quint16> &regs);
// All 14 registers 0: the end of the stage list.
bool isEmptyPhaseBlock(const QVector<quint16> &regs);

// The stage of a phase block read back: the direction columns (of the records
// read, not of the pages) whose green output is lit in the block's mask are
// green. outputs is indexed by mask bit.
StageData stageFromPhaseBlock(
    const PhaseBlock &block, const QVector<PowerOutInfo> &outputsByBit, const QVector<DirectionEntry> &directions);

// The blinking-green time of each direction column from the per-output
// registers (indexed by bit): the last green output of the direction in tile
// order decides; 32 entries.
QVector<int> directionBlinkTimes(const QVector<quint16> &byBit, const QVector<PowerOutInfo> &outputsByBit,
    const QVector<DirectionEntry> &directions);

// Program block: a head word, then the green time of each of the 32 stages.
QVector<quint16> encodeProgramBlock(quint16 head, const QVector<int> &stageTimes);

// Schedule row: BCD start and end, weekdays, and for the special rows their program.
QVector<quint16> encodeScheduleRow(const ScheduleItem &item, int row);
ScheduleItem decodeScheduleRow(const QVector<quint16> &regs);

// The description in CP1251 with its NUL, padded to whole registers. An empty
// result with error set when it cannot be sent.
QByteArray encodeDescription(const QString &text, QString *error);

// Sync mode (2048-2054), time modes (2055-2059), sync parameters (29-33).
QVector<quint16> encodeSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet);
QVector<quint16> encodeTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4);
QVector<quint16> encodeSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter);

} // namespace LightsRegisterMap
