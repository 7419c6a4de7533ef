// The document roads of the main window: new, open, open recent, save, save as,
// closing, the save question that guards them, refusals, encodings and the
// recent-files list in the settings.

#include "boxanswerer.h"
#include "globals.h"
#include "projectkinds.h"
#include "recordingpage.h"
#include "recordingproject.h"
#include "recordingsink.h"
#include "testkinds.h"
#include "testlog.h"
#include "velkorn.h"

#include <QAction>
#include <QLocalServer>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Letters beyond ASCII, with ё and the № sign, so that a file read in the wrong encoding gives a
// different string. Every character also exists in code page 1251, which lets the CP1251 row of
// open_readsEveryEncoding write it without loss.
const QString cyrillic = QStringLiteral("Перекрёсток №1");

// Type and data go into the text as they are, without escaping. Callers rely on it: a data string
// such as "<a>x</a>" becomes real elements inside <data>.
QString document(const QString &type, const QString &data, int version = 4)
{
    // The version fills %1 first, then one call fills %2 and %3 together, so a "%1" or "%3" inside
    // the type or the data is not taken for a place marker.
    return QStringLiteral("<!DOCTYPE xml>\n<project version=\"%1\" build=\"15\" type=\"%2\">\n <data>%3</data>\n"
                          "</project>\n")
        .arg(version)
        .arg(type, data);
}

// Reads the list from the settings and not from the menu entries, so a test sees what the window
// has stored, newest first.
QStringList recentFiles()
{
    return appSettings().value(QStringLiteral("recentFileList")).toStringList();
}

// The cast is unchecked: the window must hold a project, and it must be a RecordingProject. Tests
// open or create a document of a test kind before they call it.
RecordingProject *recording(Velkorn &window)
{
    return static_cast<RecordingProject *>(window.project);
}

// A test that would block for good if the window opened a named pipe: after a
// long while, the guard opens the pipe's writing end and closes it, so that
// such an open returns (at the end of the file) and the test fails instead of
// hanging the suite. A window that never opens the pipe never waits for it.
class PipeGuard
{
public:
    // The path is turned into file system bytes here, before the thread starts, because watch()
    // hands it to ::open() directly. The 30 seconds begin with the construction, so the guard is
    // made just before the call it watches.
    explicit PipeGuard(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_thread([this] { watch(); })
    {
    }
    // Setting the flag under the mutex means that watch() either sees it when it tests the
    // condition or is already waiting when the notification comes. Without the lock the
    // notification could fall between the two, and join() would last until the 30 seconds are
    // over. The join is needed because destroying a running std::thread ends the program.
    ~PipeGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Read by the test while the thread may still run, hence the atomic flag.
    bool fired() const { return m_fired; }

private:
    // Body of the guard's thread. It sleeps until the destructor sets m_done, the normal end, or
    // until 30 seconds have passed, when it takes the window to be stuck in the pipe.
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // True means that m_done was set in time. The condition is tested again after each
        // wake-up, so a spurious one does not end the wait.
        if (m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; }))
            return;
        // Set before the pipe is opened: that open is what frees a blocked window, and the test
        // must then find the flag already true.
        m_fired = true;
        // Fails at once (no reader) unless the window is blocked opening it.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        // A negative descriptor means that nobody was reading, so there is nothing to release.
        if (fd >= 0)
            ::close(fd);
    }

    const QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired { false };
    // Must stay the last member. Members are built in the order of declaration and the thread
    // starts at once, so the mutex, the condition and both flags have to exist before it.
    std::thread m_thread;
};

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the table
// for the test of the same name, which then runs once for each row, with init() before and
// cleanup() after it. The _data slot itself runs before the first init(), so it cannot use m_dir;
// that is why the tables hold contents and names, and the tests write the files.
class TestVelkornDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void projectKindOfDocument_readsTheRootType_data();
    void projectKindOfDocument_readsTheRootType();
    void projectKindTitle_namesTheServedKinds_data();
    void projectKindTitle_namesTheServedKinds();

    void newProject_saveQuestion_data();
    void newProject_saveQuestion();
    void saveQuestionYes_neverSavedAsksForAName_data();
    void saveQuestionYes_neverSavedAsksForAName();
    void boxes_leaveAReplacementProjectAlone_data();
    void boxes_leaveAReplacementProjectAlone();
    void closingTheWindow_asksTheSaveQuestion_data();
    void closingTheWindow_asksTheSaveQuestion();

    void open_runsTheKindsLoadSequence_data();
    void open_runsTheKindsLoadSequence();
    void open_oldVersionIsWarnedAbout_data();
    void open_oldVersionIsWarnedAbout();
    void open_asksFirstAndCancelKeepsTheProject_data();
    void open_asksFirstAndCancelKeepsTheProject();
    void openRecent_asksTheSaveQuestion_data();
    void openRecent_asksTheSaveQuestion();
    void open_refusesWhatNoKindCanTake_data();
    void open_refusesWhatNoKindCanTake();
    void open_valueTheProjectRefuses_leavesANewProjectUnderNoName();
    void open_refusesHostileDocuments_data();
    void open_refusesHostileDocuments();
    void open_nestingUpToTheLimitOpens();
    void open_boundsOfWhatADocumentHolds_data();
    void open_boundsOfWhatADocumentHolds();
    void open_refusesWhatIsNoRegularFile_data();
    void open_refusesWhatIsNoRegularFile();
    void open_linkToADocumentOpens();
    void open_missingFileIsDroppedFromTheList();
    void open_readsEveryEncoding_data();
    void open_readsEveryEncoding();

    void save_withoutNameAsksForOneAndWritesOnce();
    void save_preparesTheKindsData_data();
    void save_preparesTheKindsData();
    void save_roundTripInUtf8();
    void save_failureWarnsAndKeepsTheProjectModified();
    void saveAs_cancelledChangesNothing();

    void recentFiles_keepFiveNewestFirst();
    void recentFiles_entriesShowNumberNameAndPath();
    void settings_surviveANewWindow();

private:
    // Writes the bytes unchanged into the test's directory and returns the full path.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Wraps the data in a project of the given kind and writes it as UTF-8. Version 4 is the
    // default because it opens without the old-version warning, which would count as an extra box.
    QString writeDocument(const QString &name, int kind, const QString &data = QString(), int version = 4);

    // Held by pointer so that each run gets a new, empty directory: init() creates it, cleanup()
    // drops it.
    QScopedPointer<QTemporaryDir> m_dir;
};

// Log, settings and registry outlive a single test, so each is put into a known state here. Tests
// compare the whole log and the whole recent-files list, and an entry left from an earlier row
// would make them fail.
void TestVelkornDocuments::init()
{
    testLog().clear();
    appSettings().clear();
    registerTestKinds();
    m_dir.reset(new QTemporaryDir);
    // A failure here marks the test as failed, and Qt Test does not go on to its body, so no test
    // works with a directory that was not created.
    QVERIFY(m_dir->isValid());
}

// Runs after each row, also after a failed one. The windows are local to the test bodies, so they
// are gone before the kinds are unregistered and the files removed.
void TestVelkornDocuments::cleanup()
{
    unregisterTestKinds();
    // Destroying the QTemporaryDir deletes the directory with everything in it.
    m_dir.reset();
}

// Tests use the returned path at once, which works because the QFile goes out of scope on return
// and so is flushed and closed.
QString TestVelkornDocuments::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too. It ends the whole run with qFatal, as QVERIFY returns
    // without a value and cannot stand in a function that returns a string.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestVelkornDocuments::writeDocument(const QString &name, int kind, const QString &data, int version)
{
    // The type name comes from RecordingProject, so the root type matches what the test kind goes
    // by.
    return writeFile(name, document(RecordingProject::typeName(kind), data, version).toUtf8());
}

