/*
 * Drives beeper projects through a real window: it creates, edits, saves and opens them, then
 * compares the pages, the warning boxes and the modified state with what the document text should
 * give. The helpers come in pairs that must stay in step, since one builds the XML rows and the
 * other the records expected from them. Test functions start from a fresh temporary directory,
 * window and box recorder, and openDocument() takes a text through a file on disk into that
 * window. A test that expects a warning has to check it and then clear the recorder, because
 * cleanup() fails on any box left over. Expected values come from three sources that are easy to
 * mix up: a new project's defaults, the reader's defaults for absent attributes, and what the
 * pages showed before.
 */
#include "beeperconfig.h"
#include "beeperfixture.h"
#include "beeperkind.h"
#include "beeperschedule.h"
#include "boxanswerer.h"
#include "documentnumbers.h"
#include "project.h"
#include "velkorn.h"

#include <QDateEdit>
#include <QDomDocument>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

using namespace BeeperFixture;

// QtTest stores table cells as QVariant, so the record needs a metatype. Once it is declared, Qt
// accepts QVector of it as well, which is the type the "rows" columns use. The macro must stand
// outside any namespace and before the first use of such a column.
Q_DECLARE_METATYPE(BeeperScheduleRecord)

namespace {

QVector<BeeperScheduleRecord> initialSchedule()
{
    QVector<BeeperScheduleRecord> rows;
    // initial() is given the program number counted from 1, so rows[0] holds initial(1) and
    // rows[11] holds initial(12).
    for (int i = 1; i <= 12; ++i)
        rows << BeeperScheduleRecord::initial(i);
    return rows;
}

// Wraps a body in the same header toXml() writes, but without its line breaks and indentation, so
// the reader is also shown to cope with unformatted text.
QString document(const QString &body)
{
    return QStringLiteral("<!DOCTYPE xml>\n<project name=\"beeper\" version=\"4\" build=\"15\" type=\"beeper\">") + body
        + QStringLiteral("</project>\n");
}

// Row i starts on the hour i + 1 and lasts 30 minutes, with times in milliseconds since midnight.
// For i = 1 that is start 7200000 (02:00), end 9000000 (02:30), volume 5 and week 2. Only the
// number depends on firstNumber, so elements(6, 7) gives numbers 7 to 12 but begins again at
// 01:00. elementRecords() must follow the same formulas.
QString elements(int count, int firstNumber = 1)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(
            "<element activated=\"1\" number=\"%1\" start=\"%2\" end=\"%3\" volume=\"%4\" week=\"%5\"/>")
                    .arg(firstNumber + i)
                    .arg((i + 1) * 3600000)
                    .arg((i + 1) * 3600000 + 1800000)
                    .arg(i * 5)
                    .arg(1 << (i % 7));
    return text;
}

// The opening sentence of the warning for a document that was read with losses. The tests append
// the reasons to it directly, so its trailing space matters to the exact comparisons.
const QString incomplete = QStringLiteral(
    "Файл проекта прочитан не полностью: недопустимые значения не приняты, проверьте проект перед сохранением. ");

// The reason of a configuration attribute, named by its label on the page.
QString rangeProblem(const QString &field, const QString &text, int min, int max)
{
    // A field missing from this map would give an empty label rather than an error, so a new
    // configuration attribute needs its entry here.
    const QMap<QString, QString> labels { { "mainVolume", "Громкость" }, { "beepTime", "Частый повтор сигнала" },
        { "ringtone", "Рингтон" }, { "timezone", "Часовой пояс" } };
    // The two-argument arg() fills %1 and %2 in one pass; each later arg() then takes the lowest
    // placeholder left, so min, max and field must keep this order.
    return QStringLiteral("«%1»: неверное значение «%2» (допустимо от %3 до %4; %5)")
        .arg(labels.value(field), text)
        .arg(min)
        .arg(max)
        .arg(field);
}

// What the pages show before a document is loaded into them.
const QString pageConfigBefore = QStringLiteral("35/20/2/-4");
// What a new project's configuration page shows.
const QString newProjectConfig = QStringLiteral("50/8/1/0");

// Values picked to differ from a new schedule: numbers 71 to 82, odd rows active, week bits from
// 0x41 to 0x4C and volumes from 99 down to 88. If anything from the previously open pages leaked
// into an opened document, the comparison would show it.
QVector<BeeperScheduleRecord> pageScheduleBefore()
{
    QVector<BeeperScheduleRecord> rows;
    for (int i = 1; i <= 12; ++i)
        rows << record(i + 70, i % 2, QTime(0, i), QTime(1, i), quint8(0x40 | i), 100 - i);
    return rows;
}

