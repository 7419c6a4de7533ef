#include "lightsdocument.h"

#include "documentnumbers.h"
#include "documenttypes.h"
#include "documentwriter.h"
#include "programversion.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QSet>
#include <QXmlStreamWriter>

namespace LightsDocument {

const QString tyaAttribute = QStringLiteral("\u0422ya");

namespace {

constexpr int blinkTimeCount = 33;

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

int plainInt(const QString &text)
{
    return text.toInt();
}

using DocumentNumbers::intAttribute;
using DocumentNumbers::isWholeNumber;
using DocumentNumbers::rangeProblem;

// The value of a whole number within [min, max]; false for anything else.
bool valueInRange(const QString &text, int min, int max, int *value)
{
    qint64 v = 0;
    if (!DocumentNumbers::valueInRange(text, min, max, &v))
        return false;
    *value = static_cast<int>(v);
    return true;
}

// The stages the controller holds in its phase blocks.
constexpr int maxStages = 32;
constexpr int maxSetPoints = 12;

// Fills the outputs in document order; an output whose values do not fit
// its tile keeps the value it had. False: the document ends at an output.
bool readPowerOuts(const QDomElement &e, LightsConfig *config, QStringList *problems)
{
    qCDebug(lcDocument) << "loadPowerOuts";
    int counter = 0;
    for (QDomNode node = e.firstChild(); !node.isNull() && counter < LightsOutputs::outputCount;
         node = node.nextSibling()) {
        if (!node.isElement() || node.toElement().tagName() != QLatin1String("powerOut"))
            continue;
        PowerOutInfo info;
        if (!loadPowerOut(node.toElement(), &info, problems))
            return false;
        const QString problem = powerOutProblem(node.toElement());
        if (problem.isEmpty()) {
            if (counter < config->outputs.size())
                config->outputs[counter] = info;
        } else {
            problems->append(outputProblem(counter + 1, problem));
        }
        ++counter;
    }
    return true;
}

void readCurrentOuts(const QDomElement &e, LightsConfig *config)
{
    int counter = 0;
    for (QDomNode c = e.firstChild(); !c.isNull() && counter < maxSetPoints; c = c.nextSibling()) {
        if (!c.isElement() || c.toElement().tagName() != QLatin1String("currentOut"))
            continue;
        if (counter < config->setPoints.size())
            config->setPoints[counter] = c.toElement().attribute(QStringLiteral("value")).toDouble();
        ++counter;
    }
}

// False: the document ends at a row; the rows before it stay.
bool readSchedule(const QDomElement &e, LightsConfig *config, QStringList *problems)
{
    qCDebug(lcDocument) << "loadSchedule";
    int counter = 0;
    QSet<int> positions;
    for (QDomNode node = e.firstChild(); !node.isNull() && counter < 999; node = node.nextSibling()) {
        if (!node.isElement() || node.toElement().tagName() != QLatin1String("row"))
            continue;
        int pos = 0;
        ScheduleItem item;
        if (!loadScheduleRow(node.toElement(), &item, &pos, problems))
            return false;
        // A second row for one place would silently replace the first.
        if (positions.contains(pos))
            problems->append(tr("Строка расписания %1 повторяется, прочитана первая").arg(pos));
        else if (pos >= 1 && pos <= config->schedule.size())
            config->schedule[pos - 1] = item;
        positions.insert(pos);
        ++counter;
    }
    return true;
}

// All or nothing: the first attribute that is not a number ends the document,
// and those after it are not read.
bool readSync(const QDomElement &e, LightsConfig::Sync *sync, QStringList *problems)
{
    bool whole = true;
    auto number = [&e, &whole, problems](const char *name) {
        int value = 0;
        whole = whole && intAttribute(e, QLatin1String(name), 0, &value, problems);
        return value;
    };
    LightsConfig::Sync s;
    s.mode = number("mode");
    s.ustNumber = number("ustNumber");
    s.delay1 = number("delay1");
    s.delay2 = number("delay2");
    s.delay3 = number("delay3");
    s.delay4 = number("delay4");
    s.subNet = number("subNet");
    s.timeSync = static_cast<quint16>(number("timeSync"));
    s.timeModeMask = number("timeMode");
    s.time1 = static_cast<quint16>(number("time_sync_1"));
    s.time2 = static_cast<quint16>(number("time_sync_2"));
    s.time3 = static_cast<quint16>(number("time_sync_3"));
    s.time4 = static_cast<quint16>(number("time_sync_4"));
    s.timeZone = number("timeZone");
    s.factor = static_cast<quint16>(number("factor"));
    s.divider = static_cast<quint16>(number("divider"));
    s.filter = static_cast<quint16>(number("filter"));
    s.counter = static_cast<uint>(number("counter"));
    if (!whole)
        return false;
    *sync = s;
    return true;
}

// Reads the stage list; the program-wide values go to `config` at once.
// False: the document ends at a stage.
bool readStages(const QDomElement &e, LightsConfig *config, QVector<LightsConfig::Stage> *stages,
    QVector<int> *blinkTimes, QStringList *problems)
{
    qCDebug(lcDocument) << "Считываем фазы";
    *blinkTimes = blinkTimesFromText(e.attribute(QStringLiteral("blinkTime")));
    config->minStageTime = e.attribute(QStringLiteral("minStageTime"), QStringLiteral("3")).toInt();
    config->timeRU = e.attribute(QStringLiteral("timeRU"), QStringLiteral("99")).toInt();
    config->delayPP = e.attribute(QStringLiteral("delayPP"), QStringLiteral("0")).toInt();
    config->callMode = e.attribute(QStringLiteral("modeCall"), QStringLiteral("0")).toInt();
    // The controller has 32 phase blocks: stages beyond them cannot be sent
    // nor drawn, so they are not read at all.
    int stageNodes = 0;
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (++stageNodes > maxStages)
            continue;
        LoadedStage stage;
        QStringList stageProblems;
        if (!loadStage(c, &stage, &stageProblems)) {
            // A stage that ends the document is not taken: of its reasons
            // only the last one, why the document ends, is told.
            problems->append(stageProblems.constLast());
            return false;
        }
        for (const QString &problem : qAsConst(stageProblems))
            problems->append(stageProblem(stageNodes, problem));
        // A stage without its times keeps those of a new stage.
        stages->append({ stage.stage,
            stage.programTimes.size() == LightsConfig::programCount ? stage.programTimes
                                                                    : LightsConfig::defaultProgramTimes() });
    }
    if (stageNodes > maxStages)
        problems->append(tr("Фазы после %1-й пропущены: контроллер хранит не более %1 фаз").arg(maxStages));
    qCDebug(lcDocument) << "Получили PhaseAndPrograms";
    return true;
}

// False: the document ends before its end, and the last problem says why.
bool readSections(const QDomDocument &doc, LightsConfig *config, QStringList *problems)
{
    QVector<LightsConfig::Stage> stages;
    QVector<int> blinkTimes = blinkTimesFromText(QString());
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
            readCurrentOuts(e, config);
        else if (tag == QLatin1String("stages"))
            whole = readStages(e, config, &stages, &blinkTimes, problems);
        else if (tag == QLatin1String("schedule"))
            whole = readSchedule(e, config, problems);
        else if (tag == QLatin1String("sync"))
            whole = readSync(e, &config->sync, problems);
        if (!whole)
            return false;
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
    return true;
}

} // namespace