// Three outcomes are told apart: a known type gives its number, a type that is present but unknown
// gives 0, and a text without any type gives 1.
void TestVelkornDocuments::projectKindOfDocument_readsTheRootType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("ostrel") << document(QStringLiteral("ostrel"), QString()) << 4;
    QTest::newRow("ostrel_zharv") << document(QStringLiteral("ostrel_zharv"), QString()) << 5;
    QTest::newRow("beeper") << document(QStringLiteral("beeper"), QString()) << 2;
    QTest::newRow("lights") << document(QStringLiteral("lights"), QString()) << 1;
    // A missing type attribute is not an unknown type: such a document counts as kind 1.
    QTest::newRow("no type") << QStringLiteral("<project version=\"4\"/>") << 1;
    // Type names are compared with case, so "Lights" is as unknown as "tram".
    QTest::newRow("case differs") << document(QStringLiteral("Lights"), QString()) << 0;
    QTest::newRow("other name") << document(QStringLiteral("tram"), QString()) << 0;
    // Text that is no XML also gives 1, so a kind above 0 does not say that the text is a
    // document. Refusing such a file is a separate step, tested in open_refusesWhatNoKindCanTake.
    QTest::newRow("no XML") << QStringLiteral("hello") << 1;
}

// The function is static and works on the text alone, so no window is needed.
void TestVelkornDocuments::projectKindOfDocument_readsTheRootType()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(Velkorn::projectKindOfDocument(text), kind);
}

void TestVelkornDocuments::projectKindTitle_namesTheServedKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("1") << 1 << QStringLiteral("ЖАРВ");
    QTest::newRow("2") << 2 << QStringLiteral("УЗС");
    QTest::newRow("4") << 4 << QStringLiteral("Острель ЛОРВ");
    QTest::newRow("5") << 5 << QStringLiteral("ЖАРВ ЛОРВ");
    // Numbers without a served kind give an empty title rather than a placeholder text.
    QTest::newRow("6") << 6 << QString();
    QTest::newRow("0") << 0 << QString();
}

void TestVelkornDocuments::projectKindTitle_namesTheServedKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QCOMPARE(Velkorn::projectKindTitle(kind), title);
}

// "replaced" says whether a new project takes over, "saved" whether the edit reaches the file on
// disk. The two differ for "no", where the project is replaced and the edit is lost.
void TestVelkornDocuments::newProject_saveQuestion_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("saved");
    // No box is expected in this row, so its answer plays no part.
    QTest::newRow("unmodified: no question") << false << int(QMessageBox::NoButton) << true << false;
    QTest::newRow("yes saves") << true << int(QMessageBox::Yes) << true << true;
    QTest::newRow("no discards") << true << int(QMessageBox::No) << true << false;
    QTest::newRow("cancel keeps") << true << int(QMessageBox::Cancel) << false << false;
}

// The project comes from a file, so that "yes" can save under the known name without a file
// dialog. The case without a name is in saveQuestionYes_neverSavedAsksForAName.
void TestVelkornDocuments::newProject_saveQuestion()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(bool, saved);

    const QString path = writeDocument(QStringLiteral("old.vlk"), 4, QStringLiteral("old"));
    Velkorn window;
    window.openFile(path);
    // A QPointer turns null when its object is destroyed. That proves the old project was deleted,
    // which comparing raw addresses could not: a new project may get the address of the old one.
    QPointer<Project> old = window.project;
    QPointer<QWidget> oldPage = window.currentPage();
    if (modified)
        recording(window)->setData(QStringLiteral("edited"));

    // Answers are queued before the action, since the box opens and closes inside the call below
    // and the test gets control back only afterwards.
    BoxAnswerer answerer;
    answerer.button(QMessageBox::StandardButton(answer));
    window.on_newBeeperProject();

    if (modified) {
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Velkorns"));
        QCOMPARE(answerer.seen().first().text, QStringLiteral("Сохранить изменения в проекте перед закрытием?"));
    } else {
        QVERIFY(answerer.seen().isEmpty());
    }
    if (replaced) {
        // The old project is gone by the time the slot returns, not merely detached from the
        // window.
        QVERIFY(!old);
        QCOMPARE(window.project->kind(), 2);
        QVERIFY(window.currentFileName().isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("Velkorn [УЗС]"));
    } else {
        // Cancel keeps the project, its data and its pages exactly as they were.
        QCOMPARE(window.project, old.data());
        QCOMPARE(recording(window)->m_data, QStringLiteral("edited"));
        QVERIFY(oldPage);
        QCOMPARE(window.currentPage(), oldPage.data());
        QCOMPARE(window.currentFileName(), path);
    }
    // Read back from disk, because the window's own state cannot tell whether "yes" wrote
    // anything. The word "edited" was not in the file at the start.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("edited")), saved);
}

// Both rows answer "yes" to the question; they differ in what happens to the file dialog that
// follows.
void TestVelkornDocuments::saveQuestionYes_neverSavedAsksForAName_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("name given: saved and replaced") << true;
    QTest::newRow("dialog cancelled: kept") << false;
}

void TestVelkornDocuments::saveQuestionYes_neverSavedAsksForAName()
{
    QFETCH(bool, named);
    const QString path = m_dir->filePath(QStringLiteral("named.vlk"));
    Velkorn window;
    // A new project has no file name, so saving has to ask for one.
    QVERIFY(window.newProject(4));
    QPointer<Project> old = window.project;
    recording(window)->setData(QStringLiteral("never saved"));

    BoxAnswerer answerer;
    // The answer to the question is queued first, then the one for the file dialog, in the order
    // in which the window shows them.
    answerer.button(QMessageBox::Yes);
    if (named)
        answerer.filePath(path);
    else
        answerer.cancelFile();
    window.on_newBeeperProject();

    // The question and the file dialog; in the cancelled row no warning follows.
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(1).kind, QStringLiteral("file"));
    if (named) {
        QVERIFY(!old);
        QCOMPARE(window.project->kind(), 2);
        // The path is listed although the project saved under it has been replaced at once by a
        // beeper project.
        QCOMPARE(recentFiles(), QStringList { path });
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("never saved"));
    } else {
        // Cancelling the name means nothing was saved: the changes must not be lost.
        QCOMPARE(window.project, old.data());
        QCOMPARE(recording(window)->m_data, QStringLiteral("never saved"));
        QVERIFY(window.project->isModified());
        QVERIFY(recentFiles().isEmpty());
    }
}

// Two roads show a box and then go on to work with the window's project. Each must notice when
// that project is no longer the one it started with.
void TestVelkornDocuments::boxes_leaveAReplacementProjectAlone_data()
{
    QTest::addColumn<bool>("saveQuestion"); // else the old-version warning of the open road
    QTest::newRow("save question, yes") << true;
    QTest::newRow("old-version warning") << false;
}