// The records expected from elements() with the same arguments. For i = 7 both give 08:00 to
// 08:30, volume 35 and week 1, because the day bit wraps after seven rows.
QVector<BeeperScheduleRecord> elementRecords(int count, int firstNumber = 1)
{
    QVector<BeeperScheduleRecord> rows;
    for (int i = 0; i < count; ++i)
        rows << record(firstNumber + i, true, QTime(i + 1, 0), QTime(i + 1, 30), quint8(1 << (i % 7)), i * 5);
    return rows;
}

} // namespace

// A beeper project in the real window, without a device: the page set, the
// defaults, the modified state and the document.
class TestProjectBeeper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newProject_buildsConfigurationThenSchedule();
    void newProject_answersAsKindTwo();
    void newProject_appliesDefaultsAndIsNotModified();
    // QtTest calls the slot with the _data suffix first to fill the table, then runs the test of
    // the same name once per row, with init() and cleanup() around each run. The two names must
    // therefore match exactly.
    void isModified_followsTheDocumentValues_data();
    void isModified_followsTheDocumentValues();
    void toXml_writesTheFrameAndBody();
    void saveAndReopen_givesTheSamePages();
    void open_configReaderDefaults_data();
    void open_configReaderDefaults();
    void open_scheduleRowsByPosition_data();
    void open_scheduleRowsByPosition();
    void open_thatDoesNotParse_changesNothing_data();
    void open_thatDoesNotParse_changesNothing();
    void open_valueOutOfRange_keepsANewProjectsValueAndWarns_data();
    void open_valueOutOfRange_keepsANewProjectsValueAndWarns();
    void open_valueOutOfRange_staysModifiedUntilSaved();
    void open_documentAtTheRangeBounds_opensSilentlyAndSavesTheSameText_data();
    void open_documentAtTheRangeBounds_opensSilentlyAndSavesTheSameText();

private:
    Velkorn *openDocument(const QString &text);

    // Declared in the order init() creates them, so implicit destruction runs in reverse, as
    // cleanup() does: recorder, window, directory.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Velkorn> window;
    std::unique_ptr<BoxAnswerer> boxes;
};

void TestProjectBeeper::initTestCase()
{
    // Registering the kind once is enough for the whole run; the windows are made anew for each
    // test, the registration is not.
    registerBeeperKind();
}

void TestProjectBeeper::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    window = std::make_unique<Velkorn>();
    boxes = std::make_unique<BoxAnswerer>();
}

void TestProjectBeeper::cleanup()
{
    // No road of these tests asks anything.
    QVERIFY2(boxes->seen().isEmpty(), qPrintable(boxes->texts().join(" | ")));
    // The window goes before the directory, so the folder holding its project file is still there
    // while the window is torn down.
    boxes.reset();
    window.reset();
    dir.reset();
}

