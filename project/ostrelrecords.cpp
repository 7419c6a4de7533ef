#include "ostrelrecords.h"

#include "documentnumbers.h"

#include <QCoreApplication>
#include <QStringList>
#include <QXmlStreamWriter>

namespace OstrelXml {

int intAttribute(const QDomElement &element, const QString &name, const QString &defaultText)
{
    return element.attribute(name, defaultText).toInt(nullptr, 10);
}

bool valueInRange(
    const QString &text, qint64 min, qint64 max, const QString &name, QStringList *problems, qint64 *value)
{
    if (DocumentNumbers::valueInRange(text, min, max, value))
        return true;
    if (problems)
        problems->append(DocumentNumbers::rangeProblem(name, text, min, max));
    return false;
}

// A cell of a "/"-joined list has no attribute of its own: `what` names it.
static QString fieldName(const QString &name, const QString &what)
{
    if (name.isEmpty())
        return what;
    return what.isEmpty() ? name : name + QLatin1Char(' ') + what;
}

bool attributeInRange(const QDomElement &element, const QString &name, qint64 min, qint64 max, const QString &what,
    QStringList *problems, qint64 *value, const QString &defaultText)
{
    return valueInRange(element.attribute(name, defaultText), min, max, fieldName(name, what), problems, value);
}

bool ruleAccepts(const FieldRule &rule, const QString &text, const QString &what, QStringList *problems, qint64 *value)
{
    if (!rule.time)
        return valueInRange(text, rule.min, rule.max, fieldName(QLatin1String(rule.name), what), problems, value);
    if (DocumentNumbers::valueInRange(text, rule.min, rule.max, value) && isTimeOfDay(*value))
        return true;
    if (problems) {
        problems->append(
            QCoreApplication::translate("Project", "неверное время %1 «%2» (допустимо от 00:00 до 23:59 или 24:00)")
                .arg(fieldName(QLatin1String(rule.name), what), text));
    }
    return false;
}

bool isTimeOfDay(qint64 word)
{
    const qint64 hours = word >> 8;
    const qint64 minutes = word & 0xFF;
    return (word >= 0 && hours <= 23 && minutes <= 59) || word == 24 << 8;
}

QString rowsBeyondProblem(const QString &list, int capacity, int beyond)
{
    return QCoreApplication::translate("Project", "%1: строк сверх %2 не прочитано: %3")
        .arg(list)
        .arg(capacity)
        .arg(beyond);
}

QString valuesBeyondProblem(const QString &list, int capacity, int beyond)
{
    return QCoreApplication::translate("Project", "%1: значений сверх %2 не прочитано: %3")
        .arg(list)
        .arg(capacity)
        .arg(beyond);
}

} // namespace OstrelXml

using namespace OstrelXml;

void PowerOutEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("powerOut"));
    xml.writeAttribute(QStringLiteral("direction"), QString::number(direction));
    xml.writeAttribute(QStringLiteral("colorID"), QString::number(colorID));
    xml.writeAttribute(QStringLiteral("faultControl"), QString::number(faultControl ? 1 : 0));
    xml.writeAttribute(QStringLiteral("current"), QString::number(current));
    xml.writeEndElement();
}

void PowerOutEntry::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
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

void DirectionEntry::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
}

void PhaseEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("phase"));
    xml.writeAttribute(QStringLiteral("direction"), QString::number(directionMask));
    xml.writeAttribute(QStringLiteral("minTime"), QString::number(minTime));
    xml.writeEndElement();
}

void PhaseEntry::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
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

void CoordinationStage::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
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

void CoordinationPlan::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
    const QString stageTag = QStringLiteral("Stage");
    int s = 0;
    for (QDomElement child = element.firstChildElement(stageTag); !child.isNull();
         child = child.nextSiblingElement(stageTag), ++s) {
        if (s < StageCount)
            stages[s].fromXml(child, stageName(s, what), problems);
    }
    // Stages past the plan's rows are counted, not read: one reason for them all.
    if (s > StageCount && problems) {
        const QString list = QCoreApplication::translate("Project", "Этапы");
        problems->append(
            rowsBeyondProblem(what.isEmpty() ? list : list + QLatin1Char(' ') + what, StageCount, s - StageCount));
    }
}

QString CoordinationPlan::stageName(int s, const QString &what)
{
    const QString stage = QCoreApplication::translate("Project", "этапа %1").arg(s + 1);
    return what.isEmpty() ? stage : stage + QLatin1Char(' ') + what;
}

void CoordinationPlan::keepRefused(const CoordinationPlan &before, const QString &what, QStringList *problems)
{
    OstrelXml::keepRefused(*this, before, what, problems);
    for (int s = 0; s < StageCount; ++s)
        OstrelXml::keepRefused(stages[s], before.stages[s], stageName(s, what), problems);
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

void DayPlanEntry::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
}
