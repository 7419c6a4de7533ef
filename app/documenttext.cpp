#include "documenttext.h"

#include "documentnumbers.h"

#include <QRegularExpression>
#include <QTextCodec>

namespace {

// How long the UTF-8 sequence at `i` is, or 0 when no valid one starts there.
int sequenceAt(const QByteArray &bytes, int i)
{
    const auto at = [&bytes](int k) { return static_cast<uchar>(bytes.at(k)); };
    const uchar lead = at(i);
    int length = 0;
    uint lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    uint code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (at(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

struct Utf8Survey
{
    // Valid sequences beyond ASCII, and those that directly follow another:
    // a word of real UTF-8 text is a run of them, while the few pairs that
    // CP1251 text happens to form stand alone.
    int sequences = 0;
    int runs = 0;
    // Offsets of the bytes that begin no valid sequence.
    QVector<int> invalid;
};

Utf8Survey survey(const QByteArray &bytes)
{
    Utf8Survey result;
    bool previousWasSequence = false;
    for (int i = 0; i < bytes.size();) {
        if (static_cast<uchar>(bytes.at(i)) < 0x80) {
            previousWasSequence = false;
            ++i;
            continue;
        }
        const int length = sequenceAt(bytes, i);
        if (length == 0) {
            result.invalid.append(i);
            previousWasSequence = false;
            ++i;
            continue;
        }
        ++result.sequences;
        if (previousWasSequence)
            ++result.runs;
        previousWasSequence = true;
        i += length;
    }
    return result;
}

// The encoding the XML declaration names, if any.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(512)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// UTF-8 with the bytes that are not replaced, each named with its place.
DocumentText lenientUtf8(const QByteArray &bytes, const QVector<int> &invalid)
{
    DocumentText result;
    result.encoding = "UTF-8";
    int from = 0;
    int line = 1;
    int column = 1;
    for (int offset : invalid) {
        // Lines and columns count characters, as the parser's places do.
        const QString before = QString::fromUtf8(bytes.constData() + from, offset - from);
        for (const QChar c : before) {
            column = c == QLatin1Char('\n') ? 1 : column + 1;
            line += c == QLatin1Char('\n') ? 1 : 0;
        }
        result.text += before;
        const QString hex = QString::number(static_cast<uchar>(bytes.at(offset)), 16).toUpper();
        result.problems.append(
            DocumentText::tr("Байт 0x%1 не является символом UTF-8 и заменён (строка %2, столбец %3)")
                .arg(hex.rightJustified(2, QLatin1Char('0')))
                .arg(line)
                .arg(column));
        result.text += QChar::ReplacementCharacter;
        ++column;
        from = offset + 1;
    }
    result.text += QString::fromUtf8(bytes.constData() + from, bytes.size() - from);
    return result;
}

} // namespace

DocumentText DocumentText::decode(const QByteArray &bytes)
{
    QTextCodec *unicode = QTextCodec::codecForUtfText(bytes, nullptr);
    if (unicode && unicode->mibEnum() != 106) {
        DocumentText result;
        result.encoding = unicode->name();
        result.text = unicode->toUnicode(bytes);
        if (result.text.startsWith(QChar(0xFEFF)))
            result.text.remove(0, 1);
        return result;
    }
    // A UTF-8 mark decides as a declaration does; the bytes after it are read
    // as any UTF-8 document's are.
    const bool marked = unicode != nullptr;
    const QByteArray body = marked ? bytes.mid(3) : bytes;
    const QByteArray declared = declaredEncoding(body);
    QTextCodec *named = marked ? unicode : declared.isEmpty() ? nullptr : QTextCodec::codecForName(declared);
    if (named && named->mibEnum() != 106) {
        DocumentText result;
        result.encoding = named->name();
        result.text = named->toUnicode(body);
        return result;
    }
    const Utf8Survey utf8 = survey(body);
    if (!named && !utf8.invalid.isEmpty() && utf8.runs == 0 && utf8.sequences <= utf8.invalid.size()) {
        // Documents written by older versions are in the Windows Cyrillic code page.
        DocumentText result;
        result.encoding = "windows-1251";
        result.text = QTextCodec::codecForName("CP1251")->toUnicode(body);
        return result;
    }
    return lenientUtf8(body, utf8.invalid);
}

QString DocumentText::warning(const QStringList &problems)
{
    return tr("Текст файла проекта прочитан с оговорками о кодировке, проверьте проект перед сохранением. %1")
        .arg(DocumentNumbers::problemSummary(problems));
}
