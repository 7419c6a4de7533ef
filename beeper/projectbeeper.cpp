#include "projectbeeper.h"

#include "beeperconfig.h"
#include "beepercodec.h"
#include "beeperschedule.h"
#include "connection.h"
#include "deviceaccess.h"
#include "globals.h"
#include "loopguard.h"
#include "messagesink.h"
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
    qDebug() << "Сохранение...";
    // The same text a DOM document of the project frame gives with an indent of
    // one, but with the attributes in their stated order on every run (the DOM
    // writes them in hash order).
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeDTD(QStringLiteral("<!DOCTYPE xml>"));
    xml.writeStartElement(QStringLiteral("project"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("beeper"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(programVersion));
    xml.writeAttribute(QStringLiteral("build"), QString::number(programBuild));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("beeper"));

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
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer puts a line break ahead of the document type.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    return text;
}

bool ProjectBeeper::loadXml(const QString &text)
{
    QDomDocument doc;
    // A text that does not parse counts as an empty document: the parser keeps
    // what it had read before the fault, and a cut-short file must change nothing.
    if (!doc.setContent(text))
        doc = QDomDocument();
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        qDebug() << "Считан" << e.tagName();
        if (e.tagName() == QLatin1String("config")) {
            qDebug() << "Считываем config";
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
            qDebug() << "Считываем расписание";
            readSchedule(e);
        }
    }
    qDebug() << "Finished";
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
        qDebug() << "Not enough schedule elements!";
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

bool ProjectBeeper::readRegisters(int start, int count, QVector<quint16> *out, QString *error)
{
    *error = DeviceAccess(mainWindow->connection).readHoldingRegisters(start, count, out);
    return error->isEmpty();
}

bool ProjectBeeper::writeRegisters(int start, const QVector<quint16> &values, QString *error)
{
    *error = DeviceAccess(mainWindow->connection).writeHoldingRegisters(start, values);
    return error->isEmpty();
}

void ProjectBeeper::failed(const QString &text)
{
    // The box runs an event loop of its own, which may replace this project.
    Velkorn *window = mainWindow;
    const LoopGuard guard(window);
    MessageSink::warning(window, tr("Ошибка"), text);
    if (guard.alive())
        window->connection.close();
}

void ProjectBeeper::readFromDevice()
{
    if (!mainWindow)
        return;
    // The event loop runs between the requests and may replace this project.
    LoopGuard guard({ this, mainWindow });
    QVector<quint16> settings;
    QVector<quint16> clock;
    QVector<quint16> rows;
    QString error;
    const struct
    {
        int start;
        int count;
        QVector<quint16> *out;
    } reads[] = { { BeeperCodec::settingsStart, BeeperCodec::settingsReadCount, &settings },
        { BeeperCodec::clockStart, BeeperCodec::clockCount, &clock },
        { BeeperCodec::scheduleStart, BeeperCodec::scheduleCount, &rows } };
    for (const auto &read : reads) {
        if (!readRegisters(read.start, read.count, read.out, &error)) {
            failed(tr("Ошибка чтения параметров из контроллера. %1").arg(error));
            return;
        }
        if (!guard.processEvents())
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
    LoopGuard guard({ this, mainWindow });
    QString error;
    bool ok = writeRegisters(BeeperCodec::settingsStart,
        BeeperCodec::encodeSettings(config->mainVolume(), config->beepTime(), config->ringtone()), &error);
    if (ok) {
        if (!guard.processEvents())
            return;
        BeeperSchedule *schedule = schedulePage();
        if (!schedule)
            return;
        ok = writeRegisters(BeeperCodec::scheduleStart, BeeperCodec::encodeSchedule(schedule->schedule()), &error);
    }
    if (!ok)
        failed(tr("Ошибка записи параметров в контроллер. %1").arg(error));
}
