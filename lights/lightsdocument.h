#pragma once

#include "lightsrecords.h"

#include <QDomElement>
#include <QString>
#include <QVector>

class QXmlStreamWriter;

// The element writers and the page-free element readers of the lights
// project document. The readers raise XMLParsingException on bad input.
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

struct LoadedStage
{
    StageData stage;
    QVector<int> programTimes;
};

// A node that is not a `stage` element gives the empty stage.
LoadedStage loadStage(const QDomNode &node);
QByteArray loadToggles(const QDomElement &e);
QVector<int> loadTimePrograms(const QDomElement &e);
QString parseTextNode(const QDomNode &node, const QString &name);
// The `powerOut` attributes (number, type, colour, control); raises when control is not a number.
PowerOutInfo loadPowerOut(const QDomElement &e);
// A `row` element with its "pos"; raises when its last tested number fails.
ScheduleItem loadScheduleRow(const QDomElement &e, int *pos);
// The "blinkTime" list cut or padded to 33 values.
QVector<int> blinkTimesFromText(const QString &text);

} // namespace LightsDocument