// A box runs an event loop of its own, so the project can change while it is open. The test makes
// this happen from the message callback and then checks that the code after the box leaves the
// newcomer untouched.
void TestVelkornDocuments::boxes_leaveAReplacementProjectAlone()
{
    QFETCH(bool, saveQuestion);
    using testsupport::RecordingSink;
    // Version 3 brings up the old-version warning for kind 4. The save question row uses version
    // 4, so that its first openFile() shows no box and the question is the single message.
    const QString path = writeDocument(QStringLiteral("doc.vlk"), 4, QStringLiteral("old"), saveQuestion ? 4 : 3);
    Velkorn window;
    if (saveQuestion) {
        window.openFile(path);
        recording(window)->setData(QStringLiteral("edited"));
    }
    // Starts as null, which the callback uses to tell its first call from later ones; it would
    // also turn null if the window deleted the replacement.
    QPointer<RecordingProject> replacement;
    RecordingSink sink;
    // "Yes" is the dangerous answer for the save question: it tells the window to save, and by
    // then the window's project is the replacement.
    sink.answer(QMessageBox::Yes);
    // While the box is open, the project is replaced by another with changes of its own.
    sink.onMessage([&](const RecordingSink::Message &) {
        // The swap is done once. A further message would otherwise delete the replacement and hide
        // what happened to it.
        if (replacement)
            return;
        // What the road did before the box is its own business.
        testLog().clear();
        // Deleted outright, so code that keeps using the old pointer after the box would work on a
        // destroyed object.
        delete window.project;
        // The window is the parent, so the replacement is destroyed with it and the test need not
        // delete it.
        replacement = new RecordingProject(4, &window);
        replacement->setData(QStringLiteral("replacement"));
        window.project = replacement;
    });
    // In the save question row the opening above has logged its own steps, "4:markSaved" among
    // them, which must not be taken for an effect of the box.
    testLog().clear();
    if (saveQuestion)
        window.on_newBeeperProject();
    else
        window.openFile(path);

    QCOMPARE(sink.messages().size(), 1);
    // After the box, the replacement was neither saved, nor marked saved, nor dropped.
    QCOMPARE(window.project, replacement.data());
    QVERIFY(window.project->isModified());
    // The log was emptied inside the callback, so a "4:markSaved" found here came after the swap.
    // On failure the whole log is printed.
    QVERIFY2(!testLog().contains(QStringLiteral("4:markSaved")), qPrintable(testLog().join(QLatin1Char(','))));
    // Saving the replacement under the old document's name would overwrite that document; its file
    // must hold nothing of the replacement.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("replacement"));
}

void TestVelkornDocuments::closingTheWindow_asksTheSaveQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("no") << int(QMessageBox::No) << true;
}

// A refused close shows in the return value of QWidget::close(), which is false when the close
// event is ignored.
void TestVelkornDocuments::closingTheWindow_asksTheSaveQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    Velkorn window;
    QVERIFY(window.newProject(2));
    recording(window)->setData(QStringLiteral("edited"));
    BoxAnswerer answerer;
    answerer.button(QMessageBox::StandardButton(answer));
    QCOMPARE(window.close(), closes);
    QCOMPARE(answerer.seen().size(), 1);
    // Closing hides the window but does not drop its project, whichever answer was given.
    QVERIFY(window.project);
}

// Each log is the exact order of calls: an entry with a number is a call on the project or its
// kind, a "load:" entry is a page being filled. In every row the document is read first and the
// project is marked saved last, so that defaults and loaded data do not leave it modified.
void TestVelkornDocuments::open_runsTheKindsLoadSequence_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("title");
    // The page is filled twice, once before the defaults are set and once after the document is
    // applied, so that it ends up showing the document's values.
    QTest::newRow("4") << 4
                       << QStringList { QStringLiteral("4:readDocument"), QStringLiteral("load:Общие настройки"),
                              QStringLiteral("4:setDefaults"), QStringLiteral("4:applyDocument"),
                              QStringLiteral("load:Общие настройки"), QStringLiteral("4:markSaved") }
                       << QStringLiteral("Острель ЛОРВ");
    QTest::newRow("5") << 5
                       << QStringList { QStringLiteral("5:readDocument"), QStringLiteral("load:Общие настройки"),
                              QStringLiteral("5:setDefaults"), QStringLiteral("5:applyDocument"),
                              QStringLiteral("load:Общие настройки"), QStringLiteral("5:markSaved") }
                       << QStringLiteral("ЖАРВ ЛОРВ");
    // Kind 1 selects program 1 and updates the header on both sides of applyDocument, first for
    // the defaults and then for the loaded data.
    QTest::newRow("1") << 1
                       << QStringList { QStringLiteral("1:readDocument"), QStringLiteral("load:Direction"),
                              QStringLiteral("1:selectProgram(1)"), QStringLiteral("1:setDefaults"),
                              QStringLiteral("1:updateHeader"), QStringLiteral("1:applyDocument"),
                              QStringLiteral("1:selectProgram(1)"), QStringLiteral("1:updateHeader"),
                              QStringLiteral("1:markSaved") }
                       << QStringLiteral("ЖАРВ");
    // The shortest sequence: no page load is logged for this kind.
    QTest::newRow("2") << 2
                       << QStringList { QStringLiteral("2:readDocument"), QStringLiteral("2:setDefaults"),
                              QStringLiteral("2:applyDocument"), QStringLiteral("2:markSaved") }
                       << QStringLiteral("УЗС");
}

void TestVelkornDocuments::open_runsTheKindsLoadSequence()
{
    QFETCH(int, kind);
    QFETCH(QStringList, log);
    QFETCH(QString, title);
    const QString path = writeDocument(QStringLiteral("plan.vlk"), kind, QStringLiteral("data"));
    Velkorn window;
    // No answer is queued, because a version 4 document of a known kind must open without a box;
    // one that did appear would be recorded and fail the check below.
    BoxAnswerer answerer;
    window.openFile(path);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(window.project->kind(), kind);
    // Compared before anything else touches the project, since further calls could add entries of
    // their own.
    QCOMPARE(testLog(), log);
    QCOMPARE(recording(window)->m_data, QStringLiteral("data"));
    QVERIFY(!window.project->isModified());
    QCOMPARE(window.currentFileName(), path);
    QCOMPARE(recentFiles(), QStringList { path });
    // Stores the folder of the document, without the file name, as the place where the next dialog
    // starts.
    QCOMPARE(appSettings().value(QStringLiteral("lastPath")).toString(), m_dir->path());
    // The title shows the bare file name and the kind's title, while currentFileName() keeps the
    // full path.
    QCOMPARE(window.windowTitle(), QStringLiteral("plan.vlk - Velkorn [%1]").arg(title));
}

// The check depends on the kind as well as on the version: kind 2 takes version 3 without a word,
// the other three kinds warn.
void TestVelkornDocuments::open_oldVersionIsWarnedAbout_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("warned");
    QTest::newRow("main, version 3") << 4 << 3 << true;
    QTest::newRow("32 outputs, version 3") << 5 << 3 << true;
    QTest::newRow("lights, version 3") << 1 << 3 << true;
    QTest::newRow("beeper, version 3: never checked") << 2 << 3 << false;
    QTest::newRow("main, version 4") << 4 << 4 << false;
}

void TestVelkornDocuments::open_oldVersionIsWarnedAbout()
{
    QFETCH(int, kind);
    QFETCH(int, version);
    QFETCH(bool, warned);
    const QString path = writeDocument(QStringLiteral("old.vlk"), kind, QStringLiteral("x"), version);
    Velkorn window;
    BoxAnswerer answerer;
    window.openFile(path);
    QCOMPARE(answerer.seen().size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Внимание!!!"));
        // The 3.15 in the message matches the version 3 and build 15 that document() writes into
        // the root element.
        QCOMPARE(answerer.seen().first().text,
            QStringLiteral("Файл был создан в версии программы 3.15. Текущая "
                           "версия 4.15. В проекте могут быть некорректные данные."));
    }
    // The document stays open either way.
    QCOMPARE(window.project->kind(), kind);
    QCOMPARE(window.currentFileName(), path);
}

// The length of the list is also the number of boxes expected: one when the question is cancelled,
// two when the file dialog follows.
void TestVelkornDocuments::open_asksFirstAndCancelKeepsTheProject_data()
{
    QTest::addColumn<QList<int>>("answers"); // question, then file dialog: 1 chosen, 0 cancelled
    QTest::addColumn<bool>("replaced");
    QTest::newRow("cancel: no dialog") << QList<int> { int(QMessageBox::Cancel) } << false;
    QTest::newRow("no, dialog cancelled") << QList<int> { int(QMessageBox::No), 0 } << false;
    QTest::newRow("no, file chosen") << QList<int> { int(QMessageBox::No), 1 } << true;
}

