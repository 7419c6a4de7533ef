#pragma once

#include <QCoreApplication>
#include <QDomDocument>
#include <QString>

// What the open road learns of a document before anything is replaced: whether
// it is within the bounds of a project document and well-formed, its root's
// type, and the parsed document the kind reads. The bounds keep the later
// steps, whose cost grows faster than the text (the stream reader's check for
// repeated attributes, the recursive DOM parse), to what a project can hold: a
// few thousand elements with a handful of attributes each. The bounds are
// learnt in linear time: a lexical scan counts what the stream reader would
// pay for before it parses it, then the stream reader checks the rest. Only
// then is the DOM built, by the one parser whose verdict counts: the stream
// reader takes some names the DOM parser refuses, and a document the kind
// cannot read must be refused here, not read as an empty one.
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
    // The parsed document the kind reads; null when the document is not valid.
    const QDomDocument &document() const { return m_document; }

    // The DOM parse every kind reads its documents with: false, with the
    // parser's reason and place, for a text it refuses (the document is then
    // left null, never holding what was built before the fault).
    static bool parse(const QString &text, QDomDocument *document, QString *error = nullptr, int *line = nullptr,
        int *column = nullptr);

private:
    bool readStream(const QString &text);
    void refuse(const QString &text, int offset, const QString &error);

    bool m_valid = false;
    QString m_error;
    qint64 m_line = 0;
    qint64 m_column = 0;
    QString m_type;
    QDomDocument m_document;
};