// Returns null only if the file could not be written. A non-null result says nothing about whether
// the document was accepted, and the test of unparsable texts relies on that. The file name is the
// same on each call, so a second call in one test overwrites the first text.
Velkorn *TestProjectBeeper::openDocument(const QString &text)
{
    const QString path = dir->filePath(QStringLiteral("doc.vlk"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(text.toUtf8());
    // Closing flushes the text to disk before the window reads the same path.
    file.close();
    window->openFile(path);
    return window.get();
}

void TestProjectBeeper::newProject_buildsConfigurationThenSchedule()
{
    window->on_newBeeperProject();
    QVERIFY(window->beeperConfig);
    QVERIFY(window->beeperSchedule);
    QCOMPARE(pageCaptions(window.get()), (QStringList { "Конфигурация", "Расписание" }));
    QCOMPARE(checkedCaption(window.get()), QStringLiteral("Конфигурация"));
    // QCOMPARE needs both sides to have the same type, hence the cast of the page to its base
    // class.
    QCOMPARE(window->currentPage(), static_cast<StackWidget *>(window->beeperConfig));
    QCOMPARE(window->beeperConfig->mainWindow(), window.get());
    QCOMPARE(window->beeperSchedule->mainWindow(), window.get());
    QVERIFY(window->beeperConfig->title().isEmpty());
}

void TestProjectBeeper::newProject_answersAsKindTwo()
{
    window->on_newBeeperProject();
    Project *project = window->project;
    QVERIFY(project);
    QCOMPARE(project->kind(), 2);
    QCOMPARE(project->title(), QStringLiteral("УЗС"));
    // These are not the numbers in the document header: the project answers 1 and 1 here, while
    // toXml() writes version 4 and build 15.
    QCOMPARE(project->fileVersion(), 1);
    QCOMPARE(project->fileBuild(), 1);
    QVERIFY(!project->supportsEEPROM());
    QVERIFY(project->supportsAddressChange());
    QVERIFY(project->onConnected());
    QVERIFY(project->checkBeforeWrite());
    QVERIFY(project->htmlReport(500, 700).isEmpty());
    QVERIFY(!window->writeEEPROMAct->isEnabled());
}

void TestProjectBeeper::newProject_appliesDefaultsAndIsNotModified()
{
    // The date is taken before the page is built and again afterwards, and either may match.
    // Without that, a run crossing midnight could fail although the page shows the right day.
    const QDate today = QDate::currentDate();
    window->on_newBeeperProject();
    QCOMPARE(configLine(window.get()), QStringLiteral("50/8/1/0"));
    QCOMPARE(window->beeperSchedule->schedule(), initialSchedule());
    const QDate shown = window->beeperConfig->findChild<QDateEdit *>("dateEdit_PC")->date();
    QVERIFY(shown == today || shown == QDate::currentDate());
    QVERIFY(!window->project->isModified());
}

void TestProjectBeeper::isModified_followsTheDocumentValues_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("modifies");
    QTest::newRow("volume") << "volume" << true;
    QTest::newRow("repetition time") << "beepTime" << true;
    QTest::newRow("ringtone") << "ringtone" << true;
    QTest::newRow("time zone") << "timeZone" << true;
    QTest::newRow("schedule row") << "row" << true;
    // The device clock is not part of the document, so changing it must leave the project
    // unmodified.
    QTest::newRow("device clock panel") << "clock" << false;
}

void TestProjectBeeper::isModified_followsTheDocumentValues()
{
    QFETCH(QString, change);
    QFETCH(bool, modifies);
    window->on_newBeeperProject();
    BeeperConfig *config = window->beeperConfig;
    BeeperSchedule *schedule = window->beeperSchedule;
    auto *clock = config->findChild<QTimeEdit *>("timeEdit_Device");
    const QVector<BeeperScheduleRecord> rows = schedule->schedule();

    // Changes one value when forward is true and puts the new project's value back when it is
    // false. The restoring numbers are the defaults 50, 8, 1 and 0, so they must change together
    // with those defaults. Any name without a branch of its own falls through to the schedule row.
    auto apply = [&](bool forward) {
        if (change == QLatin1String("volume"))
            config->setMainVolume(forward ? 55 : 50);
        else if (change == QLatin1String("beepTime"))
            config->setBeepTime(forward ? 9 : 8);
        else if (change == QLatin1String("ringtone"))
            config->setRingtone(forward ? 2 : 1);
        else if (change == QLatin1String("timeZone"))
            config->setTimeZone(forward ? -1 : 0);
        else if (change == QLatin1String("clock"))
            clock->setTime(forward ? QTime(5, 6, 7) : QTime(0, 0));
        else {
            QVector<BeeperScheduleRecord> changed = rows;
            // The last row is inactive in a new project, so true is a change and false restores
            // it.
            changed[11].activated = forward;
            schedule->setSchedule(changed);
        }
    };
    apply(true);
    QCOMPARE(window->project->isModified(), modifies);
    // No save happens between the two checks. The modified state has to come from comparing
    // values, since a flag raised by any edit would still be set here.
    apply(false);
    QVERIFY(!window->project->isModified());
}

void TestProjectBeeper::toXml_writesTheFrameAndBody()
{
    window->on_newBeeperProject();
    window->beeperConfig->setMainVolume(65);
    window->beeperConfig->setBeepTime(15);
    window->beeperConfig->setRingtone(3);
    window->beeperConfig->setTimeZone(-7);
    QVector<BeeperScheduleRecord> rows = initialSchedule();
    // The times appear in the XML as milliseconds since midnight: 8:30 is 8 * 3600000 + 30 * 60000
    // = 30600000, and 17:05 is 61500000. The day mask 0x11 is written in decimal as 17.
    rows[0] = record(1, true, QTime(8, 30), QTime(17, 5), 0x11, 45);
    window->beeperSchedule->setSchedule(rows);

    const QString text = window->project->toXml();
    // The frame and the attribute order are fixed, whatever the run.
    QVERIFY2(text.startsWith(QStringLiteral(
                 "<!DOCTYPE xml>\n<project name=\"beeper\" version=\"4\" build=\"15\" type=\"beeper\">\n"
                 " <config beepTime=\"15\" timezone=\"-7\" ringtone=\"3\" mainVolume=\"65\"/>\n <schedule>\n"
                 "  <element activated=\"1\" number=\"1\" start=\"30600000\" end=\"61500000\" volume=\"45\" "
                 "week=\"17\"/>\n")),
        qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral(" </schedule>\n</project>\n")));
    // The text is parsed again to check the structure beyond the first row, which the literal
    // prefix above does not cover.
    QDomDocument doc;
    QVERIFY(doc.setContent(text));
    QCOMPARE(doc.doctype().name(), QStringLiteral("xml"));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("project"));
    QCOMPARE(root.attribute("name"), QStringLiteral("beeper"));
    QCOMPARE(root.attribute("version"), QStringLiteral("4"));
    QCOMPARE(root.attribute("build"), QStringLiteral("15"));
    QCOMPARE(root.attribute("type"), QStringLiteral("beeper"));
    QCOMPARE(Velkorn::projectKindOfDocument(text), 2);

    const QDomElement config = root.firstChildElement();
    QCOMPARE(config.tagName(), QStringLiteral("config"));
    QCOMPARE(config.attribute("beepTime"), QStringLiteral("15"));
    QCOMPARE(config.attribute("timezone"), QStringLiteral("-7"));
    QCOMPARE(config.attribute("ringtone"), QStringLiteral("3"));
    QCOMPARE(config.attribute("mainVolume"), QStringLiteral("65"));
    const QDomElement schedule = config.nextSiblingElement();
    QCOMPARE(schedule.tagName(), QStringLiteral("schedule"));
    QVERIFY(schedule.nextSiblingElement().isNull());
    const QDomNodeList items = schedule.childNodes();
    // QDom drops text nodes made of whitespace alone, so the indentation does not add to the count
    // of 12.
    QCOMPARE(items.count(), 12);
    const QDomElement first = items.at(0).toElement();
    QCOMPARE(first.tagName(), QStringLiteral("element"));
    QCOMPARE(first.attribute("activated"), QStringLiteral("1"));
    QCOMPARE(first.attribute("number"), QStringLiteral("1"));
    QCOMPARE(first.attribute("start"), QStringLiteral("30600000"));
    QCOMPARE(first.attribute("end"), QStringLiteral("61500000"));
    QCOMPARE(first.attribute("volume"), QStringLiteral("45"));
    QCOMPARE(first.attribute("week"), QStringLiteral("17"));
    QCOMPARE(items.at(11).toElement().attribute("number"), QStringLiteral("12"));
    QCOMPARE(items.at(11).toElement().attribute("activated"), QStringLiteral("0"));
}