// Goes through the action, as a user would, and so covers the question and the dialog; openFile()
// takes a path and shows no dialog.
void TestVelkornDocuments::open_asksFirstAndCancelKeepsTheProject()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, replaced);
    const QString path = writeDocument(QStringLiteral("other.vlk"), 2);
    Velkorn window;
    QVERIFY(window.newProject(4));
    QPointer<Project> old = window.project;
    recording(window)->setData(QStringLiteral("edited"));

    BoxAnswerer answerer;
    answerer.button(QMessageBox::StandardButton(answers.first()));
    // An answer for the dialog is queued just in the rows that get as far as the dialog.
    if (answers.size() > 1) {
        if (answers.at(1))
            answerer.filePath(path);
        else
            answerer.cancelFile();
    }
    window.openAct->trigger();

    QCOMPARE(answerer.seen().size(), answers.size());
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Сохранить изменения в проекте перед закрытием?"));
    if (answers.size() > 1) {
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Выберите имя файла"));
        QCOMPARE(answerer.seen().at(1).filters, QStringLiteral("Документы Velkorn (*.vlk)"));
    }
    // "No" gives up the edits only once another document takes over. If the dialog is then
    // cancelled, the project and its edits are still there.
    if (replaced) {
        QVERIFY(!old);
        QCOMPARE(window.project->kind(), 2);
        QCOMPARE(window.currentFileName(), path);
    } else {
        QCOMPARE(window.project, old.data());
        QCOMPARE(recording(window)->m_data, QStringLiteral("edited"));
    }
}

void TestVelkornDocuments::openRecent_asksTheSaveQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("cancel keeps") << int(QMessageBox::Cancel) << false;
    QTest::newRow("no replaces") << int(QMessageBox::No) << true;
}

// The list is filled before the project is edited, so the entry points to a document other than
// the open one.
void TestVelkornDocuments::openRecent_asksTheSaveQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString path = writeDocument(QStringLiteral("recent.vlk"), 1);
    Velkorn window;
    // With false the path is put at the top of the list, with true it is taken out. Nothing is
    // opened here, so the entry exists while the window has no project.
    window.updateRecentFiles(path, false);
    QVERIFY(window.newProject(4));
    QPointer<Project> old = window.project;
    recording(window)->setData(QStringLiteral("edited"));

    BoxAnswerer answerer;
    answerer.button(QMessageBox::StandardButton(answer));
    window.recentFileActs[0]->trigger();

    // Just the question: a recent entry already knows its path, so no file dialog follows.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Сохранить изменения в проекте перед закрытием?"));
    if (replaced) {
        QVERIFY(!old);
        QCOMPARE(window.project->kind(), 1);
    } else {
        QCOMPARE(window.project, old.data());
        QVERIFY(window.project->isModified());
    }
}

// Three reasons for a refusal, each with its own text: no well-formed document, a type nobody
// knows, and a known type whose kind is not registered.
void TestVelkornDocuments::open_refusesWhatNoKindCanTake_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("unregister"); // a kind to take out of the registry first
    QTest::addColumn<QString>("text");
    QTest::newRow("no XML") << QByteArray("hello, world") << 0 << QStringLiteral("не является документом проекта");
    // The 60 characters are the 15 of the document type line and 45 of the root tag, which ends
    // just before its ">". The text starts like a project, yet has no complete element.
    QTest::newRow("cut short") << document(QStringLiteral("ostrel"), QStringLiteral("x")).left(60).toUtf8() << 0
                               << QStringLiteral("не является документом проекта");
    QTest::newRow("unknown type") << document(QStringLiteral("tram"), QString()).toUtf8() << 0
                                  << QStringLiteral("проект неизвестного типа");
    // The type is known, so the message can name the kind by its title although the kind has been
    // taken out of the registry.
    QTest::newRow("kind not built") << document(QStringLiteral("ostrel_zharv"), QString()).toUtf8() << 5
                                    << QStringLiteral("ЖАРВ ЛОРВ");
}

void TestVelkornDocuments::open_refusesWhatNoKindCanTake()
{
    QFETCH(QByteArray, content);
    QFETCH(int, unregister);
    QFETCH(QString, text);
    // Done before the window is built, so that the window does not see the kind at any point.
    if (unregister)
        ProjectKinds::remove(unregister);

    const QString good = writeDocument(QStringLiteral("good.vlk"), 2, QStringLiteral("kept"));
    const QString bad = writeFile(QStringLiteral("bad.vlk"), content);
    Velkorn window;
    window.openFile(good);
    // The refused path is listed from an earlier, successful open.
    window.updateRecentFiles(bad, false);
    // Moves the good document back to the top, so the list is good, bad before the attempt and
    // must be just good after it.
    window.updateRecentFiles(good, false);
    QPointer<Project> old = window.project;
    // Opening the good document has filled the log. From here on an empty log means that no kind
    // was asked to read, set up or apply anything.
    testLog().clear();

    BoxAnswerer answerer;
    window.openFile(bad);

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
    // Part of the text is enough here, as the rows share the rest; the actual message is printed
    // when it does not match.
    QVERIFY2(answerer.seen().first().text.contains(text), qPrintable(answerer.seen().first().text));
    QVERIFY(answerer.seen().first().text.contains(bad));
    // Nothing changed but that the refused path left the list.
    QCOMPARE(window.project, old.data());
    QCOMPARE(recording(window)->m_data, QStringLiteral("kept"));
    QVERIFY(testLog().isEmpty());
    QCOMPARE(window.currentFileName(), good);
    QCOMPARE(recentFiles(), QStringList { good });
}

// A kind whose reader gives a value its project does not take: the document
// is refused, and the window holds the new project as "Новый" gives it.
void TestVelkornDocuments::open_valueTheProjectRefuses_leavesANewProjectUnderNoName()
{
    const QString good = writeDocument(QStringLiteral("good.vlk"), 2, QStringLiteral("kept"));
    const QString bad = writeDocument(QStringLiteral("bad.vlk"), 2, QStringLiteral("refused"));
    Velkorn window;
    window.openFile(good);
    QPointer<Project> old = window.project;
    // A copy of test kind 2 with another reader. The reader ignores the document and returns a
    // plain DocumentValue, which is not the type of value that the project works with.
    ProjectKind mismatched = testKind(2);
    mismatched.readDocument = [](const QDomDocument &) { return std::make_unique<DocumentValue>(); };
    // Adding a kind with the same number replaces the registered one, so bad.vlk is now read by
    // the changed reader.
    ProjectKinds::add(mismatched);
    testLog().clear();

    BoxAnswerer answerer;
    window.openFile(bad);

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Файл %1 содержит проект неизвестного типа.").arg(bad));
    QVERIFY(window.project);
    // Unlike the other refusals, this one comes after the old project has been replaced: the value
    // is turned down when the new project tries to apply it.
    QVERIFY(old.isNull());
    // The replaced reader writes no log entry, hence no "2:readDocument". There is no
    // "2:markSaved" either, because applying the value did not succeed.
    QCOMPARE(testLog(), (QStringList { QStringLiteral("2:setDefaults"), QStringLiteral("2:applyDocument") }));
    QCOMPARE(recording(window)->m_data, QString());
    QCOMPARE(window.currentFileName(), QString());
    // The bad path was not listed before and is not added, as a document gets into the list only
    // by opening.
    QCOMPARE(recentFiles(), QStringList { good });
}

