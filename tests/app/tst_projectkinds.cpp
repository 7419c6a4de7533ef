// The kind registry as the window reads it: "Новый" is built from the
// registrations, the document types come from them, and every road runs the
// hooks of the project's kind at its place.

#include "devicekinds.h"
#include "globals.h"
#include "projectkinds.h"
#include "recordingproject.h"
#include "recordingsink.h"
#include "testkinds.h"
#include "testlog.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::RecordingSink;
using testsupport::WindowRig;

namespace {

// A registration as "kind:entry:order" ("3:Трамвай:7"); an empty entry offers none.
ProjectKind kindFromLine(const QString &line)
{
    // The kind number must be present, but value() gives an empty string for a part left out, so a
    // bare "1" would mean the same as "1::0": no entry, place 0. An entry's text cannot contain a
    // colon.
    const QStringList parts = line.split(QLatin1Char(':'));
    ProjectKind kind = testKind(parts.at(0).toInt());
    kind.newEntry = parts.value(1);
    kind.newEntryOrder = parts.value(2).toInt();
    return kind;
}

// Reads the menu as it stands, without opening it. A test that changes the registrations after the
// window was built must emit aboutToShow first, or it sees the old entries.
QStringList entries(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// A kind whose every hook notes itself in the test log.
ProjectKind hookedKind(int k, const QStringList &types)
{
    // Starts from the test kind and replaces only the document types and the five hooks, so its
    // buildPages stays. The hooks write to the same log as RecordingProject, which puts their
    // notes and the project's, such as "5:markSaved", into one sequence.
    ProjectKind kind = testKind(k);
    kind.documentTypes = types;
    kind.afterLoad = [](Velkorn *) { testLog() << QStringLiteral("afterLoad"); };
    kind.afterOpen = [](Velkorn *) { testLog() << QStringLiteral("afterOpen"); };
    kind.beforeSave = [](Velkorn *) { testLog() << QStringLiteral("beforeSave"); };
    kind.beforeWrite = [](Velkorn *) { testLog() << QStringLiteral("beforeWrite"); };
    kind.afterRead = [](Velkorn *) { testLog() << QStringLiteral("afterRead"); };
    return kind;
}

// Each call writes the same doc.vlk, so a second call in one directory replaces the first
// document. The type goes into the XML unescaped and must hold no markup characters. The file is
// closed on return, before a window opens it.
QString writeDocument(const QTemporaryDir &dir, const QString &type, int version = 4)
{
    const QString path = dir.filePath(QStringLiteral("doc.vlk"));
    QFile file(path);
    // QVERIFY cannot be used in a function that returns a value, so a failure here ends the whole
    // run.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QStringLiteral("<project version=\"%1\" build=\"15\" type=\"%2\"><data>x</data></project>")
                   .arg(version)
                   .arg(type)
                   .toUtf8());
    return path;
}

} // namespace

class TestProjectKinds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newMenu_isBuiltFromTheRegistrations_data();
    void newMenu_isBuiltFromTheRegistrations();
    void newMenu_followsRegistrationsMadeLater();
    void documentTypes_comeFromTheRegistrations_data();
    void documentTypes_comeFromTheRegistrations();
    void deviceKinds_nameAndRefuseWhatIsNotBuilt_data();
    void deviceKinds_nameAndRefuseWhatIsNotBuilt();
    void versionWarning_isTheKindsChoice_data();
    void versionWarning_isTheKindsChoice();
    void roads_runTheKindsHooksInPlace_data();
    void roads_runTheKindsHooksInPlace();
    void open_leavesAProjectThatReplacedItAlone_data();
    void open_leavesAProjectThatReplacedItAlone();

private:
    // Kinds the running test has registered. The registry outlives a test, so whatever is missing
    // from this list would leak into the menus and document types of the next one.
    QList<int> m_registered;
};

void TestProjectKinds::init()
{
    // The log and the settings are shared by the whole process; each data row starts with both
    // empty.
    testLog().clear();
    appSettings().clear();
    m_registered.clear();
}

void TestProjectKinds::cleanup()
{
    // Runs after a failed check too, when the test function has returned early. A kind may already
    // be gone: newMenu_followsRegistrationsMadeLater removes kind 2 itself, so remove() has to
    // accept a kind that is no longer registered.
    for (int kind : qAsConst(m_registered))
        ProjectKinds::remove(kind);
}

