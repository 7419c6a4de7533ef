#include "documenttext.h"

#include "documentnumbers.h"

#include <QRegularExpression>
#include <QTextCodec>

namespace {

// How long the UTF-8 sequence at `i` is, with its code point, or 0 when no
// valid one starts there.
int sequenceAt(const QByteArray &bytes, int i, uint *code)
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
    *code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        *code = *code << 6 | (at(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    if (*code < lowest || (*code >= 0xD800 && *code <= 0xDFFF) || *code > 0x10FFFF)
        return 0;
    return length;
}

// What a Russian or European document holds beyond ASCII: letters from
// Latin-1 to Cyrillic, dashes, quotes, "№", "€" and "™".
bool isTextCharacter(uint code)
{
    return (code >= 0xA0 && code <= 0x52F) || (code >= 0x2010 && code <= 0x205F) || code == 0x20AC || code == 0x2116
        || code == 0x2122;
}

// A Russian letter of the Windows Cyrillic code page.
bool isCp1251Letter(uchar byte)
{
    return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
}

struct Utf8Survey
{
    // Valid sequences beyond ASCII, and those that directly follow another:
    // a word of real UTF-8 text is a run of them, while the few pairs that
    // CP1251 text happens to form stand alone.
    int sequences = 0;
    int runs = 0;
    // Sequences that read as text characters, and pairs that read as
    // characters no such document holds (CP1251's "Я»" reads as an N'Ko letter).
    int textCharacters = 0;
    int oddCharacters = 0;
    // Offsets of the bytes that begin no valid sequence.
    QVector<int> invalid;
    // Those of them that are CP1251 letters next to another: the words of a
    // CP1251 text. A stray byte between ASCII characters is none.
    int cp1251Letters = 0;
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
        uint code = 0;
        const int length = sequenceAt(bytes, i, &code);
        if (length == 0) {
            result.invalid.append(i);
            previousWasSequence = false;
            ++i;
            continue;
        }
        ++result.sequences;
        // Longer sequences that are no text character say nothing: CP1251
        // text forms them by chance only as pairs.
        if (isTextCharacter(code))
            ++result.textCharacters;
        else if (length == 2)
            ++result.oddCharacters;
        if (previousWasSequence)
            ++result.runs;
        previousWasSequence = true;
        i += length;
    }
    const auto letterAt
        = [&bytes](int k) { return k >= 0 && k < bytes.size() && isCp1251Letter(static_cast<uchar>(bytes.at(k))); };
    for (int offset : qAsConst(result.invalid)) {
        if (letterAt(offset) && (letterAt(offset - 1) || letterAt(offset + 1)))
            ++result.cp1251Letters;
    }
    return result;
}

// What the bytes say of themselves: UTF-8 or the Windows Cyrillic code page,
// and whether they say it surely. Characters that read as text speak for
// UTF-8; CP1251 words among the invalid bytes, and characters no document
// holds, speak for CP1251. The side with more wins; it is sure when the other
// has nothing to say or a quarter of its weight at most.
struct Verdict
{
    bool utf8 = true;
    bool sure = true;
};

Verdict judge(const Utf8Survey &s)
{
    const int forUtf8 = s.textCharacters;
    const int forCp1251 = s.cp1251Letters + s.oddCharacters;
    Verdict verdict;
    // Bytes that are all valid UTF-8 and say nothing more (ASCII) stay UTF-8;
    // with invalid bytes and nothing to weigh, CP1251 loses no byte.
    verdict.utf8 = forUtf8 > forCp1251 || (forUtf8 == forCp1251 && s.invalid.isEmpty());
    const int winner = qMax(forUtf8, forCp1251);
    const int loser = qMin(forUtf8, forCp1251);
    verdict.sure = loser == 0 ? winner > 0 || s.invalid.isEmpty() : winner >= 4 * loser;
    return verdict;
}

// The encoding the XML declaration names, if any.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(512)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// UTF-16 without a byte-order mark: a document begins with markup, and its
// first character, blanks aside, is "<" with a zero byte beside it, which no
// 8-bit text holds.
QTextCodec *utf16WithoutMark(const QByteArray &bytes)
{
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const char low = bytes.at(i);
        const char high = bytes.at(i + 1);
        if ((low == 0) == (high == 0))
            return nullptr;
        const bool littleEndian = high == 0;
        const char c = littleEndian ? low : high;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '<' ? QTextCodec::codecForName(littleEndian ? "UTF-16LE" : "UTF-16BE") : nullptr;
    }
    return nullptr;
}