// The rows give text and binary content that must be turned down before a kind sees it, with the
// limits on depth and size approached from just above.
void TestVelkornDocuments::open_refusesHostileDocuments_data()
{
    // The content of the file, or a sparse file of the size when the content is
    // empty and the size is not 0, and what the refusal says.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("sparseSize");
    QTest::addColumn<QString>("text");
    const QString notADocument = QStringLiteral("не является документом проекта: ");
    const QString tooDeep = notADocument + QStringLiteral("вложенность элементов глубже 64 уровней");
    // A file one byte over 4 MB is reported as 4,1: the size is rounded up, since 4,0 would read
    // as within the limit.
    const QString tooLarge = notADocument + QStringLiteral("его размер 4,1 МБ больше допустимых 4 МБ.");
    // For 65 levels it writes the root and 64 nested elements. All of them are closed, so the text
    // is well formed and depth is the one reason to refuse it.
    const auto nested = [](int levels) {
        // The root is the first level.
        return QByteArray("<project version=\"4\" type=\"beeper\">") + QByteArray("<a>").repeated(levels - 1)
            + QByteArray("</a>").repeated(levels - 1) + QByteArray("</project>");
    };
    QTest::newRow("25000 levels deep") << nested(25000) << qint64(0) << tooDeep;
    // The first depth over the limit; open_nestingUpToTheLimitOpens shows that 64 still opens.
    QTest::newRow("65 levels deep") << nested(65) << qint64(0) << tooDeep;
    // 4194305 bytes, one more than allowed. The content is empty and the test stretches the file
    // to this size, which takes up hardly any room on disk.
    QTest::newRow("too large, sparse") << QByteArray() << qint64(4 * 1024 * 1024 + 1) << tooLarge;
    const QByteArray head = document(QStringLiteral("beeper"), QString()).toUtf8().left(60);
    // 60 bytes of a document's start and 4194304 of filling, so the file is just over the limit.
    // It is also not well formed, and the expected text shows that the size is judged first.
    QByteArray large = head + QByteArray(4 * 1024 * 1024, 'x');
    QTest::newRow("too large, written") << large << qint64(0) << tooLarge;
    large.clear();
    // Takes off the 11 bytes of the closing root tag with its line end and the line end before it.
    // The data element is complete; the root is left open.
    QTest::newRow("truncated") << document(QStringLiteral("beeper"), cyrillic).toUtf8().chopped(12) << qint64(0)
                               << notADocument;
    // With size 0 the test leaves the file as written, that is, with no bytes at all.
    QTest::newRow("empty") << QByteArray() << qint64(0) << notADocument;
    QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>\n") << qint64(0) << notADocument;
    QTest::newRow("two roots") << QByteArray("<project type=\"beeper\"/><project type=\"beeper\"/>") << qint64(0)
                               << notADocument;
    QByteArray binary;
    // 37 is odd, so the pattern runs through all 256 byte values before it repeats and holds each
    // of them 16 times, zero included. Being computed, it is the same on every run.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 37 + 11) & 0xFF));
    QTest::newRow("binary") << binary << qint64(0) << notADocument;
    QTest::newRow("zeros") << QByteArray(4096, '\0') << qint64(0) << notADocument;
    const QString text = document(QStringLiteral("beeper"), cyrillic);
    // The bytes of the string as they lie in memory, two for each code unit. They agree with the
    // FF FE mark on a little-endian machine.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // The text has 102 code units, 204 bytes. Half plus one is 103, so the cut leaves the root tag
    // unfinished and splits a code unit in two.
    QTest::newRow("UTF-16 cut short") << QByteArray("\xFF\xFE") + utf16.left(utf16.size() / 2 + 1) << qint64(0)
                                      << notADocument;
}

// A file is refused while a project with unsaved edits is open. Nothing of that project may be
// lost, since no new document takes its place.
void TestVelkornDocuments::open_refusesHostileDocuments()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, sparseSize);
    QFETCH(QString, text);

    const QString good = writeDocument(QStringLiteral("good.vlk"), 4, QStringLiteral("kept"));
    const QString bad = writeFile(QStringLiteral("bad.vlk"), content);
    // Resizing upwards fills the file with zeros up to the wanted size.
    if (sparseSize)
        QVERIFY(QFile::resize(bad, sparseSize));
    Velkorn window;
    window.openFile(good);
    window.updateRecentFiles(bad, false);
    window.updateRecentFiles(good, false);
    QPointer<Project> old = window.project;
    QPointer<QWidget> oldPage = window.currentPage();
    recording(window)->setData(QStringLiteral("edited"));
    testLog().clear();

    BoxAnswerer answerer;
    window.openFile(bad);

    // The refusal alone: openFile() does not bring up the save question here, although the project
    // is modified.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
    const QString said = answerer.seen().first().text;
    QVERIFY2(said.startsWith(QStringLiteral("Файл %1 ").arg(bad)), qPrintable(said));
    QVERIFY2(said.contains(text), qPrintable(said));
    // No kind was asked to load it, and the open project is as it was, edits and all.
    QVERIFY(testLog().isEmpty());
    QCOMPARE(window.project, old.data());
    QCOMPARE(window.currentPage(), oldPage.data());
    QCOMPARE(recording(window)->m_data, QStringLiteral("edited"));
    QVERIFY(window.project->isModified());
    QCOMPARE(window.currentFileName(), good);
    QCOMPARE(recentFiles(), QStringList { good });
}

void TestVelkornDocuments::open_nestingUpToTheLimitOpens()
{
    // The root, its data element and 62 levels inside: 64 in all.
    const QString data = QStringLiteral("<a>").repeated(62) + cyrillic + QStringLiteral("</a>").repeated(62);
    // Well formed and at the exact limit; one more level would be the "65 levels deep" row of the
    // refusals.
    const QString path = writeDocument(QStringLiteral("deep.vlk"), 2, data);
    Velkorn window;
    BoxAnswerer answerer;
    window.openFile(path);
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(window.project);
    QCOMPARE(window.project->kind(), 2);
    // The recorded data is the text inside the innermost element, without the tags around it.
    QCOMPARE(recording(window)->m_data, cyrillic);
}

