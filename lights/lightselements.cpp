/*
 * Turns the single elements of a lights project document into records and back. The readers check
 * values against the rules in LightsRules, put what they accept into the caller's output and
 * append the reasons for the rest to one shared list of problems. A stage is the deepest path:
 * loadStage sorts its child lists by tag and hands each to a list reader, which collects the texts
 * through listTexts and sectionElements before judging them. The writers append to a stream whose
 * enclosing element the caller has already opened, using the same rule names the readers look up.
 */
#include "lightselements.h"

#include "documentnumbers.h"
#include "lightsconfig.h"
#include "lightsfields.h"
#include "lightsrules.h"
#include "tracecategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QXmlStreamWriter>

namespace LightsDocument {

namespace {

constexpr int blinkTimeCount = LightsConfig::blinkTimeCount;

// These are free functions with no class of their own to give a translation context, so the texts
// are looked up under "Project".
QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

// A problem of stage 1-32 that no field rule words.
QString stageProblem(int stage, const QString &problem)
{
    // The problem goes in last, so a percent sign quoted from the document inside it is not taken
    // for a placeholder.
    return tr("Фаза %1: %2").arg(stage).arg(problem);
}

} // namespace

QVector<QDomElement> sectionElements(const QDomElement &section, QStringList *problems)
{
    QVector<QDomElement> elements;
    for (QDomElement e = section.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        elements.append(e);
    // The walk above steps over text nodes in silence, so stray text needs a separate check of the
    // section.
    DocumentNumbers::warnStrayText(section, DocumentNumbers::sectionName(section.tagName()), problems);
    return elements;
}

void writeField(QXmlStreamWriter &xml, const FieldRule &rule, qint64 value)
{
    // The stream accepts an attribute only straight after an element's start, so this must be
    // called before any text or child is written.
    xml.writeAttribute(rule.attributeName(), QString::number(value));
}

void powerOutToXml(QXmlStreamWriter &xml, const PowerOutInfo &info)
{
    // An empty element stays open for attributes until something else is written, so it needs no
    // end call.
    xml.writeEmptyElement(QStringLiteral("powerOut"));
    LightsFields::write(LightsFields::outputFields, info, xml);
}

void toggleListToXml(QXmlStreamWriter &xml, const QString &name, const QByteArray &list)
{
    xml.writeStartElement(name);
    // The list holds the characters '0' and '1', not numbers, and each byte is written as it
    // stands. An empty list still gives its element, without children.
    for (char c : list)
        xml.writeTextElement(LightsRules::toggle.attributeName(), QString(QLatin1Char(c)));
    xml.writeEndElement();
}

void stageToXml(QXmlStreamWriter &xml, const StageData &stage, const QVector<int> &programTimes)
{
    xml.writeStartElement(QStringLiteral("stage"));
    // The fields are attributes of `stage`, so they must be written before the first list opens a
    // child element.
    LightsFields::write(LightsFields::stageFields, stage, xml);
    toggleListToXml(xml, QStringLiteral("yellowToggle"), stage.yellowToggle);
    // The count rule also carries the name of the list element, and loadStage looks for the list
    // under that same name.
    toggleListToXml(xml, LightsRules::greenToggleCount.attributeName(), stage.greenToggle);
    toggleListToXml(xml, QStringLiteral("blinkToggle"), stage.blinkToggle);
    toggleListToXml(xml, QStringLiteral("redyellowToggle"), stage.redyellowToggle);
    xml.writeStartElement(LightsRules::programCount.attributeName());
    // A list that is too short is filled up with 0: with ten times given, programs 11 and 12 are
    // written as 0. The element therefore has the full count whatever the caller passes.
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
    // The position is not among the row's listed fields, so it is written separately;
    // loadScheduleRow refuses a row without it.
    writeField(xml, LightsRules::schedulePos, pos);
    LightsFields::write(LightsFields::scheduleRowFields, item, xml);
}

// `text` is left untouched when the result is false.
bool parseTextNode(const QDomNode &node, const QString &name, QString *text, QStringList *problems)
{
    if (!node.isElement() || node.toElement().tagName() != name) {
        problems->append(tr("Ожидался элемент %1").arg(name));
        return false;
    }
    *text = node.toElement().text();
    return true;
}

// The texts of a list's elements, which must all be `name` elements; false
// (named) at another element.
bool listTexts(const QDomElement &e, int stage, const QString &name, QStringList *texts, QStringList *problems)
{
    // On a foreign element `texts` still holds the entries before it, so a caller must discard the
    // list when the result is false.
    for (const QDomElement &child : sectionElements(e, problems)) {
        if (child.tagName() != name) {
            problems->append(stageProblem(stage,
                tr("список %1 не прочитан: в нем элемент %2 вместо %3").arg(e.tagName(), child.tagName(), name)));
            return false;
        }
        texts->append(child.text());
    }
    return true;
}

// `toggles` is assigned only once the whole list has been read, so a false result leaves it as it
// was.
bool loadToggles(const QDomElement &e, int stage, QByteArray *toggles, QStringList *problems)
{
    qCDebug(lcDocument) << "loadToggles"
                        << "Внутри" << e.tagName();
    QStringList texts;
    if (!listTexts(e, stage, LightsRules::toggle.attributeName(), &texts, problems))
        return false;
    const FieldRule &count = LightsRules::greenToggleCount;
    // The length is judged before any state, so a list of the wrong length gives one problem and
    // not one for each state as well.
    if (!count.accepts(texts.size())) {
        problems->append(LightsRules::countProblem(
            count, LightsRules::stageWhere(stage), texts.size(), tr("список не принят, все направления фазы красные")));
        return false;
    }
    // Each state costs only itself: a '2' shows red and is taken so, any other
    // state its rule refuses keeps the stage's own red.
    QByteArray list;
    for (const QString &text : qAsConst(texts)) {
        // Each pass appends exactly one byte, so the size plus one is the number of the state at
        // hand. The texts 0, 2, 1 become "001", with the problem naming state 2.
        const QString where = LightsRules::toggleWhere(stage, list.size() + 1);
        if (text == QLatin1String("2")) {
            problems->append(LightsRules::toggleTwoProblem(where));
            list.append('0');
            continue;
        }
        // The rule writes to `state` only when it accepts the text, so this 0 is what makes a
        // refused state red.
        qint64 state = 0;
        LightsRules::toggle.take(text, where, problems, &state);
        list.append(state != 0 ? '1' : '0');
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
    QStringList texts;
    if (!listTexts(e, stage, rule.attributeName(), &texts, problems))
        return false;
    const FieldRule &count = LightsRules::programCount;
    if (!count.accepts(texts.size())) {
        qCDebug(lcDocument) << "Неправильное количество программ!" << texts.size();
        problems->append(LightsRules::countProblem(count, LightsRules::stageWhere(stage), texts.size(),
            tr("список не принят, во всех программах время новой фазы, %1 с").arg(LightsRules::newStageGreenTime())));
        return false;
    }
    // Every program starts with the new stage's time, and the rule overwrites only what it
    // accepts. If the third text is refused, only program 3 keeps that time.
    QVector<int> times(texts.size(), LightsRules::newStageGreenTime());
    for (int p = 0; p < texts.size(); ++p)
        rule.take(texts.at(p), LightsRules::programWhere(stage, p + 1), problems, &times[p]);
    qCDebug(lcDocument) << "TimePrograms:" << times;
    *programTimes = times;
    return true;
}

// A list no page shows (the yellow, blinking and red-yellow toggles): all
// red, which is what a stage without it means, it is taken as it is; any
// other list is named and not kept, as the pages would not keep it.
void loadHiddenList(const QDomElement &e, int stage, QByteArray *toggles, QStringList *problems)
{
    QStringList texts;
    if (!listTexts(e, stage, LightsRules::toggle.attributeName(), &texts, problems))
        return;
    // An empty list counts as all red and stays empty. The comparison is by exact text, so "00" is
    // not red.
    bool allRed = true;
    for (const QString &text : qAsConst(texts))
        allRed = allRed && text == QLatin1String("0");
    // The length is kept as read; unlike the green list, no count rule applies here.
    if (allRed) {
        *toggles = QByteArray(texts.size(), '0');
        return;
    }
    // A full list of 32 states joins to 63 characters, so it is cut: the first 32 characters show
    // 16 one-digit states with their spaces.
    const QString joined = texts.join(QLatin1Char(' '));
    constexpr int shownCharacters = 32;
    const QString shown = joined.size() > shownCharacters ? joined.left(shownCharacters) + QStringLiteral("…") : joined;
    problems->append(stageProblem(
        stage, tr("список %1 «%2» не показан ни на одной странице и не сохраняется").arg(e.tagName(), shown)));
}

void loadStage(const QDomNode &node, int number, LoadedStage *stage, QStringList *problems)
{
    // The stage is built here and assigned whole, so nothing the caller's `stage` held before
    // survives, whichever way the function ends.
    LoadedStage result;
    // A node of another kind is not named here: nothing is added to `problems`.
    if (!node.isElement() || node.toElement().tagName() != QLatin1String("stage")) {
        *stage = result;
        return;
    }
    const QDomElement e = node.toElement();
    qCDebug(lcDocument) << "loadStage"
                        << "Внутри" << e.tagName();
    // A value its rule refuses keeps the empty stage's: times 0, flags off.
    LightsFields::read(LightsFields::stageFields, &result.stage, e, LightsRules::stageWhere(number), problems);
    qCDebug(lcDocument) << "  md:" << e.attribute(QStringLiteral("mode"))
                        << "  k1:" << e.attribute(LightsRules::kvpp1.attributeName())
                        << "  k2:" << e.attribute(LightsRules::kvpp2.attributeName());
    // The order matters: index 0 is the green list, 1 the program times, and 2 to 4 must match
    // `hidden` below. For example `blinkToggle` is index 3 and goes to hidden[1].
    const QStringList lists { LightsRules::greenToggleCount.attributeName(), LightsRules::programCount.attributeName(),
        QStringLiteral("yellowToggle"), QStringLiteral("blinkToggle"), QStringLiteral("redyellowToggle") };
    QByteArray *hidden[] = { &result.stage.yellowToggle, &result.stage.blinkToggle, &result.stage.redyellowToggle };
    QVector<bool> seen(lists.size(), false);
    for (const QDomElement &child : sectionElements(e, problems)) {
        const QString tag = child.tagName();
        const int list = lists.indexOf(tag);
        // A child with an unknown tag is passed over without a problem.
        if (list < 0)
            continue;
        if (seen.at(list)) {
            problems->append(stageProblem(number, tr("список %1 повторяется, прочитан первый").arg(tag)));
            continue;
        }
        // Marked before the list is read, so a refused first list still blocks a later one: a good
        // second list is reported as a repeat, not used in its place.
        seen[list] = true;
        // A list refused leaves the stage's own: red toggles, a new stage's times.
        if (list == 0) {
            // This covers a refused list only; a stage with no green list at all keeps what
            // LoadedStage starts with.
            if (!loadToggles(child, number, &result.stage.greenToggle, problems))
                result.stage.greenToggle = LightsConfig::defaultStage().greenToggle;
        } else if (list == 1) {
            qCDebug(lcDocument) << "Считываем времена программ";
            // The result can be ignored because a refused list leaves `programTimes` empty, just
            // as a stage without the list does.
            loadTimePrograms(child, number, &result.programTimes, problems);
        } else {
            loadHiddenList(child, number, hidden[list - 2], problems);
        }
    }
    *stage = result;
}

void loadPowerOut(const QDomElement &e, int output, PowerOutInfo *powerOut, QStringList *problems)
{
    // The raw texts are traced before the rules judge them, so a refused value can still be seen
    // in the log.
    qCDebug(lcDocument) << "  ty:" << e.attribute(LightsRules::outputType.attributeName())
                        << "  cn:" << e.attribute(LightsRules::control.attributeName())
                        << "  nu:" << e.attribute(LightsRules::direction.attributeName())
                        << "  cr:" << e.attribute(LightsRules::color.attributeName());
    // Each field its rule refuses keeps what the output held; the others are
    // taken as read.
    LightsFields::read(LightsFields::outputFields, powerOut, e, LightsRules::outputWhere(output), problems);
}

bool loadScheduleRow(
    const QDomElement &e, const QVector<ScheduleItem> &held, ScheduleItem *row, int *pos, QStringList *problems)
{
    qCDebug(lcDocument) << "  ts:" << e.attribute(LightsRules::scheduleStart.attributeName())
                        << "  te:" << e.attribute(LightsRules::scheduleEnd.attributeName())
                        << "  days:" << e.attribute(LightsRules::scheduleDays.attributeName())
                        << "  pos:" << e.attribute(LightsRules::schedulePos.attributeName())
                        << "  name:" << e.attribute(LightsFields::nameAttribute());
    // The null problem list keeps the rule silent about a bad position. `row` is not touched in
    // that case.
    qint64 position = 0;
    // A row without its place has nowhere to go: its caller names it.
    if (!LightsRules::schedulePos.read(e, QString(), nullptr, &position)) {
        *pos = 0;
        return false;
    }
    const int type = static_cast<int>(position);
    // Positions count from 1 and the held rows from 0: position 3 starts from held[2], or from the
    // default row for position 3 when fewer than three are held.
    ScheduleItem item = held.value(type - 1, LightsConfig::defaultScheduleItem(type));
    // The position is passed on as well because the row's mode is judged by it.
    LightsFields::read(LightsFields::scheduleRowFields, &item, e, LightsRules::scheduleWhere(type), problems, type);
    *row = item;
    *pos = type;
    return true;
}

QString scheduleRowContent(const QDomElement &e)
{
    using namespace LightsRules;
    // The position is not listed, so a row carrying nothing but a bad one is described as empty.
    QStringList held;
    for (const FieldRule *rule : { &scheduleStart, &scheduleEnd, &scheduleDays, &scheduleMode }) {
        // An attribute that is present but empty is still shown, as «». Both texts are filled in
        // by one call, so a percent sign in the value does no harm.
        if (e.hasAttribute(rule->attributeName()))
            held << QStringLiteral("%1=«%2»").arg(rule->attributeName(), e.attribute(rule->attributeName()));
    }
    // The name is free text; no rule bounds it.
    const QString name = LightsFields::nameAttribute();
    if (e.hasAttribute(name))
        held << QStringLiteral("%1=«%2»").arg(name, e.attribute(name));
    return held.isEmpty() ? tr("пустая строка") : held.join(QLatin1Char(' '));
}

QVector<int> blinkTimesFromText(const QString &text, const QVector<int> &held, QStringList *problems)
{
    const FieldRule &rule = LightsRules::blinkTime;
    // An empty cell is a cell: it is refused in its place, and the cells after
    // it keep their columns. A separator at the end opens no cell.
    QStringList parts = text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
    // Just one trailing empty part is dropped. "10;;30;" gives three cells, the second refused,
    // while "10;;" gives two.
    if (!parts.isEmpty() && parts.constLast().isEmpty())
        parts.removeLast();
    // A refused cell and a missing one end differently. With 5, 6, 7, 8 held, "10;;30" gives 10,
    // 6, 30 if the rule takes both numbers, and the fourth column becomes 0 through the resize,
    // not 8.
    QVector<int> times;
    for (int i = 0; i < parts.size() && i < blinkTimeCount; ++i) {
        // The held value goes in first so that a refusal leaves it there; a column beyond the held
        // list starts at 0.
        times.append(held.value(i));
        rule.take(parts.at(i), LightsRules::columnWhere(i + 1), problems, &times[i]);
    }
    // One problem covers the whole surplus: 35 values report 2 unread.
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