void TestProjectKinds::newMenu_isBuiltFromTheRegistrations_data()
{
    QTest::addColumn<QStringList>("registrations"); // in the order they are made
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("the served kinds, registered in any order") << QStringList { "2:УЗС:6", "1::0", "5:ЖАРВ ЛОРВ:5",
        "4:Острель ЛОРВ:4" } << QStringList { "Острель ЛОРВ", "ЖАРВ ЛОРВ", "УЗС" };
    // "c" was registered last but has place 0 and comes first. "b" and "a" share place 1 and keep
    // their order; a sort by kind number would put "a" (4) before "b" (5).
    QTest::newRow("equal places keep the registration order")
        << QStringList { "5:b:1", "4:a:1", "2:c:0" } << QStringList { "c", "b", "a" };
    QTest::newRow("a kind of its own") << QStringList { "3:Трамвай:7", "4:Острель ЛОРВ:4" }
                                       << QStringList { "Острель ЛОРВ", "Трамвай" };
    QTest::newRow("no entries") << QStringList { "1::0" } << QStringList();
}

void TestProjectKinds::newMenu_isBuiltFromTheRegistrations()
{
    QFETCH(QStringList, registrations);
    QFETCH(QStringList, menu);
    for (const QString &line : registrations) {
        const ProjectKind kind = kindFromLine(line);
        ProjectKinds::add(kind);
        m_registered << kind.kind;
    }
    // Built after the registrations, so the menu must be complete from the constructor on, with no
    // aboutToShow.
    Velkorn window;
    QCOMPARE(entries(window.newMenu), menu);
    QCOMPARE(window.newMenu->menuAction()->isEnabled(), !menu.isEmpty());

    // Each entry creates the project of its kind.
    for (const QString &line : registrations) {
        const ProjectKind kind = kindFromLine(line);
        QAction *action = window.newAction(kind.kind);
        // A kind without an entry, such as "1::0", is registered all the same but has no action to
        // trigger.
        QCOMPARE(action != nullptr, !kind.newEntry.isEmpty());
        if (!action)
            continue;
        QCOMPARE(action->text(), kind.newEntry);
        action->trigger();
        QVERIFY(window.project);
        QCOMPARE(window.project->kind(), kind.kind);
    }
}

void TestProjectKinds::newMenu_followsRegistrationsMadeLater()
{
    Velkorn window;
    QVERIFY(entries(window.newMenu).isEmpty());
    QVERIFY(!window.newMenu->menuAction()->isEnabled());

    ProjectKinds::add(kindFromLine(QStringLiteral("2:УЗС:6")));
    m_registered << 2;
    // Emitted by hand, the signal makes the window read the registry again without a menu on the
    // screen. Adding a kind does not by itself promise a changed menu, so each change below is
    // followed by it.
    emit window.newMenu->aboutToShow();
    QCOMPARE(entries(window.newMenu), QStringList { QStringLiteral("УЗС") });
    QVERIFY(window.newMenu->menuAction()->isEnabled());

    // A new registration of the kind replaces its entry; a removed kind loses it.
    ProjectKinds::add(kindFromLine(QStringLiteral("2:Звук:6")));
    ProjectKinds::add(kindFromLine(QStringLiteral("4:Острель ЛОРВ:4")));
    m_registered << 4;
    emit window.newMenu->aboutToShow();
    // Place 4 comes before place 6 although kind 2 was registered first, and "УЗС" is gone since a
    // kind holds one registration.
    QCOMPARE(entries(window.newMenu), QStringList({ QStringLiteral("Острель ЛОРВ"), QStringLiteral("Звук") }));
    ProjectKinds::remove(2);
    emit window.newMenu->aboutToShow();
    QCOMPARE(entries(window.newMenu), QStringList { QStringLiteral("Острель ЛОРВ") });
    // The lookup by kind must forget a removed kind together with its menu entry.
    QVERIFY(!window.newAction(2));
    window.newAction(4)->trigger();
    QCOMPARE(window.project->kind(), 4);
}

void TestProjectKinds::documentTypes_comeFromTheRegistrations_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind"); // 0: refused
    // Only a part of the message: the test looks for it inside the full text, so the wording
    // around it may change freely.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("first type of a kind") << "beeper" << 2 << QString();
    QTest::newRow("second type of a kind") << "uzs" << 2 << QString();
    // An empty type is a valid one and belongs to kind 1, so it must not be taken for an unknown
    // type.
    QTest::newRow("no type: lights") << "" << 1 << QString();
    QTest::newRow("lights") << "lights" << 1 << QString();
    QTest::newRow("ostrel") << "ostrel" << 4 << QString();
    // Kind 5 is not registered here: its documents are refused by name.
    QTest::newRow("a known kind not built") << "ostrel_zharv" << 0 << QStringLiteral("ЖАРВ ЛОРВ");
    QTest::newRow("no kind at all") << "tram" << 0 << QStringLiteral("проект неизвестного типа");
}

