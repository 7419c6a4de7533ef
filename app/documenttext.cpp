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
    // Valid sequences beyond ASCII, and the stretches of two or more of them
    // one after another: a word of real UTF-8 text in any script is such a
    // run, while the few pairs that CP1251 text happens to form stand alone.
    int sequences = 0;
    int runs = 0;
    // Sequences that speak for UTF-8 (each one in a run, and lone ones that
    // read as text characters), and lone pairs that read as characters no
    // such document holds (CP1251's "Я»" reads as an N'Ko letter).
    int textCharacters = 0;
    int oddCharacters = 0;
    // Offsets of the bytes that begin no valid sequence.
    QVector<int> invalid;
    // Those of them that are CP1251 letters next to another: the words of a
    // CP1251 text. A stray byte between ASCII characters is none.
    int cp1251Letters = 0;
    // Those of them inside the name of an element or attribute (a document
    // type may name one with a Cyrillic letter): read as UTF-8, the name would
    // hold a replacement character, which no XML name may, so they are
    // letters of an 8-bit page.
    int nameBytes = 0;
};

// Whether each byte stands inside markup outside a quoted value: in the name
// of an element or attribute. Comments, processing instructions and
// declarations are text for this purpose.
QVector<bool> markupNames(const QByteArray &bytes)
{
    QVector<bool> inName(bytes.size(), false);
    enum { Text, Tag, Quoted, Other } state = Text;
    char quote = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        switch (state) {
        case Text:
            if (c == '<') {
                const char next = i + 1 < bytes.size() ? bytes.at(i + 1) : 0;
                state = next == '!' || next == '?' ? Other : Tag;
            }
            break;
        case Tag:
            if (c == '>') {
                state = Text;
            } else if (c == '"' || c == '\'') {
                state = Quoted;
                quote = c;
            } else {
                inName[i] = true;
            }
            break;
        case Quoted:
            if (c == quote)
                state = Tag;
            break;
        case Other:
            if (c == '>')
                state = Text;
            break;
        }
    }
    return inName;
}