QString transitionTimeProblem(const QString &name, const QString &text)
{
    int value = 0;
    return valueInRange(text, 0, maxTransitionTime, &value) ? QString()
                                                            : rangeProblem(name, text, 0, maxTransitionTime);
}

QString programTimeProblem(int program, const QString &text)
{
    int value = 0;
    return valueInRange(text, 0, maxProgramTime, &value)
        ? QString()
        : rangeProblem(tr("времени программы %1").arg(program), text, 0, maxProgramTime);
}

QString powerOutProblem(const QString &number, const QString &type, const QString &color)
{
    struct Field
    {
        const char *name;
        const QString &text;
        int min;
        int max;
    };
    for (const Field &field : { Field { "number", number, minDirection, maxDirection },
             Field { "type", type, 0, maxOutputType }, Field { "color", color, minColor, maxColor } }) {
        int value = 0;
        if (!valueInRange(field.text, field.min, field.max, &value))
            return rangeProblem(QLatin1String(field.name), field.text, field.min, field.max);
    }
    return QString();
}

QString counterProblem(const QString &text)
{
    qint64 value = 0;
    return DocumentNumbers::valueInRange(text, 0, maxCounter, &value)
        ? QString()
        : rangeProblem(QStringLiteral("counter"), text, 0, maxCounter);
}

QString stageProblem(int stage, const QString &problem)
{
    return tr("Фаза %1: %2").arg(stage).arg(problem);
}

QString outputProblem(int output, const QString &problem)
{
    return tr("Выход %1: %2").arg(output).arg(problem);
}

