#include "projectbeeper.h"

#include "beeperconfig.h"
#include "beepercodec.h"
#include "beeperschedule.h"
#include "blocktransfer.h"
#include "connection.h"
#include "documentwriter.h"
#include "globals.h"
#include "loopguard.h"
#include "tracecategories.h"
#include "velkorn.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QXmlStreamWriter>

ProjectBeeper::ProjectBeeper(QObject *parent)
    : Project(parent)
{
}

ProjectBeeper::~ProjectBeeper() = default;

int ProjectBeeper::kind()
{
    return 2;
}

QString ProjectBeeper::title()
{
    return beeperTitle;
}

BeeperConfig *ProjectBeeper::configPage() const
{
    return mainWindow ? mainWindow->beeperConfig : nullptr;
}

BeeperSchedule *ProjectBeeper::schedulePage() const
{
    return mainWindow ? mainWindow->beeperSchedule : nullptr;
}

void ProjectBeeper::setDefaults()
{
    if (BeeperConfig *config = configPage()) {
        config->setPcDateTime(QDateTime::currentDateTime());
        config->setBeepTime(8);
        config->setRingtone(0);
        config->setTimeZone(0);
        config->setMainVolume(50);
    }
    if (BeeperSchedule *schedule = schedulePage())
        schedule->clear();
    markSaved();
}

QString ProjectBeeper::toXml()
{
    qCDebug(lcDocument) << "Сохранение...";
    DocumentWriter document({
        { QStringLiteral("name"), QStringLiteral("beeper") },
        { QStringLiteral("version"), QString::number(programVersion) },
        { QStringLiteral("build"), QString::number(programBuild) },
        { QStringLiteral("type"), QStringLiteral("beeper") },
    });
    QXmlStreamWriter &xml = document.xml();

    xml.writeEmptyElement(QStringLiteral("config"));
    if (BeeperConfig *page = configPage()) {
        xml.writeAttribute(QStringLiteral("beepTime"), QString::number(page->beepTime()));
        xml.writeAttribute(QStringLiteral("timezone"), QString::number(page->timeZone()));
        xml.writeAttribute(QStringLiteral("ringtone"), QString::number(page->ringtone()));
        xml.writeAttribute(QStringLiteral("mainVolume"), QString::number(page->mainVolume()));
    }

    xml.writeStartElement(QStringLiteral("schedule"));
    if (BeeperSchedule *page = schedulePage()) {
        for (const BeeperScheduleRecord &record : page->schedule()) {
            xml.writeEmptyElement(QStringLiteral("element"));
            for (const auto &attribute : BeeperCodec::recordAttributes(record))
                xml.writeAttribute(attribute.first, attribute.second);
        }
    }
    xml.writeEndElement();
    return document.finish();
}

bool ProjectBeeper::loadXml(const QString &text)
{
    QDomDocument doc;
    // A text that does not parse counts as an empty document: the parser keeps
    // what it had read before the fault, and a cut-short file must change nothing.
    if (!doc.setContent(text))
        doc = QDomDocument();
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        qCDebug(lcDocument) << "Считан" << e.tagName();
        if (e.tagName() == QLatin1String("config")) {
            qCDebug(lcDocument) << "Считываем config";
            BeeperConfig *page = configPage();
            if (!page)
                continue;
            auto value = [&e](const char *name, const char *defaultValue) {
                return e.attribute(QLatin1String(name), QLatin1String(defaultValue)).toInt();
            };
            page->setBeepTime(value("beepTime", "0"));
            page->setTimeZone(value("timezone", "0"));
            page->setRingtone(value("ringtone", "0"));
            page->setMainVolume(value("mainVolume", "80"));
        } else if (e.tagName() == QLatin1String("schedule")) {
            qCDebug(lcDocument) << "Считываем расписание";
            readSchedule(e);
        }
    }
    qCDebug(lcDocument) << "Finished";
    return true;
}

void ProjectBeeper::readSchedule(const QDomElement &schedule)
{
    // Every child node is a row, whatever its tag.
    QVector<BeeperScheduleRecord> records;
    const QDomNodeList nodes = schedule.childNodes();
    for (int i = 0; i < nodes.count(); ++i)
        records.append(BeeperCodec::recordFromElement(nodes.at(i).toElement()));
    if (records.size() != BeeperCodec::scheduleRows) {
        qCDebug(lcDocument) << "Not enough schedule elements!";
        return;
    }
    if (BeeperSchedule *page = schedulePage())
        page->setSchedule(records);
}

QString ProjectBeeper::markSaved()
{
    savedXml = toXml();
    return savedXml;
}

bool ProjectBeeper::isModified()
{
    return toXml() != savedXml;
}

int ProjectBeeper::fileVersion()
{
    return 1;
}

int ProjectBeeper::fileBuild()
{
    return 1;
}

bool ProjectBeeper::supportsEEPROM()
{
    return false;
}

BlockTransfer ProjectBeeper::transfer()
{
    // The event loop runs between the requests and may replace this project.
    return BlockTransfer(mainWindow, &mainWindow->connection, LoopGuard({ this, mainWindow }));
}

void ProjectBeeper::readFromDevice()
{
    if (!mainWindow)
        return;
    BlockTransfer t = transfer();
    QVector<quint16> settings;
    QVector<quint16> clock;
    QVector<quint16> rows;
    const struct
    {
        int start;
        int count;
        QVector<quint16> *out;
    } reads[] = { { BeeperCodec::settingsStart, BeeperCodec::settingsReadCount, &settings },
        { BeeperCodec::clockStart, BeeperCodec::clockCount, &clock },
        { BeeperCodec::scheduleStart, BeeperCodec::scheduleCount, &rows } };
    for (const auto &read : reads) {
        const std::optional<QVector<quint16>> regs = t.read(read.start, read.count);
        if (!regs) {
            t.fail(tr("Ошибка чтения параметров из контроллера. %1"));
            return;
        }
        *read.out = *regs;
        if (!t.pause())
            return;
    }

    // Nothing is applied unless all three reads succeeded.
    if (BeeperConfig *config = configPage()) {
        if (settings.size() >= 3) {
            config->setMainVolume(settings.at(0));
            config->setBeepTime(settings.at(1));
            config->setRingtone(settings.at(2));
        }
        if (clock.size() >= BeeperCodec::clockCount)
            config->setTimeZone(BeeperCodec::timeZoneFromRegister(clock.at(4)));
    }
    if (BeeperSchedule *schedule = schedulePage())
        schedule->setSchedule(BeeperCodec::decodeSchedule(rows));
}

void ProjectBeeper::writeToDevice()
{
    if (!mainWindow)
        return;
    BeeperConfig *config = configPage();
    if (!config)
        return;
    BlockTransfer t = transfer();
    const QString failure = tr("Ошибка записи параметров в контроллер. %1");
    if (!t.write(BeeperCodec::settingsStart,
            BeeperCodec::encodeSettings(config->mainVolume(), config->beepTime(), config->ringtone()))) {
        t.fail(failure);
        return;
    }
    if (!t.pause())
        return;
    BeeperSchedule *schedule = schedulePage();
    if (!schedule)
        return;
    if (!t.write(BeeperCodec::scheduleStart, BeeperCodec::encodeSchedule(schedule->schedule())))
        t.fail(failure);
}
