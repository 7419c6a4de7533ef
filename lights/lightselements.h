#pragma once

#include "lightsrecords.h"

#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

class QXmlStreamWriter;
struct FieldRule;

// The element writers and the page-free element readers of the lights
// project document. A reader appends why it does not take a value to
// `problems`, the field named by its rule (LightsRules) with its stage or
// output; one that gives false ends the document there (what came before
// stays), its value is not given, and its last problem says why.
namespace LightsDocument {

// The child elements of a section, in order. Comments and processing
// instructions are not data: they are skipped without a word and take no
// place. Other text where elements belong is skipped too, and named once.
QVector<QDomElement> sectionElements(const QDomElement &section, QStringList *problems);

// The attribute of the field `rule` with its whole number; every attribute a
// rule declares is written by its rule's name.
void writeField(QXmlStreamWriter &xml, const FieldRule &rule, qint64 value);
void powerOutToXml(QXmlStreamWriter &xml, const PowerOutInfo &info);
// Takes exactly the first 12 program times.
void stageToXml(QXmlStreamWriter &xml, const StageData &stage, const QVector<int> &programTimes);
void toggleListToXml(QXmlStreamWriter &xml, const QString &name, const QByteArray &list);
void scheduleRowToXml(QXmlStreamWriter &xml, int pos, const ScheduleItem &item);

// "HH:mm:ss" of a valid time, else empty; read back by the schedule rules.
QString timeText(const QTime &time);

struct LoadedStage
{
    StageData stage;
    QVector<int> programTimes;
};

// Stage `number` (1 on) of the list. A node that is not a `stage` element
// gives the empty stage. A time its rule refuses, and a list given twice (the
// first one is kept), go to `problems`: each such value keeps its default and
// the rest of the stage loads. False when one of its lists ends the document.
bool loadStage(const QDomNode &node, int number, LoadedStage *stage, QStringList *problems);
// The direction states: the first character, '0', '1' or '2', of each
// `toggle` element; false at another element or another state.
bool loadToggles(const QDomElement &e, QByteArray *toggles, QStringList *problems);
// The 12 program times of stage `stage`; false when a child is not a
// `program` element, when one is not a whole number or when there are not
// 12. A time its rule refuses becomes a new stage's time, and the reason
// goes to `problems`.
bool loadTimePrograms(const QDomElement &e, int stage, QVector<int> *programTimes, QStringList *problems);
// The text of the `name` element; false when the node is another one.
bool parseTextNode(const QDomNode &node, const QString &name, QString *text, QStringList *problems);
// The `powerOut` attributes of output `output` (1-32) into what the output
// held: the direction, type, colour and control flag by their rules, all
// four together or none, each refused one told. False when control is not a
// number at all.
bool loadPowerOut(const QDomElement &e, int output, PowerOutInfo *powerOut, QStringList *problems);
// A `row` element with its "pos" (0 when its rule refuses it: the row has
// no place), over the row `held` holds at that place; a value its rule
// refuses keeps the held one. False when its last tested number (type, else
// days) is not a number at all.
bool loadScheduleRow(
    const QDomElement &e, const QVector<ScheduleItem> &held, ScheduleItem *row, int *pos, QStringList *problems);
// The "blinkTime" list padded to 33 values with 0; a value its rule refuses
// keeps the held one, and values beyond 33 are named.
QVector<int> blinkTimesFromText(const QString &text, const QVector<int> &held, QStringList *problems);

} // namespace LightsDocument
