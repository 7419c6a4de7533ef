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

using namespace BeeperCodec;

namespace {

// A field's value as a document holds it.
struct FieldValue
{
    const FieldRule &rule;
    qint64 value;
};

// A setting of the configuration page and the rule that names its attribute.
struct ConfigField
{
    const FieldRule &rule;
    int BeeperSettings::*value;
};

// The settings of the "config" element, in the order they are written and read.
const ConfigField configFields[] = {
    { BeeperRules::beepTime, &BeeperSettings::beepTime },
    { BeeperRules::timeZone, &BeeperSettings::timeZone },
    { BeeperRules::ringtone, &BeeperSettings::ringtone },
    { BeeperRules::mainVolume, &BeeperSettings::mainVolume },
};

// A section given `count` times is read each time over the one before.
void warnRepeated(const QString &name, int count, QStringList *problems)
{
    if (count > 1 && problems) {
        problems->append(
            BeeperDocument::tr("Раздел «%1» повторяется, всего %2: каждый следующий прочитан поверх предыдущего")
                .arg(name)
                .arg(count));
    }
}

void readConfig(BeeperSettings &settings, const QDomElement &config, QStringList *problems)
{
    for (const ConfigField &field : configFields) {
        int &value = settings.*field.value;
        value = static_cast<int>(field.rule.valueOf(config, QString(), problems, value));
    }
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
        { BeeperRules::version.attributeName(), QString::number(programVersion) },
        { BeeperRules::build.attributeName(), QString::number(programBuild) },
        { QStringLiteral("type"), DocumentTypes::written(KindBeeper) },
    });
    QXmlStreamWriter &xml = document.xml();

    xml.writeEmptyElement(QStringLiteral("config"));
    for (const ConfigField &field : configFields)
        xml.writeAttribute(field.rule.attributeName(), QString::number(settings.*field.value));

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
    // Each section is traced once and named once, the rest only counted: a
    // document may hold thousands of elements.
    int configs = 0;
    int schedules = 0;
    int skipped = 0;
    DocumentNumbers::warnStrayText(doc.documentElement(), DocumentNumbers::rootName(), problems);
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("config")) {
            if (configs++ == 0)
                qCDebug(lcDocument) << "Считываем config";
            readConfig(settings, e, problems);
        } else if (e.tagName() == QLatin1String("schedule")) {
            if (schedules++ == 0)
                qCDebug(lcDocument) << "Считываем расписание";
            readSchedule(settings, e, problems);
        } else {
            ++skipped;
        }
    }
    // The values of every section but the last of its kind are read and
    // then given up: the pages never show them.
    if (configs > 1 || schedules > 1)
        qCDebug(lcDocument) << "Повторных разделов:" << qMax(configs - 1, 0) + qMax(schedules - 1, 0);
    warnRepeated(tr("Конфигурация"), configs, problems);
    warnRepeated(tr("Расписание"), schedules, problems);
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
    // Such a row goes to the device as all zeros, which it takes as unused:
    // it is shown as the device will hold it, as a device read shows it.
    if (record.activated && !heldAsUsed(record)) {
        record.activated = false;
        if (problems) {
            problems->append(tr("%1: строка включена, но у неё нет ни времени, ни дней, и устройство не будет её "
                                "использовать; строка выключена")
                                 .arg(BeeperRules::activated.fieldText(what)));
        }
    }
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
