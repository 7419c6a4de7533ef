#pragma once

#include "lightsconfig.h"
#include "lightsrecords.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QVector>

class QXmlStreamWriter;

// The element writers and the page-free element readers of the lights
// project document. A reader appends why it does not take a value to
// `problems`; one that gives false ends the document there (what came before
// stays), its value is not given, and its last problem says why.
namespace LightsDocument {

// The stage's yellow time attribute begins with a Cyrillic Te: documents
// carry it so, and the Latin spelling is another attribute.
extern const QString tyaAttribute;

void powerOutToXml(QXmlStreamWriter &xml, const PowerOutInfo &info);
// Takes exactly the first 12 program times.
void stageToXml(QXmlStreamWriter &xml, const StageData &stage, const QVector<int> &programTimes);
void toggleListToXml(QXmlStreamWriter &xml, const QString &name, const QByteArray &list);
void scheduleRowToXml(QXmlStreamWriter &xml, int pos, const ScheduleItem &item);

// "HH:mm:ss" of a valid time, else empty; read back from "HH:mm:ss" or "HH:mm".
QString timeText(const QTime &time);
QTime timeFromText(const QString &text);

// The ranges of the pages' fields that a document fills: the stage editor's
// transition times (Tpr, Tpy, Тya) and green times, and the output tile's
// direction, type and colour. Direction 0 is kept: a tile filled from a
// controller whose output registers are blank holds it and saves it so.
constexpr int maxTransitionTime = 9;
constexpr int maxProgramTime = 9999;
// The green time of a new stage, kept for a program time out of range.
constexpr int defaultProgramTime = 30;
constexpr int minDirection = 0;
constexpr int maxDirection = 32;
constexpr int maxOutputType = 4;
constexpr int minColor = 1;
constexpr int maxColor = 3;
// The synchronisation attributes are read as int; the counter's box takes
// the positive ones.
constexpr qint64 maxCounter = 2147483647;

// The reader's checks of single fields, which a device read applies too:
// what a read takes, a document takes. Each gives why the value, as its text,
// does not fit its field, or an empty text when it does.
// Tpr, Tpy and Тya (named by their attribute).
QString transitionTimeProblem(const QString &name, const QString &text);
// The green time of program 1-12.
QString programTimeProblem(int program, const QString &text);
// The output's number, type and colour; the first that does not fit.
QString powerOutProblem(const QString &number, const QString &type, const QString &color);
QString counterProblem(const QString &text);
// A problem of stage or output 1-32 as the reader lists it.
QString stageProblem(int stage, const QString &problem);
QString outputProblem(int output, const QString &problem);

struct LoadedStage
{
    StageData stage;
    QVector<int> programTimes;
};

// A node that is not a `stage` element gives the empty stage. A time out of
// its range or not a whole number, and a list given twice (the first one is
// kept), go to `problems`: each such value keeps its default and the rest of
// the stage loads. False when one of its lists ends the document.
bool loadStage(const QDomNode &node, LoadedStage *stage, QStringList *problems);
// The direction states: the first character, '0', '1' or '2', of each
// `toggle` element; false at another element or another state.
bool loadToggles(const QDomElement &e, QByteArray *toggles, QStringList *problems);
// The 12 program times; false when a child is not a `program` element, when
// one is not a whole number or when there are not 12. A time out of range
// becomes defaultProgramTime, and the reason goes to `problems`.
bool loadTimePrograms(const QDomElement &e, QVector<int> *programTimes, QStringList *problems);
// The text of the `name` element; false when the node is another one.
bool parseTextNode(const QDomNode &node, const QString &name, QString *text, QStringList *problems);
// The `powerOut` attributes (number, type, colour, control); false when
// control is not a number.
bool loadPowerOut(const QDomElement &e, PowerOutInfo *powerOut, QStringList *problems);
// Why the `powerOut` element cannot fill its tile: its number, type or colour
// is not a whole number within the tile's range. Empty when it can.
QString powerOutProblem(const QDomElement &e);
// A `row` element with its "pos"; false when its last tested number fails.
bool loadScheduleRow(const QDomElement &e, ScheduleItem *row, int *pos, QStringList *problems);
// The "blinkTime" list cut or padded to 33 values.
QVector<int> blinkTimesFromText(const QString &text);

// The whole document of a configuration, written by this program's version.
QString toXml(const LightsConfig &config);

// What reading a document gave besides the configuration.
struct ReadResult
{
    int version = 1;
    int build = 5;
    // Why the document did not load whole, the first reasons in document
    // order; empty when it did.
    QString failure;
};

// Reads the document into `config`. What the document does not give, or
// gives wrongly, keeps the value `config` had; a section that fails
// part-way keeps what it read before the failure, the stages and their
// blinking times come only with a document that reads to its end.
ReadResult read(const QDomDocument &document, LightsConfig *config);

} // namespace LightsDocument
