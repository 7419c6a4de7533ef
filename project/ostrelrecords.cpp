/*
 * Moves the main controller's records to and from XML elements. Each toXml() opens an element and
 * writes the record's attributes through writeFields(); each fromXml() hands the element to
 * readFields(), and both walk the record's own fields(), so the two directions cannot differ in
 * their fields. A coordination plan also writes and reads its stages as child elements.
 */
#include "ostrelrecords.h"

#include "documentnumbers.h"

#include <QCoreApplication>
#include <QStringList>
#include <QXmlStreamWriter>

namespace OstrelXml {

QString valuesBeyondProblem(const QString &list, int capacity, int beyond)
{
    return QCoreApplication::translate("Project", "%1: значений сверх %2 не прочитано: %3")
        .arg(list)
        .arg(capacity)
        .arg(beyond);
}

} // namespace OstrelXml

namespace {

// The attributes of a record's fields, in the order of its rules.
template <typename Record> void writeFields(const Record &record, QXmlStreamWriter &xml)
{
    // The cast gives bools, ints and unsigned words one form: true is written as 1, a full 32-bit
    // mask as a positive number.
    Record::fields(record, [&xml](const FieldRule &rule, const auto &field) {
        xml.writeAttribute(rule.attributeName(), QString::number(qint64(field)));
    });
}

} // namespace

using namespace OstrelXml;

void PowerOutEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("powerOut"));
    writeFields(*this, xml);
    xml.writeEndElement();
}

// `onBoard` only picks the rule that checks the colour; the other fields are checked alike.
void PowerOutEntry::fromXml(const QDomElement &element, const QString &what, QStringList *problems, bool onBoard)
{
    readFields(*this, element, what, problems, onBoard);
}

void DirectionEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("direction"));
    writeFields(*this, xml);
    xml.writeEndElement();
}

void DirectionEntry::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
}

void PhaseEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("phase"));
    writeFields(*this, xml);
    xml.writeEndElement();
}

void PhaseEntry::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
}

void CoordinationStage::toXml(QXmlStreamWriter &xml) const
{
    // CoordinationPlan::fromXml() finds its rows by this tag, so the two must match.
    xml.writeStartElement(QStringLiteral("Stage"));
    writeFields(*this, xml);
    xml.writeEndElement();
}

void CoordinationStage::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
}

// No attribute tells a stage's row: all 24 go out in order, since the reader places each by its
// position.
void CoordinationPlan::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("PlanCoordination"));
    writeFields(*this, xml);
    for (const CoordinationStage &stage : stages)
        stage.toXml(xml);
    xml.writeEndElement();
}

// Rows without a child element keep the values they had.
void CoordinationPlan::fromXml(const QDomElement &element, const QString &what, QStringList *problems)
{
    readFields(*this, element, what, problems);
    const QString plan = what.isEmpty() ? QCoreApplication::translate("Project", "План координации") : what;
    DocumentNumbers::warnStrayText(element, plan, problems);
    const QString stageTag = QStringLiteral("Stage");
    int s = 0;
    // Goes on past the last row so that s ends as the number of children: with 26 of them, 2 are
    // reported as beyond.
    for (QDomElement child = element.firstChildElement(stageTag); !child.isNull();
         child = child.nextSiblingElement(stageTag), ++s) {
        if (s < StageCount) {
            stages[s].fromXml(child, stageName(s, what), problems);
            DocumentNumbers::warnStrayText(child, DocumentNumbers::rowName(plan, s + 1), problems);
        }
    }
    // Stages past the plan's rows are counted, not read: one reason for them all.
    if (s > StageCount && problems) {
        const QString list = QCoreApplication::translate("Project", "Этапы");
        problems->append(DocumentNumbers::rowsBeyondProblem(
            what.isEmpty() ? list : list + QLatin1Char(' ') + what, StageCount, s - StageCount));
    }
}

// Rows are named from 1: s = 4 gives "этапа 5", followed by the plan's name if there is one.
QString CoordinationPlan::stageName(int s, const QString &what)
{
    const QString stage = QCoreApplication::translate("Project", "этапа %1").arg(s + 1);
    return what.isEmpty() ? stage : stage + QLatin1Char(' ') + what;
}

// The times go out as packed words in decimal, 24:00 as 6144, not as "h:m" text.
void DayPlanEntry::toXml(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("DayPlane"));
    writeFields(*this, xml);
    xml.writeEndElement();
}

// Packs the hours into the high byte: "7:30" gives 7 << 8 | 30 = 1822.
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
