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
    // Why values were not taken as the document gave them, in document order;
    // empty when it was read whole.
    QStringList problems;
    // The warning's text when there are problems; the shared text of a
    // document read part-way when empty.
    QString warning;
};
