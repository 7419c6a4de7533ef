#include "beeperdocument.h"

#include "beepercodec.h"
#include "beeperrules.h"
#include "documentnumbers.h"
#include "documenttypes.h"
#include "documentwriter.h"
#include "programversion.h"
#include "tracecategories.h"

#include <QDebug>
#include <QDomDocument>
#include <QXmlStreamWriter>

#include <utility>

using namespace BeeperCodec;

namespace {

// A field's value as a document holds it.
struct FieldValue
{
    const FieldRule &rule;
    qint64 value;
};

// The settings of the configuration page, in the order they are written.
void readConfig(BeeperSettings &settings, const QDomElement &config, QStringList *problems)
{
    auto take = [&](const FieldRule &rule, int *value) {
        *value = static_cast<int>(rule.valueOf(config, QString(), problems, *value));
    };
    take(BeeperRules::beepTime, &settings.beepTime);
    take(BeeperRules::timeZone, &settings.timeZone);
    take(BeeperRules::ringtone, &settings.ringtone);
    take(BeeperRules::mainVolume, &settings.mainVolume);
    DocumentNumbers::warnStrayText(config, BeeperDocument::tr("Конфигурация"), problems);
}

// The rows by position among the child elements, whatever their tag: a
// comment or a processing instruction is no row and takes no position. A
// schedule of another length than the device's is read as far as it goes,
// and the rows it lacks or holds beyond the table are named: they are not
// what the device will get.
void readSchedule(BeeperSettings &settings, const QDomElement &schedule, QStringList *problems)
{
    const QString list = BeeperDocument::tr("Расписание");
    const int rows = settings.schedule.size();
    int given = 0;
    for (QDomElement e = schedule.firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++given) {
        if (given < rows) {
            settings.schedule[given]
                = BeeperDocument::recordFromElement(e, settings.schedule.at(given), rowName(given + 1), problems);
            DocumentNumbers::warnStrayText(e, DocumentNumbers::rowName(list, given + 1), problems);
        }
    }
    DocumentNumbers::warnStrayText(schedule, list, problems);
    if (given == rows || !problems)
        return;
    if (given > rows)
        problems->append(DocumentNumbers::rowsBeyondProblem(list, rows, given - rows));
    else
        problems->append(DocumentNumbers::rowsMissingProblem(list, rows, given));
}

} // namespace

QString BeeperDocument::write(const BeeperSettings &settings)
{
    qCDebug(lcDocument) << "Сохранение...";
    DocumentWriter document({
        { QStringLiteral("name"), QStringLiteral("beeper") },
        { QStringLiteral("version"), QString::number(programVersion) },
        { QStringLiteral("build"), QString::number(programBuild) },
        { QStringLiteral("type"), DocumentTypes::written(KindBeeper) },
    });
    QXmlStreamWriter &xml = document.xml();

    xml.writeEmptyElement(QStringLiteral("config"));
    const FieldValue config[]
        = { { BeeperRules::beepTime, settings.beepTime }, { BeeperRules::timeZone, settings.timeZone },
              { BeeperRules::ringtone, settings.ringtone }, { BeeperRules::mainVolume, settings.mainVolume } };
    for (const FieldValue &field : config)
        xml.writeAttribute(field.rule.attributeName(), QString::number(field.value));

    xml.writeStartElement(QStringLiteral("schedule"));
    for (const BeeperScheduleRecord &record : settings.schedule) {
        xml.writeEmptyElement(QStringLiteral("element"));
        for (const auto &attribute : recordAttributes(record))
            xml.writeAttribute(attribute.first, attribute.second);
    }
    xml.writeEndElement();
    return document.finish();
}

void BeeperDocument::read(BeeperSettings &settings, const QDomDocument &doc, QStringList *problems)
{
    // Each section is traced once, the rest only counted: a document may hold
    // thousands of elements.
    bool configTraced = false;
    bool scheduleTraced = false;
    int repeated = 0;
    int skipped = 0;
    DocumentNumbers::warnStrayText(doc.documentElement(), DocumentNumbers::rootName(), problems);
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("config")) {
            if (std::exchange(configTraced, true))
                ++repeated;
            else
                qCDebug(lcDocument) << "Считываем config";
            readConfig(settings, e, problems);
        } else if (e.tagName() == QLatin1String("schedule")) {
            if (std::exchange(scheduleTraced, true))
                ++repeated;
            else
                qCDebug(lcDocument) << "Считываем расписание";
            readSchedule(settings, e, problems);
        } else {
            ++skipped;
        }
    }
    if (repeated > 0)
        qCDebug(lcDocument) << "Повторных разделов:" << repeated;
    if (skipped > 0)
        qCDebug(lcDocument) << "Пропущено элементов:" << skipped;
    qCDebug(lcDocument) << "Finished";
}

BeeperScheduleRecord BeeperDocument::recordFromElement(
    const QDomElement &element, const BeeperScheduleRecord &kept, const QString &what, QStringList *problems)
{
    auto read = [&](const FieldRule &rule, qint64 held) { return rule.valueOf(element, what, problems, held); };
    BeeperScheduleRecord record;
    record.activated = read(BeeperRules::activated, kept.activated) != 0;
    record.number = static_cast<int>(read(BeeperRules::number, kept.number));
    auto readTime = [&](const FieldRule &rule, const QTime &held) {
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(read(rule, msecsOf(held))));
    };
    record.start = readTime(BeeperRules::start, kept.start);
    record.end = readTime(BeeperRules::end, kept.end);
    record.volume = static_cast<int>(read(BeeperRules::rowVolume, kept.volume));
    record.week = static_cast<quint8>(read(BeeperRules::week, kept.week));
    return record;
}

QVector<QPair<QString, QString>> BeeperDocument::recordAttributes(const BeeperScheduleRecord &record)
{
    const int start = record.start.isValid() ? record.start.msecsSinceStartOfDay() : 0;
    const int end = record.end.isValid() ? record.end.msecsSinceStartOfDay() : 0;
    const FieldValue fields[] = { { BeeperRules::activated, record.activated ? 1 : 0 },
        { BeeperRules::number, record.number }, { BeeperRules::start, start }, { BeeperRules::end, end },
        { BeeperRules::rowVolume, record.volume }, { BeeperRules::week, record.week } };
    QVector<QPair<QString, QString>> attributes;
    for (const FieldValue &field : fields)
        attributes.append({ field.rule.attributeName(), QString::number(field.value) });
    return attributes;
}
