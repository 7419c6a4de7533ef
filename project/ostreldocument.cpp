#include "ostreldocument.h"

#include "documentnumbers.h"
#include "documentwriter.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QSet>
#include <QStringList>
#include <QXmlStreamWriter>

namespace {

constexpr int PlanCount = OstrelConfig::PlanCount;
constexpr int DayPlanRows = OstrelConfig::DayPlanRows;

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

// The sections of the document, each read once.
const QStringList &sections()
{
    static const QStringList names { QStringLiteral("powerOuts"), QStringLiteral("directions"),
        QStringLiteral("phases"), QStringLiteral("conflicts"), QStringLiteral("dayPlanes"),
        QStringLiteral("weekPlanes"), QStringLiteral("yearPlanes"), QStringLiteral("coordinationPlanes"),
        QStringLiteral("localPlanes") };
    return names;
}

QString sectionName(const QString &tag)
{
    return tr("Раздел %1").arg(tag);
}

// Reads the section's rows named `row` into records 0 to capacity - 1 in
// order; rows past the table are counted, not read, and named in one reason.
template <typename Read>
void readRows(const QDomElement &section, const char *row, int capacity, QStringList *problems, const Read &read)
{
    const QString tag = QLatin1String(row);
    int i = 0;
    for (QDomElement child = section.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag), ++i) {
        if (i < capacity) {
            read(i, child);
            // A coordination plan names its own text, as its page names the plan.
            if (tag != QLatin1String("PlanCoordination"))
                DocumentNumbers::warnStrayText(
                    child, DocumentNumbers::rowName(sectionName(section.tagName()), i + 1), problems);
        }
    }
    DocumentNumbers::warnStrayText(section, sectionName(section.tagName()), problems);
    if (i > capacity && problems)
        problems->append(DocumentNumbers::rowsBeyondProblem(sectionName(section.tagName()), capacity, i - capacity));
}

// Fills cells from the "/"-joined attribute of the element; cells the list
// gives no value for keep theirs, and cells whose value the rule refuses keep
// what the refusal leaves.
// Cell i has the rule rules[i % ruleCount] (the weekdays repeat in every week plan).
template <typename T>
void splitInto(const QDomElement &element, T *values, int count, const FieldRule *rules, int ruleCount,
    QString (*name)(int), QStringList *problems)
{
    const QString attribute = rules[0].attributeName();
    if (!element.hasAttribute(attribute))
        return;
    const QStringList parts = element.attribute(attribute).split(QLatin1Char('/'));
    for (int i = 0; i < count && i < parts.size(); ++i) {
        const FieldRule &rule = rules[i % ruleCount];
        values[i] = static_cast<T>(rule.valueOf(parts.at(i), name(i), problems, qint64(values[i])));
    }
    if (parts.size() > count && problems)
        problems->append(OstrelXml::valuesBeyondProblem(sectionName(element.tagName()), count, parts.size() - count));
}

// A count of rows that a page shows, as its rule takes it: a whole number
// outside the range is bounded (and noted), a missing count reads as its
// smallest without a note.
void takeCount(const QDomElement &element, const FieldRule &rule, QStringList *problems, int &count)
{
    count = static_cast<int>(rule.valueOf(element, QString(), problems, count));
}

// The "/"-joined cells of a list, under the attribute of their rule.
template <typename T>
void writeCells(QXmlStreamWriter &xml, const char *tag, const FieldRule &rule, const T *values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(values[i]);
    xml.writeEmptyElement(QLatin1String(tag));
    xml.writeAttribute(rule.attributeName(), parts.join(QLatin1Char('/')));
}

} // namespace

