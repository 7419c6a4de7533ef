#pragma once

#include <QCoreApplication>
#include <QString>

// What the open road learns of a document before any DOM is built: whether it
// is well-formed and within the bounds of a project document, and its root's
// type. The bounds keep the later steps, whose cost grows faster than the
// text (the stream reader's check for repeated attributes, the DOM of the
// kind's load), to what a project can hold: a few thousand elements with a
// handful of attributes each. All of it is learnt in linear time: a lexical
// scan counts what the stream reader would pay for before it parses it, then
// the stream reader checks the rest.
class DocumentOutline
{
    Q_DECLARE_TR_FUNCTIONS(DocumentOutline)

public:
    // The largest document a kind writes takes a few hundred kilobytes (a
    // lights project with every stage, or a description as long as its field
    // takes); larger files are refused before they are read. The bound keeps
    // even a document that is one text node, which every later step reads
    // whole, to well under a second's work.
    static constexpr qint64 maxSize = 4 * 1024 * 1024;
    // The kinds write documents a few levels deep; far deeper nesting would
    // exhaust the stack of the recursive DOM parse that loads a document.
    static constexpr int maxDepth = 64;
    // The largest documents the kinds write hold about 4,700 elements (a
    // lights project with 32 stages of 32 columns), 3,400 attributes in all (a
    // main controller's, whose tables are always written full), 18 on one
    // element and one other node (the document type); the bounds leave ten
    // times that and more. The other nodes stay few: the stream reader looks
    // through the attribute definitions of the document type at every element.
    static constexpr int maxElementAttributes = 200;
    static constexpr int maxElements = 50000;
    static constexpr int maxAttributes = 50000;
    // Comments, processing instructions, CDATA sections, references to
    // entities other than the predefined ones, and the document type with
    // each declaration and attribute definition of its internal subset.
    static constexpr int maxOtherNodes = 500;

    explicit DocumentOutline(const QString &text);

    bool isValid() const { return m_valid; }
    // Why the document was refused, and where.
    QString error() const { return m_error; }
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column; }
    // The root element's "type" attribute; empty when the document is not valid.
    QString type() const { return m_type; }

private:
    bool readStream(const QString &text);
    void refuse(const QString &text, int offset, const QString &error);

    bool m_valid = false;
    QString m_error;
    qint64 m_line = 0;
    qint64 m_column = 0;
    QString m_type;
};
