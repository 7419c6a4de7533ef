#include "documentoutline.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

QString tooManyElementAttributes()
{
    return DocumentOutline::tr("элемент содержит больше %1 атрибутов").arg(DocumentOutline::maxElementAttributes);
}

QString tooManyAttributes()
{
    return DocumentOutline::tr("в документе больше %1 атрибутов").arg(DocumentOutline::maxAttributes);
}

QString tooManyOtherNodes()
{
    return DocumentOutline::tr("в документе больше %1 других узлов (комментариев, инструкций обработки, ссылок на "
                               "сущности, объявлений)")
        .arg(DocumentOutline::maxOtherNodes);
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(':') || c == QLatin1Char('.')
        || c == QLatin1Char('-') || c.unicode() >= 0x80;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':') || c.unicode() >= 0x80;
}

// The lexical scan of the markup. It follows the grammar only as far as a
// well-formed document needs: where it parts from the grammar, the document
// is malformed there, and the stream reader stops at that place before it
// reaches anything the scan might have missed.
class MarkupScan
{
public:
    explicit MarkupScan(const QString &text)
        : m_text(text)
        , m_p(text.constData())
        , m_n(text.size())
    {
    }

    // False with the offset and reason of the first bound exceeded.
    bool run();

    int offset = 0;
    QString error;

private:
    bool at(int i, const char *what) const { return QStringView(m_p + i, m_n - i).startsWith(QLatin1String(what)); }
    // The offset after the end mark searched from `from`; the end of the text without one.
    int after(int from, const char *end) const
    {
        const int found = m_text.indexOf(QLatin1String(end), from);
        return found < 0 ? m_n : found + int(qstrlen(end));
    }
    bool otherNode(int i);
    // An entity reference at `i` (on its '&'); the offset after its name.
    int reference(int i, bool *ok);
    int startTag(int i, bool *ok);
    int documentType(int i, bool *ok);
    bool fail(int i, const QString &reason);

    const QString &m_text;
    const QChar *m_p;
    int m_n;
    int m_otherNodes = 0;
    int m_attributes = 0;
};

bool MarkupScan::fail(int i, const QString &reason)
{
    offset = i;
    error = reason;
    return false;
}

bool MarkupScan::otherNode(int i)
{
    if (++m_otherNodes <= DocumentOutline::maxOtherNodes)
        return true;
    return fail(i, tooManyOtherNodes());
}

int MarkupScan::reference(int i, bool *ok)
{
    // Character references and the five predefined entities stand for a
    // character; any other entity stands for text the reader expands.
    int end = i + 1;
    if (end < m_n && isNameStart(m_p[end])) {
        while (end < m_n && isNameChar(m_p[end]))
            ++end;
        const QStringView name(m_p + i + 1, end - i - 1);
        static const char *const predefined[] = { "lt", "gt", "amp", "apos", "quot" };
        bool known = false;
        for (const char *entity : predefined)
            known = known || name == QLatin1String(entity);
        if (!known && !otherNode(i))
            *ok = false;
    }
    return end;
}

int MarkupScan::startTag(int i, bool *ok)
{
    // Each '=' outside the quoted values is an attribute. The stream reader
    // compares each attribute of a tag with those before it, so their count
    // is bounded before it reads the tag.
    int attributes = 0;
    int j = i + 1;
    while (j < m_n) {
        const QChar c = m_p[j];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            ++j;
            while (j < m_n && m_p[j] != c) {
                if (m_p[j] == QLatin1Char('&')) {
                    j = reference(j, ok);
                    if (!*ok)
                        return j;
                } else {
                    ++j;
                }
            }
            ++j;
            continue;
        }
        if (c == QLatin1Char('=')) {
            if (++attributes > DocumentOutline::maxElementAttributes) {
                *ok = fail(j + 1, tooManyElementAttributes());
                return j;
            }
            if (++m_attributes > DocumentOutline::maxAttributes) {
                *ok = fail(j + 1, tooManyAttributes());
                return j;
            }
        } else if (c == QLatin1Char('>')) {
            return j + 1;
        } else if (c == QLatin1Char('<')) {
            // A malformed tag: the reader stops here.
            return j;
        }
        ++j;
    }
    return j;
}