void TestProjectBeeper::saveAndReopen_givesTheSamePages()
{
    window->on_newBeeperProject();
    window->beeperConfig->setMainVolume(35);
    window->beeperConfig->setBeepTime(99);
    window->beeperConfig->setRingtone(2);
    window->beeperConfig->setTimeZone(12);
    QVector<BeeperScheduleRecord> rows;
    // Each row gets different values within the accepted ranges. For i = 0 that is number 12,
    // inactive, 00:59 to 23:00, week 0x7F, volume 100; for i = 11 it is number 1, active, 11:48 to
    // 12:11, week 0x07, volume 45. The numbers run downwards, so a reader that sorted or placed
    // rows by number would fail.
    for (int i = 0; i < 12; ++i)
        rows << record(12 - i, i % 3 != 0, QTime(i, 59 - i), QTime(23 - i, i), quint8(0x7F >> (i % 7)), 100 - 5 * i);
    window->beeperSchedule->setSchedule(rows);
    const QString path = dir->filePath(QStringLiteral("plan.vlk"));
    // Setting the path directly gives saveProject() its target, so no file has to be chosen.
    window->fileName = path;
    window->saveProject();
    QVERIFY(QFile::exists(path));
    QVERIFY(!window->project->isModified());

    // A second window is used so that nothing can survive from the first one's pages, and so that
    // both projects exist for the final text comparison.
    Velkorn other;
    other.openFile(path);
    QVERIFY(other.project);
    QCOMPARE(other.project->kind(), 2);
    QCOMPARE(configLine(&other), QStringLiteral("35/99/2/12"));
    QCOMPARE(other.beeperSchedule->schedule(), rows);
    QVERIFY(!other.project->isModified());
    QCOMPARE(other.project->toXml(), window->project->toXml());
}