void powerOutToXml(QXmlStreamWriter &xml, const PowerOutInfo &info)
{
    xml.writeEmptyElement(QStringLiteral("powerOut"));
    xml.writeAttribute(QStringLiteral("number"), QString::number(info.direction));
    xml.writeAttribute(QStringLiteral("type"), QString::number(info.type));
    xml.writeAttribute(QStringLiteral("color"), QString::number(info.color));
    xml.writeAttribute(QStringLiteral("control"), info.control ? QStringLiteral("1") : QStringLiteral("0"));
}

void toggleListToXml(QXmlStreamWriter &xml, const QString &name, const QByteArray &list)
{
    xml.writeStartElement(name);
    for (char c : list)
        xml.writeTextElement(QStringLiteral("toggle"), QString(QLatin1Char(c)));
    xml.writeEndElement();
}

void stageToXml(QXmlStreamWriter &xml, const StageData &stage, const QVector<int> &programTimes)
{
    xml.writeStartElement(QStringLiteral("stage"));
    xml.writeAttribute(QStringLiteral("Tpr"), QString::number(stage.tpr));
    xml.writeAttribute(QStringLiteral("Tpy"), QString::number(stage.tpy));
    xml.writeAttribute(tyaAttribute, QString::number(stage.tya));
    xml.writeAttribute(QStringLiteral("kvpp1"), QString::number(stage.kvpp1 ? 1 : 0));
    xml.writeAttribute(QStringLiteral("kvpp2"), QString::number(stage.kvpp2 ? 1 : 0));
    xml.writeAttribute(QStringLiteral("kvpp"), QString::number(stage.kvpp ? 1 : 0));
    toggleListToXml(xml, QStringLiteral("yellowToggle"), stage.yellowToggle);
    toggleListToXml(xml, QStringLiteral("greenToggle"), stage.greenToggle);
    toggleListToXml(xml, QStringLiteral("blinkToggle"), stage.blinkToggle);
    toggleListToXml(xml, QStringLiteral("redyellowToggle"), stage.redyellowToggle);
    xml.writeStartElement(QStringLiteral("timePrograms"));
    for (int p = 0; p < LightsConfig::programCount; ++p)
        xml.writeTextElement(QStringLiteral("program"), QString::number(programTimes.value(p)));
    xml.writeEndElement();
    xml.writeEndElement();
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QTime timeFromText(const QString &text)
{
    QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time;
}

void scheduleRowToXml(QXmlStreamWriter &xml, int pos, const ScheduleItem &item)
{
    xml.writeEmptyElement(QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("pos"), QString::number(pos));
    xml.writeAttribute(QStringLiteral("start"), timeText(item.start));
    xml.writeAttribute(QStringLiteral("end"), timeText(item.end));
    xml.writeAttribute(QStringLiteral("days"), QString::number(item.days));
    xml.writeAttribute(QStringLiteral("name"), item.name);
    xml.writeAttribute(QStringLiteral("type"), QString::number(item.program));
}

bool parseTextNode(const QDomNode &node, const QString &name, QString *text, QStringList *problems)
{
    if (!node.isElement() || node.toElement().tagName() != name) {
        problems->append(tr("Ожидался элемент %1").arg(name));
        return false;
    }
    *text = node.toElement().text();
    return true;
}

bool loadToggles(const QDomElement &e, QByteArray *toggles, QStringList *problems)
{
    qCDebug(lcDocument) << "loadToggles"
                        << "Внутри" << e.tagName();
    QByteArray list;
    for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling()) {
        QString text;
        if (!parseTextNode(child, QStringLiteral("toggle"), &text, problems))
            return false;
        const QChar c = text.isEmpty() ? QChar() : text.at(0);
        if (c != QLatin1Char('0') && c != QLatin1Char('1') && c != QLatin1Char('2')) {
            problems->append(tr("Неверное состояние направления в %1").arg(e.tagName()));
            return false;
        }
        list.append(c.toLatin1());
    }
    // One line a list, however long it is.
    qCDebug(lcDocument) << "Toggles:" << list.size();
    *toggles = list;
    return true;
}

bool loadTimePrograms(const QDomElement &e, QVector<int> *programTimes, QStringList *problems)
{
    qCDebug(lcDocument) << "loadTimePrograms"
                        << "Внутри" << e.tagName();
    QVector<int> times;
    for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling()) {
        QString text;
        if (!parseTextNode(child, QStringLiteral("program"), &text, problems))
            return false;
        if (!isWholeNumber(text)) {
            qCDebug(lcDocument) << "Error while reading times!";
            problems->append(tr("Неверное время программы"));
            return false;
        }
        int value = defaultProgramTime;
        const QString problem = programTimeProblem(times.size() + 1, text);
        if (problem.isEmpty())
            valueInRange(text, 0, maxProgramTime, &value);
        else
            problems->append(problem);
        times.append(value);
    }
    if (times.size() != LightsConfig::programCount) {
        qCDebug(lcDocument) << "Неправильное количество программ!" << times.size();
        problems->append(tr("Неправильное количество программ"));
        return false;
    }
    qCDebug(lcDocument) << "TimePrograms:" << times;
    *programTimes = times;
    return true;
}

