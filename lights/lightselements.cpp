#include "lightselements.h"

#include "documentnumbers.h"
#include "lightsconfig.h"
#include "lightsrules.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QXmlStreamWriter>

namespace LightsDocument {

namespace {

constexpr int blinkTimeCount = LightsConfig::blinkTimeCount;

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

// A problem of stage 1-32 that no field rule words.
QString stageProblem(int stage, const QString &problem)
{
    return tr("Фаза %1: %2").arg(stage).arg(problem);
}

} // namespace

QVector<QDomElement> sectionElements(const QDomElement &section, QStringList *problems)
{
    QVector<QDomElement> elements;
    for (QDomElement e = section.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        elements.append(e);
    DocumentNumbers::warnStrayText(section, DocumentNumbers::sectionName(section.tagName()), problems);
    return elements;
}

void writeField(QXmlStreamWriter &xml, const FieldRule &rule, qint64 value)
{
    xml.writeAttribute(rule.attributeName(), QString::number(value));
}

void powerOutToXml(QXmlStreamWriter &xml, const PowerOutInfo &info)
{
    xml.writeEmptyElement(QStringLiteral("powerOut"));
    writeField(xml, LightsRules::direction, info.direction);
    writeField(xml, LightsRules::outputType, info.type);
    writeField(xml, LightsRules::color, info.color);
    writeField(xml, LightsRules::control, info.control ? 1 : 0);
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
    writeField(xml, LightsRules::tpr, stage.tpr);
    writeField(xml, LightsRules::tpy, stage.tpy);
    writeField(xml, LightsRules::tya, stage.tya);
    writeField(xml, LightsRules::kvpp1, stage.kvpp1 ? 1 : 0);
    writeField(xml, LightsRules::kvpp2, stage.kvpp2 ? 1 : 0);
    writeField(xml, LightsRules::kvpp, stage.kvpp ? 1 : 0);
    toggleListToXml(xml, QStringLiteral("yellowToggle"), stage.yellowToggle);
    toggleListToXml(xml, QStringLiteral("greenToggle"), stage.greenToggle);
    toggleListToXml(xml, QStringLiteral("blinkToggle"), stage.blinkToggle);
    toggleListToXml(xml, QStringLiteral("redyellowToggle"), stage.redyellowToggle);
    xml.writeStartElement(QStringLiteral("timePrograms"));
    for (int p = 0; p < LightsConfig::programCount; ++p)
        xml.writeTextElement(LightsRules::programTime.attributeName(), QString::number(programTimes.value(p)));
    xml.writeEndElement();
    xml.writeEndElement();
}

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

void scheduleRowToXml(QXmlStreamWriter &xml, int pos, const ScheduleItem &item)
{
    xml.writeEmptyElement(QStringLiteral("row"));
    writeField(xml, LightsRules::schedulePos, pos);
    xml.writeAttribute(LightsRules::scheduleStart.attributeName(), timeText(item.start));
    xml.writeAttribute(LightsRules::scheduleEnd.attributeName(), timeText(item.end));
    writeField(xml, LightsRules::scheduleDays, item.days);
    // The row's name is free text, which no rule bounds.
    xml.writeAttribute(QStringLiteral("name"), item.name);
    const FieldRule &mode = LightsRules::isSpecialRow(pos) ? LightsRules::scheduleMode : LightsRules::scheduleNoMode;
    writeField(xml, mode, item.program);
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
    for (const QDomElement &child : sectionElements(e, problems)) {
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

bool loadTimePrograms(const QDomElement &e, int stage, QVector<int> *programTimes, QStringList *problems)
{
    qCDebug(lcDocument) << "loadTimePrograms"
                        << "Внутри" << e.tagName();
    const FieldRule &rule = LightsRules::programTime;
    QVector<int> times;
    for (const QDomElement &child : sectionElements(e, problems)) {
        QString text;
        if (!parseTextNode(child, rule.attributeName(), &text, problems))
            return false;
        if (!DocumentNumbers::isWholeNumber(text)) {
            qCDebug(lcDocument) << "Error while reading times!";
            problems->append(tr("Неверное время программы"));
            return false;
        }
        const QString where = LightsRules::programWhere(stage, times.size() + 1);
        times.append(static_cast<int>(rule.valueOf(text, where, problems, 0)));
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

bool loadStage(const QDomNode &node, int number, LoadedStage *stage, QStringList *problems)
{
    LoadedStage result;
    if (!node.isElement() || node.toElement().tagName() != QLatin1String("stage")) {
        *stage = result;
        return true;
    }
    const QDomElement e = node.toElement();
    qCDebug(lcDocument) << "loadStage"
                        << "Внутри" << e.tagName();
    // A transition time its rule refuses keeps the empty stage's 0.
    const QString where = LightsRules::stageWhere(number);
    auto time = [&e, &where, problems](
                    const FieldRule &rule) { return static_cast<quint16>(rule.valueOf(e, where, problems, 0)); };
    result.stage.tpr = time(LightsRules::tpr);
    result.stage.tpy = time(LightsRules::tpy);
    result.stage.tya = time(LightsRules::tya);
    // A flag its rule refuses stays off, as on the empty stage.
    result.stage.kvpp1 = LightsRules::kvpp1.valueOf(e, where, problems, 0) != 0;
    result.stage.kvpp2 = LightsRules::kvpp2.valueOf(e, where, problems, 0) != 0;
    result.stage.kvpp = LightsRules::kvpp.valueOf(e, where, problems, 0) != 0;
    qCDebug(lcDocument) << "  md:" << e.attribute(QStringLiteral("mode"))
                        << "  k1:" << e.attribute(LightsRules::kvpp1.attributeName())
                        << "  k2:" << e.attribute(LightsRules::kvpp2.attributeName());
    const QStringList lists { QStringLiteral("yellowToggle"), QStringLiteral("greenToggle"),
        QStringLiteral("blinkToggle"), QStringLiteral("redyellowToggle"), QStringLiteral("timePrograms") };
    QByteArray *toggles[] = { &result.stage.yellowToggle, &result.stage.greenToggle, &result.stage.blinkToggle,
        &result.stage.redyellowToggle };
    QVector<bool> seen(lists.size(), false);
    for (const QDomElement &child : sectionElements(e, problems)) {
        const QString tag = child.tagName();
        const int list = lists.indexOf(tag);
        if (list < 0)
            continue;
        if (seen.at(list)) {
            problems->append(stageProblem(number, tr("список %1 повторяется, прочитан первый").arg(tag)));
            continue;
        }
        seen[list] = true;
        bool whole = true;
        if (list < 4) {
            whole = loadToggles(child, toggles[list], problems);
        } else {
            qCDebug(lcDocument) << "Считываем времена программ";
            whole = loadTimePrograms(child, number, &result.programTimes, problems);
        }
        if (!whole)
            return false;
    }
    *stage = result;
    return true;
}

bool loadPowerOut(const QDomElement &e, int output, PowerOutInfo *powerOut, QStringList *problems)
{
    qCDebug(lcDocument) << "  ty:" << e.attribute(LightsRules::outputType.attributeName())
                        << "  cn:" << e.attribute(LightsRules::control.attributeName())
                        << "  nu:" << e.attribute(LightsRules::direction.attributeName())
                        << "  cr:" << e.attribute(LightsRules::color.attributeName());
    const FieldRule &control = LightsRules::control;
    const QString controlText = control.textIn(e);
    if (!DocumentNumbers::isWholeNumber(controlText)) {
        qCDebug(lcDocument) << "Error while reading parameters!";
        problems->append(tr("Неверный признак контроля выхода"));
        return false;
    }
    // The tile takes its four values together or keeps them all; every
    // field refused is told, though one refuses the tile.
    const QString where = LightsRules::outputWhere(output);
    qint64 direction = 0;
    qint64 type = 0;
    qint64 color = 0;
    qint64 controlled = 0;
    bool fits = LightsRules::direction.read(e, where, problems, &direction);
    fits = LightsRules::outputType.read(e, where, problems, &type) && fits;
    fits = LightsRules::color.read(e, where, problems, &color) && fits;
    fits = control.read(controlText, where, problems, &controlled) && fits;
    if (fits) {
        powerOut->direction = static_cast<int>(direction);
        powerOut->type = static_cast<int>(type);
        powerOut->color = static_cast<int>(color);
        powerOut->control = controlled != 0;
    }
    return true;
}

bool loadScheduleRow(
    const QDomElement &e, const QVector<ScheduleItem> &held, ScheduleItem *row, int *pos, QStringList *problems)
{
    qCDebug(lcDocument) << "  ts:" << e.attribute(LightsRules::scheduleStart.attributeName())
                        << "  te:" << e.attribute(LightsRules::scheduleEnd.attributeName())
                        << "  days:" << e.attribute(LightsRules::scheduleDays.attributeName())
                        << "  pos:" << e.attribute(LightsRules::schedulePos.attributeName())
                        << "  name:" << e.attribute(QStringLiteral("name"));
    // A row whose last number (its type, else its days) is no number at all
    // ends the document, as it always did.
    const bool typed = e.hasAttribute(LightsRules::scheduleMode.attributeName());
    const QString last
        = typed ? LightsRules::scheduleMode.textIn(e) : e.attribute(LightsRules::scheduleDays.attributeName());
    if (!DocumentNumbers::isWholeNumber(last)) {
        qCDebug(lcDocument) << "Error while reading parameters!";
        problems->append(tr("Неверная строка расписания"));
        return false;
    }
    qint64 position = 0;
    // A row without its place has nowhere to go.
    if (!LightsRules::schedulePos.read(e, QString(), problems, &position)) {
        *pos = 0;
        return true;
    }
    const int type = static_cast<int>(position);
    const QString where = LightsRules::scheduleWhere(type);
    ScheduleItem item = held.value(type - 1, LightsConfig::defaultScheduleItem(type));
    auto minutes = [](const QTime &time) { return time.isValid() ? time.hour() * 60 + time.minute() : -1; };
    auto time = [&](const FieldRule &rule, const QTime &was) {
        const qint64 m = rule.valueOf(e, where, problems, minutes(was));
        return m < 0 ? was : QTime(static_cast<int>(m / 60), static_cast<int>(m % 60));
    };
    item.start = time(LightsRules::scheduleStart, item.start);
    item.end = time(LightsRules::scheduleEnd, item.end);
    item.days = static_cast<uchar>(LightsRules::scheduleDays.valueOf(e, where, problems, item.days));
    item.name = e.attribute(QStringLiteral("name"));
    const FieldRule &mode = LightsRules::isSpecialRow(type) ? LightsRules::scheduleMode : LightsRules::scheduleNoMode;
    item.program = static_cast<uchar>(mode.valueOf(e, where, problems, item.program));
    *row = item;
    *pos = type;
    return true;
}

QVector<int> blinkTimesFromText(const QString &text, const QVector<int> &held, QStringList *problems)
{
    const FieldRule &rule = LightsRules::blinkTime;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVector<int> times;
    for (int i = 0; i < parts.size() && i < blinkTimeCount; ++i)
        times.append(
            static_cast<int>(rule.valueOf(parts.at(i), LightsRules::columnWhere(i + 1), problems, held.value(i))));
    if (parts.size() > blinkTimeCount)
        problems->append(tr("«%1»: значений сверх %2 не прочитано: %3")
                             .arg(rule.labelText())
                             .arg(blinkTimeCount)
                             .arg(parts.size() - blinkTimeCount));
    // Columns the list does not reach have no time.
    times.resize(blinkTimeCount);
    return times;
}

} // namespace LightsDocument
