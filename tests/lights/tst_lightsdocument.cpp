/*
 * Runs the lights project reader and writer through Qt Test, both directly on XML elements and
 * through a window whose pages are read back. Most tests build document text from the string parts
 * in Parts, open it in a new LightsWindow, then compare a one-line probe of the pages, the
 * messages caught by the window's sink and the modified state. The expected rule is that a refused
 * value costs only itself or its list, is named in a single warning and leaves the project
 * modified. Table tests take their rows from the slot with the same name plus _data. The trace
 * tests also switch logging rules, which are shared by the whole process.
 */
#include "lightsdocument.h"
#include "lightscodec.h"
#include "lightsfixture.h"
#include "lightsrules.h"
#include "parseddocument.h"
#include "powerout.h"
#include "setpointrule.h"
#include "stagewidget.h"
#include "tracecapture.h"
#include "validator.h"
#include "weekplane.h"

#include <QDomDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSpinBox>
#include <QtTest>

#include <limits>

using lightstest::LightsWindow;

// The rule pointer travels through a test table column, and Qt Test keeps column values by
// metatype. Without this declaration addColumn and QFETCH in rules_areThoseOfThePages would not
// compile.
Q_DECLARE_METATYPE(const FieldRule *)

namespace {

// The first letter is the Cyrillic U+0422, which looks like a Latin T on screen. The attribute
// name must be spelled with it; the same word typed in Latin letters is a different attribute, and
// a row of readers_data depends on that.
const QString tya = QStringLiteral("\u0422ya");

// The result of setContent is dropped, so malformed text gives a document whose documentElement()
// is null. A caller that must tell bad XML from an empty result has to check for that itself.
QDomDocument parse(const QString &text)
{
    QDomDocument doc;
    doc.setContent(text);
    return doc;
}

// A small valid document; each part can be replaced by a row of the failure table.
struct Parts
{
    // The name is also what traceLinesReading looks for as proof that the root was read, and
    // use32="1" is what turns keys=1 on in the probe. A new project writes use32="0", so a refused
    // value shows as keys=0.
    QString root = QStringLiteral("name=\"Узел\" version=\"4\" build=\"15\" use32=\"1\" type=\"lights\"");
    QString powerOuts = QStringLiteral("<powerOuts><powerOut number=\"2\" type=\"0\" color=\"3\" control=\"1\"/>"
                                       "</powerOuts>");
    QString currentOuts = QStringLiteral("<currentOuts><currentOut value=\"1.5\"/></currentOuts>");
    // The %1 stays open until text(stageList) fills it. Replacing the whole member by "%1"
    // therefore gives a document with no stages element at all, as the "no stages element" row
    // does.
    QString stages = QStringLiteral("<stages blinkTime=\"4;5\" minStageTime=\"6\">%1</stages>");
    // Two places are open here: the toggles and the program times. They have to be filled together
    // with the two-argument arg(), before the result goes into text(), which fills only the place
    // in stages.
    QString stage = QStringLiteral("<stage Tpr=\"2\" Tpy=\"1\" \u0422ya=\"4\" kvpp1=\"1\" kvpp2=\"0\" kvpp=\"0\">"
                                   "<greenToggle>%1</greenToggle><timePrograms>%2</timePrograms></stage>");
    // Row 5 is the first one after the four named ЖМ in a new project, where it is called ПРГ1.
    // Seeing Утро in the probe thus proves the row was read, and seeing ПРГ1 proves it was
    // refused. The start has no seconds and the end has them, so both spellings are covered.
    QString schedule = QStringLiteral("<schedule><row pos=\"5\" start=\"07:00\" end=\"08:00:00\" days=\"3\" "
                                      "name=\"Утро\"/></schedule>");
    QString sync = QStringLiteral("<sync mode=\"1\" factor=\"7\" timeZone=\"2\"/>");

