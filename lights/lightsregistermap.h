#pragma once

#include "lightsblockcodec.h"
#include "lightsconfig.h"
#include "lightsfirmware.h"
#include "lightsrecords.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <variant>

// The lights controller's configuration registers: where each block lives,
// the block table and the orders of the write and the read; the records
// travel in the blocks by the codecs of lightsblockcodec.h. Pure functions;
// the project's device roads make the requests.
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
constexpr int syncModeRegister = 2048;
constexpr int timeModesRegister = 2055;
constexpr int gpsRegister = 2304;
constexpr int gpsRegisters = 16;
// Block 0, the all-red state, then one block per stage.
constexpr int phaseBlockCount = SignalCycle::MaxPhases + 1;
constexpr int eepromCommandRegister = 3840;

// The second part of each table restarts at the next 256-register boundary.
int phaseBlockStart(int block);
int programBlockStart(int program);
int scheduleRowStart(int row);

// One kind of configuration block, described once in the block table
// (registerBlock); the write (encodeConfig) and the device read (readOrder)
// walk the kinds in their own orders. The two texts (description and GPS),
// which travel as bytes, and the forced program, which only its page shows,
// are steps of the read without a block of their own (ValueRead).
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
    // and blinking blocks, the phases before the programs. A value its field's
    // rule refuses (LightsRules) keeps what the configuration
    // held, and the rule's reason goes to `problems`, as a document's would.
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

// A step of the configuration read that takes blocks of the table.
struct BlockRead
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
    };
    Action action;
    BlockKind kind;
    // ReadFlag
    int flags;
    // The synchronisation settings a block of the step carries
    // (LightsConfig::SyncSetting), shown on their page as soon as the block
    // arrives, even when a later read fails; 0 for none.
    int shownSync;
};
// A step of the read outside the block table: the texts and the forced
// program, which the configuration does not hold. A failed text read gives
// an empty text and is no failure.
enum class ValueRead {
    DescriptionText,
    GpsText,
    ForcedProgram,
};
// One step of the configuration read. The device road walks the steps in
// turn and ends the read at the first that fails; it applies what was read
// only when every step went through.
using ReadStep = std::variant<BlockRead, ValueRead>;
// The steps of the configuration read in their order, which differs from the
// write's: the outputs before the stages and blinking times, the stages
// before the programs.
QVector<ReadStep> readOrder();

} // namespace LightsRegisterMap
