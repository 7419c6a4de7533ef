#pragma once

#include "lightsrecords.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The records of the lights controller's configuration blocks and how they
// travel in registers: pure encoders and decoders, which the block table
// (lightsregistermap.h) calls and tests call directly.
namespace LightsRegisterMap {

constexpr int descriptionRegisters = 64;
constexpr int phaseBlockSize = 14;
constexpr int programBlockSize = 33;
constexpr int scheduleRowSize = 3;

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
