#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The text of a document file. The program writes UTF-8; older versions wrote
// the Windows Cyrillic code page, and a hand edit may leave a stray byte. A
// byte-order mark decides first, then an encoding the XML declaration names,
// then the bytes as a whole: valid UTF-8 is UTF-8; bytes beyond ASCII that,
// taken together, are not UTF-8 are an older document in CP1251 (its Russian
// text may happen to hold a few pairs that are valid UTF-8, such as "РЁ");
// UTF-8 with a few bytes that are not is read as UTF-8 with those bytes
// replaced, each named with its line and column, never re-encoded whole.
class DocumentText
{
    Q_DECLARE_TR_FUNCTIONS(DocumentText)

public:
    static DocumentText decode(const QByteArray &bytes);
    // The preface of the open's warning for the problems of the text, which
    // are no refused values: the summary of the problems follows it.
    static QString warning(const QStringList &problems);

    QString text;
    // The name of the encoding the text was read in.
    QByteArray encoding;
    // Each byte that was replaced, with its place: the document is then not
    // as its file holds it.
    QStringList problems;
};
