#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Decoding of the main controller's live registers and coils, shared by the
// output pages of both kinds. Pure functions, testable without a window.
namespace LiveDecode {

// A poll reads holding registers 0-31 and coils 0-189 in two requests.
constexpr int RegisterCount = 32;
constexpr int CoilCount = 190;

constexpr int WarningRegister = 0;
constexpr int WorkModeRegister = 6;
constexpr int RelayRegister = 7;
constexpr int OutputMaskRegister = 8; // 8..11, register 8 holds bits 63-48
constexpr int FirstCurrentRegister = 12; // 12..23
constexpr int CurrentCount = 12;
constexpr int ProgramRegister = 28;
constexpr int PhaseRegister = 29;
constexpr int PhaseRemainingRegister = 30;
constexpr int CoordinationRemainingRegister = 31;

constexpr int FirstFaultCoil = 3;
constexpr int SecondFaultCoil = 67;

// The text of the running program (register 28).
QString programText(int value);
// The text of the running phase (register 29).
QString phaseText(int value);
// A current in hundredths of an ampere as amperes with two decimals.
QString currentText(quint16 hundredths);

// The 64-bit output mask of registers 8 to 11 of a complete answer: bit i is output i + 1.
quint64 outputMask(const QVector<quint16> &registers);
// Whether output i + 1 is on in a complete answer.
bool outputOn(const QVector<quint16> &registers, int i);
// The mask as the 8 bytes written to registers 8 to 11, most significant byte first.
QByteArray outputMaskBytes(quint64 mask);

// A coil of the answer is on when its byte is not 0; a coil past the answer is off.
bool coilOn(const QVector<quint8> &coils, int coil);
// Either fault flag of output i + 1.
bool outputFault(const QVector<quint8> &coils, int i);

} // namespace LiveDecode