    // The first direction green, the others red: a document the pages show whole.
    static QString greens(int count)
    {
        // A count below one needs its own case, because the expression after it puts in the green
        // toggle whatever the count is. greens(32) gives one "1" and 31 "0".
        return count < 1
            ? QString()
            : QStringLiteral("<toggle>1</toggle>") + QStringLiteral("<toggle>0</toggle>").repeated(count - 1);
    }
    static QString programs(int count)
    {
        // Each time differs, so a value also tells its place: programs(12) runs from 40 to 51, and
        // a probe that shows 40 first and 51 last has seen the list in order. None of them equals
        // 30, the time of a new stage.
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("<program>%1</program>").arg(40 + i);
        return text;
    }
    // 32 toggles and 12 programs are the lengths the reader demands. Any other length makes it
    // refuse that list.
    QString validStage() const { return stage.arg(greens(32), programs(12)); }
    QString text(const QString &stageList) const
    {
        // The first arg() applies to the opening tag alone, so percent signs in the other parts
        // are not touched by it. The sections stand in the order in which the project writes them,
        // and the expected reasons in the tables follow that order.
        return QStringLiteral("<!DOCTYPE xml><project %1>").arg(root) + powerOuts + currentOuts + stages.arg(stageList)
            + schedule + sync + QStringLiteral("</project>");
    }
    QString text() const { return text(validStage()); }
};

QStringList repeated(int count, const QString &text)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

// What the pages show after a load, in one line.
QString probe(LightsWindow &w)
{
    // Indexes differ by call: stages, outputs and set-points count from 0, while weekPlaneItem(5)
    // is the row with pos="5". The results of this function are compared as whole strings, so a
    // change of format means changing the expected lines in readers_data too.
    ProjectLights *p = w.project;
    quint16 factor = 0, divider = 0, filter = 0;
    uint counter = 0;
    p->syncParameters(factor, divider, filter, counter);
    // value(0) and left(1) below give 0 and an empty text when a list is empty, so a lost list
    // shows up as a failed comparison rather than stopping the run.
    const StageData first = p->stageData(0);
    return QStringLiteral("stages=%1 tya=%2 green=%3 toggle=%4 out1=%5/%6 cur1=%7 row5=%8 factor=%9 keys=%10")
        .arg(p->stageCount())
        .arg(first.tya)
        .arg(p->getProgram(0, 0).value(0))
        .arg(QString::fromLatin1(first.greenToggle.left(1)))
        .arg(p->powerOutInfo(0).direction)
        .arg(p->powerOutInfo(0).color)
        .arg(p->currentWidgets.at(0)->value())
        .arg(p->weekPlaneItem(5).name)
        .arg(factor)
        .arg(w.direction()->additionalKeys ? 1 : 0);
}

// Declared ahead because hostileBase calls it before its definition further down.
QString powerOuts(const QStringList &attributes);

// The sound document of the hostile table: two outputs, a stage with every
// time set, a schedule row and a sync element.
Parts hostileBase()
{
    // The second output matters because it differs from a new project in each field shown: it
    // loads as 3/1/2 where a new project has 1/3/1. A fault put in output 1 can then be seen not
    // to disturb its neighbour.
    Parts p;
    p.powerOuts = powerOuts({ "number=\"2\" type=\"0\" color=\"3\"", "number=\"3\" type=\"1\" color=\"2\"" });
    return p;
}

// Each string holds the number, type and color attributes of one output. control="0" is added
// here, so these documents never fail over a missing control unless a row writes its outputs by
// hand.
QString powerOuts(const QStringList &attributes)
{
    QString text = QStringLiteral("<powerOuts>");
    for (const QString &a : attributes)
        text += QStringLiteral("<powerOut %1 control=\"0\"/>").arg(a);
    return text + QStringLiteral("</powerOuts>");
}

// A stage with the given times and program texts (12 of 40 + program).
QString stageWith(const QString &tpr, const QString &tpy, const QString &tyaValue, QStringList programs = {})
{
    // The texts given take the first places and the rest is filled up to twelve by position. With
    // { "-5" } the list is -5, 41, 42 and so on to 51, so program 12 still reads 51. More than
    // twelve texts would not be cut.
    for (int i = programs.size(); i < 12; ++i)
        programs << QString::number(40 + i);
    QString times;
    for (const QString &p : programs)
        times += QStringLiteral("<program>%1</program>").arg(p);
    // The five texts go in with one arg() call, which replaces all places in a single pass. A
    // percent sign inside a value under test can therefore not be taken for a further place.
    return QStringLiteral("<stage Tpr=\"%1\" Tpy=\"%2\" \u0422ya=\"%3\"><greenToggle>%4</greenToggle>"
                          "<timePrograms>%5</timePrograms></stage>")
        .arg(tpr, tpy, tyaValue, Parts::greens(32), times);
}

// A stage with 11 program times: it ends the reading.
QString brokenStage()
{
    // The list is one short of the twelve needed. The tables expect it to be refused as a whole,
    // with 30 in each program, while the stage keeps its times 2/1/4 and its toggles.
    return Parts().stage.arg(Parts::greens(32), Parts::programs(11));
}

QString soundStage()
{
    // These are the same times that Parts::stage carries, so both kinds of document give
    // times=2/1/4.
    return stageWith("2", "1", "4");
}

// What the hostile table looks at after a load, in one line.
QString hostileProbe(LightsWindow &w)
{
    // Compared with probe, this line adds what a bad value could spill into: all three stage
    // times, the last program, the second output and the row after row 5.
    ProjectLights *p = w.project;
    quint16 factor = 0, divider = 0, filter = 0;
    uint counter = 0;
    p->syncParameters(factor, divider, filter, counter);
    const StageData first = p->stageData(0);
    // Direction, type and colour are joined in this order, so "2/0/3" means direction 2, type 0,
    // colour 3. The index counts from 0, whereas the labels out1 and out2 count from 1, as the
    // warnings do.
    auto out = [p](int i) {
        const PowerOutInfo info = p->powerOutInfo(i);
        return QStringLiteral("%1/%2/%3").arg(info.direction).arg(info.type).arg(info.color);
    };
    // The pieces are joined with single spaces, and the tables derive their expectations by
    // replacing short pieces such as "p1=40". A new piece must not contain text that those
    // replacements would also match.
    return QStringList { QStringLiteral("stages=%1").arg(p->stageCount()),
        QStringLiteral("times=%1/%2/%3").arg(first.tpr).arg(first.tpy).arg(first.tya),
        QStringLiteral("p1=%1 p12=%2").arg(p->getProgram(0, 0).value(0)).arg(p->getProgram(0, 0).value(11)),
        QStringLiteral("toggle=%1").arg(QString::fromLatin1(first.greenToggle.left(1))),
        QStringLiteral("out1=%1 out2=%2").arg(out(0), out(1)),
        QStringLiteral("row5=%1 row6=%2").arg(p->weekPlaneItem(5).name, p->weekPlaneItem(6).name),
        QStringLiteral("factor=%1").arg(factor) }
        .join(QLatin1Char(' '));
}

// The document trace lines of reading the text.
int traceLinesReading(const QString &text)
{
    // A call to setFilterRules replaces the rules set by the call before. This one switches on the
    // document's debug lines, which initTestCase had switched off; without it there would be
    // nothing to count.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=true"));
    LightsConfig config = LightsConfig::defaults();
    int lines = 0;
    {
        // The lines must be counted while the capture still lives, hence the inner block. It also
        // ends the capture before the filter rules are changed again.
        TraceCapture traces;
        LightsDocument::read(parsedDocument(text), &config);
        lines = traces.textsOf(QStringLiteral("velkorn.document")).size();
    }
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=false"));
    // The root's name proves that the document was really read. A text that could not be read
    // gives -1 instead of a small count, which the test would otherwise take for a trace that does
    // not grow.
    return config.description == QStringLiteral("Узел") ? lines : -1;
}

// The sound document with `count` elements more at one place.
QString withManyElements(const QString &where, int count)
{
    // Each branch either changes one part and goes on to the common end, or returns its own text.
    // A name that matches no branch gives the sound document with nothing added, so the names must
    // agree with the rows of the trace test.
    Parts p;
    const auto many = [count](const QString &element) { return element.repeated(count); };
    // The unknown elements go in just before the closing tag, so they follow all the known
    // sections as children of the root.
    if (where == QLatin1String("root"))
        return p.text().replace(QStringLiteral("</project>"), many(QStringLiteral("<junk/>")) + "</project>");
    // The right side is built before the append, so the result holds the original section and
    // `count` copies. The outputs branch below adds two kinds at once: `count` unknown elements
    // first, then `count` real outputs, to try both the skipping and the limit on outputs.
    if (where == QLatin1String("repeated sections"))
        p.sync += many(p.sync);
    else if (where == QLatin1String("outputs"))
        p.powerOuts = powerOuts(repeated(count, QStringLiteral("number=\"2\" type=\"0\" color=\"3\"")))
                          .replace(QStringLiteral("<powerOuts>"), "<powerOuts>" + many(QStringLiteral("<junk/>")));
    else if (where == QLatin1String("stages"))
        return p.text(p.validStage() + many(QStringLiteral("<stage Tpr=\"1\"/>")));
    else if (where == QLatin1String("toggles"))
        return p.text(p.stage.arg(Parts::greens(count), Parts::programs(12)));
    else if (where == QLatin1String("programs"))
        return p.text(p.stage.arg(Parts::greens(32), Parts::programs(count)));
    else if (where == QLatin1String("lists"))
        return p.text(p.validStage().replace(
            QStringLiteral("<timePrograms>"), many(QStringLiteral("<greenToggle/>")) + "<timePrograms>"));
    else if (where == QLatin1String("schedule rows"))
        p.schedule = "<schedule>" + many(QStringLiteral("<row pos=\"5\" start=\"07:00\" end=\"08:00\" days=\"3\"/>"))
            + "</schedule>";
    // Reached by the branches that changed a part of p; the stage is the valid one here.
    return p.text();
}

// Runs the element reader named `reader` on `e`; what it gave, in one line.
bool readElement(const QString &reader, const QDomElement &e, QString *value, QStringList *problems)
{
    // The number 1 passed to the readers is the place that appears in their reasons, such as
    // "выхода 1". Reading an output has no failing result: its faults show only in the problems
    // and in the fields that kept their old value.
    if (reader == QLatin1String("powerOut")) {
        // A refused field keeps what info held before the call. Here that is the value of a fresh
        // struct, so colour 9 comes out as 0, while on the pages the same fault leaves the colour
        // of a new project, 1.
        PowerOutInfo info;
        LightsDocument::loadPowerOut(e, 1, &info, problems);
        *value = QStringLiteral("%1/%2/%3/%4").arg(info.direction).arg(info.type).arg(info.color).arg(info.control);
    } else if (reader == QLatin1String("row")) {
        ScheduleItem row;
        // A refused row still sets the position: for pos="x" the table expects pos=0, which could
        // not be told from an untouched variable if this began at 0.
        int pos = -1;
        // The default schedule is handed in along with the element. When the row has no usable
        // place, its content is put into the value, so the table can check what a warning would
        // quote.
        if (!LightsDocument::loadScheduleRow(e, LightsConfig::defaults().schedule, &row, &pos, problems)) {
            *value = QStringLiteral("pos=%1 held: %2").arg(pos).arg(LightsDocument::scheduleRowContent(e));
            return false;
        }
        *value = QStringLiteral("pos=%1 days=%2 program=%3").arg(pos).arg(row.days).arg(row.program);
    } else if (reader == QLatin1String("toggles")) {
        // On refusal the value is left as the caller gave it, which is empty. The rows for refused
        // lists therefore expect an empty text besides the result false.
        QByteArray toggles;
        if (!LightsDocument::loadToggles(e, 1, &toggles, problems))
            return false;
        *value = QString::fromLatin1(toggles);
    } else if (reader == QLatin1String("programs")) {
        // As with the toggles, a refused list adds nothing to the value. Single refused times do
        // not end the list; they come out as 30.
        QVector<int> times;
        if (!LightsDocument::loadTimePrograms(e, 1, &times, problems))
            return false;
        // Each time is followed by a space, the last one too, which is why the expected texts in
        // the table end with one.
        for (int t : qAsConst(times))
            *value += QString::number(t) + QLatin1Char(' ');
    } else {
        // Any other name ends up here; the table uses "stage". A refused program list shows as
        // programs=0, because loadStage leaves the times empty and takes the rest of the stage all
        // the same.
        LightsDocument::LoadedStage stage;
        LightsDocument::loadStage(e, 1, &stage, problems);
        *value = QStringLiteral("tpr=%1 programs=%2").arg(stage.stage.tpr).arg(stage.programTimes.size());
    }
    // True means the element was taken, not that it was free of faults. The faults are in the
    // problems list, and the test compares both.
    return true;
}

} // namespace

// The lights project document: the defaults, the saved state, the round trip
// through the pages and the readers' answers to malformed documents.
class TestLightsDocument : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order of their declaration. It calls initTestCase once
    // before the tests and each _data slot before the test it belongs to. The tests with pages
    // build their own window, so none relies on what an earlier one loaded.
    void initTestCase();
    void newProject_documentHoldsTheDefaults();
    void isModified_followsTheDocumentText();
    void roundTrip_reproducesEveryPageValue();
    void readers_data();
    void readers();
    void notXml_isRefusedAndChangesNothing();
    void failedDocument_staysModifiedUntilSaved();
    void openRoad_failedDocumentWarnsOnceAndKeepsWhatLoaded();
    void elementReaders_withoutPages();
    void elementReaders_endTheDocumentWithTheirReason_data();
    void elementReaders_endTheDocumentWithTheirReason();
    void hostileDocuments_data();
    void hostileDocuments();
    void rules_areThoseOfThePages_data();
    void rules_areThoseOfThePages();
    void setPointHeading_isTheRulesLabelAndRange();
    void setPoints_documentTakesWhatTheEditorTakes_data();
    void setPoints_documentTakesWhatTheEditorTakes();
    void setPoints_everyEditorValueAgreesWithTheDocument();
    void setPowerOut_colourBelowOneIsRed();
    void traceLines_doNotGrowWithTheDocument_data();
    void traceLines_doNotGrowWithTheDocument();
};

void TestLightsDocument::initTestCase()
{
    // Debug lines of three categories are silenced, one rule to a line. traceLinesReading switches
    // the document category on for the time of a single read.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.app.debug=false\n"
                                                    "velkorn.document.debug=false\n"
                                                    "velkorn.pages.debug=false"));
}