void TestProjectBeeper::open_configReaderDefaults_data()
{
    // Two kinds of default meet here. Without a config element the new project's 50/8/1/0 stays,
    // but a config element that lacks attributes takes the reader's own defaults: volume 80,
    // repetition 0, ringtone 1, time zone 0. A repeated config is read in full again, so a second
    // one with just beepTime="40" gives 80/40/1/0 and the first one's volume of 10 is gone.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("problem"); // empty: the document opens without a word
    QTest::newRow("no config: a new project's") << ""
                                                << "50/8/1/0" << QString();
    QTest::newRow("empty config") << "<config/>"
                                  << "80/0/1/0" << QString();
    QTest::newRow("no mainVolume, no ringtone") << "<config beepTime=\"20\" timezone=\"-5\"/>"
                                                << "80/20/1/-5" << QString();
    QTest::newRow("complete") << "<config beepTime=\"15\" timezone=\"7\" ringtone=\"3\" mainVolume=\"65\"/>"
                              << "65/15/3/7" << QString();
    // The values given up are named.
    QTest::newRow("each config applied in turn")
        << "<config mainVolume=\"10\" beepTime=\"30\"/><config beepTime=\"40\"/>"
        << "80/40/1/0"
        << QStringLiteral("Раздел «Конфигурация» повторяется, всего 2: каждый следующий прочитан поверх предыдущего");
    // An unknown element is passed over without a warning, and its mainVolume of 10 must not reach
    // the page.
    QTest::newRow("other elements skipped") << "<settings mainVolume=\"10\"/><config mainVolume=\"20\"/>"
                                            << "20/0/1/0" << QString();
}

void TestProjectBeeper::open_configReaderDefaults()
{
    QFETCH(QString, body);
    QFETCH(QString, config);
    QFETCH(QString, problem);
    QVERIFY(openDocument(document(body)));
    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), 2);
    QCOMPARE(configLine(window.get()), config);
    // The silent rows also show that a document without any schedule element is accepted as
    // complete, unlike one with an empty schedule.
    if (problem.isEmpty()) {
        QVERIFY(!window->project->isModified());
        return;
    }
    // Comparing the whole list also proves that exactly one box appeared.
    QCOMPARE(boxes->texts(), QStringList { incomplete + problem });
    QVERIFY(window->project->isModified());
    boxes->clear();
}

void TestProjectBeeper::open_scheduleRowsByPosition_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QVector<BeeperScheduleRecord>>("rows");
    QTest::addColumn<QString>("problem"); // empty: the document opens without a word
    const QString table = QStringLiteral("Расписание");
    // The twelfth record is the new project's own, since the document gives nothing for that
    // position.
    QVector<BeeperScheduleRecord> eleven = elementRecords(11);
    eleven << BeeperScheduleRecord::initial(12);
    // A short table fills the rows it gives; the others keep the new project's.
    QTest::newRow("eleven") << "<schedule>" + elements(11) + "</schedule>" << eleven
                            << DocumentNumbers::rowsMissingProblem(table, 12, 11);
    // The thirteenth row has no place on the page, so it is dropped and reported as one row too
    // many.
    QTest::newRow("thirteen") << "<schedule>" + elements(13) + "</schedule>" << elementRecords(12)
                              << DocumentNumbers::rowsBeyondProblem(table, 12, 1);
    QTest::newRow("none") << "<schedule/>" << initialSchedule() << DocumentNumbers::rowsMissingProblem(table, 12, 0);
    QTest::newRow("twelve") << "<schedule>" + elements(12) + "</schedule>" << elementRecords(12) << QString();
    // Rows are placed by position and the number is just a stored value: 40 to 51 land in rows 1
    // to 12 unchanged and without a warning.
    QTest::newRow("numbers as written") << "<schedule>" + elements(12, 40) + "</schedule>" << elementRecords(12, 40)
                                        << QString();

    // What stands among the rows is no row: nothing shifts, nothing is lost.
    const QVector<BeeperScheduleRecord> halves = elementRecords(6) + elementRecords(6, 7);
    // The expected rows are two runs of six, numbered 1 to 12, whose times both begin at 01:00,
    // matching the two elements() calls.
    QTest::newRow("comment and instruction among the rows")
        << "<schedule><!-- утро -->" + elements(6) + "<?note?>" + elements(6, 7) + "<!-- -->" + "</schedule>" << halves
        << QString();
    // Stray text differs from a comment or an instruction: it shifts no row either, but it is
    // reported as unread.
    QTest::newRow("text among the rows") << "<schedule>" + elements(6) + "вечер" + elements(6, 7)
            + "</schedule>" << halves << QStringLiteral("Расписание: посторонний текст «вечер» не прочитан");

    // A child element counts as a row whatever its tag. Absent attributes take the reader's row
    // defaults, number 0, inactive, 00:00 to 00:00, no days and volume 50, rather than the new
    // project's twelfth row, and this brings no warning.
    QVector<BeeperScheduleRecord> bare = elementRecords(11);
    bare << record(0, false, QTime(0, 0), QTime(0, 0), 0, 50);
    QTest::newRow("any tag, no attributes") << "<schedule>" + elements(11) + "<row/></schedule>" << bare << QString();

    // The second schedule overwrites 11 rows and leaves the twelfth as the first one set it:
    // number 12, 12:00 to 12:30, volume 55, week 16. Two reasons are then expected, the missing
    // row before the repeated section.
    QVector<BeeperScheduleRecord> second = elementRecords(11, 50);
    second << elementRecords(12).constLast();
    QTest::newRow("each schedule applied in turn")
        << "<schedule>" + elements(12) + "</schedule><schedule>" + elements(11, 50) + "</schedule>" << second
        << DocumentNumbers::rowsMissingProblem(table, 12, 11)
            + QStringLiteral(
                ". Раздел «Расписание» повторяется, всего 2: каждый следующий прочитан поверх предыдущего");
}

