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

// A phase block's masks; the stage's own fields travel by its field list
// (lightsfields.h). Block 0 is the all-red state with the all-yellow mask;
// block i (1-32) is stage i - 1.
constexpr int phaseMaskRegister = 7;
constexpr int yellowMaskRegister = 11;
struct PhaseBlock
{
    quint32 mask = 0;
    quint32 yellowMask = 0;
};
// The block's registers with only its masks set.
QVector<quint16> encodePhaseBlock(const PhaseBlock &block);
PhaseBlock decodePhaseBlock(const QVector<quint16> &regs);
// All 14 registers 0: the end of the stage list.
bool isEmptyPhaseBlock(const QVector<quint16> &regs);

// The green toggles of a phase block read back: the direction columns (of
// the records read, not of the pages) whose green output is lit in the
// block's mask are '1', the others '0'. outputs is indexed by mask bit.
QByteArray greenTogglesOfMask(
    quint32 mask, const QVector<PowerOutInfo> &outputsByBit, const QVector<DirectionEntry> &directions);

// The blinking-green time of each direction column from the per-output
// registers (indexed by bit): the last green output of the direction in tile
// order decides; 32 entries.
QVector<int> directionBlinkTimes(const QVector<quint16> &byBit, const QVector<PowerOutInfo> &outputsByBit,
    const QVector<DirectionEntry> &directions);

// Program block: a head word, then the green time of each of the 32 stages.
QVector<quint16> encodeProgramBlock(quint16 head, const QVector<int> &stageTimes);

// The description in CP1251 with its NUL, padded to whole registers. An empty
// result with error set when it cannot be sent.
QByteArray encodeDescription(const QString &text, QString *error);

} // namespace LightsRegisterMap