// Each bound is tested with the last count that opens and the first that does not. Counts in the
// row names include what document() itself brings along.
void TestVelkornDocuments::open_boundsOfWhatADocumentHolds_data()
{
    // A beeper document whose body holds what is given, and whether it opens;
    // a refusal names the bound.
    QTest::addColumn<QString>("head"); // before the root, after the declaration
    // Put inside the data element in front of the Cyrillic text.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("refusal"); // empty: it opens
    // One empty element with attributes a0, a1 and so on. The names differ because XML does not
    // allow the same attribute twice on an element.
    const auto attributes = [](int count, int from = 0) {
        QString text = QStringLiteral("<e");
        for (int i = from; i < from + count; ++i)
            text += QStringLiteral(" a%1=\"\"").arg(i);
        return text + QStringLiteral("/>");
    };
    // Spread over elements of 100 attributes each.
    const auto manyAttributes = [&attributes](int count) {
        // For 49997 this gives 499 elements with 100 attributes and a last one with 97. At 100
        // each they stay below the bound of 200 per element, so the total alone decides.
        QString text;
        for (int done = 0; done < count; done += 100)
            text += attributes(qMin(100, count - done));
        return text;
    };
    const QString oneElement = QStringLiteral("элемент содержит больше 200 атрибутов");
    const QString elements = QStringLiteral("в документе больше 50000 элементов");
    const QString allAttributes = QStringLiteral("в документе больше 50000 атрибутов");
    const QString others = QStringLiteral("в документе больше 500 других узлов");
    // The root and its data element hold 2 elements and 3 attributes, the
    // document type is 1 other node.
    QTest::newRow("200 attributes on one element") << QString() << attributes(200) << QString();
    QTest::newRow("201 attributes on one element") << QString() << attributes(201) << oneElement;
    // Breaks two bounds, 200 on one element and 50000 in all. The expected refusal names the
    // first, so the element is judged before the total.
    QTest::newRow("100000 attributes on one element") << QString() << attributes(100000) << oneElement;
    // 49998 elements here and the 2 of the frame make 50000, the last count that opens.
    QTest::newRow("50000 elements") << QString() << QStringLiteral("<e/>").repeated(49998) << QString();
    QTest::newRow("50001 elements") << QString() << QStringLiteral("<e/>").repeated(49999) << elements;
    // 49997 attributes here and the 3 on the root element make 50000.
    QTest::newRow("50000 attributes") << QString() << manyAttributes(49997) << QString();
    QTest::newRow("50001 attributes") << QString() << manyAttributes(49998) << allAttributes;
    // 166 groups of three nodes are 498; one more comment and the document type make 500.
    QTest::newRow("500 other nodes") << QString()
                                     << QStringLiteral("<?pi?><!----><![CDATA[]]>").repeated(166)
            + QStringLiteral("<!---->")
                                     << QString();
    // One comment more than the row above: 498, 2 and the document type make 501.
    QTest::newRow("501 other nodes") << QString()
                                     << QStringLiteral("<?pi?><!----><![CDATA[]]>").repeated(166)
            + QStringLiteral("<!----><!---->")
                                     << others;
    // What the lexical count cannot see: the elements an entity expands to,
    // the attribute definitions of the document type.
    const QString expanding
        = QStringLiteral("<!DOCTYPE project [<!ENTITY e \"%1\">]>\n").arg(QStringLiteral("<e/>").repeated(1000));
    // 49 expansions of 1000 elements, 998 written out and the 2 of the frame make 50000. The file
    // itself spells out far fewer, so the count has to follow the entity.
    QTest::newRow("50000 elements through an entity")
        << expanding << QStringLiteral("&e;").repeated(49) + QStringLiteral("<e/>").repeated(998) << QString();
    // 50 expansions and the frame come to 50002 elements, although the body holds no element tag
    // of its own.
    QTest::newRow("50001 elements through an entity") << expanding << QStringLiteral("&e;").repeated(50) << elements;
    QString definitions = QStringLiteral("<!DOCTYPE project [<!ATTLIST e");
    // The definitions a0 to a498 belong to an element that the body does not use. They are
    // expected to fall under the bound for other nodes, not under those for attributes.
    for (int i = 0; i < 499; ++i)
        definitions += QStringLiteral(" a%1 CDATA #IMPLIED").arg(i);
    QTest::newRow("501 other nodes in the document type")
        << definitions + QStringLiteral(">]>\n") << QString() << others;
}

void TestVelkornDocuments::open_boundsOfWhatADocumentHolds()
{
    QFETCH(QString, head);
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    // The Cyrillic text follows the body, so a document that opens has a known text to compare,
    // whatever elements, comments or entities stand before it.
    QString text = document(QStringLiteral("beeper"), body + cyrillic);
    // A document may have one document type declaration, so the row's own takes the place of the
    // default one instead of being added to it.
    if (!head.isEmpty())
        text.replace(QStringLiteral("<!DOCTYPE xml>\n"), head);
    const QString path = writeFile(QStringLiteral("bound.vlk"), text.toUtf8());
    const QString good = writeDocument(QStringLiteral("good.vlk"), 4, QStringLiteral("kept"));
    Velkorn window;
    window.openFile(good);
    window.updateRecentFiles(path, false);
    // The order is good, path. After a refusal good must be the one entry left.
    window.updateRecentFiles(good, false);
    QPointer<Project> old = window.project;
    testLog().clear();

    BoxAnswerer answerer;
    window.openFile(path);

    if (refusal.isEmpty()) {
        // Prints what the boxes said if a document at the limit was refused after all.
        QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.texts().join(QLatin1Char('\n'))));
        QCOMPARE(window.project->kind(), 2);
        // The empty elements, comments and CDATA sections add nothing to the text.
        QCOMPARE(recording(window)->m_data, cyrillic);
        QCOMPARE(window.currentFileName(), path);
        return;
    }
    // Refused as any document that is no project.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    const QString said = answerer.seen().first().text;
    QVERIFY2(said.startsWith(QStringLiteral("Файл %1 не является документом проекта: %2").arg(path, refusal)),
        qPrintable(said));
    // The message ends with the line and column at which the bound was passed. The figures are not
    // compared, just that they are there.
    QVERIFY2(
        said.contains(QRegularExpression(QStringLiteral(" \\(строка \\d+, столбец \\d+\\)\\.$"))), qPrintable(said));
    // The bounds are checked before the kind's reader is called, which would have left an entry.
    QVERIFY(testLog().isEmpty());
    QCOMPARE(window.project, old.data());
    QCOMPARE(window.currentFileName(), good);
    QCOMPARE(recentFiles(), QStringList { good });
}

// Both roads to openFile() get the same five kinds of path, ten rows in all. addRow() builds the
// name from the road, so no two rows share one.
void TestVelkornDocuments::open_refusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("recent"); // else the open road
    for (bool recent : { false, true }) {
        const char *road = recent ? "recent entry" : "open";
        QTest::addRow("%s: named pipe", road) << "pipe" << QStringLiteral("это именованный канал") << recent;
        QTest::addRow("%s: link to a named pipe", road) << "link" << QStringLiteral("это именованный канал") << recent;
        QTest::addRow("%s: folder", road) << "folder" << QStringLiteral("это папка") << recent;
        QTest::addRow("%s: device", road) << "device" << QStringLiteral("это устройство") << recent;
        QTest::addRow("%s: socket", road) << "socket" << QStringLiteral("это сокет") << recent;
    }
}

// Opening a named pipe for reading blocks until somebody writes to it, so the window must find out
// what the path is before it opens it. A guard thread keeps a failure of this from hanging the
// run.
void TestVelkornDocuments::open_refusesWhatIsNoRegularFile()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    QFETCH(bool, recent);

    const QString pipe = m_dir->filePath(QStringLiteral("pipe.vlk"));
    // The pipe is made in every row, since the guard needs one to watch even when the row is about
    // a folder or a device.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Declared outside the branches so that the socket is still there when the window looks at the
    // path.
    QLocalServer server;
    // A default for the link, folder and socket rows; the pipe and device rows set a path of their
    // own.
    QString path = m_dir->filePath(what + QStringLiteral(".vlk"));
    if (what == QLatin1String("pipe"))
        path = pipe;
    else if (what == QLatin1String("link"))
        QVERIFY(QFile::link(pipe, path));
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.vlk")));
    else if (what == QLatin1String("device"))
        path = QStringLiteral("/dev/null");
    else
        QVERIFY2(server.listen(path), qPrintable(server.errorString()));

    const QString good = writeDocument(QStringLiteral("good.vlk"), 4, QStringLiteral("kept"));
    Velkorn window;
    window.openFile(good);
    window.updateRecentFiles(path, false);
    window.updateRecentFiles(good, false);
    // The path comes second, which is why the recent road triggers entry 1 below.
    const QStringList listed { good, path };
    QCOMPARE(recentFiles(), listed);
    QPointer<Project> old = window.project;
    recording(window)->setData(QStringLiteral("edited"));
    testLog().clear();

    BoxAnswerer answerer;
    // Made after all the setup and right before the attempt. It is destroyed at the end of the
    // test, which wakes and joins its thread.
    const PipeGuard guard(pipe);
    if (recent) {
        // The entry asks the save question first; the edits are not let go
        // until a document replaces them.
        answerer.button(QMessageBox::No);
        window.recentFileActs[1]->trigger();
    } else {
        window.openFile(path);
    }

    QVERIFY2(!guard.fired(), "the named pipe was opened");
    // On the recent road the save question comes before the refusal, on the open road the refusal
    // stands alone. It is the last box on both.
    QCOMPARE(answerer.seen().size(), recent ? 2 : 1);
    const BoxAnswerer::Seen refusal = answerer.seen().last();
    QCOMPARE(refusal.title, QStringLiteral("Ошибка"));
    QCOMPARE(refusal.icon, QMessageBox::Warning);
    // The full text is compared. It gives no line or column, as nothing was read from the path.
    QCOMPARE(refusal.text, QStringLiteral("Файл %1 не является документом проекта: %2.").arg(path, reason));
    // The project, its name and the recent files stay as they were: the path
    // may name a document again later.
    QVERIFY2(testLog().filter(QStringLiteral("load")).isEmpty(), qPrintable(testLog().join(QLatin1Char(','))));
    QCOMPARE(window.project, old.data());
    QCOMPARE(recording(window)->m_data, QStringLiteral("edited"));
    QCOMPARE(window.currentFileName(), good);
    // Here the list keeps the path, while a regular file with unusable content is dropped from it.
    QCOMPARE(recentFiles(), listed);
    // Still the folder of good.vlk. In the device row, taking over the refused path would have
    // made it /dev.
    QCOMPARE(appSettings().value(QStringLiteral("lastPath")).toString(), m_dir->path());
}

