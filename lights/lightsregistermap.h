#pragma once

#include "lightsblockcodec.h"
#include "lightsconfig.h"
#include "lightsfirmware.h"
#include "lightsrecords.h"
#include "registertable.h"

#include <QString>
#include <QStringList>
#include <QVector>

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
// (registerBlock); the write (writeOrder) and the device read (readOrder)
// walk the kinds in their own orders (RegisterTable).
enum class BlockKind {
    // The program description, which travels as CP1251 text.
    Description,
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
    // The GPS coordinates as text, only read.
    Gps,
    // The program the controller is forced to, only read.
    ForcedProgram,
    // The phase blocks past the first empty one, only read: the stage count
    // ends at that block, so what they hold is named, not taken.
    LaterStages,
};
constexpr int blockKindCount = static_cast<int>(BlockKind::LaterStages) + 1;

// What a write encodes: the configuration, with what its signal cycle gives
// worked out once for all the blocks.
struct WriteSource
{
    explicit WriteSource(const LightsConfig &config);

    const LightsConfig &config;
    QVector<quint32> phaseMasks;
    QVector<quint16> outputBlinkTimes;
};

// A block's decoder takes its registers into a configuration that already
// holds the blocks read before it: the outputs come before the phase and
// blinking blocks, the phases before the programs. A value its field's rule
// refuses (LightsRules) keeps what the configuration held, and the rule's
// reason goes to `problems`, as a document's would.
using RegisterBlock = RegisterTable::Block<BlockKind, LightsConfig, WriteSource, Firmware>;
const RegisterBlock &registerBlock(BlockKind kind);
using RegisterTable::holds;

// The steps of the configuration read in their order, which differs from the
// write's: the outputs before the stages and blinking times, the stages
// before the programs. The synchronisation blocks reach their page as they
// arrive (ReadStep::shown: LightsConfig::SyncSetting).
const QVector<RegisterTable::ReadStep<BlockKind>> &readOrder();
// The steps of the write: the description first.
const QVector<RegisterTable::WriteStep<BlockKind>> &writeOrder();

using BlockWrite = RegisterTable::BlockWrite;
// The requests of a write in their order, as the walk sends them; empty,
// with the reason in `refused`, when the description cannot be sent.
QVector<BlockWrite> encodeConfig(const LightsConfig &config, const Firmware &firmware, QString *refused = nullptr);

} // namespace LightsRegisterMap