void TestProjectBeeper::open_scheduleRowsByPosition()
{
    QFETCH(QString, body);
    QFETCH(QVector<BeeperScheduleRecord>, rows);
    QFETCH(QString, problem);
    QVERIFY(openDocument(document(body)));
    QVERIFY(window->beeperSchedule);
    QCOMPARE(window->beeperSchedule->schedule(), rows);
    if (problem.isEmpty()) {
        QVERIFY(!window->project->isModified());
        return;
    }
    // One warning, and the project stays modified until it is saved.
    QCOMPARE(boxes->texts(), QStringList { incomplete + problem });
    QCOMPARE(boxes->seen().constFirst().title, QStringLiteral("Ошибка"));
    QVERIFY(window->project->isModified());
    boxes->clear();
}

void TestProjectBeeper::open_thatDoesNotParse_changesNothing_data()
{
    // All these values are valid and differ from what the test puts on the pages, so even a partly
    // applied document would be noticed.
    const QString config = QStringLiteral("<config beepTime=\"30\" timezone=\"5\" ringtone=\"3\" mainVolume=\"90\"/>");
    const QString schedule = "<schedule>" + elements(12, 40) + "</schedule>";
    const QString complete = document(config + schedule);
    QTest::addColumn<QString>("text");
    QTest::newRow("no xml") << "this is <not xml";
    QTest::newRow("empty") << QString();
    // The parser keeps what it read before the fault; none of it may reach the pages.
    QTest::newRow("cut short after the schedule") << complete.left(complete.indexOf(QStringLiteral("</project>")));
    // Cuts inside the last row's tag, after eleven whole rows and a whole config have already been
    // read.
    QTest::newRow("cut short in the last row") << complete.left(complete.lastIndexOf(QStringLiteral("week=")));
    // XML allows a single root element, so the text as a whole is invalid even though the first
    // project in it is complete.
    QTest::newRow("a second root") << complete + QStringLiteral("<project/>");
}

void TestProjectBeeper::open_thatDoesNotParse_changesNothing()
{
    QFETCH(QString, text);
    window->on_newBeeperProject();
    // These edits stay unsaved on purpose: the refused document must leave them in place, and the
    // one box expected is the warning about the file.
    window->beeperConfig->setMainVolume(20);
    QVector<BeeperScheduleRecord> rows = initialSchedule();
    rows[4] = record(5, true, QTime(7, 0), QTime(7, 30), 0x1F, 65);
    window->beeperSchedule->setSchedule(rows);
    const QString before = window->project->toXml();
    // The pointer is kept to prove that the project object itself survives, not just an equal copy
    // of its values.
    Project *const shown = window->project;
    QVERIFY(openDocument(text));
    // Refused, with its warning, before the open project is put away.
    QCOMPARE(window->project, shown);
    QCOMPARE(boxes->seen().size(), 1);
    QCOMPARE(boxes->seen().first().title, QStringLiteral("Ошибка"));
    boxes->clear();
    QCOMPARE(window->project->toXml(), before);
}

