#include "lightsdocument.h"

#include "documentnumbers.h"
#include "documenttypes.h"
#include "documentwriter.h"
#include "lightsoutputs.h"
#include "lightsrules.h"
#include "programversion.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QSet>
#include <QXmlStreamWriter>

namespace LightsDocument {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

// Fills the outputs in document order; an output whose values do not fit
// its tile keeps the value it had. False: the document ends at an output.
bool readPowerOuts(const QDomElement &e, LightsConfig *config, QStringList *problems)
{
    qCDebug(lcDocument) << "loadPowerOuts";
    if (config->outputs.size() < LightsOutputs::outputCount)
        config->outputs.resize(LightsOutputs::outputCount);
    int counter = 0;
    for (const QDomElement &output : sectionElements(e, problems)) {
        if (counter >= LightsOutputs::outputCount)
            break;
        if (output.tagName() != QLatin1String("powerOut"))
            continue;
        if (!loadPowerOut(output, counter + 1, &config->outputs[counter], problems))
            return false;
        ++counter;
        DocumentNumbers::warnStrayText(
            output, DocumentNumbers::rowName(DocumentNumbers::sectionName(e.tagName()), counter), problems);
    }
    return true;
}

// A set-point its rule refuses keeps the value it had; one it takes only by
// rounding is taken and named.
void readCurrentOuts(const QDomElement &e, LightsConfig *config, QStringList *problems)
{
    int counter = 0;
    for (const QDomElement &c : sectionElements(e, problems)) {
        if (counter >= LightsConfig::maxSetPoints)
            break;
        if (c.tagName() != QLatin1String("currentOut"))
            continue;
        if (counter < config->setPoints.size()) {
            const qint64 held = config->setPoints.at(counter);
            config->setPoints[counter] = static_cast<int>(
                LightsRules::setPoint.valueOf(c, LightsRules::outputWhere(counter + 1), problems, held));
        }
        ++counter;
        DocumentNumbers::warnStrayText(
            c, DocumentNumbers::rowName(DocumentNumbers::sectionName(e.tagName()), counter), problems);
    }
}

// False: the document ends at a row; the rows before it stay.
bool readSchedule(const QDomElement &e, LightsConfig *config, QStringList *problems)
{
    qCDebug(lcDocument) << "loadSchedule";
    int counter = 0;
    QSet<int> positions;
    for (const QDomElement &row : sectionElements(e, problems)) {
        if (counter >= 999)
            break;
        if (row.tagName() != QLatin1String("row"))
            continue;
        int pos = 0;
        ScheduleItem item;
        QStringList rowProblems;
        if (!loadScheduleRow(row, config->schedule, &item, &pos, &rowProblems)) {
            problems->append(rowProblems);
            return false;
        }
        ++counter;
        DocumentNumbers::warnStrayText(
            row, DocumentNumbers::rowName(DocumentNumbers::sectionName(e.tagName()), counter), problems);
        if (pos == 0) {
            problems->append(rowProblems);
            continue;
        }
        // A second row for one place would silently replace the first.
        if (positions.contains(pos)) {
            problems->append(tr("Строка расписания %1 повторяется, прочитана первая").arg(pos));
            continue;
        }
        problems->append(rowProblems);
        if (pos <= config->schedule.size())
            config->schedule[pos - 1] = item;
        positions.insert(pos);
    }
    return true;
}

// An attribute that is no number at all ends the document, and those after
// it are not read; a number its rule refuses keeps what the field held.
bool readSync(const QDomElement &e, LightsConfig::Sync *sync, QStringList *problems)
{
    bool whole = true;
    LightsConfig::Sync s = *sync;
    auto number = [&e, &whole, problems](const FieldRule &rule, auto *field, const QString &where = QString()) {
        if (!whole)
            return;
        const QString text = rule.textIn(e);
        if (!DocumentNumbers::isWholeNumber(text)) {
            qCDebug(lcDocument).noquote() << "Error while reading attribute " + rule.attributeName();
            problems->append(tr("Ошибка чтения атрибута ") + rule.attributeName());
            whole = false;
            return;
        }
        rule.take(text, where, problems, field);
    };
    using namespace LightsRules;
    number(syncMode, &s.mode);
    number(ustNumber, &s.ustNumber);
    number(delay1, &s.delay1, setPointWhere(1));
    number(delay2, &s.delay2, setPointWhere(2));
    number(delay3, &s.delay3, setPointWhere(3));
    number(delay4, &s.delay4, setPointWhere(4));
    number(subNet, &s.subNet);
    number(timeSync, &s.timeSync);
    number(timeModeMask, &s.timeModeMask);
    number(syncTime1, &s.time1, numberWhere(1));
    number(syncTime2, &s.time2, numberWhere(2));
    number(syncTime3, &s.time3, numberWhere(3));
    number(syncTime4, &s.time4, numberWhere(4));
    number(timeZone, &s.timeZone);
    number(factor, &s.factor);
    number(divider, &s.divider);
    number(filter, &s.filter);
    number(counter, &s.counter);
    if (!whole)
        return false;
    *sync = s;
    return true;
}

// Reads the stage list; the program-wide values go to `config` at once. A
// stage's faults cost only the values or lists they touch.
void readStages(const QDomElement &e, LightsConfig *config, QVector<LightsConfig::Stage> *stages,
    QVector<int> *blinkTimes, QStringList *problems)
{
    qCDebug(lcDocument) << "Считываем фазы";
    *blinkTimes = blinkTimesFromText(e.attribute(LightsRules::blinkTime.attributeName()), config->blinkTimes, problems);
    LightsRules::minStageTime.take(e, QString(), problems, &config->minStageTime);
    LightsRules::timeRU.take(e, QString(), problems, &config->timeRU);
    LightsRules::delayPP.take(e, QString(), problems, &config->delayPP);
    LightsRules::callMode.take(e, QString(), problems, &config->callMode);
    // The controller has 32 phase blocks: stages beyond them cannot be sent
    // nor drawn, so they are not read at all.
    constexpr int maxStages = SignalCycle::MaxPhases;
    int stageNodes = 0;
    for (const QDomElement &c : sectionElements(e, problems)) {
        if (++stageNodes > maxStages)
            continue;
        LoadedStage stage;
        loadStage(c, stageNodes, &stage, problems);
        // A stage without its times keeps those of a new stage.
        stages->append({ stage.stage,
            stage.programTimes.size() == LightsConfig::programCount ? stage.programTimes
                                                                    : LightsConfig::defaultProgramTimes() });
    }
    if (stageNodes > maxStages)
        problems->append(tr("Фазы после %1-й пропущены: контроллер хранит не более %1 фаз").arg(maxStages));
    qCDebug(lcDocument) << "Получили PhaseAndPrograms";
}

// False: the document ends before its end, and the last problem says why.
bool readSections(const QDomDocument &doc, LightsConfig *config, QStringList *problems)
{
    QVector<LightsConfig::Stage> stages;
    // Filled by the stages section, without which nothing is taken.
    QVector<int> blinkTimes;
    QSet<QString> sectionsRead;
    // The trace names each section once: a document may hold any number of
    // other elements, which are only counted.
    int skipped = 0;
    for (QDomNode node = doc.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement e = node.toElement();
        const QString tag = e.tagName();
        // A section given twice would overwrite (or, for the stages, extend)
        // the first one: the first one is kept.
        static const QStringList sections { QStringLiteral("powerOuts"), QStringLiteral("currentOuts"),
            QStringLiteral("stages"), QStringLiteral("schedule"), QStringLiteral("sync") };
        if (!sections.contains(tag)) {
            ++skipped;
            continue;
        }
        if (sectionsRead.contains(tag)) {
            problems->append(DocumentNumbers::repeatedSectionProblem(tag));
            ++skipped;
            continue;
        }
        sectionsRead.insert(tag);
        qCDebug(lcDocument) << "Считан" << tag;
        bool whole = true;
        if (tag == QLatin1String("powerOuts"))
            whole = readPowerOuts(e, config, problems);
        else if (tag == QLatin1String("currentOuts"))
            readCurrentOuts(e, config, problems);
        else if (tag == QLatin1String("stages"))
            readStages(e, config, &stages, &blinkTimes, problems);
        else if (tag == QLatin1String("schedule"))
            whole = readSchedule(e, config, problems);
        else if (tag == QLatin1String("sync"))
            whole = readSync(e, &config->sync, problems);
        if (!whole) {
            // The outputs read so far are applied: what of them no page would
            // show is named too, before the reason the document ends.
            const QString reason = problems->takeLast();
            LightsRules::takeShownOutputs(&config->outputs, config->additionalKeys, problems);
            problems->append(reason);
            return false;
        }
    }
    if (skipped > 0)
        qCDebug(lcDocument) << "Пропущено элементов:" << skipped;
    // Without a stage it is not a lights document at all.
    if (stages.isEmpty()) {
        qCDebug(lcDocument) << "Не удалось найти фазы";
        problems->append(tr("Не удалось найти фазы"));
        return false;
    }
    config->stages = stages;
    config->blinkTimes = blinkTimes;
    // What no page would show is named, and taken as the pages show it.
    LightsRules::takeShownOutputs(&config->outputs, config->additionalKeys, problems);
    QVector<StageData *> shown;
    for (LightsConfig::Stage &stage : config->stages)
        shown.append(&stage.data);
    LightsRules::takeShownToggles(shown, LightsOutputs::directions(config->outputs).size(), problems);
    return true;
}

} // namespace