QString OstrelDocument::write(
    const OstrelConfig &c, const QString &typeName, int version, int build, const ExtraAttributes &extra)
{
    qCDebug(lcDocument).noquote() << QStringLiteral("Сохранение...");
    const auto field
        = [](const FieldRule &rule, qint64 value) { return qMakePair(rule.attributeName(), QString::number(value)); };
    DocumentWriter document({
        { QStringLiteral("name"), c.programDescription },
        field(OstrelRules::serialNumber, c.serialNumber),
        field(OstrelRules::documentVersion, version),
        field(OstrelRules::documentBuild, build),
        field(OstrelRules::mbAddress, c.mbAddress),
        { QStringLiteral("type"), typeName },
        field(OstrelRules::maxStageTime, c.maxStageTime),
        field(OstrelRules::timeRU, c.timeRU),
        field(OstrelRules::timezone, c.timezone),
        field(OstrelRules::toovType, c.toovType),
        field(OstrelRules::toovSource, c.toovSource),
        field(OstrelRules::toovLight, c.toovLight),
        field(OstrelRules::timeoutKZ, c.timeoutKZ),
    });
    QXmlStreamWriter &xml = document.xml();
    if (extra)
        extra(xml);

    qCDebug(lcDocument).noquote() << QStringLiteral("Сохранение powerOuts...");
    xml.writeStartElement(QStringLiteral("powerOuts"));
    xml.writeAttribute(OstrelRules::boardCount.attributeName(), QString::number(c.boardCount));
    for (const PowerOutEntry &out : c.powerOuts)
        out.toXml(xml);
    xml.writeEndElement();

    qCDebug(lcDocument).noquote() << QStringLiteral("Сохранение направлений...");
    xml.writeStartElement(QStringLiteral("directions"));
    for (const DirectionEntry &d : c.directions)
        d.toXml(xml);
    xml.writeEndElement();

    qCDebug(lcDocument).noquote() << QStringLiteral("Сохранение stages...");
    xml.writeStartElement(QStringLiteral("phases"));
    xml.writeAttribute(OstrelRules::phaseCount.attributeName(), QString::number(c.phaseCount));
    for (const PhaseEntry &p : c.phases)
        p.toXml(xml);
    xml.writeEndElement();

    qCDebug(lcDocument).noquote() << QStringLiteral("Сохранение conflict...");
    writeCells(xml, "conflicts", OstrelRules::conflict, c.conflicts.constData(), c.conflicts.size());

    xml.writeStartElement(QStringLiteral("dayPlanes"));
    for (const auto &plan : c.dayPlans) {
        for (const DayPlanEntry &row : plan)
            row.toXml(xml);
    }
    xml.writeEndElement();

    writeCells(xml, "weekPlanes", OstrelRules::weekPlanDay[0], &c.weekPlans[0][0], PlanCount * 7);
    writeCells(xml, "yearPlanes", OstrelRules::yearPlanDay, &c.yearPlan[0][0], PlanCount * OstrelCounts::MonthDays);

    xml.writeStartElement(QStringLiteral("coordinationPlanes"));
    for (const CoordinationPlan &plan : c.coordinationPlans)
        plan.toXml(xml);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("localPlanes"));
    c.localPlan.toXml(xml);
    xml.writeEndElement();

    const QString text = document.finish();
    qCDebug(lcDocument).noquote() << QStringLiteral("XML-документ получен");
    return text;
}