// Pins the text that a project gives before anything is loaded. Other tests rest on these values,
// since a refused field is expected to show the default from here.
void TestLightsDocument::newProject_documentHoldsTheDefaults()
{
    LightsWindow w(7, 11, false);
    QVERIFY(!w.project->isModified());
    const QDomDocument doc = parse(w.project->toXml());
    const QDomElement root = doc.documentElement();
    // The doctype is called xml as well, just as in the text that Parts builds.
    QCOMPARE(doc.doctype().name(), QStringLiteral("xml"));
    QCOMPARE(root.attribute("version"), QStringLiteral("4"));
    QCOMPARE(root.attribute("build"), QStringLiteral("15"));
    QCOMPARE(root.attribute("type"), QStringLiteral("lights"));
    QCOMPARE(root.attribute("use32"), QStringLiteral("0"));

    // Stepping by element skips comments and text, so only the order and the number of sections
    // count. A section added to the writer has to be added to the list below too.
    QStringList order;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    QCOMPARE(order, (QStringList { "powerOuts", "currentOuts", "stages", "schedule", "sync" }));

    const QDomNodeList outs = root.firstChildElement("powerOuts").elementsByTagName("powerOut");
    QCOMPARE(outs.size(), 32);
    // A colour is one digit, so the joined text has one character for each output. It reads as 8
    // outputs of colour 1, 8 of colour 2, 12 of colour 3 and again 4 of colour 1. The second list
    // gathers the numbers, from 1, of the outputs with type 0.
    QStringList colours;
    QStringList vehicle;
    for (int i = 0; i < outs.size(); ++i) {
        colours << outs.at(i).toElement().attribute("color");
        if (outs.at(i).toElement().attribute("type") == "0")
            vehicle << QString::number(i + 1);
        QCOMPARE(outs.at(i).toElement().attribute("number"), QStringLiteral("1"));
        QCOMPARE(outs.at(i).toElement().attribute("control"), QStringLiteral("0"));
    }
    QCOMPARE(colours.join(QString()), QStringLiteral("11111111222222223333333333331111"));
    QCOMPARE(vehicle, (QStringList { "1", "9", "17" }));

    const QDomNodeList currents = root.firstChildElement("currentOuts").elementsByTagName("currentOut");
    QCOMPARE(currents.size(), 8);
    QCOMPARE(currents.at(7).toElement().attribute("value"), QStringLiteral("0.3"));

    const QDomElement stages = root.firstChildElement("stages");
    // There are 33 blinking times, one more than the 32 toggles of a stage. The reader in
    // elementReaders_withoutPages stops at the same 33.
    QCOMPARE(stages.attribute("blinkTime"), repeated(33, "3").join(';'));
    const QDomNodeList stageList = stages.elementsByTagName("stage");
    QCOMPARE(stageList.size(), 1);
    const QDomElement stage = stageList.at(0).toElement();
    QCOMPARE(stage.attribute("Tpr"), QStringLiteral("0"));
    QCOMPARE(stage.attribute("Tpy"), QStringLiteral("0"));
    // Both spellings are checked: the Cyrillic one must be there and the Latin one must not.
    QVERIFY(stage.hasAttribute(tya));
    QVERIFY(!stage.hasAttribute("Tya"));
    // This looks at the bytes of the saved text, without going through the constant used above.
    // U+0422 is D0 A2 in UTF-8, and the escape ends after A2 because "y" is not a hexadecimal
    // digit.
    QVERIFY(w.project->toXml().toUtf8().contains("\xD0\xA2ya=\"0\""));
    QStringList toggles;
    for (QDomElement t = stage.firstChildElement("greenToggle").firstChildElement(); !t.isNull();
         t = t.nextSiblingElement())
        toggles << t.text();
    QCOMPARE(toggles, repeated(32, "0"));
    // The three other lists are written as empty elements and not left out. An absent element
    // would be null, which the first half of the check catches.
    for (const char *empty : { "yellowToggle", "blinkToggle", "redyellowToggle" })
        QVERIFY(!stage.firstChildElement(empty).isNull() && !stage.firstChildElement(empty).hasChildNodes());
    QStringList programs;
    for (QDomElement t = stage.firstChildElement("timePrograms").firstChildElement(); !t.isNull();
         t = t.nextSiblingElement())
        programs << t.text();
    // 30 is also what a refused time or a refused list falls back to in the tests below.
    QCOMPARE(programs, repeated(12, "30"));

    const QDomNodeList rows = root.firstChildElement("schedule").elementsByTagName("row");
    QCOMPARE(rows.size(), 16);
    for (int i = 0; i < rows.size(); ++i) {
        const QDomElement row = rows.at(i).toElement();
        // Positions in the document count from 1, unlike the index of the loop.
        QCOMPARE(row.attribute("pos").toInt(), i + 1);
        QCOMPARE(row.attribute("start"), QStringLiteral("00:00:00"));
        QCOMPARE(row.attribute("end"), QStringLiteral("00:00:00"));
        QCOMPARE(row.attribute("days"), QStringLiteral("0"));
        // The first four rows share one name and the rest are numbered from 1: index 4, which is
        // pos 5, gives ПРГ1, and index 15 gives ПРГ12.
        QCOMPARE(row.attribute("name"), i < 4 ? QStringLiteral("ЖМ") : QStringLiteral("ПРГ%1").arg(i - 3));
    }
    const QDomElement sync = root.firstChildElement("sync");
    const QStringList expected { "factor=1", "divider=1", "filter=3", "counter=0", "timeZone=3", "mode=0", "timeMode=0",
        "timeSync=0" };
    // The name is split off and joined again with the value read, so a failure prints the
    // attribute it concerns. A missing attribute gives "counter=", which differs from "counter=0".
    for (const QString &pair : expected)
        QCOMPARE(pair.section('=', 0, 0) + "=" + sync.attribute(pair.section('=', 0, 0)), pair);
    // Eight of the attributes are compared by value above; for the others only the total is fixed,
    // so an attribute added or dropped is noticed.
    QCOMPARE(sync.attributes().size(), 18);
}

// The modified state comes from comparing texts and is no flag set by an edit. Changing the time
// from 30 to 31 makes the project modified, and setting it back to 30 makes it unmodified without
// a save.
void TestLightsDocument::isModified_followsTheDocumentText()
{
    LightsWindow w(7, 11, false);
    StageWidget *stage = w.project->stageWidget(0);
    QVERIFY(stage);
    QVERIFY(!w.project->isModified());
    stage->setGreenTime(31, 1);
    QVERIFY(w.project->isModified());
    stage->setGreenTime(30, 1);
    QVERIFY(!w.project->isModified());
    w.project->setProjectName("x");
    QVERIFY(w.project->isModified());
    // markSaved returns the text it took as saved. It must equal what the pages give now, or the
    // project would be modified again straight away.
    const QString saved = w.project->markSaved();
    QCOMPARE(saved, w.project->toXml());
    QVERIFY(!w.project->isModified());
}

// The text is loaded into a second window, so a value that the reader missed shows as a default
// and cannot be left over from the first window.
void TestLightsDocument::roundTrip_reproducesEveryPageValue()
{
    LightsWindow a(7, 11, false);
    lightstest::fillSample(a);
    const QString text = a.project->toXml();

    LightsWindow b(7, 11, false);
    QVERIFY(testsupport::openDocumentText(*b.project, text));
    QVERIFY(b.sink.messages().isEmpty());
    // Comparing the full texts covers each value the writer puts out. A value missing from both
    // the writer and the reader would slip through here, which is why single values are checked on
    // the pages as well.
    QCOMPARE(b.project->toXml(), text);
    QVERIFY(!b.project->isModified());
    QCOMPARE(b.project->fileVersion(), 4);
    QCOMPARE(b.project->fileBuild(), 15);
    // Spot checks that the text holds what the pages showed.
    QCOMPARE(b.project->stageCount(), 3);
    // The last of the twelve times is 31, not the 30 of a new stage, so a list that fell back to
    // its defaults would be noticed.
    QCOMPARE(b.project->getProgram(2, 0).value(11), 10 + 10 + 11);
    QCOMPARE(b.project->stageData(0).tya, quint16(3));
    QVERIFY(b.project->stageData(2).kvpp1);
    // The angle brackets and the ampersand have a meaning in XML, so this fails if the name is not
    // escaped on writing and restored on reading.
    QCOMPARE(b.window()->projectName, QStringLiteral("Перекрёсток <Ленина> & Мира"));
    QCOMPARE(b.project->weekPlaneItem(6).start, QTime(7, 30));
    QVERIFY(b.direction()->additionalKeys);
    QCOMPARE(b.sync()->timeSyncValue(), quint16(0x8000 | 0x1345));
}

