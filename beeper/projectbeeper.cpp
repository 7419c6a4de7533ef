#include "projectbeeper.h"

#include "beeperconfig.h"
#include "beepercodec.h"
#include "beeperschedule.h"
#include "blocktransfer.h"
#include "connection.h"
#include "documentnumbers.h"
#include "documentwriter.h"
#include "globals.h"
#include "loopguard.h"
#include "messagesink.h"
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
    QStringList problems;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        qCDebug(lcDocument) << "Считан" << e.tagName();
        if (e.tagName() == QLatin1String("config")) {
            qCDebug(lcDocument) << "Считываем config";
            readConfig(e, &problems);
        } else if (e.tagName() == QLatin1String("schedule")) {
            qCDebug(lcDocument) << "Считываем расписание";
            readSchedule(e, &problems);
        }
    }
    qCDebug(lcDocument) << "Finished";
    // What was sound stays, but the project must not look saved: the values
    // that were not taken would be replaced without a word.
    m_loadIncomplete = !problems.isEmpty();
    m_openMarkPending = m_loadIncomplete;
    if (m_loadIncomplete) {
        showWarning(tr("Файл проекта прочитан не полностью: недопустимые значения не приняты, проверьте проект "
                       "перед сохранением. %1")
                        .arg(DocumentNumbers::problemSummary(problems)));
    }
    return true;
}

void ProjectBeeper::readConfig(const QDomElement &config, QStringList *problems)
{
    BeeperConfig *page = configPage();
    if (!page)
        return;
    auto take = [&](const BeeperCodec::Field &field, const char *defaultValue, void (BeeperConfig::*set)(int)) {
        int value = 0;
        const QString text = config.attribute(QLatin1String(field.name), QLatin1String(defaultValue));
        if (BeeperCodec::textInRange(text, field, QString(), problems, &value))
            (page->*set)(value);
    };
    take(BeeperCodec::beepTimeField, "0", &BeeperConfig::setBeepTime);
    take(BeeperCodec::timeZoneField, "0", &BeeperConfig::setTimeZone);
    // A missing ringtone is the first.
    take(BeeperCodec::ringtoneField, "1", &BeeperConfig::setRingtone);
    take(BeeperCodec::mainVolumeField, "80", &BeeperConfig::setMainVolume);
}

void ProjectBeeper::readSchedule(const QDomElement &schedule, QStringList *problems)
{
    // Every child node is a row, whatever its tag.
    const QDomNodeList nodes = schedule.childNodes();
    if (nodes.count() != BeeperCodec::scheduleRows) {
        qCDebug(lcDocument) << "Not enough schedule elements!";
        return;
    }
    BeeperSchedule *page = schedulePage();
    if (!page)
        return;
    QVector<BeeperScheduleRecord> records = page->schedule();
    for (int i = 0; i < records.size(); ++i) {
        records[i] = BeeperCodec::recordFromElement(
            nodes.at(i).toElement(), records.at(i), BeeperCodec::rowName(i + 1), problems);
    }
    page->setSchedule(records);
}

QString ProjectBeeper::markSaved()
{
    // The open road marks the project saved right after a load that was not
    // whole; that mark must not hide it.
    if (m_openMarkPending)
        m_openMarkPending = false;
    else
        m_loadIncomplete = false;
    savedXml = toXml();
    return savedXml;
}

bool ProjectBeeper::isModified()
{
    return m_loadIncomplete || toXml() != savedXml;
}

void ProjectBeeper::showWarning(const QString &text)
{
    MessageSink::warning(mainWindow, tr("Ошибка"), text);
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

    // Nothing is applied unless all three reads succeeded, and no value
    // outside its field's range: that field keeps what the page showed.
    QStringList problems;
    if (BeeperConfig *config = configPage()) {
        auto take = [&](int value, const BeeperCodec::Field &field, void (BeeperConfig::*set)(int)) {
            if (BeeperCodec::valueInRange(value, field, QString(), &problems))
                (config->*set)(value);
        };
        if (settings.size() >= 3) {
            take(settings.at(0), BeeperCodec::mainVolumeField, &BeeperConfig::setMainVolume);
            take(settings.at(1), BeeperCodec::beepTimeField, &BeeperConfig::setBeepTime);
            take(settings.at(2), BeeperCodec::ringtoneField, &BeeperConfig::setRingtone);
        }
        if (clock.size() >= BeeperCodec::clockCount)
            take(
                BeeperCodec::timeZoneFromRegister(clock.at(4)), BeeperCodec::timeZoneField, &BeeperConfig::setTimeZone);
    }
    if (BeeperSchedule *schedule = schedulePage())
        schedule->setSchedule(BeeperCodec::takeSchedule(rows, schedule->schedule(), &problems));
    if (problems.isEmpty())
        return;
    // The values left out would be saved as the page shows them without a word.
    m_loadIncomplete = true;
    showWarning(DocumentNumbers::deviceReadWarning(problems));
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
