#pragma once

#include <QDomElement>
#include <QString>
#include <QStringList>

// Whole numbers in project documents, as the document readers take them.
namespace DocumentNumbers {

// A sign and ASCII digits, however many, with blanks around as a number
// conversion takes them.
bool isWholeNumber(const QString &text);
// The value of such a number within [min, max]; false for anything else.
bool valueInRange(const QString &text, qint64 min, qint64 max, qint64 *value);

// The reasons a document or a device read was not taken whole, as a warning
// shows them: folded (ProblemFolding), the first five in their order, then
// "Других ошибок: N" for the rest (a hostile document may hold many), joined
// by ". ".
QString problemSummary(const QStringList &problems);
// The warning after a device read that left values out: the lead sentence and
// the summary of the problems.
QString deviceReadWarning(const QStringList &problems);
// The same after a document that left values out.
QString documentReadWarning(const QStringList &problems);
// A table of the document with more rows than the project holds:
// "<list>: строк сверх <capacity> не прочитано: <beyond>".
QString rowsBeyondProblem(const QString &list, int capacity, int beyond);
// A table with fewer rows than the project holds, whose other rows keep
// their values: "<list>: прочитано строк <given> из <capacity>, остальные не изменены".
QString rowsMissingProblem(const QString &list, int capacity, int given);
// A section given twice, of which the first is read: "Раздел <tag> повторяется, прочитан первый".
QString repeatedSectionProblem(const QString &tag);

// Text is no data anywhere in a document: each non-blank text (or CDATA)
// child of the element, a section, a row or the root, is named with the
// element's name, "<name>: посторонний текст «<text>» не прочитан", a long
// text by its beginning. Comments and processing instructions are passed over.
void warnStrayText(const QDomElement &element, const QString &name, QStringList *problems);
// A section of a document as a reason names it: "Раздел <tag>".
QString sectionName(const QString &tag);
// The root element as stray text names it: "Проект".
QString rootName();
// A row of a list as stray text names it: "<list>, строка <row>".
QString rowName(const QString &list, int row);

} // namespace DocumentNumbers
