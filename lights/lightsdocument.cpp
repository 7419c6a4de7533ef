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

QVector<int> loadTimePrograms(const QDomElement &e)
{
    qDebug() << "loadTimePrograms"
             << "Внутри" << e.tagName();
    try {
        QVector<int> times;
        for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling()) {
            bool ok = false;
            const int value = parseTextNode(child, QStringLiteral("program")).toInt(&ok);
            if (!ok) {
                qDebug() << "Error while reading times!";
                throw XMLParsingException(tr("Неверное время программы"));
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
        result.stage.tpr = static_cast<quint16>(attribute(QStringLiteral("Tpr")));
        result.stage.tpy = static_cast<quint16>(attribute(QStringLiteral("Tpy")));
        result.stage.tya = static_cast<quint16>(attribute(tyaAttribute));
        result.stage.kvpp1 = attribute(QStringLiteral("kvpp1")) != 0;
        result.stage.kvpp2 = attribute(QStringLiteral("kvpp2")) != 0;
        result.stage.kvpp = attribute(QStringLiteral("kvpp")) != 0;
        qDebug() << "  md:" << e.attribute(QStringLiteral("mode")) << "  k1:" << e.attribute(QStringLiteral("kvpp1"))
                 << "  k2:" << e.attribute(QStringLiteral("kvpp2"));
        for (QDomElement child = e.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString tag = child.tagName();
            if (tag == QLatin1String("yellowToggle"))
                result.stage.yellowToggle = loadToggles(child);
            else if (tag == QLatin1String("greenToggle"))
                result.stage.greenToggle = loadToggles(child);
            else if (tag == QLatin1String("blinkToggle"))
                result.stage.blinkToggle = loadToggles(child);
            else if (tag == QLatin1String("redyellowToggle"))
                result.stage.redyellowToggle = loadToggles(child);
            else if (tag == QLatin1String("timePrograms")) {
                qDebug() << "Считываем времена программ";
                result.programTimes = loadTimePrograms(child);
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