// Each row gives a text, whether a warning must follow, and the line that probe must return. The
// probe sees only the first stage, toggle, program, output and set-point, so a fault elsewhere can
// leave the full line in place and still fail.
void TestLightsDocument::readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("pages");

    const Parts ok;
    const QString loaded = "stages=1 tya=4 green=40 toggle=1 out1=2/3 cur1=1.5 row5=Утро factor=7 keys=1";
    // Applied as they come: outputs, set-points, schedule, sync; not the stages.
    const QString beforeStages = "stages=1 tya=0 green=30 toggle=0 out1=2/3 cur1=1.5 row5=Утро factor=7 keys=1";

    QTest::newRow("whole document") << ok.text() << false << loaded;

    Parts latin = ok;
    // The Latin name is simply not known to the reader. Nothing is refused, so there is no
    // warning, and the time stays 0.
    latin.stage.replace(tya, "Tya");
    QTest::newRow("latin Tya is another attribute")
        << latin.text() << false << QString(loaded).replace("tya=4", "tya=0");

    // A comment is no stage: without a stage the document is not whole.
    QTest::newRow("comment as only stage") << ok.text("<!-- none -->") << true << beforeStages;

    QTest::newRow("40 stages capped at 32")
        << ok.text(ok.validStage().repeated(40)) << true << QString(loaded).replace("stages=1", "stages=32");

    Parts shortToggles = ok;
    QTest::newRow("31 green toggles keep red")
        << shortToggles.text(ok.stage.arg(Parts::greens(31), Parts::programs(12))) << true
        << QString(loaded).replace("toggle=1", "toggle=0");

    Parts use32 = ok;
    // The field takes 1, but 2 is refused, and the additional keys then stay off as in a new
    // project.
    use32.root.replace("use32=\"1\"", "use32=\"2\"");
    QTest::newRow("use32 2 is refused") << use32.text() << true << QString(loaded).replace("keys=1", "keys=0");

    Parts pos17 = ok;
    // A new project has 16 rows, so 17 has no place. Row 5 keeps its own name, which shows that
    // the content did not land in another row.
    pos17.schedule = "<schedule><row pos=\"17\" start=\"07:00\" end=\"08:00\" days=\"3\" name=\"Утро\"/></schedule>";
    QTest::newRow("row pos 17 refused") << pos17.text() << true << QString(loaded).replace("row5=Утро", "row5=ПРГ1");

    Parts typeOnly = ok;
    typeOnly.schedule = "<schedule><row pos=\"5\" name=\"Утро\" type=\"0\"/></schedule>";
    QTest::newRow("row without days but with type") << typeOnly.text() << false << loaded;

    Parts bareSync = ok;
    // A missing attribute and a refused one differ: without the attribute the factor reads as 0
    // and nothing is said, while factor="x" further down is named and leaves the 1 of a new
    // project.
    bareSync.sync = "<sync/>";
    QTest::newRow("sync without attributes")
        << bareSync.text() << false << QString(loaded).replace("factor=7", "factor=0");

    Parts emptyMode = ok;
    emptyMode.sync = "<sync mode=\"\" factor=\"7\"/>";
    // A refused value costs only itself, a non-number too.
    QTest::newRow("sync mode empty") << emptyMode.text() << true << loaded;

    Parts badFactor = ok;
    badFactor.sync = "<sync mode=\"1\" factor=\"x\"/>";
    QTest::newRow("sync factor not a number")
        << badFactor.text() << true << QString(loaded).replace("factor=7", "factor=1");

    // A bad list costs only itself: the stage keeps its other values, the
    // document its other sections.
    QTest::newRow("11 programs") << ok.text(ok.stage.arg(Parts::greens(32), Parts::programs(11))) << true
                                 << QString(loaded).replace("green=40", "green=30");
    // Program 12 is at fault while the probe shows program 1, so the line stays complete and only
    // the warning tells of it. The toggle row after this one works the same way, with the fault in
    // direction 32.
    QTest::newRow("program not a number")
        << ok.text(ok.stage.arg(Parts::greens(32), Parts::programs(11) + "<program>x</program>")) << true << loaded;
    QTest::newRow("toggle 3") << ok.text(ok.stage.arg(Parts::greens(31) + "<toggle>3</toggle>", Parts::programs(12)))
                              << true << loaded;
    // An element of another name in the list makes the reader refuse the list as a whole, so even
    // the valid green of the first direction is lost. A wrong value in a proper toggle costs just
    // that toggle.
    QTest::newRow("toggle list with other element")
        << ok.text(ok.stage.arg(Parts::greens(31) + "<green>1</green>", Parts::programs(12))) << true
        << QString(loaded).replace("toggle=1", "toggle=0");
    QTest::newRow("empty stages") << ok.text(QString()) << true << beforeStages;

    Parts noStages = ok;
    noStages.stages = "%1";
    QTest::newRow("no stages element") << noStages.text(QString()) << true << beforeStages;

    Parts noControl = ok;
    // Output 1 is in order and fills the probe; the fault is in output 2. Unlike days and type in
    // a schedule row, control has to be present.
    noControl.powerOuts = "<powerOuts><powerOut number=\"2\" type=\"0\" color=\"3\" control=\"1\"/>"
                          "<powerOut number=\"3\" color=\"3\"/></powerOuts>";
    QTest::newRow("powerOut without control") << noControl.text() << true << loaded;

    Parts noDays = ok;
    noDays.schedule = "<schedule><row pos=\"5\" name=\"Утро\"/></schedule>";
    // A missing "days" reads as no day, as a missing "type" reads as none.
    QTest::newRow("row without days and type") << noDays.text() << false << loaded;
}

void TestLightsDocument::readers()
{
    QFETCH(QString, text);
    QFETCH(bool, fails);
    QFETCH(QString, pages);

    LightsWindow w(7, 11, false);
    // Opening succeeds although values may have been refused. It fails only for text that is not
    // XML, as notXml_isRefusedAndChangesNothing shows, so faults have to be looked for in the
    // sink.
    QVERIFY(testsupport::openDocumentText(*w.project, text));
    QCOMPARE(probe(w), pages);
    if (fails) {
        // One message is expected however many values were refused.
        QCOMPARE(w.sink.messages().size(), 1);
        QCOMPARE(w.sink.messages().at(0).title, QStringLiteral("Ошибка"));
        QCOMPARE(w.sink.messages().at(0).icon, QMessageBox::Warning);
    } else {
        QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    }
    // After a fault the pages no longer match the text they came from, so the project must count
    // as modified.
    QCOMPARE(w.project->isModified(), fails);
}

// A document is loaded first so that its values differ from a new project's. The test can then
// tell "nothing changed" apart from "reset to the defaults".
void TestLightsDocument::notXml_isRefusedAndChangesNothing()
{
    LightsWindow w(7, 11, false);
    QVERIFY(testsupport::openDocumentText(*w.project, Parts().text()));
    const QString shown = probe(w);
    const QString before = w.project->toXml();
    QVERIFY(!testsupport::openDocumentText(*w.project, QStringLiteral("project without tags")));
    // The closing tag has ten characters, so cutting twelve also takes the "/>" of the sync
    // element. All the sections before it are complete, and still none of them may reach the
    // pages.
    QVERIFY(!testsupport::openDocumentText(*w.project, Parts().text().chopped(12)));
    QCOMPARE(probe(w), shown);
    QCOMPARE(w.project->toXml(), before);
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
}

// The modified state set by a fault must end with a save, and it must not stick to the window when
// another document is loaded.
void TestLightsDocument::failedDocument_staysModifiedUntilSaved()
{
    LightsWindow w(7, 11, false);
    Parts broken;
    broken.sync = "<sync mode=\"\"/>";
    testsupport::openDocumentText(*w.project, broken.text());
    QVERIFY(w.project->isModified());
    // Saving writes what the pages show; from then on the text decides.
    w.project->markSaved();
    QVERIFY(!w.project->isModified());
    // A later whole document loads clean.
    testsupport::openDocumentText(*w.project, Parts().text());
    QVERIFY(!w.project->isModified());
}

