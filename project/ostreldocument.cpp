#include "ostreldocument.h"

#include <QDebug>
#include <QDomDocument>
#include <QStringList>
#include <QXmlStreamWriter>

using OstrelXml::intAttribute;
using OstrelXml::uintAttribute;

namespace {

constexpr int PlanCount = OstrelConfig::PlanCount;
constexpr int DayPlanRows = OstrelConfig::DayPlanRows;

QString joined(const quint16 *values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(values[i]);
    return parts.join(QLatin1Char('/'));
}

// Fills cells from a "/"-joined value; cells without a part keep their values.
void splitInto(const QString &value, quint16 *values, int count)
{
    const QStringList parts = value.split(QLatin1Char('/'));
    for (int i = 0; i < count && i < parts.size(); ++i)
        values[i] = static_cast<quint16>(parts.at(i).toInt(nullptr, 10));
}

} // namespace

QString OstrelDocument::write(
    const OstrelConfig &c, const QString &typeName, int version, int build, const ExtraAttributes &extra)
{
    qDebug().noquote() << QStringLiteral("Сохранение...");
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeDTD(QStringLiteral("<!DOCTYPE xml>"));
    xml.writeStartElement(QStringLiteral("project"));
    xml.writeAttribute(QStringLiteral("name"), c.programDescription);
    xml.writeAttribute(QStringLiteral("serialnumber"), QString::number(c.serialNumber));
    xml.writeAttribute(QStringLiteral("version"), QString::number(version));
    xml.writeAttribute(QStringLiteral("build"), QString::number(build));
    xml.writeAttribute(QStringLiteral("mbAddress"), QString::number(c.mbAddress));
    xml.writeAttribute(QStringLiteral("type"), typeName);
    xml.writeAttribute(QStringLiteral("maxStageTime"), QString::number(c.maxStageTime));
    xml.writeAttribute(QStringLiteral("timeRU"), QString::number(c.timeRU));
    xml.writeAttribute(QStringLiteral("timezone"), QString::number(c.timezone));
    xml.writeAttribute(QStringLiteral("toovType"), QString::number(c.toovType));
    xml.writeAttribute(QStringLiteral("toovSource"), QString::number(c.toovSource));
    xml.writeAttribute(QStringLiteral("toovLight"), QString::number(c.toovLight));
    xml.writeAttribute(QStringLiteral("timeoutKZ"), QString::number(c.timeoutKZ));
    if (extra)
        extra(xml);

    qDebug().noquote() << QStringLiteral("Сохранение powerOuts...");
    xml.writeStartElement(QStringLiteral("powerOuts"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(c.boardCount));
    for (const PowerOutEntry &out : c.powerOuts)
        out.toXml(xml);
    xml.writeEndElement();

    qDebug().noquote() << QStringLiteral("Сохранение направлений...");
    xml.writeStartElement(QStringLiteral("directions"));
    for (const DirectionEntry &d : c.directions)
        d.toXml(xml);
    xml.writeEndElement();

    qDebug().noquote() << QStringLiteral("Сохранение stages...");
    xml.writeStartElement(QStringLiteral("phases"));
    xml.writeAttribute(QStringLiteral("size"), QString::number(c.phaseCount));
    for (const PhaseEntry &p : c.phases)
        p.toXml(xml);
    xml.writeEndElement();

    qDebug().noquote() << QStringLiteral("Сохранение conflict...");
    QStringList masks;
    for (quint32 mask : c.conflicts)
        masks << QString::number(mask);
    xml.writeEmptyElement(QStringLiteral("conflicts"));
    xml.writeAttribute(QStringLiteral("value"), masks.join(QLatin1Char('/')));

    xml.writeStartElement(QStringLiteral("dayPlanes"));
    for (const auto &plan : c.dayPlans) {
        for (const DayPlanEntry &row : plan)
            row.toXml(xml);
    }
    xml.writeEndElement();

    xml.writeEmptyElement(QStringLiteral("weekPlanes"));
    xml.writeAttribute(QStringLiteral("value"), joined(&c.weekPlans[0][0], PlanCount * 7));
    xml.writeEmptyElement(QStringLiteral("yearPlanes"));
    xml.writeAttribute(QStringLiteral("value"), joined(&c.yearPlan[0][0], PlanCount * 31));

    xml.writeStartElement(QStringLiteral("coordinationPlanes"));
    for (const CoordinationPlan &plan : c.coordinationPlans)
        plan.toXml(xml);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("localPlanes"));
    c.localPlan.toXml(xml);
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    // Auto-formatting puts a line break before the first token.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    qDebug().noquote() << QStringLiteral("XML-документ получен");
    return text;
}