void TestVelkornDocuments::open_linkToADocumentOpens()
{
    const QString target = writeDocument(QStringLiteral("target.vlk"), 2, cyrillic);
    const QString link = m_dir->filePath(QStringLiteral("link.vlk"));
    QVERIFY(QFile::link(target, link));
    Velkorn window;
    BoxAnswerer answerer;
    window.openFile(link);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(window.project->kind(), 2);
    QCOMPARE(recording(window)->m_data, cyrillic);
    // The window keeps the name it was given, not the one the link leads to, so the title and the
    // recent files show the link.
    QCOMPARE(window.currentFileName(), link);
}

void TestVelkornDocuments::open_missingFileIsDroppedFromTheList()
{
    const QString path = writeDocument(QStringLiteral("gone.vlk"), 4);
    Velkorn window;
    // Listed by hand, without opening, so that the window still has no project when the entry is
    // used.
    window.updateRecentFiles(path, false);
    QVERIFY(QFile::remove(path));

    BoxAnswerer answerer;
    window.recentFileActs[0]->trigger();

    // The error alone: without a project there are no changes to ask about.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    // Just the start is compared; after the line break comes a reason that is not fixed here.
    QVERIFY(answerer.seen().first().text.startsWith(QStringLiteral("Ошибка открытия файла %1.\n ").arg(path)));
    // A failed open does not leave an empty project behind.
    QVERIFY(!window.project);
    QVERIFY(recentFiles().isEmpty());
    QVERIFY(!window.recentFileActs[0]->isVisible());
}

// The same text in five forms. Four must open without a word, one with a notice of how it was
// read.
void TestVelkornDocuments::open_readsEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // What the warning after the open says; empty when there is none.
    QTest::addColumn<QString>("warning");
    const QString text = document(QStringLiteral("beeper"), cyrillic);
    QTest::newRow("UTF-8") << text.toUtf8() << QString();
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << QString();
    // In the host's byte order, as in the table of refused documents: little-endian is assumed by
    // the FF FE mark and by the name UTF-16LE in the warning.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 with BOM") << QByteArray("\xFF\xFE") + utf16 << QString();
    // Without a mark, UTF-16 is read and named as such.
    QTest::newRow("UTF-16 without BOM") << utf16
                                        << QStringLiteral("Файл записан в кодировке UTF-16LE без метки порядка байтов "
                                                          "и прочитан в ней");
    // Older versions wrote the Windows Cyrillic code page.
    QTest::newRow("CP1251") << QTextCodec::codecForName("CP1251")->fromUnicode(text) << QString();
}

void TestVelkornDocuments::open_readsEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    const QString path = writeFile(QStringLiteral("enc.vlk"), bytes);
    Velkorn window;
    BoxAnswerer answerer;
    window.openFile(path);
    // A warning does not stop the open: the checks on kind and data below hold for every row.
    QCOMPARE(answerer.seen().size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(answerer.seen().first().text.contains(warning), qPrintable(answerer.seen().first().text));
    QVERIFY(window.project);
    QCOMPARE(window.project->kind(), 2);
    QCOMPARE(recording(window)->m_data, cyrillic);
    // The byte order mark is used up in decoding. Left in, it would stand as U+FEFF before the
    // document's first character.
    QVERIFY(!recording(window)->m_loadedText.startsWith(QChar(0xFEFF)));
}

void TestVelkornDocuments::save_withoutNameAsksForOneAndWritesOnce()
{
    // Given without a suffix on purpose, to see the dialog's default one added.
    const QString path = m_dir->filePath(QStringLiteral("plan"));
    Velkorn window;
    QVERIFY(window.newProject(2));
    recording(window)->setData(QStringLiteral("beeps"));
    // Creating the project may have logged calls, and the test counts how often it is marked
    // saved.
    testLog().clear();

    BoxAnswerer answerer;
    answerer.filePath(path);
    window.saveAct->trigger();

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Выберите имя файла"));
    QCOMPARE(answerer.seen().first().filters, QStringLiteral("Документы Velkorn (*.vlk)"));
    // The default suffix is added to a name without one.
    const QString saved = path + QStringLiteral(".vlk");
    QCOMPARE(window.currentFileName(), saved);
    QVERIFY(QFileInfo::exists(saved));
    // One save marks the project once, though it passes through the dialog for the name first.
    QCOMPARE(testLog().count(QStringLiteral("2:markSaved")), 1);
    QVERIFY(!window.project->isModified());
    QCOMPARE(recentFiles(), QStringList { saved });
    QCOMPARE(appSettings().value(QStringLiteral("lastPath")).toString(), m_dir->path());
    QCOMPARE(window.windowTitle(), QStringLiteral("plan.vlk - Velkorn [УЗС]"));

    // With a name, "Сохранить" asks nothing.
    answerer.clear();
    recording(window)->setData(QStringLiteral("more beeps"));
    // The second save goes to the same file, as the first one gave the project its name.
    window.saveAct->trigger();
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(!window.project->isModified());
}

// Saving first brings the project's data up to date in the way the kind needs, then marks it
// saved; the order of the entries is part of the check.
void TestVelkornDocuments::save_preparesTheKindsData_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("4: the visible page is saved")
        << 4 << QStringList { QStringLiteral("save:Общие настройки"), QStringLiteral("4:markSaved") };
    // No page is saved for this kind; its stages are updated instead.
    QTest::newRow("1: the stages are rebuilt")
        << 1 << QStringList { QStringLiteral("1:updateStages"), QStringLiteral("1:markSaved") };
    QTest::newRow("2: the pages are the data") << 2 << QStringList { QStringLiteral("2:markSaved") };
}

void TestVelkornDocuments::save_preparesTheKindsData()
{
    QFETCH(int, kind);
    QFETCH(QStringList, log);
    const QString path = writeDocument(QStringLiteral("doc.vlk"), kind);
    Velkorn window;
    window.openFile(path);
    testLog().clear();
    // The document was opened from a file, so it has a name and no dialog appears that would need
    // an answer.
    window.on_saveFile();
    QCOMPARE(testLog(), log);
}