void TestLightsDocument::openRoad_failedDocumentWarnsOnceAndKeepsWhatLoaded()
{
    LightsWindow w(7, 11, false);
    Parts broken;
    // Both places of the stage are filled here, so the member can be passed to text() as a
    // finished stage.
    broken.stage = broken.stage.arg(Parts::greens(32), Parts::programs(11));
    const QString path = QDir::current().absoluteFilePath("broken.vlk");
    QFile file(path);
    // The text has no XML declaration, and a parser then assumes UTF-8, so it has to be written in
    // that encoding for the Cyrillic names to survive. Closing the file puts the content on disk
    // before the window reads it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken.text(broken.stage).toUtf8());
    file.close();
    // Whatever was reported while the window was set up must not count among the messages of this
    // opening.
    w.sink.clear();

    w.window()->openFile(path);
    // The project is asked of the window after the opening, so the checks look at the project it
    // holds now.
    auto *project = qobject_cast<ProjectLights *>(w.window()->project);
    QVERIFY(project);
    QCOMPARE(w.sink.messages().size(), 1);
    QCOMPARE(w.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    // A failure sentence ends with the reason, as every warning of the program does.
    QVERIFY(w.sink.messages().at(0).text.endsWith(
        ". «Время зеленого» фазы 1: значений 11, должно быть 12; список не принят, во всех "
        "программах время новой фазы, 30 с (timePrograms)"));
    QVERIFY(project->isModified());
    QCOMPARE(project->powerOutInfo(0).direction, 2);
    QCOMPARE(project->stageCount(), 1);
    // Twelve times 30 and no trace of the 40 to 50 in the file: a list of the wrong length is not
    // taken in part.
    QCOMPARE(project->getProgram(0, 0), QVector<int>(12, 30));
}

// The readers need just an element and a place to put the result, so they are called here without
// building a window.
void TestLightsDocument::elementReaders_withoutPages()
{
    QDomDocument doc;
    doc.setContent(Parts().validStage());
    LightsDocument::LoadedStage stage;
    QStringList problems;
    LightsDocument::loadStage(doc.documentElement(), 1, &stage, &problems);
    QVERIFY(problems.isEmpty());
    QCOMPARE(stage.stage.tpr, quint16(2));
    QCOMPARE(stage.stage.tya, quint16(4));
    QCOMPARE(stage.stage.greenToggle, '1' + QByteArray(31, '0'));
    QVERIFY(stage.stage.yellowToggle.isEmpty());
    QCOMPARE(stage.programTimes.size(), 12);
    QVERIFY(stage.stage.kvpp1 && !stage.stage.kvpp2);

    QDomDocument other;
    // The same stage object is passed again while it still holds the values read above. An element
    // with another name must leave it empty, with Tpr 0 and not the 5 written there, so loadStage
    // has to reset its result first.
    other.setContent(QStringLiteral("<step Tpr=\"5\"/>"));
    LightsDocument::loadStage(other.documentElement(), 1, &stage, &problems);
    QCOMPARE(stage.stage.tpr, quint16(0));
    QVERIFY(stage.stage.greenToggle.isEmpty() && stage.programTimes.isEmpty());

    QCOMPARE(LightsDocument::timeText(QTime()), QString());
    // A time a page cannot show (seconds) or none at all is refused and named.
    qint64 minutes = 0;
    QVERIFY(LightsRules::scheduleStart.read(QStringLiteral("07:05"), QString(), nullptr, &minutes));
    QCOMPARE(minutes, qint64(7 * 60 + 5));
    QVERIFY(LightsRules::scheduleStart.read(QStringLiteral("07:05:00"), QString(), nullptr, &minutes));
    QVERIFY(!LightsRules::scheduleStart.read(QStringLiteral("07:05:09"), QString(), nullptr, &minutes));
    QVERIFY(!LightsRules::scheduleStart.read(QStringLiteral("7h"), QString(), nullptr, &minutes));
    // A refused blinking time keeps the held one, an empty cell too, and the
    // cells after it keep their columns; beyond 33 values is named.
    problems.clear();
    // The text splits into "", "4", "x", "" and "5". Cells 1 and 3 are refused and keep the held
    // 9, cell 4 has no held value and becomes 0, and 5 stays in the fifth place. The sixth value
    // is not in the text and is 0.
    QCOMPARE(LightsDocument::blinkTimesFromText(";4;x;;5", { 9, 9, 9 }, &problems).mid(0, 6),
        (QVector<int> { 9, 4, 9, 0, 5, 0 }));
    const QString blink = "«Время зеленого мигания» направления %1: неверное значение «%2» (допустимо от 0 до 99; "
                          "blinkTime)";
    QCOMPARE(problems, (QStringList { blink.arg(1).arg(""), blink.arg(3).arg("x"), blink.arg(4).arg("") }));
    problems.clear();
    // Forty values against room for 33 leaves 7 to be named. The text ends with a semicolon, and
    // the expected 7 shows that this does not count as one more value.
    QCOMPARE(LightsDocument::blinkTimesFromText(QString("1;").repeated(40), {}, &problems).size(), 33);
    QCOMPARE(problems, QStringList { "«Время зеленого мигания»: значений сверх 33 не прочитано: 7" });
}

// One row is one element given to one reader. The expected value shows what is left after the
// refusals, and the problems must match in both wording and order.
void TestLightsDocument::elementReaders_endTheDocumentWithTheirReason_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("element");
    // False: the document ends at this element (an output, a row), or the
    // list is refused (toggles, programs).
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("problems");

    // Eleven good times and one just above the limit of 9999, so the length is right and only the
    // last value can be refused.
    const QString twelve = "<timePrograms>" + Parts::programs(11) + "<program>10000</program></timePrograms>";
    QTest::newRow("output") << "powerOut"
                            << "<powerOut number=\"2\" type=\"1\" color=\"3\" control=\"1\"/>" << true << "2/1/3/1"
                            << QStringList();
    // Each field is judged apart, a non-number like any other refused value.
    QTest::newRow("output control not a number")
        << "powerOut"
        << "<powerOut number=\"2\" type=\"1\" color=\"9\" control=\"x\"/>" << true << "2/1/0/0"
        << QStringList { "«Цвет» выхода 1: неверное значение «9» (допустимо от 1 до 3; color)",
               "«Контроль выхода» выхода 1: неверное значение «x» (допустимо от 0 до 1; control)" };
    QTest::newRow("row") << "row"
                         << "<row pos=\"1\" start=\"07:00\" end=\"08:00\" days=\"3\" type=\"2\"/>" << true
                         << "pos=1 days=3 program=2" << QStringList();
    // A row without a place is named by its section, with what it held.
    QTest::newRow("row pos not a number") << "row"
                                          << "<row pos=\"x\" start=\"07:00\" days=\"3\" name=\"Утро\"/>" << false
                                          << "pos=0 held: start=«07:00» days=«3» name=«Утро»" << QStringList();
    QTest::newRow("row type and days not numbers")
        << "row"
        << "<row pos=\"2\" days=\"z\" type=\"y\"/>" << true << "pos=2 days=0 program=0"
        << QStringList { "«Выполнять в дни» специального режима 2: неверное значение «z» (допустимо от 0 до 127; days)",
               "«Тип» специального режима 2: неверное значение «y» (допустимо 0, 1, 2, 4 или 8; type)" };
    // One red toggle is 18 characters long, and the rows below cut by that length to keep the list
    // at 32. mid(18) leaves 30 toggles to go with two written out; mid(36) leaves 29 to go with
    // three.
    const QString reds = QString("<toggle>0</toggle>").repeated(31);
    const QString toggle
        = "«Состояние направления» фазы 1 направления 2: неверное значение «%1» (допустимо от 0 до 1; toggle)";
    const QString green = "<greenToggle><toggle>1</toggle><toggle>%1</toggle>" + reds.mid(18) + "</greenToggle>";
    QTest::newRow("toggles") << "toggles"
                             << "<greenToggle><toggle>1</toggle>" + reds + "</greenToggle>" << true
                             << "1" + QString(31, '0') << QStringList();
    // A refused state costs only itself: the others of the list are kept.
    QTest::newRow("toggle 2x") << "toggles" << green.arg("2x") << true << "1" + QString(31, '0')
                               << QStringList { QString(toggle).arg("2x") };
    QTest::newRow("toggle empty") << "toggles" << green.arg("") << true << "1" + QString(31, '0')
                                  << QStringList { QString(toggle).arg("") };
    // The state 2 gets a reason of its own and becomes red. The green after it stays, so the
    // result is 101 and 29 zeros.
    QTest::newRow("toggle 2 among greens")
        << "toggles"
        << "<greenToggle><toggle>1</toggle><toggle>2</toggle><toggle>1</toggle>" + reds.mid(36) + "</greenToggle>"
        << true << "101" + QString(29, '0')
        << QStringList { "«Состояние направления» фазы 1 направления 2: «2» кнопка фазы показывает красным; принято "
                         "«0», красный (toggle)" };
    QTest::newRow("31 toggles") << "toggles"
                                << "<greenToggle>" + reds + "</greenToggle>" << false << QString()
                                << QStringList { "«Состояние направления» фазы 1: значений 31, должно быть 32; список "
                                                 "не принят, все направления фазы красные (greenToggle)" };
    // A comment is no toggle; stray text is named and takes no place.
    QTest::newRow("toggle list with a comment")
        << "toggles"
        << "<greenToggle><toggle>1</toggle><!-- 1 --><?pi x?>" + reds + "</greenToggle>" << true
        << "1" + QString(31, '0') << QStringList();
    QTest::newRow("toggle list with stray text")
        << "toggles"
        << "<greenToggle><toggle>1</toggle>1" + reds + "</greenToggle>" << true << "1" + QString(31, '0')
        << QStringList { "Раздел greenToggle: посторонний текст «1» не прочитан" };
    QTest::newRow("program out of range")
        << "programs" << twelve << true << "40 41 42 43 44 45 46 47 48 49 50 30 "
        << QStringList { "«Время зеленого» фазы 1 программы 12: неверное значение «10000» (допустимо от 0 до 9999; "
                         "program)" };
    QTest::newRow("program not a number")
        << "programs"
        << "<timePrograms>" + Parts::programs(11) + "<program>4 0</program></timePrograms>" << true
        << "40 41 42 43 44 45 46 47 48 49 50 30 "
        << QStringList { "«Время зеленого» фазы 1 программы 12: неверное значение «4 0» (допустимо от 0 до 9999; "
                         "program)" };
    // This list is also too short, with four elements. The foreign element is what gets named, so
    // the names are judged before the length.
    QTest::newRow("program list with other element")
        << "programs"
        << "<timePrograms>" + Parts::programs(3) + "<time>1</time></timePrograms>" << false << QString()
        << QStringList { "Фаза 1: список timePrograms не прочитан: в нем элемент time вместо program" };
    // A list of another length is refused before its values are read.
    QTest::newRow("11 programs, one out of range")
        << "programs"
        << "<timePrograms><program>-5</program>" + Parts::programs(10) + "</timePrograms>" << false << QString()
        << QStringList {
               "«Время зеленого» фазы 1: значений 11, должно быть 12; список не принят, во всех программах время новой "
               "фазы, 30 с (timePrograms)"
           };
    // A stage's faults cost only their values; the stage is always taken.
    QTest::newRow("stage with 13 programs")
        << "stage" << Parts().stage.arg(Parts::greens(32), Parts::programs(13)).replace("Tpr=\"2\"", "Tpr=\"-1\"")
        << true << "tpr=0 programs=0"
        << QStringList { "«Время красного» фазы 1: неверное значение «-1» (допустимо от 0 до 9; Tpr)",
               "«Время зеленого» фазы 1: значений 13, должно быть 12; список не принят, во всех программах время новой "
               "фазы, 30 с (timePrograms)" };
    QTest::newRow("stage with a bad toggle")
        << "stage" << Parts().stage.arg(Parts::greens(31) + "<toggle>7</toggle>", Parts::programs(12)) << true
        << "tpr=2 programs=12"
        << QStringList {
               "«Состояние направления» фазы 1 направления 32: неверное значение «7» (допустимо от 0 до 1; toggle)"
           };
}

void TestLightsDocument::elementReaders_endTheDocumentWithTheirReason()
{
    QFETCH(QString, reader);
    QFETCH(QString, element);
    QFETCH(bool, whole);
    QFETCH(QString, value);
    QFETCH(QStringList, problems);

    const QDomDocument doc = parse(element);
    // parse gives no sign of failure, so a mistyped row would otherwise hand a null element to the
    // reader and could pass where a refusal is expected.
    QVERIFY(!doc.documentElement().isNull());
    QString read;
    QStringList reasons;
    QCOMPARE(readElement(reader, doc.documentElement(), &read, &reasons), whole);
    QCOMPARE(reasons, problems);
    QCOMPARE(read, value);
}

