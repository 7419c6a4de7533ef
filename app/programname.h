#pragma once

#include <QByteArray>
#include <QString>

// The program name of a controller, the same for every kind that holds one:
// the controller keeps it as at most 127 CP1251 bytes and a NUL, and the
// project's file holds no control character. A name holds only what both
// hold. The document readers, the controller reads, the name editors and the
// writes of every kind take it through this one rule.
namespace ProgramName {

constexpr int MaxBytes = 127;

// The pages' label of the name.
QString label();
// The characters of the text that CP1251 lacks, each once, in order (a
// surrogate pair is one character).
QString lacking(const QString &text);
// Why an editor or a write refuses the name as it is: characters CP1251
// lacks, control characters, more bytes than the controller holds; empty
// when the name is held as it is.
QString refusal(const QString &text);
// The longest start of the text whose CP1251 bytes the controller holds,
// never splitting a surrogate pair.
QString cut(const QString &text);
// The name as the controller and the file hold it: control characters
// dropped, each character CP1251 lacks as "?", cut to MaxBytes.
QString held(const QString &name);
// Why a read name (from a document or a controller) is not held as given,
// saying what the project now holds; empty when it is held as given.
QString problem(const QString &name);
// The name as a write sends it: CP1251 bytes, a NUL and a padding NUL for an
// odd count. Empty, with `error` set, when the name cannot be sent as it is.
QByteArray bytes(const QString &name, QString *error);

} // namespace ProgramName