void TestVelkornDocuments::save_roundTripInUtf8()
{
    const QString path = m_dir->filePath(QStringLiteral("round.vlk"));
    {
        // The first window lives in a block of its own and is destroyed before the file is read,
        // so what follows depends on the disk alone.
        Velkorn window;
        QVERIFY(window.newProject(5));
        recording(window)->setData(cyrillic);
        BoxAnswerer answerer;
        answerer.filePath(path);
        window.on_saveAsFile();
        QCOMPARE(window.currentFileName(), path);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QTextCodec::ConverterState state;
    // The converter state counts the bytes that are not valid UTF-8. Without it they would
    // silently turn into replacement characters, and a file in another encoding could pass this
    // step.
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    QCOMPARE(state.invalidChars, 0);
    QVERIFY(text.contains(cyrillic));

    // A second window reads the file back, so kind and data have to come from the document and not
    // from memory.
    Velkorn window;
    window.openFile(path);
    QCOMPARE(window.project->kind(), 5);
    QCOMPARE(recording(window)->m_data, cyrillic);
}

// Three saves fail in turn: with a newly chosen name, with a name the project already has, and
// from the save question. Each warns, and the project stays modified throughout.
void TestVelkornDocuments::save_failureWarnsAndKeepsTheProjectModified()
{
    const QString earlier = writeDocument(QStringLiteral("earlier.vlk"), 2);
    // Neither folder exists, so the file cannot be created there.
    const QString path = m_dir->filePath(QStringLiteral("missing/dir/plan.vlk"));
    Velkorn window;
    window.updateRecentFiles(earlier, false);
    QVERIFY(window.newProject(4));
    recording(window)->setData(QStringLiteral("edited"));

    BoxAnswerer answerer;
    answerer.filePath(path);
    answerer.button(QMessageBox::Ok);
    window.on_saveAsFile();

    // The file dialog first, then the warning.
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Ошибка"));
    QVERIFY2(
        answerer.seen().at(1).text.contains(QDir::toNativeSeparators(path)), qPrintable(answerer.seen().at(1).text));
    QVERIFY(window.project->isModified());
    // The list still holds the earlier document alone; a path that could not be written does not
    // get in.
    QCOMPARE(recentFiles(), QStringList { earlier });
    QVERIFY(!QFileInfo::exists(path));
    // A name the project could not be written under does not become its name,
    // but the next dialog opens in the folder the user chose.
    QVERIFY(window.currentFileName().isEmpty());
    QCOMPARE(
        appSettings().value(QStringLiteral("lastPath")).toString(), m_dir->filePath(QStringLiteral("missing/dir")));
    QCOMPARE(window.windowTitle(), QStringLiteral("Velkorn [Острель ЛОРВ]"));

    // The same for a document whose directory went away since it was opened.
    answerer.clear();
    answerer.button(QMessageBox::Ok);
    // Set directly, as no document can be opened from a folder that does not exist. From here
    // "save" has a name and goes straight to writing.
    window.fileName = path;
    window.on_saveFile();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QVERIFY(window.project->isModified());
    QCOMPARE(recentFiles(), QStringList { earlier });

    // The save question does not let the changes go after a failed save.
    answerer.clear();
    // Two answers for two boxes: "yes" for the question and "OK" for the warning that follows the
    // failed save.
    answerer.button(QMessageBox::Yes);
    answerer.button(QMessageBox::Ok);
    QPointer<Project> old = window.project;
    window.on_newBeeperProject();
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Ошибка"));
    // "Yes" meant saving, and that failed, so the new project is not created and the edited one
    // stays.
    QCOMPARE(window.project, old.data());
}

void TestVelkornDocuments::saveAs_cancelledChangesNothing()
{
    const QString path = writeDocument(QStringLiteral("doc.vlk"), 4, QStringLiteral("x"));
    Velkorn window;
    window.openFile(path);
    recording(window)->setData(QStringLiteral("edited"));
    BoxAnswerer answerer;
    // Stands for a user who opens the dialog and leaves it without a name.
    answerer.cancelFile();
    window.saveAsAct->trigger();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(window.currentFileName(), path);
    QVERIFY(window.project->isModified());
    // The document on disk must not have been written under its old name either.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("edited"));
}

void TestVelkornDocuments::recentFiles_keepFiveNewestFirst()
{
    QStringList paths;
    // Six documents, one more than the list holds.
    for (int i = 1; i <= 6; ++i)
        paths << writeDocument(QStringLiteral("doc%1.vlk").arg(i), 2);
    Velkorn window;
    for (const QString &path : paths)
        window.openFile(path);
    // The sixth pushed the first out.
    QCOMPARE(recentFiles(), QStringList({ paths[5], paths[4], paths[3], paths[2], paths[1] }));

    // Reopening a listed document moves it to the top without a duplicate.
    window.openFile(paths[2]);
    // The list was 6, 5, 4, 3, 2 by document number. Opening document 3 takes it out of the fourth
    // place and puts it in front: 3, 6, 5, 4, 2.
    QCOMPARE(recentFiles(), QStringList({ paths[2], paths[5], paths[4], paths[3], paths[1] }));

    // Removing document 5 closes the gap, and the fifth menu entry, now without a path, is hidden.
    window.updateRecentFiles(paths[4], true);
    QCOMPARE(recentFiles(), QStringList({ paths[2], paths[5], paths[3], paths[1] }));
    QVERIFY(!window.recentFileActs[4]->isVisible());
}

void TestVelkornDocuments::recentFiles_entriesShowNumberNameAndPath()
{
    const QString first = writeDocument(QStringLiteral("first.vlk"), 2);
    const QString second = writeDocument(QStringLiteral("second.vlk"), 4);
    Velkorn window;
    // init() has emptied the settings, so a new window has nothing to show and every entry starts
    // hidden.
    for (QAction *act : window.recentFileActs)
        QVERIFY(!act->isVisible());
    window.openFile(first);
    window.openFile(second);
    // The "&" makes the digit the entry's shortcut key in the menu. The label holds the bare file
    // name; tooltip and data carry the full path.
    QCOMPARE(window.recentFileActs[0]->text(), QStringLiteral("&1 second.vlk"));
    QCOMPARE(window.recentFileActs[0]->toolTip(), second);
    QCOMPARE(window.recentFileActs[0]->data().toString(), second);
    QCOMPARE(window.recentFileActs[1]->text(), QStringLiteral("&2 first.vlk"));
    QVERIFY(window.recentFileActs[1]->isVisible());
    QVERIFY(!window.recentFileActs[2]->isVisible());

    // An entry opens its document.
    window.recentFileActs[1]->trigger();
    // The opened document also moves to the top, so the numbers in the labels change places.
    QCOMPARE(window.currentFileName(), first);
    QCOMPARE(window.recentFileActs[0]->text(), QStringLiteral("&1 first.vlk"));
}

// Checks the stored values in two ways: through a separate QSettings object on the file, and
// through a second window that has opened nothing.
void TestVelkornDocuments::settings_surviveANewWindow()
{
    const QString path = writeDocument(QStringLiteral("kept.vlk"), 2);
    {
        Velkorn window;
        window.openFile(path);
    }
    // QSettings writes its changes with a delay. Without the sync the file might not hold the new
    // values yet when it is read below.
    appSettings().sync();
    // The file in the working directory holds what the next start reads.
    QSettings file(QStringLiteral("velkorn.ini"), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("recentFileList")).toStringList(), QStringList { path });
    QCOMPARE(file.value(QStringLiteral("lastPath")).toString(), m_dir->path());

    // The entries are filled while the window is being built, since no document is opened in it
    // before they are checked.
    Velkorn window;
    QCOMPARE(window.recentFileActs[0]->text(), QStringLiteral("&1 kept.vlk"));
    QCOMPARE(window.recentFileActs[0]->data().toString(), path);
}

QTEST_MAIN(TestVelkornDocuments)
#include "tst_velkorndocuments.moc"
