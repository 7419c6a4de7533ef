#pragma once

#include <QString>
#include <QVector>

#include <optional>

// Decoding of the lights controller's live registers for its debugging page:
// pure functions, testable without a window. A poll reads, from firmware 5
// on, the currents block (registers 14-22), then the state block (registers
// 0-9); outputs are in the board order of LightsOutputs.
namespace DebugDecode {

constexpr int StateRegisters = 10;
constexpr int CurrentStart = 14;
constexpr int CurrentRegisters = 9;
// Register 14 holds faults; registers 15-22 the currents of the 8 channels.
constexpr int CurrentCount = 8;
// The work state in the low byte, the running program in the high byte; the
// page writes the mode here.
constexpr int ModeRegister = 4;

// The alarm journal: up to 256 records of 5 registers from register 4096; a
// record numbered 0xFFFF ends it.
constexpr int JournalStart = 4096;
constexpr int JournalRecordRegisters = 5;
constexpr int JournalRecords = 256;

// The tile index of the power output "PWR", after the 32 outputs.
constexpr int PowerTile = 32;

// Bits of the inputs word (register 2).
constexpr quint16 Kvpp1Input = 0x0001;
constexpr quint16 Kvpp2Input = 0x0002;
constexpr quint16 BlinkInput = 0x0004;
constexpr quint16 Sync1Input = 0x0008;
constexpr quint16 PowerInput = 0x8000;

// A current in hundredths of an ampere as amperes with two decimals.
QString currentText(quint16 hundredths);
// The fault bits of outputs 1-8 and 17-24 in the high byte of register 14.
quint16 currentFaults(const QVector<quint16> &currentBlock);

// The 32-bit output mask of registers 0 (high half) and 1 of the state block.
quint32 outputMask(const QVector<quint16> &state);
// Whether the output at tile index 0-31 is on in the mask.
bool outputOn(quint32 mask, int tile);
// The fault of the output at tile index 0-31: outputs 1-8 and 17-24 from
// register 5 together with the current faults, outputs 25-32 from register
// 9. Registers have no fault bits for outputs 9-16: none is known for them.
std::optional<bool> outputFault(const QVector<quint16> &state, quint16 currentFaults, int tile);

quint16 inputs(const QVector<quint16> &state);
// The running step (high byte of register 3) and its remaining time (low byte).
int step(const QVector<quint16> &state);
int stepRemaining(const QVector<quint16> &state);
// The work state (low byte of register 4) and the running program (high byte).
int mode(const QVector<quint16> &state);
int program(const QVector<quint16> &state);

// The text of a work state.
QString stateText(int code);
// The text of an alarm journal event; output in the controller's numbering.
QString eventText(int code, int output);

// The number of a journal record (its first two bytes); 0xFFFF ends the journal.
int journalNumber(const QVector<quint8> &record);
bool journalEnds(const QVector<quint8> &record);
// The event text of a journal record (bytes 8 and 9).
QString journalEventText(const QVector<quint8> &record);

// The registers 0-2 written to force the outputs: the mask, high half first,
// then the power output's bit.
QVector<quint16> outputRegisters(quint32 mask, bool power);

// The caption of an output's tile: its number and, when in use, its direction
// and type; a direction above 32 is the power output "PWR".
QString tileText(int number, int direction, int type);
// The colour of an output's tile by its colour code; an output not in use (type 3) is dark.
QString tileColor(int colorCode, int type);

} // namespace DebugDecode
