#include "lightsdocument.h"
#include "lightsfixture.h"
#include "stagewidget.h"
#include "weekplane.h"

#include <QDomDocument>
#include <QLoggingCategory>
#include <QtTest>

using lightstest::LightsWindow;

namespace {

const QString tya = QStringLiteral("\u0422ya");

QDomDocument parse(const QString &text)
{
    QDomDocument doc;
    doc.setContent(text);
    return doc;
}

// A small valid document; each part can be replaced by a row of the failure table.
struct Parts
{
    QString root = QStringLiteral("name=\"Узел\" version=\"4\" build=\"15\" use32=\"1\" type=\"lights\"");
    QString powerOuts = QStringLiteral("<powerOuts><powerOut number=\"2\" type=\"0\" color=\"3\" control=\"1\"/>"
                                       "</powerOuts>");
    QString currentOuts = QStringLiteral("<currentOuts><currentOut value=\"1.5\"/></currentOuts>");
    QString stages = QStringLiteral("<stages blinkTime=\"4;5\" minStageTime=\"6\">%1</stages>");
    QString stage = QStringLiteral("<stage Tpr=\"2\" Tpy=\"1\" \u0422ya=\"4\" kvpp1=\"1\" kvpp2=\"0\" kvpp=\"0\">"
                                   "<greenToggle>%1</greenToggle><timePrograms>%2</timePrograms></stage>");
    QString schedule = QStringLiteral("<schedule><row pos=\"5\" start=\"07:00\" end=\"08:00:00\" days=\"3\" "
                                      "name=\"Утро\"/></schedule>");
    QString sync = QStringLiteral("<sync mode=\"1\" factor=\"7\" timeZone=\"2\"/>");

    static QString greens(int count) { return QString(QStringLiteral("<toggle>1</toggle>")).repeated(count); }
    static QString programs(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("<program>%1</program>").arg(40 + i);
        return text;
    }
    QString validStage() const { return stage.arg(greens(32), programs(12)); }
    QString text(const QString &stageList) const
    {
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
    ProjectLights *p = w.project;
    quint16 factor = 0, divider = 0, filter = 0;
    uint counter = 0;
    p->syncParameters(factor, divider, filter, counter);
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

} // namespace

// The lights project document: the defaults, the saved state, the round trip
// through the pages and the readers' answers to malformed documents.
class TestLightsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newProject_documentHoldsTheDefaults();
    void isModified_followsTheDocumentText();
    void roundTrip_reproducesEveryPageValue();
    void readers_data();
    void readers();
    void failedDocument_staysModifiedUntilSaved();
    void openRoad_failedDocumentWarnsOnceAndKeepsWhatLoaded();
    void elementReaders_withoutPages();
};

void TestLightsDocument::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestLightsDocument::newProject_documentHoldsTheDefaults()
{
    LightsWindow w(7, 11, false);
    QVERIFY(!w.project->isModified());
    const QDomDocument doc = parse(w.project->toXml());
    const QDomElement root = doc.documentElement();
    QCOMPARE(doc.doctype().name(), QStringLiteral("xml"));
    QCOMPARE(root.attribute("version"), QStringLiteral("4"));
    QCOMPARE(root.attribute("build"), QStringLiteral("15"));
    QCOMPARE(root.attribute("type"), QStringLiteral("lights"));
    QCOMPARE(root.attribute("use32"), QStringLiteral("0"));

    QStringList order;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    QCOMPARE(order, (QStringList { "powerOuts", "currentOuts", "stages", "schedule", "sync" }));

    const QDomNodeList outs = root.firstChildElement("powerOuts").elementsByTagName("powerOut");
    QCOMPARE(outs.size(), 32);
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
    QCOMPARE(stages.attribute("blinkTime"), repeated(33, "3").join(';'));
    const QDomNodeList stageList = stages.elementsByTagName("stage");
    QCOMPARE(stageList.size(), 1);
    const QDomElement stage = stageList.at(0).toElement();
    QCOMPARE(stage.attribute("Tpr"), QStringLiteral("0"));
    QCOMPARE(stage.attribute("Tpy"), QStringLiteral("0"));
    QVERIFY(stage.hasAttribute(tya));
    QVERIFY(!stage.hasAttribute("Tya"));
    QVERIFY(w.project->toXml().toUtf8().contains("\xD0\xA2ya=\"0\""));
    QStringList toggles;
    for (QDomElement t = stage.firstChildElement("greenToggle").firstChildElement(); !t.isNull();
         t = t.nextSiblingElement())
        toggles << t.text();
    QCOMPARE(toggles, repeated(32, "0"));
    for (const char *empty : { "yellowToggle", "blinkToggle", "redyellowToggle" })
        QVERIFY(!stage.firstChildElement(empty).isNull() && !stage.firstChildElement(empty).hasChildNodes());
    QStringList programs;
    for (QDomElement t = stage.firstChildElement("timePrograms").firstChildElement(); !t.isNull();
         t = t.nextSiblingElement())
        programs << t.text();
    QCOMPARE(programs, repeated(12, "30"));

    const QDomNodeList rows = root.firstChildElement("schedule").elementsByTagName("row");
    QCOMPARE(rows.size(), 16);
    for (int i = 0; i < rows.size(); ++i) {
        const QDomElement row = rows.at(i).toElement();
        QCOMPARE(row.attribute("pos").toInt(), i + 1);
        QCOMPARE(row.attribute("start"), QStringLiteral("00:00:00"));
        QCOMPARE(row.attribute("end"), QStringLiteral("00:00:00"));
        QCOMPARE(row.attribute("days"), QStringLiteral("0"));
        QCOMPARE(row.attribute("name"), i < 4 ? QStringLiteral("ЖМ") : QStringLiteral("ПРГ%1").arg(i - 3));
    }
    const QDomElement sync = root.firstChildElement("sync");
    const QStringList expected { "factor=1", "divider=1", "filter=3", "counter=0", "timeZone=3", "mode=0", "timeMode=0",
        "timeSync=0" };
    for (const QString &pair : expected)
        QCOMPARE(pair.section('=', 0, 0) + "=" + sync.attribute(pair.section('=', 0, 0)), pair);
    QCOMPARE(sync.attributes().size(), 18);
}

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
    const QString saved = w.project->markSaved();
    QCOMPARE(saved, w.project->toXml());
    QVERIFY(!w.project->isModified());
}

