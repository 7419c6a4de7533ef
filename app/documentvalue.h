#pragma once

#include <QString>
#include <QStringList>

// A document of one kind read into the kind's plain value, before any project
// is touched: each kind derives the value it applies to its project. The open
// road reads it, and only then replaces the open project by one that applies it.
class DocumentValue
{
public:
    virtual ~DocumentValue();

    // The program version and build the document was written by.
    int version = 0;
    int build = 0;
    // What the open road found in the file's text before any value was read
    // (an encoding read against the declaration or guessed, bytes replaced);
    // they come first in the warning, under their own preface.
    QStringList textProblems;
    // Why values were not taken as the document gave them, in document order;
    // empty when it was read whole.
    QStringList problems;
    // The warning's text when there are problems; the shared text of a
    // document read part-way when empty.
    QString warning;
};
