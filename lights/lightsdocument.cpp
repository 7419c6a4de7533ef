#include "lightsdocument.h"

#include "documentnumbers.h"
#include "documenttypes.h"
#include "documentwriter.h"
#include "lightsfields.h"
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

// Fills the outputs in document order; a value that does not fit its tile
// keeps the value it had.
void readPowerOuts(const QDomElement &e, LightsConfig *config, QStringList *problems)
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
        loadPowerOut(output, counter + 1, &config->outputs[counter], problems);
        ++counter;
        DocumentNumbers::warnStrayText(
            output, DocumentNumbers::rowName(DocumentNumbers::sectionName(e.tagName()), counter), problems);
    }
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

// "1, 3–6": the rows in order, three or more in a row as a range.
QString rowsText(const QVector<int> &rows)
{
    QStringList parts;
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        if (j - i >= 2) {
            parts << QStringLiteral("%1–%2").arg(rows.at(i)).arg(rows.at(j));
        } else {
            for (int k = i; k <= j; ++k)
                parts << QString::number(rows.at(k));
        }
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString unplacedRowWhere(int row)
{
    return tr("строки %1 раздела schedule").arg(row);
}

// Why rows of the schedule section (numbered in it) have no place: one line
// for all of them, with what each held.
QString unplacedRowsProblem(const QVector<int> &rows, const QStringList &values, const QStringList &contents)
{
    const FieldRule &rule = LightsRules::schedulePos;
    if (rows.size() == 1) {
        return tr("%1; строка не прочитана: %2")
            .arg(rule.problem(unplacedRowWhere(rows.constFirst()), values.constFirst()), contents.constFirst());
    }
    QStringList held;
    for (int i = 0; i < rows.size(); ++i)
        held
            << QStringLiteral("%1: %2=«%3» %4").arg(rows.at(i)).arg(rule.attributeName(), values.at(i), contents.at(i));
    return tr("«%1» строк %2 раздела schedule: неверные значения (допустимо от %3 до %4; %5); строки не прочитаны: %6")
        .arg(rule.labelText(), rowsText(rows))
        .arg(rule.min)
        .arg(rule.max)
        .arg(rule.attributeName(), held.join(QStringLiteral("; ")));
}

void readSchedule(const QDomElement &e, LightsConfig *config, QStringList *problems)
{
    qCDebug(lcDocument) << "loadSchedule";
    int counter = 0;
    QSet<int> positions;
    QVector<int> unplaced;
    QStringList unplacedValues;
    QStringList unplacedContents;
    int unplacedAt = -1;
    for (const QDomElement &row : sectionElements(e, problems)) {
        if (counter >= 999)
            break;
        if (row.tagName() != QLatin1String("row"))
            continue;
        int pos = 0;
        ScheduleItem item;
        QStringList rowProblems;
        const bool placed = loadScheduleRow(row, config->schedule, &item, &pos, &rowProblems);
        ++counter;
        DocumentNumbers::warnStrayText(
            row, DocumentNumbers::rowName(DocumentNumbers::sectionName(e.tagName()), counter), problems);
        if (!placed) {
            // Named once, where the first of them stood.
            if (unplacedAt < 0)
                unplacedAt = problems->size();
            unplaced << counter;
            unplacedValues << LightsRules::schedulePos.textIn(row);
            unplacedContents << scheduleRowContent(row);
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
    if (!unplaced.isEmpty())
        problems->insert(unplacedAt, unplacedRowsProblem(unplaced, unplacedValues, unplacedContents));
}

// Each attribute by its rule: one it refuses, a number or not, keeps what the
// field held, and the others are read.
void readSync(const QDomElement &e, LightsConfig::Sync *s, QStringList *problems)
{
    LightsFields::read(LightsFields::syncFields, s, e, QString(), problems);
}

// Reads the stage list; the program-wide values go to `config` at once. A
// stage's faults cost only the values or lists they touch.
void readStages(const QDomElement &e, LightsConfig *config, QVector<LightsConfig::Stage> *stages,
    QVector<int> *blinkTimes, QStringList *problems)
{
    qCDebug(lcDocument) << "Считываем фазы";
    *blinkTimes = blinkTimesFromText(e.attribute(LightsRules::blinkTime.attributeName()), config->blinkTimes, problems);
    LightsFields::read(LightsFields::programWideFields, config, e, QString(), problems);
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

// False: the document holds no stage, and the last problem says so.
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
        if (tag == QLatin1String("powerOuts"))
            readPowerOuts(e, config, problems);
        else if (tag == QLatin1String("currentOuts"))
            readCurrentOuts(e, config, problems);
        else if (tag == QLatin1String("stages"))
            readStages(e, config, &stages, &blinkTimes, problems);
        else if (tag == QLatin1String("schedule"))
            readSchedule(e, config, problems);
        else if (tag == QLatin1String("sync"))
            readSync(e, &config->sync, problems);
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
        { LightsRules::descriptionBytes.attributeName(), config.description },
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
    LightsFields::write(LightsFields::programWideFields, config, xml);
    for (const LightsConfig::Stage &stage : config.stages)
        stageToXml(xml, stage.data, stage.programTimes);
    xml.writeEndElement();

    qCDebug(lcDocument) << "Сохранение schedule...";
    xml.writeStartElement(QStringLiteral("schedule"));
    for (int type = 1; type <= LightsConfig::scheduleRows; ++type)
        scheduleRowToXml(xml, type, config.schedule.value(type - 1));
    xml.writeEndElement();

    xml.writeEmptyElement(QStringLiteral("sync"));
    LightsFields::write(LightsFields::syncFields, config.sync, xml);

    const QString text = document.finish();
    qCDebug(lcDocument) << "XML-документ получен";
    return text;
}

ReadResult read(const QDomDocument &doc, LightsConfig *config)
{
    qCDebug(lcDocument) << "Открытие документа...";
    ReadResult result;
    const QDomElement root = doc.documentElement();
    config->description = LightsRules::takenDescription(
        root.attribute(LightsRules::descriptionBytes.attributeName()), &result.problems);
    // Refused, they read as a document that does not give them.
    LightsRules::version.take(root, QString(), &result.problems, &result.version);
    LightsRules::build.take(root, QString(), &result.problems, &result.build);
    LightsFields::read(LightsFields::rootFields, config, root, QString(), &result.problems);
    DocumentNumbers::warnStrayText(root, DocumentNumbers::rootName(), &result.problems);

    result.endedEarly = !readSections(doc, config, &result.problems);
    if (result.endedEarly)
        qCDebug(lcDocument) << "ОШИБКА ЧТЕНИЯ ФАЙЛА!" << result.problems.constLast();
    return result;
}

} // namespace LightsDocument