QDomElement OstrelDocument::read(OstrelConfig &c, const QString &text)
{
    qDebug().noquote() << QStringLiteral("Открытие документа...");
    QDomDocument doc;
    // The parser keeps what it built before an error: a text that does not
    // parse must count as having no root at all.
    if (!doc.setContent(text))
        doc.clear();
    const QDomElement root = doc.documentElement();

    c.programDescription = root.attribute(QStringLiteral("name"));
    c.serialNumber = uintAttribute(root, QStringLiteral("serialnumber"));
    c.loadedVersion = intAttribute(root, QStringLiteral("version"), QStringLiteral("1"));
    c.loadedBuild = intAttribute(root, QStringLiteral("build"), QStringLiteral("5"));
    c.mbAddress = static_cast<quint16>(intAttribute(root, QStringLiteral("mbAddress"), QStringLiteral("247")));
    c.maxStageTime = intAttribute(root, QStringLiteral("maxStageTime"));
    c.timeRU = intAttribute(root, QStringLiteral("timeRU"));
    c.timezone = static_cast<qint16>(intAttribute(root, QStringLiteral("timezone")));
    c.toovType = intAttribute(root, QStringLiteral("toovType"));
    c.toovSource = intAttribute(root, QStringLiteral("toovSource"));
    c.toovLight = intAttribute(root, QStringLiteral("toovLight"));
    c.timeoutKZ = intAttribute(root, QStringLiteral("timeoutKZ"));

    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("powerOuts")) {
            c.boardCount = intAttribute(e, QStringLiteral("count"));
            qDebug().noquote() << QStringLiteral("Считываем выходы");
            int i = 0;
            for (QDomElement child = e.firstChildElement(); !child.isNull() && i < c.powerOuts.size();
                 child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("powerOut"))
                    c.powerOuts[i++].fromXml(child);
            }
        } else if (tag == QLatin1String("directions")) {
            int i = 0;
            for (QDomElement child = e.firstChildElement(); !child.isNull() && i < c.directions.size();
                 child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("direction"))
                    c.directions[i++].fromXml(child);
            }
        } else if (tag == QLatin1String("phases")) {
            int i = 0;
            for (QDomElement child = e.firstChildElement(); !child.isNull() && i < c.phases.size();
                 child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("phase"))
                    c.phases[i++].fromXml(child);
            }
            c.phaseCount = intAttribute(e, QStringLiteral("size"));
        } else if (tag == QLatin1String("conflicts")) {
            const QStringList parts = e.attribute(QStringLiteral("value")).split(QLatin1Char('/'));
            for (int i = 0; i < c.conflicts.size() && i < parts.size(); ++i)
                c.conflicts[i] = parts.at(i).toUInt(nullptr, 10);
        } else if (tag == QLatin1String("dayPlanes")) {
            // Rows are taken by position: a node that is not an element keeps its row.
            const QDomNodeList nodes = e.childNodes();
            for (int n = 0; n < nodes.size() && n < PlanCount * DayPlanRows; ++n) {
                if (nodes.at(n).isElement())
                    c.dayPlans[n / DayPlanRows][n % DayPlanRows].fromXml(nodes.at(n).toElement());
            }
        } else if (tag == QLatin1String("weekPlanes")) {
            splitInto(e.attribute(QStringLiteral("value")), &c.weekPlans[0][0], PlanCount * 7);
        } else if (tag == QLatin1String("yearPlanes")) {
            splitInto(e.attribute(QStringLiteral("value")), &c.yearPlan[0][0], PlanCount * 31);
        } else if (tag == QLatin1String("coordinationPlanes")) {
            int j = 0;
            for (QDomElement child = e.firstChildElement(); !child.isNull() && j < c.coordinationPlans.size();
                 child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("PlanCoordination"))
                    c.coordinationPlans[j++].fromXml(child);
            }
        } else if (tag == QLatin1String("localPlanes")) {
            const QDomNode first = e.firstChild();
            if (first.isElement() && first.toElement().tagName() == QLatin1String("PlanCoordination"))
                c.localPlan.fromXml(first.toElement());
        }
    }
    return root;
}