bool loadStage(const QDomNode &node, LoadedStage *stage, QStringList *problems)
{
    LoadedStage result;
    if (!node.isElement() || node.toElement().tagName() != QLatin1String("stage")) {
        *stage = result;
        return true;
    }
    const QDomElement e = node.toElement();
    qCDebug(lcDocument) << "loadStage"
                        << "Внутри" << e.tagName();
    auto attribute = [&e](const QString &name) { return plainInt(e.attribute(name, QStringLiteral("0"))); };
    // A transition time that does not fit its spin box keeps the empty stage's 0.
    auto time = [&e, problems](const QString &name) {
        const QString text = e.attribute(name, QStringLiteral("0"));
        const QString problem = transitionTimeProblem(name, text);
        int value = 0;
        if (problem.isEmpty())
            valueInRange(text, 0, maxTransitionTime, &value);
        else
            problems->append(problem);
        return static_cast<quint16>(value);
    };
    result.stage.tpr = time(QStringLiteral("Tpr"));
    result.stage.tpy = time(QStringLiteral("Tpy"));
    result.stage.tya = time(tyaAttribute);
    result.stage.kvpp1 = attribute(QStringLiteral("kvpp1")) != 0;
    result.stage.kvpp2 = attribute(QStringLiteral("kvpp2")) != 0;
    result.stage.kvpp = attribute(QStringLiteral("kvpp")) != 0;
    qCDebug(lcDocument) << "  md:" << e.attribute(QStringLiteral("mode"))
                        << "  k1:" << e.attribute(QStringLiteral("kvpp1"))
                        << "  k2:" << e.attribute(QStringLiteral("kvpp2"));
    const QStringList lists { QStringLiteral("yellowToggle"), QStringLiteral("greenToggle"),
        QStringLiteral("blinkToggle"), QStringLiteral("redyellowToggle"), QStringLiteral("timePrograms") };
    QByteArray *toggles[] = { &result.stage.yellowToggle, &result.stage.greenToggle, &result.stage.blinkToggle,
        &result.stage.redyellowToggle };
    QVector<bool> seen(lists.size(), false);
    for (QDomElement child = e.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const int list = lists.indexOf(tag);
        if (list < 0)
            continue;
        if (seen.at(list)) {
            problems->append(tr("список %1 повторяется, прочитан первый").arg(tag));
            continue;
        }
        seen[list] = true;
        bool whole = true;
        if (list < 4) {
            whole = loadToggles(child, toggles[list], problems);
        } else {
            qCDebug(lcDocument) << "Считываем времена программ";
            whole = loadTimePrograms(child, &result.programTimes, problems);
        }
        if (!whole)
            return false;
    }
    *stage = result;
    return true;
}

bool loadPowerOut(const QDomElement &e, PowerOutInfo *powerOut, QStringList *problems)
{
    qCDebug(lcDocument) << "  ty:" << e.attribute(QStringLiteral("type"))
                        << "  cn:" << e.attribute(QStringLiteral("control"))
                        << "  nu:" << e.attribute(QStringLiteral("number"))
                        << "  cr:" << e.attribute(QStringLiteral("color"));
    PowerOutInfo info;
    info.color = e.attribute(QStringLiteral("color"), QString()).toInt();
    info.direction = e.attribute(QStringLiteral("number"), QString()).toInt();
    info.type = e.attribute(QStringLiteral("type"), QString()).toInt();
    bool ok = false;
    const int control = e.attribute(QStringLiteral("control"), QString()).toInt(&ok);
    if (!ok) {
        qCDebug(lcDocument) << "Error while reading parameters!";
        problems->append(tr("Неверный признак контроля выхода"));
        return false;
    }
    info.control = control != 0;
    *powerOut = info;
    return true;
}

QString powerOutProblem(const QDomElement &e)
{
    return powerOutProblem(e.attribute(QStringLiteral("number")), e.attribute(QStringLiteral("type")),
        e.attribute(QStringLiteral("color")));
}