void TestLightsDocument::roundTrip_reproducesEveryPageValue()
{
    LightsWindow a(7, 11, false);
    lightstest::fillSample(a);
    const QString text = a.project->toXml();

    LightsWindow b(7, 11, false);
    QVERIFY(b.project->loadXml(text));
    QVERIFY(b.sink.messages().isEmpty());
    QCOMPARE(b.project->toXml(), text);
    QVERIFY(!b.project->isModified());
    QCOMPARE(b.project->fileVersion(), 4);
    QCOMPARE(b.project->fileBuild(), 15);
    // Spot checks that the text holds what the pages showed.
    QCOMPARE(b.project->stageCount(), 3);
    QCOMPARE(b.project->getProgram(2, 0).value(11), 10 + 10 + 11);
    QCOMPARE(b.project->stageData(0).tya, quint16(3));
    QVERIFY(b.project->stageData(2).kvpp1);
    QCOMPARE(b.window()->projectName, QStringLiteral("Перекрёсток <Ленина> & Мира"));
    QCOMPARE(b.project->weekPlaneItem(6).start, QTime(7, 30));
    QVERIFY(b.direction()->additionalKeys);
    QCOMPARE(b.sync()->timeSyncValue(), quint16(0x8000 | 0x1345));
}

void TestLightsDocument::readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("pages");

    const Parts ok;
    const QString defaults = "stages=1 tya=0 green=30 toggle=0 out1=1/1 cur1=0.3 row5=ПРГ1 factor=1 keys=0";
    const QString loaded = "stages=1 tya=4 green=40 toggle=1 out1=2/3 cur1=1.5 row5=Утро factor=7 keys=1";
    // Applied as they come: outputs, set-points, schedule, sync; not the stages.
    const QString beforeStages = "stages=1 tya=0 green=30 toggle=0 out1=2/3 cur1=1.5 row5=Утро factor=7 keys=1";

    // A stage that fails ends the reading inside `stages`: schedule and sync come after it.
    const QString failedInStages = "stages=1 tya=0 green=30 toggle=0 out1=2/3 cur1=1.5 row5=ПРГ1 factor=1 keys=1";

    QTest::newRow("whole document") << ok.text() << false << loaded;

    Parts latin = ok;
    latin.stage.replace(tya, "Tya");
    QTest::newRow("latin Tya is another attribute")
        << latin.text() << false << QString(loaded).replace("tya=4", "tya=0");

    QTest::newRow("comment as only stage") << ok.text(
        "<!-- none -->") << false << QString(loaded).replace("tya=4 green=40 toggle=1", "tya=0 green=30 toggle=0");

    QTest::newRow("40 stages capped at 32")
        << ok.text(ok.validStage().repeated(40)) << false << QString(loaded).replace("stages=1", "stages=32");

    Parts shortToggles = ok;
    QTest::newRow("31 green toggles keep red")
        << shortToggles.text(ok.stage.arg(Parts::greens(31), Parts::programs(12))) << false
        << QString(loaded).replace("toggle=1", "toggle=0");

    Parts use32 = ok;
    use32.root.replace("use32=\"1\"", "use32=\"2\"");
    QTest::newRow("use32 2 is off") << use32.text() << false << QString(loaded).replace("keys=1", "keys=0");

    Parts pos17 = ok;
    pos17.schedule = "<schedule><row pos=\"17\" start=\"07:00\" end=\"08:00\" days=\"3\" name=\"Утро\"/></schedule>";
    QTest::newRow("row pos 17 ignored") << pos17.text() << false << QString(loaded).replace("row5=Утро", "row5=ПРГ1");

    Parts typeOnly = ok;
    typeOnly.schedule = "<schedule><row pos=\"5\" name=\"Утро\" type=\"0\"/></schedule>";
    QTest::newRow("row without days but with type") << typeOnly.text() << false << loaded;

    Parts bareSync = ok;
    bareSync.sync = "<sync/>";
    QTest::newRow("sync without attributes")
        << bareSync.text() << false << QString(loaded).replace("factor=7", "factor=0");

    Parts emptyMode = ok;
    emptyMode.sync = "<sync mode=\"\" factor=\"7\"/>";
    QTest::newRow("sync mode empty") << emptyMode.text() << true
                                     << QString(beforeStages).replace("factor=7", "factor=1");

    Parts badFactor = ok;
    badFactor.sync = "<sync mode=\"1\" factor=\"x\"/>";
    QTest::newRow("sync factor not a number")
        << badFactor.text() << true << QString(beforeStages).replace("factor=7", "factor=1");

    QTest::newRow("11 programs") << ok.text(ok.stage.arg(Parts::greens(32), Parts::programs(11))) << true
                                 << failedInStages;
    QTest::newRow("program not a number")
        << ok.text(ok.stage.arg(Parts::greens(32), Parts::programs(11) + "<program>x</program>")) << true
        << failedInStages;
    QTest::newRow("toggle 3") << ok.text(ok.stage.arg(Parts::greens(31) + "<toggle>3</toggle>", Parts::programs(12)))
                              << true << failedInStages;
    QTest::newRow("toggle list with other element")
        << ok.text(ok.stage.arg(Parts::greens(31) + "<green>1</green>", Parts::programs(12))) << true << failedInStages;
    QTest::newRow("empty stages") << ok.text(QString()) << true << beforeStages;

    Parts noStages = ok;
    noStages.stages = "%1";
    QTest::newRow("no stages element") << noStages.text(QString()) << true << beforeStages;

    Parts noControl = ok;
    noControl.powerOuts = "<powerOuts><powerOut number=\"2\" type=\"0\" color=\"3\" control=\"1\"/>"
                          "<powerOut number=\"3\" color=\"3\"/></powerOuts>";
    QTest::newRow("powerOut without control")
        << noControl.text() << true << "stages=1 tya=0 green=30 toggle=0 out1=2/3 cur1=0.3 row5=ПРГ1 factor=1 keys=1";

    Parts noDays = ok;
    noDays.schedule = "<schedule><row pos=\"5\" name=\"Утро\"/></schedule>";
    QTest::newRow("row without days and type") << noDays.text() << true
                                               << "stages=1 tya=0 green=30 toggle=0 out1=2/3 cur1=1.5 row5=ПРГ1 "
                                                  "factor=1 keys=1";

    QTest::newRow("not XML") << QString("project without tags") << true << defaults;
}