int MarkupScan::documentType(int i, bool *ok)
{
    // The type itself, and in its internal subset each declaration, comment,
    // processing instruction and attribute definition: the stream reader
    // looks through all attribute definitions at every element.
    *ok = otherNode(i);
    bool subset = false;
    bool attributeList = false;
    int j = i + 2;
    while (*ok && j < m_n) {
        const QChar c = m_p[j];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A literal; in an attribute-list declaration, the default of one attribute.
            if (attributeList)
                *ok = otherNode(j);
            const int close = m_text.indexOf(c, j + 1);
            j = close < 0 ? m_n : close + 1;
        } else if (subset && at(j, "<!--")) {
            *ok = otherNode(j);
            j = after(j + 4, "-->");
        } else if (subset && at(j, "<?")) {
            *ok = otherNode(j);
            j = after(j + 2, "?>");
        } else if (subset && c == QLatin1Char('<')) {
            *ok = otherNode(j);
            attributeList = at(j, "<!ATTLIST");
            ++j;
        } else if (subset && attributeList && (at(j, "#REQUIRED") || at(j, "#IMPLIED"))) {
            *ok = otherNode(j);
            ++j;
        } else if (subset && c == QLatin1Char('>')) {
            attributeList = false;
            ++j;
        } else if (c == QLatin1Char('[')) {
            subset = true;
            ++j;
        } else if (c == QLatin1Char(']')) {
            subset = false;
            ++j;
        } else if (c == QLatin1Char('>')) {
            return j + 1;
        } else {
            ++j;
        }
    }
    return j;
}

bool MarkupScan::run()
{
    bool ok = true;
    int i = 0;
    while (ok && i < m_n) {
        const QChar c = m_p[i];
        if (c == QLatin1Char('&')) {
            i = reference(i, &ok);
            continue;
        }
        if (c != QLatin1Char('<')) {
            ++i;
            continue;
        }
        const QChar next = i + 1 < m_n ? m_p[i + 1] : QChar();
        if (next == QLatin1Char('!')) {
            if (at(i, "<!--")) {
                ok = otherNode(i);
                i = after(i + 4, "-->");
            } else if (at(i, "<![CDATA[")) {
                ok = otherNode(i);
                i = after(i + 9, "]]>");
            } else if (at(i, "<!DOCTYPE")) {
                i = documentType(i, &ok);
            } else {
                ++i;
            }
        } else if (next == QLatin1Char('?')) {
            // The XML declaration is no node of the document.
            const bool declaration
                = at(i, "<?xml") && i + 5 < m_n && (m_p[i + 5].isSpace() || m_p[i + 5] == QLatin1Char('?'));
            if (!declaration)
                ok = otherNode(i);
            i = after(i + 2, "?>");
        } else if (next == QLatin1Char('/')) {
            i = after(i + 2, ">");
        } else if (isNameStart(next)) {
            i = startTag(i, &ok);
        } else {
            ++i;
        }
    }
    return ok;
}