// Each row states the full page line and the exact reasons. The rows change one thing in the sound
// document and derive the expected line from the sound one, so what they do not mention is checked
// to be unchanged.
void TestLightsDocument::hostileDocuments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pages");
    // The reasons the warning gives, in document order; none: no warning.
    QTest::addColumn<QStringList>("reasons");

    const QString sound
        = "stages=1 times=2/1/4 p1=40 p12=51 toggle=1 out1=2/0/3 out2=3/1/2 row5=Утро row6=ПРГ2 factor=7";
    // Returns a changed copy and leaves the sound line as it is. If the first text does not occur,
    // the line comes back unchanged, so it must match a piece of it exactly.
    auto with = [&sound](const QString &from, const QString &to) { return QString(sound).replace(from, to); };
    const Parts base = hostileBase();

    QTest::newRow("sound") << base.text(soundStage()) << sound << QStringList();
    Parts blank = base;
    // Direction 0 is within the range of 0 to 32, so it is kept and shown, without a warning.
    blank.powerOuts = powerOuts({ "number=\"2\" type=\"0\" color=\"3\"", "number=\"0\" type=\"1\" color=\"2\"" });
    QTest::newRow("direction 0 of a blank controller")
        << blank.text(soundStage()) << with("out2=3/", "out2=0/") << QStringList();

    // More stages than the controller holds; what lies beyond 32 is not even read.
    const QString skipped = "Фазы после 32-й пропущены: контроллер хранит не более 32 фаз";
    QTest::newRow("33 stages") << base.text(soundStage().repeated(33)) << with("stages=1", "stages=32")
                               << QStringList { skipped };
    // The broken stage is the fortieth. Its short list is not named, which proves that reading
    // stops at the limit and that only the skipping is told.
    QTest::newRow("40 stages, the last broken") << base.text(soundStage().repeated(39) + brokenStage())
                                                << with("stages=1", "stages=32") << QStringList { skipped };

    // Stage and program times outside the pages' spin boxes keep their defaults.
    QTest::newRow("negative Tpr") << base.text(stageWith("-1", "1", "4")) << with("times=2/", "times=0/")
                                  << QStringList { "«Время красного» фазы 1: неверное значение «-1» (допустимо от 0 "
                                                   "до 9; Tpr)" };
    QTest::newRow("Tpy 10") << base.text(stageWith("2", "10", "4")) << with("times=2/1/", "times=2/0/")
                            << QStringList { "«Время красного с желтым» фазы 1: неверное значение «10» (допустимо "
                                             "от 0 до 9; Tpy)" };
    // The number is 2^32 + 4. Cut down to 32 bits it would be 4, a valid time and even the sound
    // one, so this row fails if the value is narrowed before its range is checked.
    QTest::newRow("huge Tya") << base.text(stageWith("2", "1", "4294967300")) << with("/1/4", "/1/0")
                              << QStringList { "«Время желтого» фазы 1: неверное значение «4294967300» (допустимо от "
                                               "0 до 9; \u0422ya)" };
    QTest::newRow("Tpr not a number") << base.text(stageWith("x", "1", "4")) << with("times=2/", "times=0/")
                                      << QStringList { "«Время красного» фазы 1: неверное значение «x» (допустимо "
                                                       "от 0 до 9; Tpr)" };
    QTest::newRow("negative program time")
        << base.text(stageWith("2", "1", "4", { "-5" })) << with("p1=40", "p1=30")
        << QStringList {
               "«Время зеленого» фазы 1 программы 1: неверное значение «-5» (допустимо от 0 до 9999; program)"
           };
    // The first eleven times are all 40 and only the last is out of range, so p1 stays 40 and p12
    // falls back to 30.
    QStringList program12 = repeated(11, "40");
    program12 << "10000";
    QTest::newRow("program time 10000")
        << base.text(stageWith("2", "1", "4", program12)) << with("p12=51", "p12=30")
        << QStringList { "«Время зеленого» фазы 1 программы 12: неверное значение «10000» (допустимо от 0 до 9999; "
                         "program)" };
    // Twenty nines do not fit into 64 bits either. The reason quotes the text as written, so it
    // has to be kept from before the conversion.
    QTest::newRow("program time beyond any integer")
        << base.text(stageWith("2", "1", "4", { "99999999999999999999" })) << with("p1=40", "p1=30")
        << QStringList { "«Время зеленого» фазы 1 программы 1: неверное значение «99999999999999999999» (допустимо "
                         "от 0 до 9999; program)" };
    // The probe shows the first stage only, so the line differs just in the count of stages. The
    // reasons must name stage 2.
    QTest::newRow("second stage's times")
        << base.text(soundStage() + stageWith("-3", "1", "99")) << with("stages=1", "stages=2")
        << QStringList { "«Время красного» фазы 2: неверное значение «-3» (допустимо от 0 до 9; Tpr)",
               "«Время желтого» фазы 2: неверное значение «99» (допустимо от 0 до 9; \u0422ya)" };

    // Duplicates: the first one stays.
    Parts twoRows = base;
    twoRows.schedule = "<schedule><row pos=\"5\" start=\"07:00\" end=\"08:00\" days=\"3\" name=\"Утро\"/>"
                       "<row pos=\"5\" start=\"19:00\" end=\"20:00\" days=\"3\" name=\"Вечер\"/></schedule>";
    QTest::newRow("duplicate row") << twoRows.text(soundStage()) << sound
                                   << QStringList { "Строка расписания 5 повторяется, прочитана первая" };
    Parts twoStageLists = base;
    // The appended stage is finished text without open places, so text() still fills only the
    // first stages element.
    twoStageLists.stages += "<stages>" + stageWith("5", "5", "5") + "</stages>";
    QTest::newRow("repeated stages") << twoStageLists.text(soundStage()) << sound
                                     << QStringList { "Раздел stages повторяется, прочитан первый" };
    Parts twoOutputLists = base;
    twoOutputLists.powerOuts += powerOuts({ "number=\"5\" type=\"0\" color=\"1\"" });
    QTest::newRow("repeated powerOuts") << twoOutputLists.text(soundStage()) << sound
                                        << QStringList { "Раздел powerOuts повторяется, прочитан первый" };
    Parts twoSchedules = base;
    // The second schedule uses row 6, which the first leaves free. Row 6 still keeps its default
    // name, so a repeated section is skipped even where it would not clash.
    twoSchedules.schedule
        += "<schedule><row pos=\"6\" start=\"07:00\" end=\"08:00\" days=\"3\" name=\"Х\"/></schedule>";
    QTest::newRow("repeated schedule") << twoSchedules.text(soundStage()) << sound
                                       << QStringList { "Раздел schedule повторяется, прочитан первый" };
    Parts twoSyncs = base;
    twoSyncs.sync += "<sync factor=\"9\"/>";
    QTest::newRow("repeated sync") << twoSyncs.text(soundStage()) << sound
                                   << QStringList { "Раздел sync повторяется, прочитан первый" };
    // The second list is all red and stands after the first. The probe still shows the green
    // toggle, so the later list has not overwritten it.
    QString twoGreenLists = soundStage();
    twoGreenLists.replace("<timePrograms>",
        "<greenToggle>" + QString("<toggle>0</toggle>").repeated(32) + "</greenToggle><timePrograms>");
    QTest::newRow("repeated list in a stage") << base.text(
        twoGreenLists) << sound << QStringList { "Фаза 1: список greenToggle повторяется, прочитан первый" };

    // Output fields outside the tile: each keeps what the output held (output
    // 1 of a new project: direction 1, type 0, red), the others load.
    struct BadOutput
    {
        const char *row;
        // These are the attributes of output 1 alone. The loop below adds a sound second output to
        // each row, so the rest of the expected line stays the same.
        const char *attributes;
        const char *out1;
        QStringList reasons;
    };
    const QString colour = QStringLiteral("«Цвет» выхода 1: неверное значение «%1» (допустимо от 1 до 3; color)");
    const QString direction
        = QStringLiteral("«Направление» выхода 1: неверное значение «%1» (допустимо от 0 до 32; number)");
    const QString type = QStringLiteral("«Тип выхода» выхода 1: неверное значение «%1» (допустимо от 0 до 4; type)");
    // The rows take the values next to each limit, then the ends of int and a number beyond it, so
    // that a value cannot wrap round into the range. A missing colour is refused like an empty one
    // and is quoted as empty.
    const BadOutput bad[] = {
        { "colour INT_MIN", "number=\"2\" type=\"0\" color=\"-2147483648\"", "2/0/1", { colour.arg("-2147483648") } },
        { "colour INT_MAX", "number=\"2\" type=\"0\" color=\"2147483647\"", "2/0/1", { colour.arg("2147483647") } },
        { "colour beyond int", "number=\"2\" type=\"0\" color=\"99999999999\"", "2/0/1",
            { colour.arg("99999999999") } },
        { "colour 0", "number=\"2\" type=\"0\" color=\"0\"", "2/0/1", { colour.arg("0") } },
        { "colour 4", "number=\"2\" type=\"0\" color=\"4\"", "2/0/1", { colour.arg("4") } },
        { "colour missing", "number=\"2\" type=\"0\"", "2/0/1", { colour.arg("") } },
        { "direction 33", "number=\"33\" type=\"0\" color=\"3\"", "1/0/3", { direction.arg("33") } },
        { "direction -1", "number=\"-1\" type=\"0\" color=\"3\"", "1/0/3", { direction.arg("-1") } },
        { "type 5", "number=\"2\" type=\"5\" color=\"3\"", "2/0/3", { type.arg("5") } },
        { "type -1", "number=\"2\" type=\"-1\" color=\"3\"", "2/0/3", { type.arg("-1") } },
        { "type not a number", "number=\"2\" type=\"x\" color=\"3\"", "2/0/3", { type.arg("x") } },
        // Every field refused is told, and each keeps its own.
        { "all three", "number=\"40\" type=\"9\" color=\"0\"", "1/0/1",
            { direction.arg("40"), type.arg("9"), colour.arg("0") } },
        { "direction 40, type 1, red", "number=\"40\" type=\"1\" color=\"1\"", "1/1/1", { direction.arg("40") } },
    };
    for (const BadOutput &b : bad) {
        Parts p = base;
        p.powerOuts = powerOuts({ b.attributes, "number=\"3\" type=\"1\" color=\"2\"" });
        QTest::newRow(b.row) << p.text(soundStage()) << with("out1=2/0/3", QStringLiteral("out1=") + b.out1)
                             << b.reasons;
    }

    // Many faults: five reasons and the count of the rest.
    Parts many = base;
    QStringList manyOutputs;
    QStringList first5;
    // Colours 4 to 11 are all above the limit of 3 and all different. Equal faults would be folded
    // into one line, as the next row shows, and then there would be nothing to count. Of the eight
    // reasons five are spelled out and three are counted.
    for (int i = 1; i <= 8; ++i) {
        manyOutputs << QStringLiteral("number=\"2\" type=\"0\" color=\"%1\"").arg(3 + i);
        if (i <= 5)
            first5 << QStringLiteral("«Цвет» выхода %1: неверное значение «%2» (допустимо от 1 до 3; color)")
                          .arg(i)
                          .arg(3 + i);
    }
    many.powerOuts = powerOuts(manyOutputs);
    QTest::newRow("many faults") << many.text(soundStage()) << with("out1=2/0/3 out2=3/1/2", "out1=2/0/1 out2=2/0/1")
                                 << (first5 << "Других ошибок: 3");
    // One fault in many rows is one line naming the rows.
    Parts manyRows = base;
    // The same colour 7 in all eight outputs gives one reason that names the range 1–8.
    manyRows.powerOuts = powerOuts(repeated(8, "number=\"2\" type=\"0\" color=\"7\""));
    QTest::newRow("one fault in many rows")
        << manyRows.text(soundStage()) << with("out1=2/0/3 out2=3/1/2", "out1=2/0/1 out2=2/0/1")
        << QStringList { "«Цвет» выходов 1–8: неверное значение «7» (допустимо от 1 до 3; color)" };
    // A stage with 11 programs keeps a new stage's times and nothing else
    // changes: the reasons, in order.
    Parts thenBroken = base;
    // The list has a single output, so output 2 is not mentioned in the document and keeps the
    // 1/3/1 of a new project.
    thenBroken.powerOuts = powerOuts({ "number=\"2\" type=\"0\" color=\"9\"" });
    const QString eleven
        = "«Время зеленого» фазы %1: значений 11, должно быть 12; список не принят, во всех программах "
          "время новой фазы, 30 с (timePrograms)";
    QTest::newRow("fault, then a stage with 11 programs")
        << thenBroken.text(brokenStage())
        << "stages=1 times=2/1/4 p1=30 p12=30 toggle=1 out1=2/0/1 out2=1/3/1 row5=Утро row6=ПРГ2 factor=7"
        << QStringList { "«Цвет» выхода 1: неверное значение «9» (допустимо от 1 до 3; color)", eleven.arg(1) };
    // The other stages are kept whole.
    QTest::newRow("bad Tpr in a second stage with 11 programs")
        << base.text(soundStage() + QString(brokenStage()).replace("Tpr=\"2\"", "Tpr=\"-1\""))
        << with("stages=1", "stages=2")
        << QStringList { "«Время красного» фазы 2: неверное значение «-1» (допустимо от 0 до 9; Tpr)", eleven.arg(2) };
    // A non-number costs only its field, in every section: what follows is read.
    Parts badSync = base;
    badSync.sync = "<sync mode=\"1\" factor=\"x\" counter=\"y\"/>";
    QTest::newRow("sync factor and counter not numbers")
        << badSync.text(soundStage()) << with("factor=7", "factor=1")
        << QStringList { "«Множитель»: неверное значение «x» (допустимо от 0 до 65535; factor)",
               "«Счетчик»: неверное значение «y» (допустимо от 0 до 2147483647; counter)" };
    Parts badControl = base;
    badControl.powerOuts = "<powerOuts><powerOut number=\"2\" type=\"0\" color=\"3\" control=\"on\"/>"
                           "<powerOut number=\"3\" type=\"1\" color=\"2\" control=\"0\"/></powerOuts>";
    QTest::newRow("output control not a number")
        << badControl.text(soundStage()) << sound
        << QStringList { "«Контроль выхода» выхода 1: неверное значение «on» (допустимо от 0 до 1; control)" };
    Parts badRow = base;
    // Positions 5 and 6 are named as programs 1 and 2, because the first four rows are counted
    // apart as special modes. These rows have no column for the type, so its refusal is worded
    // differently from that of the days.
    badRow.schedule = "<schedule><row pos=\"5\" start=\"07:00\" end=\"08:00\" days=\"x\" name=\"Утро\"/>"
                      "<row pos=\"6\" start=\"09:00\" end=\"10:00\" days=\"3\" name=\"День\" type=\"y\"/>"
                      "</schedule>";
    QTest::newRow("schedule days and type not numbers")
        << badRow.text(soundStage()) << with("row6=ПРГ2", "row6=День")
        << QStringList { "«Выполнять в дни» временной программы 1: неверное значение «x» (допустимо от 0 до 127; days)",
               "«type» временной программы 2: «y» не показан: у временных программ нет столбца «Тип»; принято «0» "
               "(type)" };
    // Rows without a place are one line, with what each held.
    Parts unplaced = base;
    // One row with pos 0 and fifteen with pos 17 lie on both sides of the range 1 to 16. The valid
    // row comes after all of them and must still be read.
    unplaced.schedule = "<schedule><row pos=\"0\" start=\"07:00\" days=\"3\"/>"
        + QString("<row pos=\"17\" name=\"Х\"/>").repeated(15)
        + "<row pos=\"5\" start=\"07:00\" end=\"08:00\" days=\"3\" name=\"Утро\"/></schedule>";
    QString unplacedRows = "«№» строк 1–16 раздела schedule: неверные значения (допустимо от 1 до 16; pos); строки не "
                           "прочитаны: 1: pos=«0» start=«07:00» days=«3»";
    // The expected reason lists the contents of all sixteen rows: the first is written out above,
    // and rows 2 to 16 are alike.
    for (int row = 2; row <= 16; ++row)
        unplacedRows += QStringLiteral("; %1: pos=«17» name=«Х»").arg(row);
    QTest::newRow("16 rows without a place") << unplaced.text(soundStage()) << sound << QStringList { unplacedRows };
    // A '2' toggle is red, and the list's other toggles stay.
    QTest::newRow("green toggle 2")
        << base.text(QString(soundStage()).replace("<toggle>0</toggle>", "<toggle>2</toggle>")) << sound
        << QStringList { "«Состояние направления» фазы 1 направлений 2–32: «2» кнопка фазы показывает красным; принято "
                         "«0», красный (toggle)" };
}