QDomElement OstrelDocument::read(OstrelConfig &c, const QDomDocument &document, QStringList *problems)
{
    qCDebug(lcDocument).noquote() << QStringLiteral("Открытие документа...");
    const QDomElement root = document.documentElement();

    c.programDescription = root.attribute(QStringLiteral("name"));
    c.loadedVersion = static_cast<int>(OstrelRules::documentVersion.valueOf(root, QString(), problems, 1));
    c.loadedBuild = static_cast<int>(OstrelRules::documentBuild.valueOf(root, QString(), problems, 5));
    // The general page's fields.
    OstrelXml::readFields(c, root, QString(), problems);
    DocumentNumbers::warnStrayText(root, DocumentNumbers::rootName(), problems);

    QSet<QString> sectionsRead;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        // A section given twice would overwrite the first one: the first one is kept.
        if (sections().contains(tag)) {
            if (sectionsRead.contains(tag)) {
                if (problems)
                    problems->append(DocumentNumbers::repeatedSectionProblem(tag));
                continue;
            }
            sectionsRead.insert(tag);
        }
        if (tag == QLatin1String("powerOuts")) {
            takeCount(e, OstrelRules::boardCount, problems, c.boardCount);
            qCDebug(lcDocument).noquote() << QStringLiteral("Считываем выходы");
            readRows(e, "powerOut", c.powerOuts.size(), problems, [&c, problems](int i, const QDomElement &row) {
                c.powerOuts[i].fromXml(row, OstrelConfig::outputName(i), problems, c.outputOnBoard(i));
            });
        } else if (tag == QLatin1String("directions")) {
            readRows(e, "direction", c.directions.size(), problems, [&c, problems](int i, const QDomElement &row) {
                c.directions[i].fromXml(row, OstrelConfig::directionName(i), problems);
            });
        } else if (tag == QLatin1String("phases")) {
            readRows(e, "phase", c.phases.size(), problems, [&c, problems](int i, const QDomElement &row) {
                c.phases[i].fromXml(row, OstrelConfig::phaseName(i), problems);
            });
            // The phase page keeps at least one row and has one record per row.
            takeCount(e, OstrelRules::phaseCount, problems, c.phaseCount);
        } else if (tag == QLatin1String("conflicts")) {
            splitInto(e, c.conflicts.data(), c.conflicts.size(), &OstrelRules::conflict, 1, OstrelConfig::conflictName,
                problems);
            DocumentNumbers::warnStrayText(e, sectionName(tag), problems);
        } else if (tag == QLatin1String("dayPlanes")) {
            // Rows are taken by position among the elements, whatever their tag:
            // a comment or a processing instruction is no row.
            constexpr int rows = PlanCount * DayPlanRows;
            int n = 0;
            for (QDomElement row = e.firstChildElement(); !row.isNull(); row = row.nextSiblingElement(), ++n) {
                if (n < rows) {
                    c.dayPlans[n / DayPlanRows][n % DayPlanRows].fromXml(
                        row, OstrelConfig::dayPlanRowName(n / DayPlanRows, n % DayPlanRows), problems);
                    DocumentNumbers::warnStrayText(row, DocumentNumbers::rowName(sectionName(tag), n + 1), problems);
                }
            }
            DocumentNumbers::warnStrayText(e, sectionName(tag), problems);
            if (n > rows && problems)
                problems->append(DocumentNumbers::rowsBeyondProblem(sectionName(tag), rows, n - rows));
        } else if (tag == QLatin1String("weekPlanes")) {
            // A week plan names one of the day plans.
            splitInto(e, &c.weekPlans[0][0], PlanCount * 7, OstrelRules::weekPlanDay, 7, OstrelConfig::weekPlanDayName,
                problems);
            DocumentNumbers::warnStrayText(e, sectionName(tag), problems);
        } else if (tag == QLatin1String("yearPlanes")) {
            // A day of the year names one of the week plans.
            splitInto(e, &c.yearPlan[0][0], PlanCount * OstrelCounts::MonthDays, &OstrelRules::yearPlanDay, 1,
                OstrelConfig::yearPlanDayName, problems);
            DocumentNumbers::warnStrayText(e, sectionName(tag), problems);
        } else if (tag == QLatin1String("coordinationPlanes")) {
            readRows(e, "PlanCoordination", c.coordinationPlans.size(), problems,
                [&c, problems](int j, const QDomElement &row) {
                    c.coordinationPlans[j].fromXml(row, OstrelConfig::coordinationPlanName(j), problems);
                });
        } else if (tag == QLatin1String("localPlanes")) {
            // The first element is the local plan: a comment before it is none.
            const QDomElement first = e.firstChildElement();
            if (first.tagName() == QLatin1String("PlanCoordination"))
                c.localPlan.fromXml(first, OstrelConfig::localPlanName(), problems);
            // The section holds the one local plan.
            readRows(e, "PlanCoordination", 1, problems, [](int, const QDomElement &) {});
        }
    }
    return root;
}