void TestProjectBeeper::open_valueOutOfRange_keepsANewProjectsValueAndWarns_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QVector<BeeperScheduleRecord>>("rows");
    QTest::addColumn<QStringList>("problems");

    const struct
    {
        const char *field;
        int min;
        int max;
        // The config line reads volume/repetition/ringtone/time zone, while the table follows the
        // attribute order of the document, so each field carries its index in that line.
        int place; // in the config line
    } fields[] = {
        { "beepTime", 0, 99, 1 },
        { "timezone", -12, 12, 3 },
        { "ringtone", 1, 3, 2 },
        { "mainVolume", 0, 100, 0 },
    };
    const QString goodConfig = QStringLiteral("beepTime=\"15\" timezone=\"7\" ringtone=\"3\" mainVolume=\"65\"");
    const QStringList good { "65", "15", "3", "7" };
    // A value that is present but bad falls back to the new project's one, not to the reader's
    // default for an absent attribute: mainVolume="" leaves 50, whereas leaving mainVolume out
    // gives 80.
    const QStringList before = newProjectConfig.split('/');
    const QString schedule = "<schedule>" + elements(12) + "</schedule>";
    for (const auto &f : fields) {
        const QString field = QString::fromLatin1(f.field);
        // The four ways to be wrong: not a number, empty, one below the range and one above it.
        // For the time zone the last two are -13 and 13.
        const QStringList texts { QStringLiteral("x"), QString(), QString::number(f.min - 1),
            QString::number(f.max + 1) };
        for (const QString &text : texts) {
            QString attributes = goodConfig;
            attributes.replace(QRegularExpression(field + "=\"[^\"]*\""), field + "=\"" + text + "\"");
            QStringList config = good;
            // Just the spoiled field changes in the expected line; a bad beepTime turns 65/15/3/7
            // into 65/8/3/7.
            config[f.place] = before.at(f.place);
            QTest::addRow("%s «%s»", f.field, qPrintable(text))
                << "<config " + attributes + "/>" + schedule << config.join('/') << elementRecords(12)
                << QStringList { rangeProblem(field, text, f.min, f.max) };
        }
    }

    // One bad field in rows 3, 5, 9 and 12; the rest of each row is taken.
    QString bad = elements(12);
    // Replaces one attribute in the row with the given number. The quotes around the number keep 1
    // from matching 12, and [^>]* keeps the match inside a single tag. In the replacement, \1 may
    // be followed by digits, as with 86400000, because QString reads a second digit of a group
    // reference only if the pattern has that many groups, and this one has a single group.
    auto spoil = [&bad](int number, const QString &attribute, const QString &text) {
        bad.replace(QRegularExpression(QStringLiteral("(number=\"%1\"[^>]* %2=\")[^\"]*\"").arg(number).arg(attribute)),
            QStringLiteral("\\1%1\"").arg(text));
    };
    spoil(3, "volume", "abc");
    spoil(5, "start", "-1");
    // 86400000 is 24 * 3600000, the first millisecond past the end of the day.
    spoil(5, "end", "86400000");
    spoil(9, "week", "255");
    // Done last and without spoil(), since the row can no longer be found by its number
    // afterwards.
    bad.replace(QStringLiteral("number=\"12\""), QStringLiteral("number=\"12.0\""));
    QVector<BeeperScheduleRecord> kept = elementRecords(12);
    const QVector<BeeperScheduleRecord> shown = initialSchedule();
    // Only the bad field is taken from the new project's row at the same position, and the index
    // is one less than the row number in the message.
    kept[2].volume = shown.at(2).volume;
    kept[4].start = shown.at(4).start;
    kept[4].end = shown.at(4).end;
    kept[8].week = shown.at(8).week;
    kept[11].number = shown.at(11).number;
    // Row 5 contributes two reasons, start before end. The row number in a message is the position
    // in the table: row 12 is named as such although its own number could not be read.
    const QStringList rowProblems {
        "«Громкость» строки расписания 3: неверное значение «abc» (допустимо от 0 до 100; volume)",
        "«Начало события» строки расписания 5: неверное время «-1» (допустимо от 00:00 до 23:59; start)",
        "«Конец события» строки расписания 5: неверное время «86400000» (допустимо от 00:00 до 23:59; end)",
        "«Выполнять в дни» строки расписания 9: неверное значение «255» (допустимо от 0 до 127; week)",
        "«Программа» строки расписания 12: неверное значение «12.0» (допустимо от -2147483648 до 2147483647; "
        "number)",
    };
    // Five reasons are still listed in full, with no closing count.
    QTest::newRow("schedule rows") << "<schedule>" + bad + "</schedule>" << newProjectConfig << kept << rowProblems;
    // Nine values are bad here, four in the config and five in the rows. The warning names the
    // first five in document order, the four config ones and the volume of row 3, and counts the
    // other four.
    QTest::newRow("more than five, in document order")
        << "<config beepTime=\"100\" timezone=\"-13\" ringtone=\"0\" mainVolume=\"101\"/><schedule>" + bad
            + "</schedule>"
        << newProjectConfig << kept
        << QStringList { rangeProblem("beepTime", "100", 0, 99), rangeProblem("timezone", "-13", -12, 12),
               rangeProblem("ringtone", "0", 1, 3), rangeProblem("mainVolume", "101", 0, 100), rowProblems.first(),
               "Других ошибок: 4" };
}

