#include "lightsdocument.h"

#include "xmlparsingexception.h"

#include <QCoreApplication>
#include <QDebug>
#include <QXmlStreamWriter>

namespace LightsDocument {

const QString tyaAttribute = QStringLiteral("\u0422ya");

namespace {

constexpr int programTimeCount = 12;
constexpr int blinkTimeCount = 33;

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

int plainInt(const QString &text)
{
    return text.toInt();
}

// A sign and ASCII digits, however many, with blanks around as a number
// conversion takes them.
bool isWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    const int start = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (t.size() == start)
        return false;
    for (int i = start; i < t.size(); ++i) {
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The value of a whole number within [min, max]; false for anything else.
bool valueInRange(const QString &text, int min, int max, int *value)
{
    if (!isWholeNumber(text))
        return false;
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    *value = static_cast<int>(v);
    return true;
}

QString rangeProblem(const QString &what, const QString &text, int min, int max)
{
    return tr("неверное значение %1 «%2» (допустимо от %3 до %4)").arg(what, text).arg(min).arg(max);
}

} // namespace

void powerOutToXml(QXmlStreamWriter &xml, const PowerOutInfo &info)
{
    xml.writeEmptyElement(QStringLiteral("powerOut"));
    xml.writeAttribute(QStringLiteral("number"), QString::number(info.direction));
    xml.writeAttribute(QStringLiteral("type"), QString::number(info.type));
    xml.writeAttribute(QStringLiteral("color"), QString::number(info.color));
    xml.writeAttribute(QStringLiteral("control"), info.control ? QStringLiteral("1") : QStringLiteral("0"));
}

void toggleListToXml(QXmlStreamWriter &xml, const QString &name, const QByteArray &list)
{
    xml.writeStartElement(name);
    for (char c : list)
        xml.writeTextElement(QStringLiteral("toggle"), QString(QLatin1Char(c)));
    xml.writeEndElement();
}

void stageToXml(QXmlStreamWriter &xml, const StageData &stage, const QVector<int> &programTimes)
{
    xml.writeStartElement(QStringLiteral("stage"));
    xml.writeAttribute(QStringLiteral("Tpr"), QString::number(stage.tpr));
    xml.writeAttribute(QStringLiteral("Tpy"), QString::number(stage.tpy));
    xml.writeAttribute(tyaAttribute, QString::number(stage.tya));
    xml.writeAttribute(QStringLiteral("kvpp1"), QString::number(stage.kvpp1 ? 1 : 0));
    xml.writeAttribute(QStringLiteral("kvpp2"), QString::number(stage.kvpp2 ? 1 : 0));
    xml.writeAttribute(QStringLiteral("kvpp"), QString::number(stage.kvpp ? 1 : 0));
    toggleListToXml(xml, QStringLiteral("yellowToggle"), stage.yellowToggle);
    toggleListToXml(xml, QStringLiteral("greenToggle"), stage.greenToggle);
    toggleListToXml(xml, QStringLiteral("blinkToggle"), stage.blinkToggle);
    toggleListToXml(xml, QStringLiteral("redyellowToggle"), stage.redyellowToggle);
    xml.writeStartElement(QStringLiteral("timePrograms"));
    for (int p = 0; p < programTimeCount; ++p)
        xml.writeTextElement(QStringLiteral("program"), QString::number(programTimes.value(p)));
    xml.writeEndElement();
    xml.writeEndElement();
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QTime timeFromText(const QString &text)
{
    QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time;
}

void scheduleRowToXml(QXmlStreamWriter &xml, int pos, const ScheduleItem &item)
{
    xml.writeEmptyElement(QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("pos"), QString::number(pos));
    xml.writeAttribute(QStringLiteral("start"), timeText(item.start));
    xml.writeAttribute(QStringLiteral("end"), timeText(item.end));
    xml.writeAttribute(QStringLiteral("days"), QString::number(item.days));
    xml.writeAttribute(QStringLiteral("name"), item.name);
    xml.writeAttribute(QStringLiteral("type"), QString::number(item.program));
}

QString parseTextNode(const QDomNode &node, const QString &name)
{
    try {
        if (!node.isElement() || node.toElement().tagName() != name)
            throw XMLParsingException(tr("Ожидался элемент %1").arg(name));
        return node.toElement().text();
    } catch (const XMLParsingException &) {
        qDebug() << "parseTextNode catch!";
        throw;
    }
}

QByteArray loadToggles(const QDomElement &e)
{
    qDebug() << "loadToggles"
             << "Внутри" << e.tagName();
    QByteArray list;
    for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString text = parseTextNode(child, QStringLiteral("toggle"));
        const QChar c = text.isEmpty() ? QChar() : text.at(0);
        if (c != QLatin1Char('0') && c != QLatin1Char('1') && c != QLatin1Char('2'))
            throw XMLParsingException(tr("Неверное состояние направления в %1").arg(e.tagName()));
        qDebug() << "Toggle " << c;
        list.append(c.toLatin1());
    }
    return list;
}

QVector<int> loadTimePrograms(const QDomElement &e, QStringList *problems)
{
    qDebug() << "loadTimePrograms"
             << "Внутри" << e.tagName();
    try {
        QVector<int> times;
        for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling()) {
            const QString text = parseTextNode(child, QStringLiteral("program"));
            if (!isWholeNumber(text)) {
                qDebug() << "Error while reading times!";
                throw XMLParsingException(tr("Неверное время программы"));
            }
            int value = 0;
            if (!valueInRange(text, 0, maxProgramTime, &value)) {
                problems->append(
                    rangeProblem(tr("времени программы %1").arg(times.size() + 1), text, 0, maxProgramTime));
                value = defaultProgramTime;
            }
            qDebug() << "TimeProgram:" << value;
            times.append(value);
        }
        if (times.size() != programTimeCount) {
            qDebug() << "Неправильное количество программ!";
            throw XMLParsingException(tr("Неправильное количество программ"));
        }
        return times;
    } catch (const XMLParsingException &) {
        qDebug() << "loadTimePrograms catch!";
        throw;
    }
}

LoadedStage loadStage(const QDomNode &node)
{
    LoadedStage result;
    if (!node.isElement() || node.toElement().tagName() != QLatin1String("stage"))
        return result;
    const QDomElement e = node.toElement();
    qDebug() << "loadStage"
             << "Внутри" << e.tagName();
    try {
        auto attribute = [&e](const QString &name) { return plainInt(e.attribute(name, QStringLiteral("0"))); };
        // A transition time that does not fit its spin box keeps the empty stage's 0.
        auto time = [&e, &result](const QString &name) {
            const QString text = e.attribute(name, QStringLiteral("0"));
            int value = 0;
            if (!valueInRange(text, 0, maxTransitionTime, &value))
                result.problems.append(rangeProblem(name, text, 0, maxTransitionTime));
            return static_cast<quint16>(value);
        };
        result.stage.tpr = time(QStringLiteral("Tpr"));
        result.stage.tpy = time(QStringLiteral("Tpy"));
        result.stage.tya = time(tyaAttribute);
        result.stage.kvpp1 = attribute(QStringLiteral("kvpp1")) != 0;
        result.stage.kvpp2 = attribute(QStringLiteral("kvpp2")) != 0;
        result.stage.kvpp = attribute(QStringLiteral("kvpp")) != 0;
        qDebug() << "  md:" << e.attribute(QStringLiteral("mode")) << "  k1:" << e.attribute(QStringLiteral("kvpp1"))
                 << "  k2:" << e.attribute(QStringLiteral("kvpp2"));
        const QStringList lists { QStringLiteral("yellowToggle"), QStringLiteral("greenToggle"),
            QStringLiteral("blinkToggle"), QStringLiteral("redyellowToggle"), QStringLiteral("timePrograms") };
        QByteArray *toggles[] = { &result.stage.yellowToggle, &result.stage.greenToggle, &result.stage.blinkToggle,
            &result.stage.redyellowToggle };
        QVector<bool> seen(lists.size(), false);
        for (QDomElement child = e.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString tag = child.tagName();
            const int list = lists.indexOf(tag);
            if (list < 0)
                continue;
            if (seen.at(list)) {
                result.problems.append(tr("список %1 повторяется, прочитан первый").arg(tag));
                continue;
            }
            seen[list] = true;
            if (list < 4) {
                *toggles[list] = loadToggles(child);
            } else {
                qDebug() << "Считываем времена программ";
                result.programTimes = loadTimePrograms(child, &result.problems);
            }
        }
    } catch (const XMLParsingException &) {
        qDebug() << "loadStage catch!";
        throw;
    }
    return result;
}

PowerOutInfo loadPowerOut(const QDomElement &e)
{
    qDebug() << "  ty:" << e.attribute(QStringLiteral("type")) << "  cn:" << e.attribute(QStringLiteral("control"))
             << "  nu:" << e.attribute(QStringLiteral("number")) << "  cr:" << e.attribute(QStringLiteral("color"));
    PowerOutInfo info;
    info.color = e.attribute(QStringLiteral("color"), QString()).toInt();
    info.direction = e.attribute(QStringLiteral("number"), QString()).toInt();
    info.type = e.attribute(QStringLiteral("type"), QString()).toInt();
    bool ok = false;
    const int control = e.attribute(QStringLiteral("control"), QString()).toInt(&ok);
    if (!ok) {
        qDebug() << "Error while reading parameters!";
        throw XMLParsingException(tr("Неверный признак контроля выхода"));
    }
    info.control = control != 0;
    return info;
}

QString powerOutProblem(const QDomElement &e)
{
    struct Field
    {
        const char *name;
        int min;
        int max;
    };
    for (const Field &field : { Field { "number", minDirection, maxDirection }, Field { "type", 0, maxOutputType },
             Field { "color", minColor, maxColor } }) {
        const QString name = QLatin1String(field.name);
        const QString text = e.attribute(name);
        int value = 0;
        if (!valueInRange(text, field.min, field.max, &value))
            return rangeProblem(name, text, field.min, field.max);
    }
    return QString();
}

ScheduleItem loadScheduleRow(const QDomElement &e, int *pos)
{
    qDebug() << "  ts:" << e.attribute(QStringLiteral("start")) << "  te:" << e.attribute(QStringLiteral("end"))
             << "  days:" << e.attribute(QStringLiteral("days")) << "  pos:" << e.attribute(QStringLiteral("pos"))
             << "  name:" << e.attribute(QStringLiteral("name"));
    ScheduleItem item;
    // The numbers share one success flag: only the last conversion counts.
    bool ok = false;
    *pos = e.attribute(QStringLiteral("pos")).toInt(&ok);
    item.start = timeFromText(e.attribute(QStringLiteral("start")));
    item.end = timeFromText(e.attribute(QStringLiteral("end")));
    item.days = static_cast<uchar>(e.attribute(QStringLiteral("days")).toInt(&ok));
    item.name = e.attribute(QStringLiteral("name"));
    if (e.hasAttribute(QStringLiteral("type")))
        item.program = static_cast<uchar>(e.attribute(QStringLiteral("type")).toInt(&ok));
    if (!ok) {
        qDebug() << "Error while reading parameters!";
        throw XMLParsingException(tr("Неверная строка расписания"));
    }
    return item;
}

QVector<int> blinkTimesFromText(const QString &text)
{
    QVector<int> times;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        times.append(part.toInt());
    times.resize(blinkTimeCount);
    return times;
}

} // namespace LightsDocument
