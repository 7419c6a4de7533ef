#pragma once

#include <QString>

// Whole numbers in project documents, as the document readers take them.
namespace DocumentNumbers {

// A sign and ASCII digits, however many, with blanks around as a number
// conversion takes them.
bool isWholeNumber(const QString &text);
// The value of such a number within [min, max]; false for anything else.
bool valueInRange(const QString &text, qint64 min, qint64 max, qint64 *value);
// Why a value is not taken: "неверное значение <what> «<text>» (допустимо от <min> до <max>)".
QString rangeProblem(const QString &what, const QString &text, qint64 min, qint64 max);

} // namespace DocumentNumbers