bool loadScheduleRow(const QDomElement &e, ScheduleItem *row, int *pos, QStringList *problems)
{
    qCDebug(lcDocument) << "  ts:" << e.attribute(QStringLiteral("start"))
                        << "  te:" << e.attribute(QStringLiteral("end"))
                        << "  days:" << e.attribute(QStringLiteral("days"))
                        << "  pos:" << e.attribute(QStringLiteral("pos"))
                        << "  name:" << e.attribute(QStringLiteral("name"));
    ScheduleItem item;
    // The numbers share one success flag: only the last conversion counts.
    bool ok = false;
    const int position = e.attribute(QStringLiteral("pos")).toInt(&ok);
    item.start = timeFromText(e.attribute(QStringLiteral("start")));
    item.end = timeFromText(e.attribute(QStringLiteral("end")));
    item.days = static_cast<uchar>(e.attribute(QStringLiteral("days")).toInt(&ok));
    item.name = e.attribute(QStringLiteral("name"));
    if (e.hasAttribute(QStringLiteral("type")))
        item.program = static_cast<uchar>(e.attribute(QStringLiteral("type")).toInt(&ok));
    if (!ok) {
        qCDebug(lcDocument) << "Error while reading parameters!";
        problems->append(tr("Неверная строка расписания"));
        return false;
    }
    *row = item;
    *pos = position;
    return true;
}

QVector<int> blinkTimesFromText(const QString &text)
{
    QVector<int> times;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        times.append(part.toInt());
    times.resize(blinkTimeCount);
    return times;
}

QString toXml(const LightsConfig &config)
{
    qCDebug(lcDocument) << "Сохранение...";
    DocumentWriter document({
        { QStringLiteral("name"), config.description },
        { QStringLiteral("version"), QString::number(programVersion) },
        { QStringLiteral("build"), QString::number(programBuild) },
        { QStringLiteral("use32"), config.additionalKeys ? QStringLiteral("1") : QStringLiteral("0") },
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
    for (int i = 0; i < maxSetPoints && i < config.setPoints.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("currentOut"));
        xml.writeAttribute(QStringLiteral("value"), QString::number(config.setPoints.at(i), 'g', 6));
    }
    xml.writeEndElement();

    qCDebug(lcDocument) << "Сохранение stages...";
    xml.writeStartElement(QStringLiteral("stages"));
    qCDebug(lcDocument) << "Сохранение blinkTime...";
    QStringList blink;
    for (int t : config.blinkTimes)
        blink << QString::number(t);
    xml.writeAttribute(QStringLiteral("blinkTime"), blink.join(QLatin1Char(';')));
    xml.writeAttribute(QStringLiteral("minStageTime"), QString::number(config.minStageTime));
    xml.writeAttribute(QStringLiteral("timeRU"), QString::number(config.timeRU));
    xml.writeAttribute(QStringLiteral("delayPP"), QString::number(config.delayPP));
    xml.writeAttribute(QStringLiteral("modeCall"), QString::number(config.callMode));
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
    const QList<QPair<const char *, qint64>> sync { { "mode", s.mode }, { "ustNumber", s.ustNumber },
        { "delay1", s.delay1 }, { "delay2", s.delay2 }, { "delay3", s.delay3 }, { "delay4", s.delay4 },
        { "subNet", s.subNet }, { "timeZone", s.timeZone }, { "timeSync", s.timeSync }, { "factor", s.factor },
        { "divider", s.divider }, { "filter", s.filter }, { "counter", s.counter }, { "timeMode", s.timeModeMask },
        { "time_sync_1", s.time1 }, { "time_sync_2", s.time2 }, { "time_sync_3", s.time3 },
        { "time_sync_4", s.time4 } };
    for (const auto &attribute : sync)
        xml.writeAttribute(QLatin1String(attribute.first), QString::number(attribute.second));

    const QString text = document.finish();
    qCDebug(lcDocument) << "XML-документ получен";
    return text;
}

ReadResult read(const QDomDocument &doc, LightsConfig *config)
{
    qCDebug(lcDocument) << "Открытие документа...";
    ReadResult result;
    const QDomElement root = doc.documentElement();
    config->description = root.attribute(QStringLiteral("name"));
    result.version = root.attribute(QStringLiteral("version"), QStringLiteral("1")).toInt();
    result.build = root.attribute(QStringLiteral("build"), QStringLiteral("5")).toInt();
    config->additionalKeys = root.attribute(QStringLiteral("use32"), QStringLiteral("0")) == QLatin1String("1");

    QStringList problems;
    if (!readSections(doc, config, &problems))
        qCDebug(lcDocument) << "ОШИБКА ЧТЕНИЯ ФАЙЛА!" << problems.constLast();
    result.failure = DocumentNumbers::problemSummary(problems);
    return result;
}

} // namespace LightsDocument