void TestLightsDocument::readers()
{
    QFETCH(QString, text);
    QFETCH(bool, fails);
    QFETCH(QString, pages);

    LightsWindow w(7, 11, false);
    QVERIFY(w.project->loadXml(text));
    QCOMPARE(probe(w), pages);
    if (fails) {
        QCOMPARE(w.sink.messages().size(), 1);
        QCOMPARE(w.sink.messages().at(0).title, QStringLiteral("Ошибка"));
        QCOMPARE(w.sink.messages().at(0).icon, QMessageBox::Warning);
    } else {
        QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    }
    // The open road marks the project saved right after the load.
    w.project->markSaved();
    QCOMPARE(w.project->isModified(), fails);
}

void TestLightsDocument::failedDocument_staysModifiedUntilSaved()
{
    LightsWindow w(7, 11, false);
    Parts broken;
    broken.sync = "<sync mode=\"\"/>";
    w.project->loadXml(broken.text());
    w.project->markSaved();
    QVERIFY(w.project->isModified());
    // Saving writes what the pages show; from then on the text decides.
    w.project->markSaved();
    QVERIFY(!w.project->isModified());
    // A later whole document loads clean.
    w.project->loadXml(Parts().text());
    w.project->markSaved();
    QVERIFY(!w.project->isModified());
}