void TestLightsDocument::hostileDocuments()
{
    QFETCH(QString, text);
    QFETCH(QString, pages);
    QFETCH(QStringList, reasons);

    LightsWindow w(7, 11, false);
    // True here too for documents with faults, as long as the text is XML.
    QVERIFY(testsupport::openDocumentText(*w.project, text));
    QCOMPARE(hostileProbe(w), pages);
    if (reasons.isEmpty()) {
        QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    } else {
        QCOMPARE(w.sink.messages().size(), 1);
        QCOMPARE(w.sink.messages().at(0).title, QStringLiteral("Ошибка"));
        QCOMPARE(w.sink.messages().at(0).icon, QMessageBox::Warning);
        // The reasons are joined with a full stop and a space after the fixed opening sentence.
        // The comparison covers the whole text, so their order counts as well.
        QCOMPARE(w.sink.messages().at(0).text,
            "Файл проекта прочитан не полностью: непрочитанные параметры оставлены по умолчанию, проверьте проект "
            "перед сохранением. "
                + reasons.join(". "));
        // The box's details hold every reason, those the text only counts too.
        const QStringList details = w.sink.messages().at(0).details.split('\n');
        const QString others = QStringLiteral("Других ошибок: ");
        // When the last reason is only a count, the details must be longer than the text. For
        // eight faults the text has five and "3" more, and the details need 5 + 3 = 8 lines.
        // Otherwise both lists are the same.
        if (reasons.constLast().startsWith(others)) {
            QCOMPARE(details.mid(0, 5), reasons.mid(0, 5));
            QCOMPARE(details.size(), 5 + reasons.constLast().mid(others.size()).toInt());
        } else {
            QCOMPARE(details, reasons);
        }
    }
    QCOMPARE(w.project->isModified(), !reasons.isEmpty());

    // What loaded saves as a sound document.
    const QString saved = w.project->toXml();
    // The pages are set back to the defaults before the saved text is opened again, so a value
    // that was not saved cannot pass because it is still there. The sink is emptied so that the
    // first warning is not counted again.
    w.project->setDefaults();
    w.sink.clear();
    QVERIFY(testsupport::openDocumentText(*w.project, saved));
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    // The second reading gives the same line without a warning, so a refused value is replaced for
    // good on saving and does not return to the document.
    QCOMPARE(hostileProbe(w), pages);
}