QString toXml(const LightsConfig &config)
{
    qCDebug(lcDocument) << "Сохранение...";
    DocumentWriter document({
        { QStringLiteral("name"), config.description },
        { LightsRules::version.attributeName(), QString::number(programVersion) },
        { LightsRules::build.attributeName(), QString::number(programBuild) },
        { LightsRules::additionalKeys.attributeName(), QString::number(config.additionalKeys ? 1 : 0) },
        { QStringLiteral("type"), DocumentTypes::written(KindLights) },
    });
    QXmlStreamWriter &xml = document.xml();

    qCDebug(lcDocument) << "Сохранение powerOuts...";
    xml.writeStartElement(QStringLiteral("powerOuts"));
    for (int i = 0; i < LightsOutputs::outputCount; ++i)
        powerOutToXml(xml, config.outputs.value(i));
    xml.writeEndElement();

    qCDebug(lcDocument) << "Сохранение currentOuts...";
    xml.writeStartElement(QStringLiteral("currentOuts"));
    for (int i = 0; i < LightsConfig::maxSetPoints && i < config.setPoints.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("currentOut"));
        // In amperes, as few decimals as the value needs ("0.3", "2").
        xml.writeAttribute(
            LightsRules::setPoint.attributeName(), QString::number(config.setPoints.at(i) / 100.0, 'g', 6));
    }
    xml.writeEndElement();

    qCDebug(lcDocument) << "Сохранение stages...";
    xml.writeStartElement(QStringLiteral("stages"));
    qCDebug(lcDocument) << "Сохранение blinkTime...";
    QStringList blink;
    for (int t : config.blinkTimes)
        blink << QString::number(t);
    xml.writeAttribute(LightsRules::blinkTime.attributeName(), blink.join(QLatin1Char(';')));
    writeField(xml, LightsRules::minStageTime, config.minStageTime);
    writeField(xml, LightsRules::timeRU, config.timeRU);
    writeField(xml, LightsRules::delayPP, config.delayPP);
    writeField(xml, LightsRules::callMode, config.callMode);
    for (const LightsConfig::Stage &stage : config.stages)
        stageToXml(xml, stage.data, stage.programTimes);
    xml.writeEndElement();

    qCDebug(lcDocument) << "Сохранение schedule...";
    xml.writeStartElement(QStringLiteral("schedule"));
    for (int type = 1; type <= LightsConfig::scheduleRows; ++type)
        scheduleRowToXml(xml, type, config.schedule.value(type - 1));
    xml.writeEndElement();

    const LightsConfig::Sync &s = config.sync;
    xml.writeEmptyElement(QStringLiteral("sync"));
    using namespace LightsRules;
    const QList<QPair<const FieldRule *, qint64>> sync { { &syncMode, s.mode }, { &ustNumber, s.ustNumber },
        { &delay1, s.delay1 }, { &delay2, s.delay2 }, { &delay3, s.delay3 }, { &delay4, s.delay4 },
        { &subNet, s.subNet }, { &timeZone, s.timeZone }, { &timeSync, s.timeSync }, { &factor, s.factor },
        { &divider, s.divider }, { &filter, s.filter }, { &counter, s.counter }, { &timeModeMask, s.timeModeMask },
        { &syncTime1, s.time1 }, { &syncTime2, s.time2 }, { &syncTime3, s.time3 }, { &syncTime4, s.time4 } };
    for (const auto &field : sync)
        writeField(xml, *field.first, field.second);

    const QString text = document.finish();
    qCDebug(lcDocument) << "XML-документ получен";
    return text;
}

ReadResult read(const QDomDocument &doc, LightsConfig *config)
{
    qCDebug(lcDocument) << "Открытие документа...";
    ReadResult result;
    const QDomElement root = doc.documentElement();
    config->description = LightsRules::takenDescription(root.attribute(QStringLiteral("name")), &result.problems);
    // Refused, they read as a document that does not give them.
    LightsRules::version.take(root, QString(), &result.problems, &result.version);
    LightsRules::build.take(root, QString(), &result.problems, &result.build);
    LightsRules::additionalKeys.take(root, QString(), &result.problems, &config->additionalKeys);
    DocumentNumbers::warnStrayText(root, DocumentNumbers::rootName(), &result.problems);

    result.endedEarly = !readSections(doc, config, &result.problems);
    if (result.endedEarly)
        qCDebug(lcDocument) << "ОШИБКА ЧТЕНИЯ ФАЙЛА!" << result.problems.constLast();
    return result;
}

} // namespace LightsDocument
