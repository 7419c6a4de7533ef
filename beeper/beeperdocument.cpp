#include "beeperdocument.h"

#include "beepercodec.h"
#include "documentnumbers.h"
#include "documenttypes.h"
#include "documentwriter.h"
#include "programversion.h"
#include "tracecategories.h"

#include <QDebug>
#include <QDomDocument>
#include <QXmlStreamWriter>

#include <utility>

namespace {

// The settings of the configuration page. A field keeps its value unless its
// attribute, or the default of a missing one, is in range.
void readConfig(BeeperSettings &settings, const QDomElement &config, QStringList *problems)
{
    auto take = [&](const BeeperCodec::Field &field, const char *missing, int *value) {
        const QString text = config.attribute(QLatin1String(field.name), QLatin1String(missing));
        BeeperCodec::textInRange(text, field, QString(), problems, value);
    };
    take(BeeperCodec::beepTimeField, "0", &settings.beepTime);
    take(BeeperCodec::timeZoneField, "0", &settings.timeZone);
    // A missing ringtone is the first.
    take(BeeperCodec::ringtoneField, "1", &settings.ringtone);
    take(BeeperCodec::mainVolumeField, "80", &settings.mainVolume);
}

// The rows by position. A schedule of another length than the device's is
// read as far as it goes, and the rows it lacks or holds beyond the table are
// named: they are not what the device will get.
void readSchedule(BeeperSettings &settings, const QDomElement &schedule, QStringList *problems)
{
    // Every child node is a row, whatever its tag.
    const QDomNodeList nodes = schedule.childNodes();
    const int rows = settings.schedule.size();
    for (int i = 0; i < rows && i < nodes.count(); ++i) {
        settings.schedule[i] = BeeperDocument::recordFromElement(
            nodes.at(i).toElement(), settings.schedule.at(i), BeeperCodec::rowName(i + 1), problems);
    }
    if (nodes.count() == rows || !problems)
        return;
    const QString list = BeeperDocument::tr("Расписание");
    if (nodes.count() > rows)
        problems->append(DocumentNumbers::rowsBeyondProblem(list, rows, nodes.count() - rows));
    else
        problems->append(DocumentNumbers::rowsMissingProblem(list, rows, nodes.count()));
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
    xml.writeAttribute(QStringLiteral("beepTime"), QString::number(settings.beepTime));
    xml.writeAttribute(QStringLiteral("timezone"), QString::number(settings.timeZone));
    xml.writeAttribute(QStringLiteral("ringtone"), QString::number(settings.ringtone));
    xml.writeAttribute(QStringLiteral("mainVolume"), QString::number(settings.mainVolume));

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
    // A field keeps the value of `kept` unless its attribute is in range.
    auto take = [&](const BeeperCodec::Field &field, const char *defaultValue, int *value) {
        const QString text = element.attribute(QLatin1String(field.name), QLatin1String(defaultValue));
        return BeeperCodec::textInRange(text, field, what, problems, value);
    };
    BeeperScheduleRecord record = kept;
    int value = 0;
    if (take(BeeperCodec::activatedField, "0", &value))
        record.activated = value != 0;
    if (take(BeeperCodec::numberField, "0", &value))
        record.number = value;
    if (take(BeeperCodec::startField, "0", &value))
        record.start = QTime::fromMSecsSinceStartOfDay(value);
    if (take(BeeperCodec::endField, "0", &value))
        record.end = QTime::fromMSecsSinceStartOfDay(value);
    if (take(BeeperCodec::rowVolumeField, "50", &value))
        record.volume = value;
    if (take(BeeperCodec::weekField, "0", &value))
        record.week = static_cast<quint8>(value);
    return record;
}

QVector<QPair<QString, QString>> BeeperDocument::recordAttributes(const BeeperScheduleRecord &record)
{
    const int start = record.start.isValid() ? record.start.msecsSinceStartOfDay() : 0;
    const int end = record.end.isValid() ? record.end.msecsSinceStartOfDay() : 0;
    return { { QStringLiteral("activated"), QString::number(record.activated ? 1 : 0) },
        { QStringLiteral("number"), QString::number(record.number) },
        { QStringLiteral("start"), QString::number(start) }, { QStringLiteral("end"), QString::number(end) },
        { QStringLiteral("volume"), QString::number(record.volume) },
        { QStringLiteral("week"), QString::number(record.week) } };
}