// Each row ties a rule of the reader to the widget that edits the same field. The widget is found
// by its object name, so renaming it in a form breaks the row.
void TestLightsDocument::rules_areThoseOfThePages_data()
{
    QTest::addColumn<const FieldRule *>("rule");
    // The page's widget that edits the field, by its object name.
    QTest::addColumn<QString>("field");
    // The label the page shows for it, on the field or as its tooltip.
    QTest::addColumn<QString>("label");
    // The least value the field's own spin box offers; -1 for a button.
    QTest::addColumn<int>("boxMinimum");
    QTest::newRow("Tpr") << &LightsRules::tpr << "redTime"
                         << "Время красного" << 0;
    QTest::newRow("Tpy") << &LightsRules::tpy << "redYTime"
                         << "Время красного с желтым" << 0;
    QTest::newRow("\u0422ya") << &LightsRules::tya << "yellowTime"
                              << "Время желтого" << 0;
    QTest::newRow("green time") << &LightsRules::programTime << "greenTime"
                                << "Время зеленого" << 0;
    // The box offers 1 on; a blank controller's 0 is kept all the same.
    QTest::newRow("direction") << &LightsRules::direction << "outNumber"
                               << "Направление" << 0;
    // The type and the colour are not edited in spin boxes, so the -1 makes the test expect that
    // the widget found is none.
    QTest::newRow("output type") << &LightsRules::outputType << "outType"
                                 << "Тип выхода" << -1;
    QTest::newRow("colour") << &LightsRules::color << "colorCode"
                            << "Цвет" << -1;
    QTest::newRow("counter") << &LightsRules::counter << "spinBox_counter"
                             << "Счетчик" << 0;
}

// A reason names a field as its page does, and a rule takes what the field's
// editor takes.
void TestLightsDocument::rules_areThoseOfThePages()
{
    QFETCH(const FieldRule *, rule);
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(int, boxMinimum);

    LightsWindow w(7, 11, false);
    QCOMPARE(rule->labelText(), label);
    // The field may sit on the stage, the output or the sync page. They are searched in this
    // order, and the first widget with the name is used.
    QList<QWidget *> pages { w.project->stageWidget(0), w.project->powerOuts.at(0), w.sync() };
    QWidget *editor = nullptr;
    for (QWidget *page : pages)
        editor = editor ? editor : page->findChild<QWidget *>(field);
    QVERIFY2(editor, qPrintable(field));
    // The counter's name stands on a label beside the box and ends with a colon there. The other
    // fields carry theirs as a tooltip without one.
    if (field == QLatin1String("spinBox_counter"))
        QCOMPARE(w.sync()->findChild<QLabel *>("label_15")->text(), label + ":");
    else
        QCOMPARE(editor->toolTip(), label);
    if (auto *box = qobject_cast<QSpinBox *>(editor)) {
        QCOMPARE(box->minimum(), boxMinimum);
        // The lower ends need not agree: the rule may take less than the box offers, but not start
        // above it. The upper ends must be equal. QCOMPARE needs both sides to have the same type,
        // hence the conversion to qint64.
        QVERIFY(rule->min <= box->minimum());
        QCOMPARE(qint64(box->maximum()), rule->max);
    } else {
        QCOMPARE(boxMinimum, -1);
    }
}

void TestLightsDocument::setPointHeading_isTheRulesLabelAndRange()
{
    LightsWindow w(7, 11, false);
    const auto *heading = w.direction()->findChild<QLabel *>("CurrentHeader");
    QVERIFY(heading);
    // The heading writes the limits with a decimal comma, while the reasons of a refused set-point
    // use a point, as in "0.02".
    QCOMPARE(heading->text(), QStringLiteral("Уставка тока КК\n(min 0,02A  max 2,00A)"));
    QCOMPARE(setPointRule.labelText(), QStringLiteral("Уставка тока КК"));
}

// The rows lie on and just beside the limits of 0.02 and 2.00. A missing value is not a fault: it
// gives the 0.3 of a new set-point without a reason.
void TestLightsDocument::setPoints_documentTakesWhatTheEditorTakes_data()
{
    QTest::addColumn<QString>("value"); // <absent>: no attribute
    // The page's set-point after the load; 1.25 is what it held, 0.3 a new project's.
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("reason");
    const QString refused
        = QStringLiteral("«Уставка тока КК» выхода 1: неверное значение «%1» (допустимо от 0.02 до 2.00; value)");
    QTest::newRow("0.00") << "0.00" << 0.3 << refused.arg("0.00");
    QTest::newRow("0.01") << "0.01" << 0.3 << refused.arg("0.01");
    QTest::newRow("0.02, the editor's least") << "0.02" << 0.02 << QString();
    QTest::newRow("2.00, the editor's most") << "2.00" << 2.0 << QString();
    QTest::newRow("2.01") << "2.01" << 0.3 << refused.arg("2.01");
    QTest::newRow("1.5") << "1.5" << 1.5 << QString();
    QTest::newRow("-1") << "-1" << 0.3 << refused.arg("-1");
    QTest::newRow("not a number") << "x" << 0.3 << refused.arg("x");
    QTest::newRow("missing: a new set-point's") << "<absent>" << 0.3 << QString();
}

// The document reader and the set-point editor agree on every text: what one
// takes the other takes, to the same value.
void TestLightsDocument::setPoints_documentTakesWhatTheEditorTakes()
{
    QFETCH(QString, value);
    QFETCH(double, shown);
    QFETCH(QString, reason);

    LightsWindow w(7, 11, false);
    // 1.25 is neither in the rows nor a default. The refused rows expect 0.3, so loading has to
    // start from the defaults and must not keep what the page showed before.
    w.project->currentWidgets.at(0)->setValue(1.25);
    Parts p;
    p.currentOuts = value == QLatin1String("<absent>")
        ? QStringLiteral("<currentOuts><currentOut/></currentOuts>")
        : QStringLiteral("<currentOuts><currentOut value=\"%1\"/></currentOuts>").arg(value);
    QVERIFY(testsupport::openDocumentText(*w.project, p.text()));
    QCOMPARE(w.project->currentWidgets.at(0)->value(), shown);
    if (reason.isEmpty()) {
        QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    } else {
        QCOMPARE(w.sink.messages().size(), 1);
        // The details hold the bare reason without the opening sentence of the message text.
        QCOMPARE(w.sink.messages().at(0).details, reason);
    }
    // Without an attribute there is no text to give to the validator.
    if (value == QLatin1String("<absent>"))
        return;
    Validator validator;
    QString text = value;
    int pos = 0;
    // Only Acceptable counts as taken. Intermediate, which a validator may answer while a text is
    // still being typed, counts as refused here.
    QCOMPARE(validator.validate(text, pos) == QValidator::Acceptable, reason.isEmpty());
}

// Each set-point from 0.00 to 2.10 A as its editor shows it: the editor takes
// it exactly when a saved document reads it back, to the same value.
void TestLightsDocument::setPoints_everyEditorValueAgreesWithTheDocument()
{
    CurrentWidget editor(1, true);
    const QLineEdit *edit = editor.findChild<QLineEdit *>("lineEdit");
    QVERIFY(edit);
    Validator validator;
    // The loop counts in whole hundredths, so no rounding error adds up over the 211 steps. It
    // goes past both limits.
    for (int hundredths = 0; hundredths <= 210; ++hundredths) {
        editor.setValue(hundredths / 100.0);
        QString text = edit->text();
        int pos = 0;
        const bool editorTakes = validator.validate(text, pos) == QValidator::Acceptable;

        LightsConfig written = LightsConfig::defaults();
        written.setPoints[0] = LightsCodec::ampsToHundredths(editor.value());
        LightsConfig read = LightsConfig::defaults();
        // 125 marks a value that was not overwritten: read leaves a refused set-point as it was in
        // the config handed in. The other set-points are the defaults in both configs.
        read.setPoints[0] = 125;
        const LightsDocument::ReadResult result
            = LightsDocument::read(parsedDocument(LightsDocument::toXml(written)), &read);
        // The double negation means that the problems are empty exactly when the editor takes the
        // value. For 0.01 A the editor refuses and there is a problem, so the check holds.
        QVERIFY2(result.problems.isEmpty() != !editorTakes, qPrintable(text));
        QCOMPARE(read.setPoints.at(0), editorTakes ? hundredths : 125);
        // The range itself is fixed here as well. Without this line the editor and the reader
        // could both move to the same wrong limits and still agree.
        QCOMPARE(editorTakes, hundredths >= 2 && hundredths <= 200);
    }
}

void TestLightsDocument::setPowerOut_colourBelowOneIsRed()
{
    LightsWindow w(7, 11, false);
    for (int colour : { std::numeric_limits<int>::min(), -5, 0 }) {
        // The output at index 4 is red in a new project already. It is set to colour 3 first, so
        // the 1 expected below can come only from the second call.
        w.project->setPowerOut(1, 0, 3, false, 4);
        w.project->setPowerOut(1, 0, colour, false, 4);
        QCOMPARE(w.project->powerOutInfo(4).color, 1);
    }
}

// Each name picks a branch in withManyElements and has to be spelled the same there.
void TestLightsDocument::traceLines_doNotGrowWithTheDocument_data()
{
    QTest::addColumn<QString>("where");
    for (const char *where :
        { "root", "repeated sections", "outputs", "stages", "toggles", "programs", "lists", "schedule rows" })
        QTest::newRow(where) << where;
}

// A hostile document may hold any number of elements: past the few the reader
// takes, the trace stays as it is instead of one line an element.
void TestLightsDocument::traceLines_doNotGrowWithTheDocument()
{
    QFETCH(QString, where);
    // A thousand elements are already far more than the reader takes anywhere, so the count has
    // reached its limit by then. The larger document must give the same number, not merely a
    // similar one.
    const int some = traceLinesReading(withManyElements(where, 1000));
    // This rules out the -1 for an unread document, and also a count of 0 when no lines were
    // captured, which would make the comparison below hold without meaning anything.
    QVERIFY(some > 0);
    QCOMPARE(traceLinesReading(withManyElements(where, 20000)), some);
}

// With Qt Widgets this makes a main function that creates a QApplication, which the windows in the
// tests need. The moc output is included after it because the class with Q_OBJECT is declared in
// this source and not in a header.
QTEST_MAIN(TestLightsDocument)
#include "tst_lightsdocument.moc"