Utf8Survey survey(const QByteArray &bytes)
{
    Utf8Survey result;
    // The stretch of sequences one after another that ends at `i`, and
    // whether its first one, standing alone, would read as text.
    int stretch = 0;
    bool firstIsText = false;
    bool firstIsOdd = false;
    const auto endStretch = [&]() {
        if (stretch >= 2) {
            ++result.runs;
            result.textCharacters += stretch;
        } else if (stretch == 1) {
            result.textCharacters += firstIsText ? 1 : 0;
            result.oddCharacters += firstIsOdd ? 1 : 0;
        }
        stretch = 0;
    };
    for (int i = 0; i < bytes.size();) {
        uint code = 0;
        const int length = static_cast<uchar>(bytes.at(i)) < 0x80 ? 0 : sequenceAt(bytes, i, &code);
        if (length == 0) {
            endStretch();
            if (static_cast<uchar>(bytes.at(i)) >= 0x80)
                result.invalid.append(i);
            ++i;
            continue;
        }
        ++result.sequences;
        if (stretch == 0) {
            // Longer sequences that are no text character say nothing alone:
            // CP1251 text forms them by chance only as pairs.
            firstIsText = isTextCharacter(code);
            firstIsOdd = !firstIsText && length == 2;
        }
        ++stretch;
        i += length;
    }
    endStretch();
    const auto letterAt
        = [&bytes](int k) { return k >= 0 && k < bytes.size() && isCp1251Letter(static_cast<uchar>(bytes.at(k))); };
    const QVector<bool> inName = result.invalid.isEmpty() ? QVector<bool>() : markupNames(bytes);
    for (int offset : qAsConst(result.invalid)) {
        if (letterAt(offset) && (letterAt(offset - 1) || letterAt(offset + 1)))
            ++result.cp1251Letters;
        if (inName.at(offset))
            ++result.nameBytes;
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
    // A byte that is not UTF-8 inside a name leaves no document in UTF-8.
    if (s.nameBytes > 0) {
        verdict.utf8 = false;
        return verdict;
    }
    // Bytes that are all valid UTF-8 and say nothing more (ASCII) stay UTF-8;
    // with invalid bytes and nothing to weigh, CP1251 loses no byte.
    verdict.utf8 = forUtf8 > forCp1251 || (forUtf8 == forCp1251 && s.invalid.isEmpty());
    const int winner = qMax(forUtf8, forCp1251);
    const int loser = qMin(forUtf8, forCp1251);
    verdict.sure = loser == 0 ? winner > 0 || s.invalid.isEmpty() : winner >= 4 * loser;
    return verdict;
}

// The encoding the XML declaration names, if any.
QByteArray declaredEncoding(const QString &text)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch match = declaration.match(text.left(512));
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

constexpr int cp1251Mib = 2251;
constexpr int koi8rMib = 2084;

// A codec of one byte a character, as a declaration may name: "<" is one byte in it.
bool isEightBit(QTextCodec *codec)
{
    return codec && codec->fromUnicode(QStringLiteral("<")).size() == 1;
}

// Whether a Cyrillic word's case reads as a word's does: all small, all
// capitals, or a capital and then small letters.
bool caseReadsRight(const QString &word)
{
    bool lower = true;
    bool upper = true;
    for (int i = 1; i < word.size(); ++i) {
        lower = lower && word.at(i).isLower();
        upper = upper && word.at(i).isUpper();
    }
    return lower || (upper && word.at(0).isUpper());
}

// The two 8-bit Cyrillic code pages swap the cases of the letters: a text read
// in the other one has its capitals inside the words. The votes count the
// words of two letters or more whose case reads right in one page alone.
struct CaseVotes
{
    int cp1251 = 0;
    int koi8r = 0;
};

CaseVotes caseVotes(const QByteArray &bytes)
{
    QTextCodec *cp1251 = QTextCodec::codecForName("windows-1251");
    QTextCodec *koi8r = QTextCodec::codecForName("KOI8-R");
    CaseVotes votes;
    // Bytes 0xC0 to 0xFF are the letters of both pages: a stretch of them is
    // one word read in either.
    for (int i = 0; i < bytes.size();) {
        int end = i;
        while (end < bytes.size() && static_cast<uchar>(bytes.at(end)) >= 0xC0)
            ++end;
        if (end - i >= 2) {
            const QByteArray word = bytes.mid(i, end - i);
            const bool rightInCp1251 = caseReadsRight(cp1251->toUnicode(word));
            const bool rightInKoi8r = caseReadsRight(koi8r->toUnicode(word));
            votes.cp1251 += rightInCp1251 && !rightInKoi8r ? 1 : 0;
            votes.koi8r += rightInKoi8r && !rightInCp1251 ? 1 : 0;
        }
        i = qMax(end, i + 1);
    }
    return votes;
}

// One side's votes outweigh the other's surely: a word or two never do.
bool surelyOutweighs(int votes, int against)
{
    return votes >= 3 && votes >= 4 * against;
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

// The read of an undeclared text, its guess named when the survey is not sure.
DocumentText guessNamed(DocumentText read, bool sure)
{
    if (!sure) {
        read.problems.prepend(DocumentText::tr("Кодировка файла не указана, и по его байтам она не определяется "
                                               "наверняка: файл прочитан в %1")
                                  .arg(QString::fromLatin1(read.encoding)));
    }
    return read;
}

// The bytes read as the survey's verdict gives.
DocumentText asJudged(const QByteArray &bytes, const Utf8Survey &utf8, const Verdict &verdict)
{
    return verdict.utf8 ? lenientUtf8(bytes, utf8.invalid) : whole(QTextCodec::codecForName("windows-1251"), bytes);
}

constexpr int utf8Mib = 106;

// The Unicode form a codec writes (8, 16 or 32 bits a unit), 0 for any other:
// "UTF-16" names the same form as a mark of either byte order.
int unicodeForm(QTextCodec *codec)
{
    switch (codec ? codec->mibEnum() : 0) {
    case utf8Mib:
        return 8;
    case 1013:
    case 1014:
    case 1015:
        return 16;
    case 1017:
    case 1018:
    case 1019:
        return 32;
    default:
        return 0;
    }
}

// A byte-order mark decides, and a declaration of another encoding is named.
void nameMarkAgainstDeclaration(const QByteArray &declaredName, QTextCodec *mark, DocumentText *read)
{
    QTextCodec *declared = declaredName.isEmpty() ? nullptr : QTextCodec::codecForName(declaredName);
    if (!declared || unicodeForm(declared) == unicodeForm(mark))
        return;
    read->problems.prepend(DocumentText::tr("В файле указана кодировка %1, но его метка порядка байтов означает %2: "
                                            "метка принята")
                               .arg(QString::fromLatin1(declaredName), QString::fromLatin1(mark->name())));
}

// The bytes read as the declaration says, unless they surely contradict it:
// bytes invalid in it, several runs of UTF-8 under an 8-bit code page, or
// enough words whose case reads right only in the other Cyrillic code page.
// Without a declaration (or with one of an encoding Qt does not know, or of
// UTF-16 over 8-bit bytes), the survey decides.
DocumentText declaredOrContradicted(const QByteArray &body, const QByteArray &declaredName)
{
    QTextCodec *declared = declaredName.isEmpty() ? nullptr : QTextCodec::codecForName(declaredName);
    const Utf8Survey utf8 = survey(body);
    const Verdict verdict = judge(utf8);
    const auto disagreeing = [&declaredName](DocumentText read) {
        read.problems.prepend(DocumentText::tr("В файле указана кодировка %1, но его байты записаны в %2: файл "
                                               "прочитан в %2")
                                  .arg(QString::fromLatin1(declaredName), QString::fromLatin1(read.encoding)));
        return read;
    };
    if (declared && declared->mibEnum() == utf8Mib) {
        // Bytes invalid in UTF-8 contradict it unless the survey finds UTF-8
        // text around a few stray bytes.
        if (!verdict.utf8 && !utf8.invalid.isEmpty())
            return disagreeing(asJudged(body, utf8, verdict));
        return lenientUtf8(body, utf8.invalid);
    }
    const bool validUtf8 = utf8.sequences > 0 && utf8.invalid.isEmpty();
    if (isEightBit(declared)) {
        DocumentText read = whole(declared, body);
        // A byte the code page has no character for is a byte it did not write.
        const bool invalidInDeclared
            = read.text.contains(QChar::ReplacementCharacter) && !body.contains("\xEF\xBF\xBD");
        if (validUtf8 && (utf8.runs >= 2 || invalidInDeclared))
            return disagreeing(lenientUtf8(body, utf8.invalid));
        const int mib = declared->mibEnum();
        if (mib != cp1251Mib && mib != koi8rMib)
            return read;
        const CaseVotes votes = caseVotes(body);
        if (mib == cp1251Mib && surelyOutweighs(votes.koi8r, votes.cp1251))
            return disagreeing(whole(QTextCodec::codecForName("KOI8-R"), body));
        if (mib == koi8rMib && surelyOutweighs(votes.cp1251, votes.koi8r))
            return disagreeing(whole(QTextCodec::codecForName("windows-1251"), body));
        return read;
    }
    if (verdict.utf8)
        return guessNamed(lenientUtf8(body, utf8.invalid), verdict.sure);
    // An 8-bit text is the Windows Cyrillic code page older versions wrote,
    // unless its words read right in KOI8-R alone.
    const CaseVotes votes = caseVotes(body);
    if (surelyOutweighs(votes.koi8r, votes.cp1251))
        return guessNamed(whole(QTextCodec::codecForName("KOI8-R"), body), true);
    return guessNamed(
        whole(QTextCodec::codecForName("windows-1251"), body), verdict.sure && votes.koi8r <= votes.cp1251);
}

} // namespace

DocumentText DocumentText::decode(const QByteArray &bytes)
{
    QTextCodec *unicode = QTextCodec::codecForUtfText(bytes, nullptr);
    if (unicode && unicode->mibEnum() != utf8Mib) {
        DocumentText result = whole(unicode, bytes);
        if (result.text.startsWith(QChar(0xFEFF)))
            result.text.remove(0, 1);
        nameMarkAgainstDeclaration(declaredEncoding(result.text), unicode, &result);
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
    const QByteArray written = declaredEncoding(QString::fromLatin1(body.left(512)));
    DocumentText result = marked ? declaredOrContradicted(body, "UTF-8") : declaredOrContradicted(body, written);
    if (marked)
        nameMarkAgainstDeclaration(written, unicode, &result);
    return result;
}

QString DocumentText::warning(const QStringList &problems)
{
    return tr("Текст файла проекта прочитан с оговорками о кодировке, проверьте проект перед сохранением. %1")
        .arg(DocumentNumbers::problemSummary(problems));
}
