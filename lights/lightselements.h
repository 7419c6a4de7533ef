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
// output. A refused value costs only itself: the document goes on.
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
// gives the empty stage. A value its rule refuses keeps the empty stage's; a
// list refused (a state or a length its rule refuses, another element in it)
// keeps the empty stage's list, and a list given twice keeps the first; a
// yellow, blinking or red-yellow list, which no page shows, is not kept and
// is named unless it is all red. Every such value goes to `problems`.
void loadStage(const QDomNode &node, int number, LoadedStage *stage, QStringList *problems);
// The green toggles of stage `stage`: the state of each `toggle` element by
// its rule, 32 of them; false (named) when the list's length is refused. A
// state its rule refuses costs only itself (red), and a '2' is taken as red.
bool loadToggles(const QDomElement &e, int stage, QByteArray *toggles, QStringList *problems);
// The 12 program times of stage `stage`; false (named) when a child is not a
// `program` element or when there are not 12. A time its rule refuses
// becomes a new stage's time, and the reason goes to `problems`.
bool loadTimePrograms(const QDomElement &e, int stage, QVector<int> *programTimes, QStringList *problems);
// The text of the `name` element; false when the node is another one.
bool parseTextNode(const QDomNode &node, const QString &name, QString *text, QStringList *problems);
// The `powerOut` attributes of output `output` (1-32) into what the output
// held: the direction, type, colour and control flag each by its rule, a
// refused one keeping the output's own and told.
void loadPowerOut(const QDomElement &e, int output, PowerOutInfo *powerOut, QStringList *problems);
// A `row` element with its "pos", over the row `held` holds at that place; a
// value its rule refuses keeps the held one. False, with `pos` 0 and nothing
// named, when its rule refuses the "pos": the row has no place, and its
// caller names it with what it held (scheduleRowContent).
bool loadScheduleRow(
    const QDomElement &e, const QVector<ScheduleItem> &held, ScheduleItem *row, int *pos, QStringList *problems);
// What a schedule row holds, as its attributes carry it.
QString scheduleRowContent(const QDomElement &e);
// The "blinkTime" list padded to 33 values with 0; a value its rule refuses,
// an empty cell too, keeps the held one, and values beyond 33 are named.
QVector<int> blinkTimesFromText(const QString &text, const QVector<int> &held, QStringList *problems);

} // namespace LightsDocument
