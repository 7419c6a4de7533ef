/*
 * Tests a program name character by character against the CP1251 codec. encodable() and problem()
 * both rest on lacking(), while held() substitutes and cuts by itself, so a name that problem()
 * refuses still has a held form.
 */
#include "ostrelprogramname.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextCodec>

namespace OstrelProgramName {

namespace {

// Looked up once; Qt owns the codec. Should it be null, both loops below treat each character as
// lacking.
QTextCodec *cp1251()
{
    static QTextCodec *const codec = QTextCodec::codecForName("CP1251");
    return codec;
}

// The characters of the text that CP1251 lacks, each once, in order.
QString lacking(const QString &text)
{
    QString missing;
    QTextCodec *codec = cp1251();
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // Skips the pair's second UTF-16 unit; the loop's own step takes the first.
        i += length - 1;
        if (codec && codec->canEncode(character))
            continue;
        if (!missing.contains(character))
            missing += character;
    }
    return missing;
}

} // namespace

QString label()
{
    return QCoreApplication::translate("FieldRule", "Название программы");
}

bool encodable(const QString &text)
{
    return lacking(text).isEmpty();
}

QString held(const QString &name)
{
    QString text;
    QTextCodec *codec = cp1251();
    // Each pass adds one UTF-16 unit, as CP1251 has nothing outside the BMP, so text.size() counts
    // bytes.
    for (int i = 0; i < name.size() && text.size() < MaxBytes; ++i) {
        const int length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        i += length - 1;
        // One byte a character: a character CP1251 lacks is written as "?".
        text += codec && codec->canEncode(character) ? character : QStringLiteral("?");
    }
    return text;
}

QString problem(const QString &name)
{
    QStringList why;
    const QString missing = lacking(name);
    if (!missing.isEmpty())
        why << QCoreApplication::translate("FieldRule", "символов «%1» нет в кодировке CP1251").arg(missing);
    // Counts code points, so a surrogate pair is one character, just as held() makes it one "?".
    if (name.toUcs4().size() > MaxBytes)
        why << QCoreApplication::translate("FieldRule", "допустимо не более %1 символов CP1251").arg(MaxBytes);
    if (why.isEmpty())
        return QString();
    return QCoreApplication::translate("FieldRule", "«%1»: неверное значение «%2» (%3; name)")
        .arg(label(), name, why.join(QStringLiteral("; ")));
}

} // namespace OstrelProgramName