void TestProjectKinds::documentTypes_comeFromTheRegistrations()
{
    QFETCH(QString, type);
    QFETCH(int, kind);
    QFETCH(QString, refusal);
    // Two types for one kind show that the registry searches the whole list and not just its first
    // item.
    ProjectKind beeper = testKind(2);
    beeper.documentTypes = QStringList { QStringLiteral("beeper"), QStringLiteral("uzs") };
    ProjectKinds::add(beeper);
    ProjectKinds::add(testKind(1));
    ProjectKinds::add(testKind(4));
    m_registered << 2 << 1 << 4;

    // Asks the registry directly first, then opens a document of the same type: a mismatch here
    // points to the lookup, a later one to the window.
    QCOMPARE(ProjectKinds::kindOfDocumentType(type), kind);
    QTemporaryDir dir;
    const QString path = writeDocument(dir, type);
    RecordingSink sink;
    Velkorn window;
    window.openFile(path);
    if (kind) {
        QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join(QLatin1Char('|'))));
        QVERIFY(window.project);
        QCOMPARE(window.project->kind(), kind);
    } else {
        QVERIFY(!window.project);
        // A refusal is reported once and leaves the window without a project; an accepted document
        // gives no message at all.
        QCOMPARE(sink.texts().size(), 1);
        QVERIFY2(sink.texts().first().contains(refusal), qPrintable(sink.texts().first()));
    }
}

void TestProjectKinds::deviceKinds_nameAndRefuseWhatIsNotBuilt_data()
{
    QTest::addColumn<QList<int>>("registered");
    QTest::addColumn<int>("kind");
    // Title and refusal are separate answers: kind 5 has a title here even though it is refused,
    // as it is not registered.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("refusal"); // of a connected device of the kind; empty: served
    const QString retired = QStringLiteral("Обнаружен неподдерживаемый тип контроллера. Для работы с ним "
                                           "необходимо использовать старую версию программы.");
    const QString unknown = QStringLiteral("Обнаружен контроллер неизвестного типа.");
    QTest::newRow("served") << QList<int> { 4 } << 4 << QStringLiteral("Острель ЛОРВ") << QString();
    QTest::newRow("known, not built") << QList<int> { 4 } << 5 << QStringLiteral("ЖАРВ ЛОРВ") << unknown;
    QTest::newRow("lights, not built") << QList<int> { 2 } << 1 << QStringLiteral("ЖАРВ") << unknown;
    // Registering kind 6 does not lift its refusal, so the check for a retired kind has to win
    // over the registry.
    QTest::newRow("retired, even when registered") << QList<int> { 4, 6 } << 6 << QString() << retired;
    QTest::newRow("unknown type byte") << QList<int> { 4 } << 0 << QString() << unknown;
    // The reverse of the known kinds: registration alone makes kind 3 served, although it has no
    // title.
    QTest::newRow("a kind of its own") << QList<int> { 3 } << 3 << QString() << QString();
}

void TestProjectKinds::deviceKinds_nameAndRefuseWhatIsNotBuilt()
{
    QFETCH(QList<int>, registered);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, refusal);
    for (int k : registered) {
        ProjectKinds::add(testKind(k));
        m_registered << k;
    }
    QCOMPARE(DeviceKinds::title(kind), title);
    QCOMPARE(DeviceKinds::refusal(kind), refusal);
}

void TestProjectKinds::versionWarning_isTheKindsChoice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("warns");
    QTest::newRow("beeper that warns") << 2 << true;
    QTest::newRow("main kind that does not") << 4 << false;
}

void TestProjectKinds::versionWarning_isTheKindsChoice()
{
    QFETCH(int, kind);
    QFETCH(bool, warns);
    // The opposite of the served kinds' choice: the window asks the registration only.
    ProjectKind registration = testKind(kind);
    registration.warnsOldDocuments = warns;
    ProjectKinds::add(registration);
    m_registered << kind;

    QTemporaryDir dir;
    // Version 3 is below the 4 that writeDocument uses by default, which makes the document an old
    // one. It opens in both rows; only the number of messages differs.
    const QString path = writeDocument(dir, RecordingProject::typeName(kind), 3);
    RecordingSink sink;
    Velkorn window;
    window.openFile(path);
    QCOMPARE(window.project->kind(), kind);
    QCOMPARE(sink.texts().size(), warns ? 1 : 0);
    if (warns)
        QCOMPARE(sink.messages().first().title, QStringLiteral("Внимание!!!"));
}

void TestProjectKinds::roads_runTheKindsHooksInPlace_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("log");
    // The project is marked saved after both hooks, so what they change on opening does not leave
    // a fresh document marked as modified.
    QTest::newRow("open") << "open"
                          << QStringList { "5:readDocument", "5:setDefaults", "5:applyDocument", "afterLoad",
                                 "afterOpen", "5:markSaved" };
    QTest::newRow("save") << "save" << QStringList { "beforeSave", "5:markSaved" };
    // The project's own check comes before the kind's hook, and nothing is sent until both have
    // run.
    QTest::newRow("write") << "write" << QStringList { "5:checkBeforeWrite", "beforeWrite", "5:writeToDevice" };
    QTest::newRow("read") << "read" << QStringList { "5:readFromDevice", "afterRead" };
}

