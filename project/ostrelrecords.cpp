#include "ostrelrecords.h"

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

QDomElement PowerOutEntry::toXml(QDomDocument &doc) const
{
    QDomElement e = doc.createElement(QStringLiteral("powerOut"));
    e.setAttribute(QStringLiteral("direction"), QString::number(direction));
    e.setAttribute(QStringLiteral("colorID"), QString::number(colorID));
    e.setAttribute(QStringLiteral("faultControl"), QString::number(faultControl ? 1 : 0));
    e.setAttribute(QStringLiteral("current"), QString::number(current));
    return e;
}

void PowerOutEntry::fromXml(const QDomElement &element)
{
    direction = intAttribute(element, QStringLiteral("direction"));
    colorID = intAttribute(element, QStringLiteral("colorID"));
    faultControl = intAttribute(element, QStringLiteral("faultControl")) != 0;
    current = intAttribute(element, QStringLiteral("current"));
}

QDomElement DirectionEntry::toXml(QDomDocument &doc) const
{
    QDomElement e = doc.createElement(QStringLiteral("direction"));
    e.setAttribute(QStringLiteral("type"), QString::number(type));
    e.setAttribute(QStringLiteral("greenBlinkTime"), QString::number(greenBlinkTime));
    e.setAttribute(QStringLiteral("yellowTime"), QString::number(yellowTime));
    e.setAttribute(QStringLiteral("redTime"), QString::number(redTime));
    e.setAttribute(QStringLiteral("yellowRedTime"), QString::number(yellowRedTime));
    e.setAttribute(QStringLiteral("mode"), QString::number(mode));
    return e;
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

QDomElement PhaseEntry::toXml(QDomDocument &doc) const
{
    QDomElement e = doc.createElement(QStringLiteral("phase"));
    e.setAttribute(QStringLiteral("direction"), QString::number(directionMask));
    e.setAttribute(QStringLiteral("minTime"), QString::number(minTime));
    return e;
}

void PhaseEntry::fromXml(const QDomElement &element)
{
    directionMask = uintAttribute(element, QStringLiteral("direction"));
    minTime = low16(intAttribute(element, QStringLiteral("minTime")));
}

QDomElement CoordinationStage::toXml(QDomDocument &doc) const
{
    QDomElement e = doc.createElement(QStringLiteral("Stage"));
    e.setAttribute(QStringLiteral("number"), QString::number(number));
    e.setAttribute(QStringLiteral("type"), QString::number(type));
    e.setAttribute(QStringLiteral("startTime"), QString::number(startTime));
    e.setAttribute(QStringLiteral("finishTime"), QString::number(finishTime));
    return e;
}

void CoordinationStage::fromXml(const QDomElement &element)
{
    number = low8(intAttribute(element, QStringLiteral("number")));
    type = intAttribute(element, QStringLiteral("type"));
    startTime = low16(intAttribute(element, QStringLiteral("startTime")));
    finishTime = low16(intAttribute(element, QStringLiteral("finishTime")));
}

QDomElement CoordinationPlan::toXml(QDomDocument &doc) const
{
    QDomElement e = doc.createElement(QStringLiteral("PlanCoordination"));
    e.setAttribute(QStringLiteral("type"), QString::number(type));
    e.setAttribute(QStringLiteral("cicleTime"), QString::number(cicleTime));
    e.setAttribute(QStringLiteral("shiftCicle"), QString::number(shiftCicle));
    for (const CoordinationStage &stage : stages)
        e.appendChild(stage.toXml(doc));
    return e;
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

QDomElement DayPlanEntry::toXml(QDomDocument &doc) const
{
    QDomElement e = doc.createElement(QStringLiteral("DayPlane"));
    e.setAttribute(QStringLiteral("startTime"), QString::number(startTime));
    e.setAttribute(QStringLiteral("finishTime"), QString::number(finishTime));
    e.setAttribute(QStringLiteral("number"), QString::number(number));
    return e;
}

void DayPlanEntry::fromXml(const QDomElement &element)
{
    startTime = low16(intAttribute(element, QStringLiteral("startTime")));
    finishTime = low16(intAttribute(element, QStringLiteral("finishTime")));
    number = low8(intAttribute(element, QStringLiteral("number")));
}