void TestLightsDocument::openRoad_failedDocumentWarnsOnceAndKeepsWhatLoaded()
{
    LightsWindow w(7, 11, false);
    Parts broken;
    broken.stage = broken.stage.arg(Parts::greens(32), Parts::programs(11));
    const QString path = QDir::current().absoluteFilePath("broken.vlk");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken.text(broken.stage).toUtf8());
    file.close();
    w.sink.clear();

    w.window()->openFile(path);
    auto *project = qobject_cast<ProjectLights *>(w.window()->project);
    QVERIFY(project);
    QCOMPARE(w.sink.messages().size(), 1);
    QCOMPARE(w.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    // A failure sentence ends with the reason, as every warning of the program does.
    QVERIFY(w.sink.messages().at(0).text.endsWith(". Неправильное количество программ"));
    QVERIFY(project->isModified());
    QCOMPARE(project->powerOutInfo(0).direction, 2);
    QCOMPARE(project->stageCount(), 1);
}

void TestLightsDocument::elementReaders_withoutPages()
{
    QDomDocument doc;
    doc.setContent(Parts().validStage());
    const LightsDocument::LoadedStage stage = LightsDocument::loadStage(doc.documentElement());
    QCOMPARE(stage.stage.tpr, quint16(2));
    QCOMPARE(stage.stage.tya, quint16(4));
    QCOMPARE(stage.stage.greenToggle, QByteArray(32, '1'));
    QVERIFY(stage.stage.yellowToggle.isEmpty());
    QCOMPARE(stage.programTimes.size(), 12);
    QVERIFY(stage.stage.kvpp1 && !stage.stage.kvpp2);

    QDomDocument other;
    other.setContent(QStringLiteral("<step Tpr=\"5\"/>"));
    QCOMPARE(LightsDocument::loadStage(other.documentElement()).stage.tpr, quint16(0));

    QCOMPARE(LightsDocument::timeFromText("07:05"), QTime(7, 5));
    QCOMPARE(LightsDocument::timeFromText("07:05:09"), QTime(7, 5, 9));
    QVERIFY(!LightsDocument::timeFromText("7h").isValid());
    QCOMPARE(LightsDocument::timeText(QTime()), QString());
    QCOMPARE(LightsDocument::blinkTimesFromText(";4;x;;5").mid(0, 4), (QVector<int> { 4, 0, 5, 0 }));
    QCOMPARE(LightsDocument::blinkTimesFromText(QString("1;").repeated(40)).size(), 33);
}

QTEST_MAIN(TestLightsDocument)
#include "tst_lightsdocument.moc"