// A codec of one byte a character, as a declaration may name: "<" is one byte in it.
bool isEightBit(QTextCodec *codec)
{
    return codec && codec->fromUnicode(QStringLiteral("<")).size() == 1;
}

// Capitals that follow a small letter inside a Cyrillic word: a text read in
// its own code page holds next to none, one read in the other of the two
// code pages that swap the cases of the letters has one a word.
int oddCapitals(const QString &text)
{
    const auto cyrillic = [](QChar c) { return c.unicode() >= 0x400 && c.unicode() <= 0x4FF; };
    int count = 0;
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar previous = text.at(i - 1);
        if (cyrillic(c) && cyrillic(previous) && c.isUpper() && previous.isLower())
            ++count;
    }
    return count;
}

DocumentText whole(QTextCodec *codec, const QByteArray &bytes)
{
    DocumentText result;
    result.encoding = codec->name();
    result.text = codec->toUnicode(bytes);
    return result;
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

// The bytes read as the survey's verdict gives.
DocumentText asJudged(const QByteArray &bytes, const Utf8Survey &utf8, const Verdict &verdict)
{
    return verdict.utf8 ? lenientUtf8(bytes, utf8.invalid) : whole(QTextCodec::codecForName("windows-1251"), bytes);
}

} // namespace

DocumentText DocumentText::decode(const QByteArray &bytes)
{
    QTextCodec *unicode = QTextCodec::codecForUtfText(bytes, nullptr);
    if (unicode && unicode->mibEnum() != 106) {
        DocumentText result = whole(unicode, bytes);
        if (result.text.startsWith(QChar(0xFEFF)))
            result.text.remove(0, 1);
        return result;
    }
    if (QTextCodec *utf16 = unicode ? nullptr : utf16WithoutMark(bytes)) {
        DocumentText result = whole(utf16, bytes);
        result.problems.append(tr("Файл записан в кодировке %1 без метки порядка байтов и прочитан в ней")
                                   .arg(QString::fromLatin1(result.encoding)));
        return result;
    }
    // A UTF-8 mark declares as a declaration does; the bytes after it are
    // surveyed as any document's are.
    const bool marked = unicode != nullptr;
    const QByteArray body = marked ? bytes.mid(3) : bytes;
    const QByteArray declaredName = marked ? QByteArray("UTF-8") : declaredEncoding(body);
    QTextCodec *declared = declaredName.isEmpty() ? nullptr : QTextCodec::codecForName(declaredName);
    const Utf8Survey utf8 = survey(body);
    const Verdict verdict = judge(utf8);
    // The bytes decide where they surely disagree with the declaration.
    const auto disagreeing = [&declaredName](DocumentText read) {
        read.problems.prepend(tr("В файле указана кодировка %1, но его байты записаны в %2: файл прочитан в %2")
                                  .arg(QString::fromLatin1(declaredName), QString::fromLatin1(read.encoding)));
        return read;
    };
    if (declared && declared->mibEnum() == 106) {
        if (!verdict.utf8 && verdict.sure)
            return disagreeing(asJudged(body, utf8, verdict));
        return lenientUtf8(body, utf8.invalid);
    }
    if (isEightBit(declared)) {
        if (verdict.utf8 && verdict.sure && utf8.sequences > 0 && utf8.invalid.isEmpty())
            return disagreeing(lenientUtf8(body, utf8.invalid));
        DocumentText read = whole(declared, body);
        if (oddCapitals(read.text) == 0)
            return read;
        // Russian text read in the code page that swaps its cases.
        for (const char *name : { "windows-1251", "KOI8-R" }) {
            DocumentText other = whole(QTextCodec::codecForName(name), body);
            if (other.encoding != read.encoding && oddCapitals(other.text) == 0)
                return disagreeing(other);
        }
        return read;
    }
    DocumentText result = asJudged(body, utf8, verdict);
    if (!verdict.sure) {
        result.problems.prepend(tr("Кодировка файла не указана, и по его байтам она не определяется наверняка: файл "
                                   "прочитан в %1")
                                    .arg(QString::fromLatin1(result.encoding)));
    }
    return result;
}

QString DocumentText::warning(const QStringList &problems)
{
    return tr("Текст файла проекта прочитан с оговорками о кодировке, проверьте проект перед сохранением. %1")
        .arg(DocumentNumbers::problemSummary(problems));
}
