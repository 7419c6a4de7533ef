#pragma once

#include <QString>

// The program name of a main controller: the controller holds it as at most
// 127 CP1251 bytes and a NUL (registers 14039 on), so a name holds only
// characters CP1251 has, and at most 127 of them. The document reader, the
// general page's editor and the writer take it through this one rule.
namespace OstrelProgramName {

constexpr int MaxBytes = 127;

// The page's label of the name.
QString label();
// Whether CP1251 has every character of the text (an editor takes nothing else).
bool encodable(const QString &text);
// The name as the controller holds it: each character CP1251 lacks as "?",
// cut to MaxBytes (never inside a surrogate pair).
QString held(const QString &name);
// Why the controller cannot hold the name as given, as a refused field's
// reason names it; empty when it can.
QString problem(const QString &name);

} // namespace OstrelProgramName
