#include "ostrelrecords.h"

#include <QStringList>
#include <QXmlStreamWriter>

namespace OstrelXml {

int intAttribute(const QDomElement &element, const QString &name, const QString &defaultText)
{
    return element.attribute(name, defaultText).toInt(nullptr, 10);
}

quint32 uintAttribute(const QDomElement &element, const QString &name, const QString &defaultText)
{
    return element.attribute(name, defaultText).toUInt(nullptr, 10);
}

} // namespace OstrelXml

using namespace OstrelXml;

// Values too large for an 8- or 16-bit field keep their low bits.
static quint16 low16(int value)
{
    return static_cast<quint16>(value);
}

static quint8 low8(int value)
{
    return static_cast<quint8>(value);
}

void PowerOutEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("powerOut"));
    xml.writeAttribute(QStringLiteral("direction"), QString::number(direction));
    xml.writeAttribute(QStringLiteral("colorID"), QString::number(colorID));
    xml.writeAttribute(QStringLiteral("faultControl"), QString::number(faultControl ? 1 : 0));
    xml.writeAttribute(QStringLiteral("current"), QString::number(current));
    xml.writeEndElement();
}

void PowerOutEntry::fromXml(const QDomElement &element)
{
    direction = intAttribute(element, QStringLiteral("direction"));
    colorID = intAttribute(element, QStringLiteral("colorID"));
    faultControl = intAttribute(element, QStringLiteral("faultControl")) != 0;
    current = intAttribute(element, QStringLiteral("current"));
}

void DirectionEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("direction"));
    xml.writeAttribute(QStringLiteral("type"), QString::number(type));
    xml.writeAttribute(QStringLiteral("greenBlinkTime"), QString::number(greenBlinkTime));
    xml.writeAttribute(QStringLiteral("yellowTime"), QString::number(yellowTime));
    xml.writeAttribute(QStringLiteral("redTime"), QString::number(redTime));
    xml.writeAttribute(QStringLiteral("yellowRedTime"), QString::number(yellowRedTime));
    xml.writeAttribute(QStringLiteral("mode"), QString::number(mode));
    xml.writeEndElement();
}

void DirectionEntry::fromXml(const QDomElement &element)
{
    type = intAttribute(element, QStringLiteral("type"));
    greenBlinkTime = intAttribute(element, QStringLiteral("greenBlinkTime"), QStringLiteral("2"));
    yellowTime = intAttribute(element, QStringLiteral("yellowTime"));
    redTime = intAttribute(element, QStringLiteral("redTime"));
    yellowRedTime = intAttribute(element, QStringLiteral("yellowRedTime"));
    mode = intAttribute(element, QStringLiteral("mode"));
}

void PhaseEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("phase"));
    xml.writeAttribute(QStringLiteral("direction"), QString::number(directionMask));
    xml.writeAttribute(QStringLiteral("minTime"), QString::number(minTime));
    xml.writeEndElement();
}

void PhaseEntry::fromXml(const QDomElement &element)
{
    directionMask = uintAttribute(element, QStringLiteral("direction"));
    minTime = low16(intAttribute(element, QStringLiteral("minTime")));
}

void CoordinationStage::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("Stage"));
    xml.writeAttribute(QStringLiteral("number"), QString::number(number));
    xml.writeAttribute(QStringLiteral("type"), QString::number(type));
    xml.writeAttribute(QStringLiteral("startTime"), QString::number(startTime));
    xml.writeAttribute(QStringLiteral("finishTime"), QString::number(finishTime));
    xml.writeEndElement();
}

void CoordinationStage::fromXml(const QDomElement &element)
{
    number = low8(intAttribute(element, QStringLiteral("number")));
    type = intAttribute(element, QStringLiteral("type"));
    startTime = low16(intAttribute(element, QStringLiteral("startTime")));
    finishTime = low16(intAttribute(element, QStringLiteral("finishTime")));
}

void CoordinationPlan::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("PlanCoordination"));
    xml.writeAttribute(QStringLiteral("type"), QString::number(type));
    xml.writeAttribute(QStringLiteral("cicleTime"), QString::number(cicleTime));
    xml.writeAttribute(QStringLiteral("shiftCicle"), QString::number(shiftCicle));
    for (const CoordinationStage &stage : stages)
        stage.toXml(xml);
    xml.writeEndElement();
}

void CoordinationPlan::fromXml(const QDomElement &element)
{
    type = intAttribute(element, QStringLiteral("type"));
    cicleTime = low16(intAttribute(element, QStringLiteral("cicleTime")));
    shiftCicle = low16(intAttribute(element, QStringLiteral("shiftCicle")));
    int s = 0;
    for (QDomElement child = element.firstChildElement(); !child.isNull() && s < StageCount;
         child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("Stage"))
            stages[s++].fromXml(child);
    }
}

void DayPlanEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("DayPlane"));
    xml.writeAttribute(QStringLiteral("startTime"), QString::number(startTime));
    xml.writeAttribute(QStringLiteral("finishTime"), QString::number(finishTime));
    xml.writeAttribute(QStringLiteral("number"), QString::number(number));
    xml.writeEndElement();
}

static void parseTimeWord(const QString &text, quint16 &word)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return;
    const quint32 hours = parts.at(0).toUInt(nullptr, 10);
    const quint32 minutes = parts.at(1).toUInt(nullptr, 10);
    word = static_cast<quint16>(hours << 8 | minutes);
}

void DayPlanEntry::setStart(const QString &text)
{
    parseTimeWord(text, startTime);
}

void DayPlanEntry::setEnd(const QString &text)
{
    parseTimeWord(text, finishTime);
}

void DayPlanEntry::fromXml(const QDomElement &element)
{
    startTime = low16(intAttribute(element, QStringLiteral("startTime")));
    finishTime = low16(intAttribute(element, QStringLiteral("finishTime")));
    number = low8(intAttribute(element, QStringLiteral("number")));
}