// A reason of the parsers in Russian, as one clause without a stop: the
// stream reader's come translated where Qt's catalogue has them; the DOM
// parser's come as English keys, which the catalogue translates in its own
// context. What neither catalogue has gets a text of ours.
QString parserReason(const QString &reason)
{
    QString text = reason.trimmed();
    const QByteArray key = text.toLatin1();
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    if (text.contains(cyrillic)) {
        // Ours, or translated already.
    } else if (text == QLatin1String("unexpected end of file")) {
        // The stream reader has already seen the document to its end: the DOM
        // parser says so when a name or character stops it part-way.
        text = DocumentOutline::tr("недопустимое имя или символ в разметке");
    } else if (QCoreApplication::translate("QXml", key.constData()) != text) {
        text = QCoreApplication::translate("QXml", key.constData());
    } else {
        static const QRegularExpression expected(QStringLiteral("^Expected (.*), but got '(.*)'\\.?$"));
        static const QRegularExpression unexpected(QStringLiteral("^Unexpected '(.*)'\\.?$"));
        QRegularExpressionMatch match;
        if ((match = expected.match(text)).hasMatch())
            text = DocumentOutline::tr("ожидалось %1, а встретилось «%2»").arg(match.captured(1), match.captured(2));
        else if ((match = unexpected.match(text)).hasMatch())
            text = DocumentOutline::tr("неожиданный символ «%1»").arg(match.captured(1));
        else if (text == QLatin1String("Recursive entity detected."))
            text = DocumentOutline::tr("рекурсивная ссылка на объект");
    }
    if (!text.contains(cyrillic))
        text = DocumentOutline::tr("ошибка разметки");
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // Every reason goes on after the colon of the refusal, as ours do: with a
    // small letter, whichever parser or catalogue gave it; a name in capitals
    // (XML) stays as it is.
    if (text.size() > 1 && text.at(0).isUpper() && !text.at(1).isUpper())
        text[0] = text.at(0).toLower();
    return text;
}

} // namespace

DocumentOutline::DocumentOutline(const QString &text)
{
    MarkupScan scan(text);
    if (!scan.run()) {
        refuse(text, scan.offset, scan.error);
        return;
    }
    if (!readStream(text))
        return;
    int line = 0;
    int column = 0;
    if (!parse(text, &m_document, &m_error, &line, &column)) {
        m_error = parserReason(m_error);
        m_line = line;
        m_column = column;
        return;
    }
    // The type the kind is chosen by is the one the kind's reader sees.
    m_type = m_document.documentElement().attribute(QStringLiteral("type"));
    m_valid = true;
}

bool DocumentOutline::parse(const QString &text, QDomDocument *document, QString *error, int *line, int *column)
{
    // As the stream reader above: prefixes are names, not namespaces.
    if (document->setContent(text, false, error, line, column))
        return true;
    *document = QDomDocument();
    return false;
}

void DocumentOutline::refuse(const QString &text, int offset, const QString &error)
{
    // Lines and columns as the stream reader counts them.
    qint64 line = 1;
    int lineStart = 0;
    for (int i = 0; i < offset && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')
            || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n')))) {
            ++line;
            lineStart = i + 1;
        }
    }
    m_error = error;
    m_line = line;
    m_column = offset - lineStart;
}

bool DocumentOutline::readStream(const QString &text)
{
    QXmlStreamReader reader(text);
    // As the DOM parse of the kinds: prefixes are names, not namespaces.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int elements = 0;
    qint64 attributes = 0;
    int otherNodes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Entities expand to elements and attributes the scan did not see,
            // and the attribute defaults of the type declaration add attributes.
            const int own = reader.attributes().size();
            attributes += own;
            if (++depth > maxDepth)
                reader.raiseError(tr("вложенность элементов глубже %1 уровней").arg(maxDepth));
            else if (++elements > maxElements)
                reader.raiseError(tr("в документе больше %1 элементов").arg(maxElements));
            else if (own > maxElementAttributes)
                reader.raiseError(tooManyElementAttributes());
            else if (attributes > maxAttributes)
                reader.raiseError(tooManyAttributes());
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction
            || token == QXmlStreamReader::EntityReference
            || (token == QXmlStreamReader::Characters && reader.isCDATA())) {
            if (++otherNodes > maxOtherNodes)
                reader.raiseError(tooManyOtherNodes());
        }
        if (reader.hasError())
            break;
    }
    if (reader.hasError()) {
        m_error = parserReason(reader.errorString());
        m_line = reader.lineNumber();
        m_column = reader.columnNumber();
        return false;
    }
    return true;
}