// The open road reads over a new project's values, not over what the pages
// of the open project show.
void TestProjectBeeper::open_valueOutOfRange_keepsANewProjectsValueAndWarns()
{
    QFETCH(QString, body);
    QFETCH(QString, config);
    QFETCH(QVector<BeeperScheduleRecord>, rows);
    QFETCH(QStringList, problems);
    window->on_newBeeperProject();
    window->beeperConfig->setMainVolume(35);
    window->beeperConfig->setBeepTime(20);
    window->beeperConfig->setRingtone(2);
    window->beeperConfig->setTimeZone(-4);
    // Confirms that the pages really hold the values that must not show through later.
    QCOMPARE(configLine(window.get()), pageConfigBefore);
    window->beeperSchedule->setSchedule(pageScheduleBefore());
    // The setters above changed the project; marking it saved leaves no unsaved edits when the
    // document is opened, and the test expects a single box.
    window->project->markSaved();

    QVERIFY(openDocument(document(body)));

    QCOMPARE(configLine(window.get()), config);
    QCOMPARE(window->beeperSchedule->schedule(), rows);
    QCOMPARE(boxes->seen().size(), 1);
    QCOMPARE(boxes->seen().first().title, QStringLiteral("Ошибка"));
    QCOMPARE(boxes->seen().first().icon, QMessageBox::Warning);
    QCOMPARE(boxes->seen().first().text, incomplete + problems.join(QStringLiteral(". ")));
    // The pages now differ from the file, because rejected values were replaced, so the project
    // has to count as modified straight after opening.
    QVERIFY(window->project->isModified());
    boxes->clear();
}

void TestProjectBeeper::open_valueOutOfRange_staysModifiedUntilSaved()
{
    QVERIFY(openDocument(document("<config beepTime=\"15\" timezone=\"7\" ringtone=\"3\" mainVolume=\"1000\"/>")));
    QVERIFY(window->project);
    // A new project's volume stays.
    QCOMPARE(configLine(window.get()), QStringLiteral("50/15/3/7"));
    QCOMPARE(boxes->texts(), QStringList { incomplete + rangeProblem("mainVolume", "1000", 0, 100) });
    boxes->clear();
    // The open road marked it saved; it must still ask to be saved.
    QVERIFY(window->project->isModified());
    // Writes to the path the document was opened from; the volume of 50 replaces the rejected 1000
    // in the file.
    window->saveProject();
    QVERIFY(!window->project->isModified());

    // The reopened file holds valid values alone, so the same pages appear, this time unmodified
    // and without a warning.
    Velkorn other;
    other.openFile(window->fileName);
    QCOMPARE(configLine(&other), QStringLiteral("50/15/3/7"));
    QVERIFY(!other.project->isModified());
}

void TestProjectBeeper::open_documentAtTheRangeBounds_opensSilentlyAndSavesTheSameText_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("row");
    QTest::newRow("lower bounds") << "beepTime=\"0\" timezone=\"-12\" ringtone=\"1\" mainVolume=\"0\""
                                  << "activated=\"0\" number=\"-2147483648\" start=\"0\" end=\"0\" volume=\"0\" "
                                     "week=\"0\"";
    // 86340000 is 23:59 in milliseconds, the latest minute a time may name, and 127 sets all seven
    // day bits.
    QTest::newRow("upper bounds") << "beepTime=\"99\" timezone=\"12\" ringtone=\"3\" mainVolume=\"100\""
                                  << "activated=\"1\" number=\"2147483647\" start=\"86340000\" end=\"86340000\" "
                                     "volume=\"100\" week=\"127\"";
}

void TestProjectBeeper::open_documentAtTheRangeBounds_opensSilentlyAndSavesTheSameText()
{
    QFETCH(QString, config);
    QFETCH(QString, row);
    // The text must match toXml() in every character, with one space of indentation per level and
    // the attributes in the written order, because the two are compared whole at the end.
    QString text
        = QStringLiteral("<!DOCTYPE xml>\n<project name=\"beeper\" version=\"4\" build=\"15\" type=\"beeper\">\n"
                         " <config %1/>\n <schedule>\n")
              .arg(config);
    // All twelve rows are identical, number included, so repeated numbers have to be accepted
    // without a warning too.
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("  <element %1/>\n").arg(row);
    text += QStringLiteral(" </schedule>\n</project>\n");

    QVERIFY(openDocument(text));
    QVERIFY(window->project);
    // That no box appeared is checked by cleanup(), as this test never clears the recorder.
    QVERIFY(!window->project->isModified());
    QCOMPARE(window->project->toXml(), text);
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestProjectBeeper)

#include "tst_projectbeeper.moc"
