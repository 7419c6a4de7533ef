#include "programname.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextCodec>

namespace ProgramName {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProgramName", text);
}

QTextCodec *cp1251()
{
    static QTextCodec *const codec = QTextCodec::codecForName("CP1251");
    return codec;
}

// The length of the character at i: a surrogate pair is one character.
int characterLength(const QString &text, int i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20;
}

// The codes of the control characters of the text, each once: "1, 10".
QString controlCodes(const QString &text)
{
    QList<ushort> codes;
    for (QChar c : text) {
        if (isControl(c) && !codes.contains(c.unicode()))
            codes << c.unicode();
    }
    QStringList numbers;
    for (ushort code : codes)
        numbers << QString::number(code);
    return numbers.join(QStringLiteral(", "));
}

int byteCount(const QString &text)
{
    QTextCodec *codec = cp1251();
    return codec ? codec->fromUnicode(text).size() : text.size();
}

// The text as a reason quotes it: each control character as its picture (␉).
QString quoted(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (isControl(c))
            c = QChar(0x2400 + c.unicode());
    }
    return shown;
}

QString withoutControls(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (!isControl(c))
            kept += c;
    }
    return kept;
}

// The name without control characters, each character CP1251 lacks as "?",
// as the controller would hold it before the cut.
QString replaced(const QString &name)
{
    QTextCodec *codec = cp1251();
    const QString shown = withoutControls(name);
    QString text;
    for (int i = 0; i < shown.size();) {
        const int length = characterLength(shown, i);
        const QString character = shown.mid(i, length);
        i += length;
        text += !codec || codec->canEncode(character) ? character : QStringLiteral("?");
    }
    return text;
}

} // namespace

QString label()
{
    return QCoreApplication::translate("FieldRule", "Название программы");
}

QString lacking(const QString &text)
{
    QString missing;
    QTextCodec *codec = cp1251();
    for (int i = 0; i < text.size();) {
        const int length = characterLength(text, i);
        const QString character = text.mid(i, length);
        i += length;
        if (codec && codec->canEncode(character))
            continue;
        if (!missing.contains(character))
            missing += character;
    }
    return missing;
}

QString refusal(const QString &text)
{
    QStringList why;
    const QString missing = lacking(text);
    if (!missing.isEmpty())
        why << tr("символов «%1» нет в кодировке CP1251").arg(missing);
    const QString controls = controlCodes(text);
    if (!controls.isEmpty())
        why << tr("управляющие символы (коды %1) файл проекта не хранит").arg(controls);
    const int bytes = byteCount(text);
    if (bytes > MaxBytes)
        why << tr("%1 байт в CP1251, контроллер хранит не более %2").arg(bytes).arg(MaxBytes);
    return why.join(QStringLiteral("; "));
}

QString cut(const QString &text)
{
    QTextCodec *codec = cp1251();
    if (!codec)
        return text;
    auto fits = [codec, &text](int length) { return codec->fromUnicode(text.constData(), length).size() <= MaxBytes; };
    if (fits(text.size()))
        return text;
    // A longer start never takes fewer bytes, so the longest start that fits
    // is searched from the short end (a start of about 256 characters is
    // enough for any readable name) instead of encoding the whole text again
    // at every step.
    int fit = 0;
    int over = text.size();
    for (int probe = 2 * (MaxBytes + 1); probe<over; probe = probe> over / 2 ? over : 2 * probe) {
        if (!fits(probe)) {
            over = probe;
            break;
        }
        fit = probe;
    }
    while (over - fit > 1) {
        const int middle = fit + (over - fit) / 2;
        if (fits(middle))
            fit = middle;
        else
            over = middle;
    }
    // The text is cut from its end, one character a step and the high half
    // of a surrogate pair with it: the steps down to there need no encoding.
    int length = text.size();
    while (length > fit) {
        --length;
        if (length > 0 && text.at(length - 1).isHighSurrogate())
            --length;
    }
    return text.left(length);
}

QString held(const QString &name)
{
    return cut(replaced(name));
}

QString problem(const QString &name)
{
    const QString taken = held(name);
    if (taken == name)
        return QString();
    QStringList why;
    const QString missing = lacking(name);
    if (!missing.isEmpty())
        why << tr("символов «%1» нет в кодировке CP1251, они заменены на «?»").arg(missing);
    const QString controls = controlCodes(name);
    if (!controls.isEmpty())
        why << tr("управляющие символы (коды %1) файл проекта не хранит, они удалены").arg(controls);
    const int bytes = byteCount(replaced(name));
    if (bytes > MaxBytes)
        why << tr("%1 байт в CP1251, контроллер хранит не более %2, название сокращено").arg(bytes).arg(MaxBytes);
    return tr("«%1»: «%2» %3; принято «%4»").arg(label(), quoted(name), why.join(QStringLiteral(", ")), taken);
}

QByteArray bytes(const QString &name, QString *error)
{
    QTextCodec *codec = cp1251();
    if (!codec) {
        *error = QCoreApplication::translate(
            "Project", "Невозможно преобразовать название программы в кодировку CP1251. Отсутствует кодовая страница");
        return QByteArray();
    }
    QByteArray encoded = codec->fromUnicode(name);
    encoded.append('\0');
    if (encoded.size() % 2 != 0)
        encoded.append('\0');
    // A character CP1251 lacks would reach the controller as "?", a control
    // character as what no file of the project holds: both are refused.
    if (!lacking(name).isEmpty() || withoutControls(name) != name) {
        *error = tr("«%1»: %2").arg(label(), refusal(name));
        return QByteArray();
    }
    if (encoded.size() > MaxBytes + 1) {
        *error = QCoreApplication::translate("Project", "Слишком большая длина текста описания программы.");
        return QByteArray();
    }
    error->clear();
    return encoded;
}

} // namespace ProgramName