void TestProjectKinds::roads_runTheKindsHooksInPlace()
{
    QFETCH(QString, road);
    QFETCH(QStringList, log);
    // Kind 5 (a device can say it is one) with hooks of its own and a document
    // type of its own: the window runs what the registration gives.
    ProjectKinds::add(hookedKind(5, { QStringLiteral("hooked") }));
    m_registered << 5;
    QTemporaryDir dir;
    const QString path = writeDocument(dir, QStringLiteral("hooked"));

    WindowRig rig;
    QVERIFY(rig.ready());
    // Has to be set before connectLink, so that the controller already answers as kind 5 when the
    // link is made.
    rig.device.setReportSlaveId(QByteArray::fromHex("59ff0004000b"));
    Velkorn &window = *rig.window;
    RecordingSink sink;
    // Saving, writing and reading need an open project, and the last two a connection. The log is
    // cleared after these preparations so that it holds the steps of the tested road alone.
    if (road != QLatin1String("open")) {
        window.openFile(path);
        QVERIFY(rig.connectLink());
        testLog().clear();
    }
    if (road == QLatin1String("open"))
        window.openFile(path);
    else if (road == QLatin1String("save"))
        window.on_saveFile();
    else if (road == QLatin1String("write"))
        window.on_WriteToDevice();
    else
        window.on_ReadFromDevice();

    // The main kinds' page stand-ins are not involved: only the project and the hooks.
    QStringList seen;
    for (const QString &entry : testLog()) {
        if (!entry.startsWith(QLatin1String("load:")) && !entry.startsWith(QLatin1String("save:"))
            && !entry.startsWith(QLatin1String("leave:")))
            seen << entry;
    }
    // The whole list is compared, so an extra or misplaced step fails the test just as a missing
    // one does.
    QCOMPARE(seen, log);
    QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join(QLatin1Char('|'))));
}

void TestProjectKinds::open_leavesAProjectThatReplacedItAlone_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("building the pages") << "buildPages";
    QTest::newRow("after the load") << "afterLoad";
    QTest::newRow("after the open") << "afterOpen";
}

void TestProjectKinds::open_leavesAProjectThatReplacedItAlone()
{
    QFETCH(QString, step);
    // The pages and the kind's steps let events run, in which the user may
    // replace the project: the open's later steps and its warnings (here the
    // old version's) belong to the project it opened, not to the replacement.
    ProjectKind kind = hookedKind(5, { QStringLiteral("hooked") });
    // Turns null if the window deletes the replacement, so the QVERIFY after the open shows both
    // that the hook ran and that the new project survived.
    QPointer<Project> replacement;
    // The registry keeps this lambda until cleanup, when the QPointer it refers to is already
    // gone. No window may run the hook after the test function has returned.
    const auto replace = [&replacement](Velkorn *window) {
        // Destroys the project in the middle of openFile, which must therefore check that its
        // project is still the current one before each later step; using the old pointer would
        // touch freed memory.
        delete window->project;
        replacement = new RecordingProject(5, window);
        window->project = replacement;
        // Noted last, so that anything logged while the projects change places stands before the
        // mark and only the open's own later steps can follow it.
        testLog() << QStringLiteral("replaced");
    };
    if (step == QLatin1String("buildPages")) {
        // The original step is copied first: a wrapper that called kind.buildPages by reference
        // would end up calling itself without end. The other two hooks are simply replaced, so
        // their usual notes are missing from the log.
        const auto build = kind.buildPages;
        kind.buildPages = [build, replace](Velkorn *window) {
            build(window);
            replace(window);
        };
    } else if (step == QLatin1String("afterLoad")) {
        kind.afterLoad = replace;
    } else {
        kind.afterOpen = replace;
    }
    ProjectKinds::add(kind);
    m_registered << 5;
    QTemporaryDir dir;
    // The old version gives the open a warning to show, which the empty sink at the end proves was
    // held back.
    const QString path = writeDocument(dir, QStringLiteral("hooked"), 3);

    Velkorn window;
    RecordingSink sink;
    window.openFile(path);

    QVERIFY(replacement);
    QCOMPARE(window.project, replacement.data());
    // Everything noted after the swap. With the step "afterLoad", an "afterOpen" or a
    // "5:markSaved" here would mean that the open carried on with the replacement.
    const QStringList after = testLog().mid(testLog().indexOf(QStringLiteral("replaced")) + 1);
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char(','))));
    QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join(QLatin1Char('|'))));
}

QTEST_MAIN(TestProjectKinds)
#include "tst_projectkinds.moc"
