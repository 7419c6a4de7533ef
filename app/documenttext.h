#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The text of a document file. The program writes UTF-8; older versions wrote
// the Windows Cyrillic code page, converting editors leave a declaration that
// their bytes no longer match, and a hand edit may leave a stray byte. A
// byte-order mark decides first (a declaration of another encoding beside it
// is named); UTF-16 without one is told by the zero bytes of its first "<".
// Otherwise the declaration (or a UTF-8 mark) decides unless the bytes surely
// contradict it: bytes invalid in it, several runs of valid UTF-8 under an
// 8-bit code page, or enough words whose case reads right only in the other
// Cyrillic code page. Undeclared bytes are read as the survey finds them
// (UTF-8 in any script, CP1251, or KOI8-R where its words surely read right),
// and when it cannot be sure, the guess is named. UTF-8 with a few bytes that
// are not is read as UTF-8 with those bytes replaced, each named with its line
// and column, never re-encoded whole.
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
    // An encoding read against the declaration or guessed, and each byte that
    // was replaced, with its place: the document is then not as its file
    // holds it.
    QStringList problems;
};
