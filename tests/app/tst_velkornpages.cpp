// The main window's frame: start state, menu, page sets of every kind and the
// page protocol, page switching, window title, action states, clock, About box.

#include "boxanswerer.h"
#include "connectionsetup.h"
#include "globals.h"
#include "kindpages.h"
#include "projectkinds.h"
#include "recordingproject.h"
#include "testkinds.h"
#include "testlog.h"
#include "velkorn.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

namespace {

// The form's parts, found by the object names the style sheet selects by.
QStackedWidget *stack(Velkorn &window)
{
    // findChild searches the whole child tree and gives null when the object name no longer
    // matches. The tests use the result of these lookups without a check, so a renamed widget in
    // the form crashes the run instead of failing one comparison.
    return window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
}

QHBoxLayout *pageBar(Velkorn &window)
{
    return window.findChild<QHBoxLayout *>(QStringLiteral("optionalMenuBar"));
}

QPushButton *connectButton(Velkorn &window)
{
    return window.findChild<QPushButton *>(QStringLiteral("pushButtonConnect"));
}

QPushButton *fileButton(Velkorn &window)
{
    return window.findChild<QPushButton *>(QStringLiteral("pushButton_File"));
}

QTimeEdit *clock(Velkorn &window)
{
    return window.findChild<QTimeEdit *>(QStringLiteral("clock"));
}

// Captions of the page buttons that follow the File button, in order.
QStringList pageButtons(Velkorn &window)
{
    QStringList captions;
    for (int i = 0; i < pageBar(window)->count(); ++i) {
        // A layout item may hold a spacer, for which widget() is null. qobject_cast turns that and
        // widgets of other classes into null, so they are skipped and do not shift the captions.
        if (auto *button = qobject_cast<QPushButton *>(pageBar(window)->itemAt(i)->widget()))
            captions << button->text();
    }
    return captions;
}

// Finds a page button by its exact caption; the first match in bar order wins. It returns null for
// an unknown caption, and callers click the result directly, so a caption passed here has to
// belong to the current page set.
QPushButton *pageButton(Velkorn &window, const QString &caption)
{
    for (int i = 0; i < pageBar(window)->count(); ++i) {
        auto *button = qobject_cast<QPushButton *>(pageBar(window)->itemAt(i)->widget());
        if (button && button->text() == caption)
            return button;
    }
    return nullptr;
}

// Maps the visible page to the string the tests compare. The connection page is recognised by its
// pointer because it has no recorded name. Anything else that is not a RecordingPage, an empty
// stack included, becomes "?", so the comparison fails with a readable value.
QString currentPageName(Velkorn &window)
{
    QWidget *w = stack(window)->currentWidget();
    if (w == window.connectionSetup)
        return QStringLiteral("connection");
    auto *page = qobject_cast<RecordingPage *>(w);
    return page ? page->name() : QStringLiteral("?");
}

// Flattens a menu into one list with "-" for a separator, so a single comparison covers captions,
// order and grouping. Hidden entries are listed too, since QMenu::actions() does not filter by
// visibility.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

} // namespace

// Qt Test calls the private slots as test functions and feeds those with a matching _data slot one
// row at a time. The tests build their own window, but the log, the settings and the registry of
// kinds outlive it, so init() and cleanup() reset them around every row.
class TestVelkornPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void start_showsOnlyTheConnectionPage();
    void mainMenu_hasTheEntriesInOrder();
    void newMenu_offersOnlyRegisteredKinds_data();
    void newMenu_offersOnlyRegisteredKinds();
    void pageSet_buildsTheKindsPagesWithTheProtocol_data();
    void pageSet_buildsTheKindsPagesWithTheProtocol();
    void pageSet_replacementDeletesOldPagesAndButtons();
    void pageButtons_switchPagesWithLeaveAndLoad();
    void selectionSlots_showTheirPage_data();
    void selectionSlots_showTheirPage();
    void selectionSlots_findTheirPageByName_data();
    void selectionSlots_findTheirPageByName();
    void windowTitleAndPrintAction_followTheProject();
    void actions_followTheLink_data();
    void actions_followTheLink();
    void clock_showsZeroUntilTheFirstTickThenThePcTime();
    void fileButton_opensTheMenuBelowIt();
    void about_namesVersionRevisionAndQt();
    void printSlot_givesTheReportTheA4LandscapeSheet();
    void printSlot_laysTheReportOutOnTheSheet_data();
    void printSlot_laysTheReportOutOnTheSheet();
    void print_opensAPreview();
};

// Runs before every test function and every data row. The log has to start empty because later
// comparisons take its complete content, not just its tail.
void TestVelkornPages::init()
{
    testLog().clear();
    appSettings().clear();
    registerTestKinds();
}

// Qt Test calls this after a failed row as well, so the registered kinds do not leak into the next
// one.
void TestVelkornPages::cleanup()
{
    unregisterTestKinds();
}

void TestVelkornPages::start_showsOnlyTheConnectionPage()
{
    Velkorn window;
    QVERIFY(!window.project);
    QVERIFY(window.connectionSetup);
    QCOMPARE(stack(window)->count(), 1);
    QCOMPARE(stack(window)->currentWidget(), static_cast<QWidget *>(window.connectionSetup));
    // The connection button is checked from the start although nobody clicked it: the button state
    // has to agree with the page the window opens on.
    QVERIFY(connectButton(window)->isChecked());
    QVERIFY(pageButtons(window).isEmpty());
    QVERIFY(window.isVisiblePage(window.connectionSetup));
    QVERIFY(window.connectionSetup->isVisiblePage());
    // The page and the window refer to each other: the page knows its window, and the window's
    // link reads its parameters through the page. The cast in the next check gives both sides of
    // QCOMPARE the same pointer type.
    QCOMPARE(window.connectionSetup->mainWindow(), &window);
    // The link takes its entries from the connection page.
    QCOMPARE(window.connection.parameters(), static_cast<const ConnectionParameters *>(window.connectionSetup));
    QCOMPARE(window.objectName(), QStringLiteral("Velkorn"));
    QVERIFY(window.windowFlags() & Qt::Window);
}

void TestVelkornPages::mainMenu_hasTheEntriesInOrder()
{
    Velkorn window;
    const QStringList expected { QStringLiteral("Новый"), QStringLiteral("Открыть..."), QStringLiteral("Сохранить"),
        QStringLiteral("Сохранить как..."), QStringLiteral("Недавние файлы"), QStringLiteral("-"),
        QStringLiteral("Подключиться"), QStringLiteral("Отключиться"), QStringLiteral("-"), QStringLiteral("Записать"),
        QStringLiteral("Считать"), QStringLiteral("Записать в ПЗУ"), QStringLiteral("Сбросить из ПЗУ"),
        QStringLiteral("-"), QStringLiteral("Печать..."), QStringLiteral("-"), QStringLiteral("О программе...") };
    QCOMPARE(menuTexts(window.mainMenuForTest()), expected);
    // The three captions are the complete "new" menu. Kind 1 is registered by init() too but has
    // no entry here, so its projects have to be made through newProject(1) in these tests.
    QCOMPARE(menuTexts(window.newMenu),
        QStringList({ QStringLiteral("Острель ЛОРВ"), QStringLiteral("ЖАРВ ЛОРВ"), QStringLiteral("УЗС") }));
    // The settings were cleared in init(), so no file is remembered, yet five actions exist. They
    // are prepared slots whose number does not depend on the stored files.
    QCOMPARE(window.recentFilesMenu->actions().size(), 5);
    QVERIFY(window.recentFilesMenu->toolTipsVisible());
    // findChildren is recursive, so this covers actions in submenus and child widgets as well as
    // those of the main menu. The caption is printed on failure to tell which action got a
    // shortcut.
    for (QAction *a : window.findChildren<QAction *>())
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
}

void TestVelkornPages::newMenu_offersOnlyRegisteredKinds_data()
{
    QTest::addColumn<QList<int>>("registered");
    // The flags follow the order of the kinds list in the test function, 4, 5, 2, not the numeric
    // order of the first column.
    QTest::addColumn<QList<bool>>("visible"); // Острель ЛОРВ, ЖАРВ ЛОРВ, УЗС
    QTest::newRow("all") << QList<int> { 1, 2, 4, 5 } << QList<bool> { true, true, true };
    QTest::newRow("beeper only") << QList<int> { 2 } << QList<bool> { false, false, true };
    QTest::newRow("main kinds only") << QList<int> { 4, 5 } << QList<bool> { true, true, false };
}

void TestVelkornPages::newMenu_offersOnlyRegisteredKinds()
{
    QFETCH(QList<int>, registered);
    QFETCH(QList<bool>, visible);
    // init() has registered the kinds already. They are taken out first so that the window is
    // built with those entries unavailable and the row decides what comes back.
    unregisterTestKinds();
    Velkorn window;
    // Kinds registered after the window exists show up when the menu opens.
    registerTestKinds(registered);
    // Emitting aboutToShow by hand runs the refresh of the entries without opening a popup, which
    // would need someone to close it.
    emit window.newMenu->aboutToShow();
    const QList<int> kinds { 4, 5, 2 };
    for (int i = 0; i < kinds.size(); ++i) {
        QAction *act = window.newAction(kinds.at(i));
        // A missing action and a hidden one both count as not offered. When the row expects a
        // visible entry, a null action fails here and the function returns before trigger() is
        // reached.
        QCOMPARE(act != nullptr && act->isVisible(), visible.at(i));
        // An entry that is not offered creates nothing, not even a placeholder.
        if (visible.at(i)) {
            act->trigger();
            QVERIFY(window.project);
            QCOMPARE(window.project->kind(), kinds.at(i));
        } else {
            // An earlier pass may have left its project open, so a null project is not demanded.
            // In "main kinds only" the third pass still finds the project of kind 5, which
            // satisfies the check for kind 2.
            QVERIFY(!window.project || window.project->kind() != kinds.at(i));
        }
    }
}

// The log column fixes the order of calls, not just their presence: where the first page is loaded
// at all, that happens before setDefaults. Page names in the log can differ from the button
// captions, as "Direction" and "Направления" do for kind 1.
void TestVelkornPages::pageSet_buildsTheKindsPagesWithTheProtocol_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("current");

    const QStringList mainButtons { QStringLiteral("Общие настройки"), QStringLiteral("Программы"),
        QStringLiteral("Отладка"), QStringLiteral("Оборудование") };
    QTest::newRow("4") << 4 << mainButtons
                       << QStringList { QStringLiteral("load:Общие настройки"), QStringLiteral("4:setDefaults") }
                       << QStringLiteral("Общие настройки");
    QTest::newRow("5") << 5 << mainButtons
                       << QStringList { QStringLiteral("load:Общие настройки"), QStringLiteral("5:setDefaults") }
                       << QStringLiteral("Общие настройки");
    // For kind 1 the program is selected after the first page is loaded and before the defaults
    // are set, and the header is updated last. Swapping two of these steps fails the row.
    QTest::newRow("1") << 1
                       << QStringList { QStringLiteral("Направления"), QStringLiteral("Программы"),
                              QStringLiteral("Отладка"), QStringLiteral("Расписание"), QStringLiteral("Синхронизация") }
                       << QStringList { QStringLiteral("load:Direction"), QStringLiteral("1:selectProgram(1)"),
                              QStringLiteral("1:setDefaults"), QStringLiteral("1:updateHeader") }
                       << QStringLiteral("Direction");
    // The beeper's first page is made current without loadPage.
    QTest::newRow("2") << 2 << QStringList { QStringLiteral("Конфигурация"), QStringLiteral("Расписание") }
                       << QStringList { QStringLiteral("2:setDefaults") } << QStringLiteral("BeeperConfig");
}

void TestVelkornPages::pageSet_buildsTheKindsPagesWithTheProtocol()
{
    QFETCH(int, kind);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, log);
    QFETCH(QString, current);

    Velkorn window;
    QVERIFY(window.newProject(kind));
    QCOMPARE(window.project->kind(), kind);
    QCOMPARE(window.project->parent(), &window);
    QCOMPARE(pageButtons(window), buttons);
    // The log was emptied before the window existed, so this also proves that building the window
    // itself records nothing.
    QCOMPARE(testLog(), log);
    // The stack and the button group each hold one more item than the kind has pages, for the
    // connection page and its button. Kind 4 with four pages gives 5 in both, kind 2 with two
    // pages gives 3.
    QCOMPARE(currentPageName(window), current);
    // The connection page stays first; the kind's pages follow in button order.
    QCOMPARE(stack(window)->count(), buttons.size() + 1);
    QCOMPARE(stack(window)->widget(0), static_cast<QWidget *>(window.connectionSetup));
    // The first page's button is checked, exclusively.
    QVERIFY(pageButton(window, buttons.first())->isChecked());
    // The connection button was checked when the window opened. It shares an exclusive group with
    // the page buttons, so checking the first page's button releases it.
    QVERIFY(!connectButton(window)->isChecked());
    QCOMPARE(window.tabButtons->buttons().size(), buttons.size() + 1);
    QVERIFY(window.tabButtons->exclusive());
}

void TestVelkornPages::pageSet_replacementDeletesOldPagesAndButtons()
{
    Velkorn window;
    QVERIFY(window.newProject(1));
    // QPointer turns null when its object is destroyed. The old project, pages and buttons are
    // therefore collected before the second newProject call and can be tested afterwards without
    // touching freed memory.
    QPointer<QObject> oldProject = window.project;
    const QList<QPointer<QWidget>> oldPages { window.directionPage, window.lightsProgramPage, window.debugerPage,
        window.lightsSchedulePage, window.synchronizationPage };
    QList<QPointer<QPushButton>> oldButtons;
    // The buttons are collected from the whole window, so the File and connection buttons and
    // those inside the connection page have to be left out. What remains must be the five page
    // buttons of kind 1; the count below guards against an empty list that would make the later
    // loop pass vacuously.
    for (QPushButton *b : window.findChildren<QPushButton *>()) {
        if (b != fileButton(window) && b != connectButton(window) && !window.connectionSetup->isAncestorOf(b))
            oldButtons << b;
    }
    QCOMPARE(oldButtons.size(), 5);

    QVERIFY(window.newProject(2));
    // The test does not return to the event loop between the replacement and these checks. Objects
    // that were merely queued with deleteLater could still be alive here and would fail.
    QVERIFY(!oldProject);
    for (const auto &page : oldPages)
        QVERIFY(!page);
    for (const auto &button : oldButtons)
        QVERIFY(!button);
    // The window's own page members are checked apart from the objects: they have to read null,
    // because other code may test them to learn which page set is present.
    QVERIFY(!window.directionPage && !window.lightsProgramPage && !window.synchronizationPage);
    QVERIFY(window.beeperConfig && window.beeperSchedule);
    QCOMPARE(pageButtons(window), QStringList({ QStringLiteral("Конфигурация"), QStringLiteral("Расписание") }));
    QCOMPARE(window.tabButtons->buttons().size(), 3);
    QCOMPARE(stack(window)->count(), 3);
}

void TestVelkornPages::pageButtons_switchPagesWithLeaveAndLoad()
{
    Velkorn window;
    QVERIFY(window.newProject(4));
    // Creating the project has already logged the load of the first page and setDefaults. Clearing
    // here leaves just the entries caused by the click.
    testLog().clear();

    pageButton(window, QStringLiteral("Программы"))->click();
    // Leaving comes before loading. The old page stores its edits in leave, so a page loaded
    // earlier than that would show the project without them.
    QCOMPARE(testLog(), QStringList({ QStringLiteral("leave:Общие настройки"), QStringLiteral("load:Программы") }));
    QCOMPARE(currentPageName(window), QStringLiteral("Программы"));
    QVERIFY(pageButton(window, QStringLiteral("Программы"))->isChecked());

    // The button of the visible page saves its edits and reloads them.
    testLog().clear();
    pageButton(window, QStringLiteral("Программы"))->click();
    QCOMPARE(testLog(), QStringList({ QStringLiteral("leave:Программы"), QStringLiteral("load:Программы") }));

    // The connection button always leads back to the connection page.
    testLog().clear();
    connectButton(window)->click();
    // The connection page adds no load entry, because it is not one of the recording pages; the
    // page being left still has to get its leave call.
    QCOMPARE(testLog(), QStringList({ QStringLiteral("leave:Программы") }));
    QCOMPARE(currentPageName(window), QStringLiteral("connection"));
    QVERIFY(connectButton(window)->isChecked());
    QVERIFY(!pageButton(window, QStringLiteral("Программы"))->isChecked());

    // Index 0 belongs to the connection page, so index 1 is the kind's first page. It still exists
    // in the stack but is not on screen, and both ways of asking must say so; a null page counts
    // as not visible.
    auto *general = qobject_cast<StackWidget *>(stack(window)->widget(1));
    QVERIFY(!general->isVisiblePage());
    QVERIFY(!window.isVisiblePage(general));
    QVERIFY(!window.isVisiblePage(nullptr));
}

// The rows start from the kind's first page, so the expected log begins with its leave entry
// wherever a switch happens. Selecting the page already shown is no shortcut: it is left and
// loaded again.
void TestVelkornPages::selectionSlots_showTheirPage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("directions, shown already")
        << 1 << "selectDirectionsTab"
        << "Direction" << QStringList { QStringLiteral("leave:Direction"), QStringLiteral("load:Direction") };
    QTest::newRow("programs") << 1 << "selectProgramsTab"
                              << "Programm"
                              << QStringList { QStringLiteral("leave:Direction"), QStringLiteral("load:Programm") };
    QTest::newRow("debug") << 1 << "selectDebugTab"
                           << "Debuger"
                           << QStringList { QStringLiteral("leave:Direction"), QStringLiteral("load:Debuger") };
    QTest::newRow("week") << 1 << "selectWeekTab"
                          << "WeekPlane"
                          << QStringList { QStringLiteral("leave:Direction"), QStringLiteral("load:WeekPlane") };
    QTest::newRow("sync") << 1 << "selectSyncTab"
                          << "Synchronization"
                          << QStringList { QStringLiteral("leave:Direction"), QStringLiteral("load:Synchronization") };
    QTest::newRow("connection") << 1 << "selectConnectionTab"
                                << "connection" << QStringList { QStringLiteral("leave:Direction") };
    QTest::newRow("beeper config") << 2 << "selectBeeperConfigTab"
                                   << "BeeperConfig"
                                   << QStringList { QStringLiteral("leave:BeeperConfig"),
                                          QStringLiteral("load:BeeperConfig") };
    QTest::newRow("beeper schedule") << 2 << "selectBeeperScheduleTab"
                                     << "BeeperSchedule"
                                     << QStringList { QStringLiteral("leave:BeeperConfig"),
                                            QStringLiteral("load:BeeperSchedule") };
    // A page of another kind's set does not exist: nothing changes.
    QTest::newRow("lights slot, beeper set") << 2 << "selectSyncTab"
                                             << "BeeperConfig" << QStringList();
}

void TestVelkornPages::selectionSlots_showTheirPage()
{
    QFETCH(int, kind);
    QFETCH(QString, slot);
    QFETCH(QString, page);
    QFETCH(QStringList, log);
    Velkorn window;
    QVERIFY(window.newProject(kind));
    testLog().clear();
    // The slot is called by name, so one table can drive them all, and invokeMethod returns false
    // when the name no longer exists. Window and test share a thread, which makes the call direct:
    // the log is complete when it returns.
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));
    QCOMPARE(currentPageName(window), page);
    QCOMPARE(testLog(), log);
}

// These rows pair the slots with the page names from KindPages. The names are used for lookup, so
// the table holds for a kind with any page order.
void TestVelkornPages::selectionSlots_findTheirPageByName_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("page");
    QTest::newRow("directions") << "selectDirectionsTab" << KindPages::directions;
    QTest::newRow("programs") << "selectProgramsTab" << KindPages::programs;
    QTest::newRow("debug") << "selectDebugTab" << KindPages::debug;
    QTest::newRow("week") << "selectWeekTab" << KindPages::week;
    QTest::newRow("sync") << "selectSyncTab" << KindPages::sync;
    QTest::newRow("beeper config") << "selectBeeperConfigTab" << KindPages::beeperConfig;
    QTest::newRow("beeper schedule") << "selectBeeperScheduleTab" << KindPages::beeperSchedule;
}

void TestVelkornPages::selectionSlots_findTheirPageByName()
{
    QFETCH(QString, slot);
    QFETCH(QString, page);
    // A kind whose pages stand in another order than the lights and beeper
    // sets, behind a page without a name, and without the typed pointers.
    ProjectKind kind = testKind(3);
    // Replaces the page builder of the test kind before the kind is registered. The builder adds
    // one page through addPage without a name, then seven through addPageWithCaption in a mixed
    // order, so a slot that relied on a fixed index would land on the wrong page.
    kind.buildPages = [](Velkorn *window) {
        auto *overview = new RecordingPage(QStringLiteral("overview"), window);
        window->addPage(overview);
        for (const QString &name : { KindPages::beeperSchedule, KindPages::sync, KindPages::week, KindPages::debug,
                 KindPages::beeperConfig, KindPages::programs, KindPages::directions })
            window->addPageWithCaption(new RecordingPage(name, window), name, name);
        // The unnamed page is made current last, so every row starts from a page that none of the
        // slots can select, and the expected log begins with "leave:overview".
        window->switchToPage(overview);
    };
    ProjectKinds::add(kind);
    // A failing QVERIFY or QCOMPARE returns from the function at once; the guard takes kind 3 out
    // of the registry on that path too. It is declared before the window, so the window is
    // destroyed first and the kind goes after it.
    const auto unregister = qScopeGuard([] { ProjectKinds::remove(3); });
    Velkorn window;
    QVERIFY(window.newProject(3));
    testLog().clear();
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));
    QCOMPARE(currentPageName(window), page);
    QCOMPARE(testLog(), QStringList({ QStringLiteral("leave:overview"), QStringLiteral("load:") + page }));

    // The names go with their set: the next set names none of these pages.
    QVERIFY(window.newProject(4));
    // Kind 4 has a page captioned "Программы", yet the row for selectProgramsTab expects the first
    // page to stay and the log to remain empty. A name left over from the previous set would lead
    // to a page that has been deleted.
    testLog().clear();
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));
    QCOMPARE(currentPageName(window), QStringLiteral("Общие настройки"));
    QVERIFY(testLog().isEmpty());
}

// The three projects are created one after another in the same window, so the title has to follow
// every replacement, not just the first creation. The bracketed text is the caption of the
// matching entry in the "new" menu.
void TestVelkornPages::windowTitleAndPrintAction_followTheProject()
{
    Velkorn window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Velkorn"));
    QVERIFY(!window.printAct->isEnabled());
    window.on_newOstrelProject();
    QCOMPARE(window.windowTitle(), QStringLiteral("Velkorn [Острель ЛОРВ]"));
    QVERIFY(window.printAct->isEnabled());
    window.on_newOstrel2Project();
    QCOMPARE(window.windowTitle(), QStringLiteral("Velkorn [ЖАРВ ЛОРВ]"));
    window.on_newBeeperProject();
    QCOMPARE(window.windowTitle(), QStringLiteral("Velkorn [УЗС]"));
}

// The eeprom column says whether the two EEPROM actions become available once the link is up; of
// these rows, just the one of kind 1 expects that. The row without a project still expects reading
// and writing to be enabled.
void TestVelkornPages::actions_followTheLink_data()
{
    QTest::addColumn<int>("kind"); // 0: no project
    QTest::addColumn<bool>("eeprom");
    QTest::newRow("no project") << 0 << false;
    QTest::newRow("lights") << 1 << true;
    QTest::newRow("beeper") << 2 << false;
    QTest::newRow("main") << 4 << false;
}

void TestVelkornPages::actions_followTheLink()
{
    QFETCH(int, kind);
    QFETCH(bool, eeprom);
    Velkorn window;
    if (kind)
        QVERIFY(window.newProject(kind));
    QVERIFY(window.connectAct->isEnabled());
    for (QAction *a :
        { window.disconnectAct, window.writeAct, window.readAct, window.writeEEPROMAct, window.resetEEPROMAct })
        QVERIFY(!a->isEnabled());

    // The signal is emitted by hand, which drives the action states without a device or an open
    // port.
    emit window.connection.connected(true);
    QVERIFY(!window.connectAct->isEnabled());
    QVERIFY(window.disconnectAct->isEnabled());
    QVERIFY(window.writeAct->isEnabled());
    QVERIFY(window.readAct->isEnabled());
    QCOMPARE(window.writeEEPROMAct->isEnabled(), eeprom);
    QCOMPARE(window.resetEEPROMAct->isEnabled(), eeprom);

    // Losing the link has to bring back exactly the state checked before it, the EEPROM actions of
    // kind 1 included.
    emit window.connection.connected(false);
    QVERIFY(window.connectAct->isEnabled());
    for (QAction *a :
        { window.disconnectAct, window.writeAct, window.readAct, window.writeEEPROMAct, window.resetEEPROMAct })
        QVERIFY(!a->isEnabled());
}

void TestVelkornPages::clock_showsZeroUntilTheFirstTickThenThePcTime()
{
    Velkorn window;
    // The timer is already running, but no event loop has run since the window was built, so no
    // tick can have changed the clock yet.
    QCOMPARE(clock(window)->time(), QTime(0, 0, 0));
    QCOMPARE(clock(window)->displayFormat(), QStringLiteral("H:mm:ss"));
    QVERIFY(clock(window)->isReadOnly());
    QVERIFY(window.clockTimer.isActive());
    QCOMPARE(window.clockTimer.interval(), 1000);

    // One second is allowed on both sides because the clock may drop milliseconds: set at
    // 12:00:05.900 it may hold 12:00:05.000, which still lies after 12:00:04.900. Just after
    // midnight the subtraction wraps to 23:59:59, before is then greater than after, and the range
    // check is skipped.
    const QTime before = QTime::currentTime().addMSecs(-1000);
    window.setClockTime();
    const QTime after = QTime::currentTime().addMSecs(1000);
    const QTime shown = clock(window)->time();
    // Across midnight the window wraps; the test does not.
    if (before < after)
        QVERIFY(shown >= before && shown <= after);
    QCOMPARE(clock(window)->text(), shown.toString(QStringLiteral("H:mm:ss")));
}

void TestVelkornPages::fileButton_opensTheMenuBelowIt()
{
    Velkorn window;
    window.resize(1008, 531);
    // These values cannot result from a correct run, so the checks below fail if the lambda did
    // not run or found no popup.
    QPoint shownAt(-1, -1);
    bool wasPopup = false;
    // The timer is armed before the click because click() does not return while the menu is open.
    // The menu's own event loop delivers it, and closing the popup inside the lambda is what lets
    // click() return. The position has to be read before the popup is closed.
    QTimer::singleShot(0, &window, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        wasPopup = popup == window.mainMenuForTest();
        if (popup) {
            shownAt = popup->pos();
            popup->close();
        }
    });
    fileButton(window)->click();
    QVERIFY(wasPopup);
    // QRect::bottomLeft() names the last pixel row inside the button, not the one below it: a
    // button 30 pixels high gives y = 29. The menu is expected at exactly that point.
    const QPoint expected = fileButton(window)->mapToGlobal(fileButton(window)->rect().bottomLeft());
    // The menu may be moved to stay on the screen; offscreen it is not.
    QCOMPARE(shownAt, expected);
}

void TestVelkornPages::about_namesVersionRevisionAndQt()
{
    Velkorn window;
    // The answerer has to exist before the action is triggered: the box is modal, and trigger()
    // would otherwise wait for a user.
    BoxAnswerer answerer;
    window.aboutAct->trigger();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("О программе"));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Information);
    // The pattern is anchored at both ends, so extra text fails. The day may be padded with a
    // space, as the __DATE__ macro does for days below 10. The Qt version is escaped because its
    // dots would otherwise match any character; QT_VERSION_STR is the version compiled against,
    // not the one loaded at run time.
    const QRegularExpression text(
        QStringLiteral("^Velkorn\nВерсия: 4\\.15\nДата сборки: [A-Z][a-z]{2} [ \\d]\\d \\d{4} "
                       "Комит: [0-9a-f]{7} \nQt version: ")
        + QRegularExpression::escape(QStringLiteral(QT_VERSION_STR)) + QStringLiteral("$"));
    QVERIFY2(text.match(answerer.seen().first().text).hasMatch(), qPrintable(answerer.seen().first().text));
}

void TestVelkornPages::printSlot_givesTheReportTheA4LandscapeSheet()
{
    QTemporaryDir dir;
    Velkorn window;
    QVERIFY(window.newProject(1));
    // The cast is not checked at run time. It relies on init() having registered the test kinds,
    // whose projects are RecordingProject objects.
    auto *project = static_cast<RecordingProject *>(window.project);
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    window.printSlot(&printer);
    QCOMPARE(project->m_reportSizes.size(), 1);
    // A4 is 210 by 297 mm, which is 595 by 842 points; landscape puts the longer side first. The
    // single entry checked above also shows that the report is requested once per print.
    QCOMPARE(project->m_reportSizes.first().first, 842.0);
    QCOMPARE(project->m_reportSizes.first().second, 595.0);
    // A new QPrinter has fullPage off, so printSlot has to switch it on. Without it the drawing
    // area would be reduced by the printer's margins.
    QVERIFY(printer.fullPage());
    // The printer object is still alive here, so the file has to have content by the time
    // printSlot returns, not just once the printer is destroyed.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("report.pdf"))).size() > 0);
}

void TestVelkornPages::printSlot_laysTheReportOutOnTheSheet_data()
{
    // Blocks of the given heights in points, each a paragraph of its own.
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<int>("pages");
    QTest::newRow("one block") << QList<int> { 300 } << 1;
    QTest::newRow("a block filling most of the sheet") << QList<int> { 560 } << 1;
    // 600 points do not fit the 595 of the sheet, though they would fit a
    // sheet with margins of the document's own.
    QTest::newRow("two blocks taller than the sheet") << QList<int> { 300, 300 } << 2;
    // Counting the block heights alone, two blocks make 560 points and fit into 595, while a third
    // would bring it to 840. The third therefore moves to a second page.
    QTest::newRow("two blocks fit, the third does not") << QList<int> { 280, 280, 280 } << 2;
}

void TestVelkornPages::printSlot_laysTheReportOutOnTheSheet()
{
    QFETCH(QList<int>, blocks);
    QFETCH(int, pages);
    QTemporaryDir dir;
    Velkorn window;
    QVERIFY(window.newProject(1));
    auto *project = static_cast<RecordingProject *>(window.project);
    // The image is stretched to the wanted height by its HTML attribute, so the row controls the
    // layout without depending on font metrics. The report has to be filled before printSlot asks
    // for it.
    for (int height : blocks)
        project->m_report
            += QStringLiteral("<p><img src=\":/img/red.png\" width=\"20\" height=\"%1\"></p>").arg(height);
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    {
        // The inner block destroys the printer before the file is opened below, so the PDF is read
        // in its finished state.
        QPrinter printer(QPrinter::PrinterResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageSize(QPageSize(QPageSize::A4));
        window.printSlot(&printer);
    }
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray text = pdf.readAll();
    // The page tree names its page count.
    const int tree = text.indexOf("/Type /Pages");
    QVERIFY(tree >= 0);
    // The search starts at the page tree because other PDF objects can have a /Count entry of
    // their own.
    const int at = text.indexOf("/Count ", tree);
    QVERIFY(at >= 0);
    // "/Count " is 7 characters long, so the number starts at at + 7 and runs to the line end.
    // With "/Count 2" at 100 the newline is at 108, and 108 - 100 - 7 leaves one character, "2".
    // Text that is no number converts to 0 and fails the comparison.
    const QByteArray number = text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed();
    QCOMPARE(number.toInt(), pages);
}

void TestVelkornPages::print_opensAPreview()
{
    Velkorn window;
    // Without a project the action is off and the slot does nothing.
    {
        // The slot is called directly because triggering a disabled action does nothing and would
        // prove nothing about the slot. The block ends this answerer before the second one is
        // created.
        BoxAnswerer answerer;
        window.on_print();
        QVERIFY(answerer.seen().isEmpty());
    }
    QVERIFY(window.newProject(4));
    BoxAnswerer answerer;
    QString seenClass;
    // The lambda copies the dialog's properties into these variables while it is open. They are
    // compared after trigger() has returned, when the dialog itself must no longer be used.
    Qt::WindowFlags flags;
    QWidget *parent = nullptr;
    answerer.onOtherDialog([&](QWidget *dialog) {
        seenClass = QString::fromLatin1(dialog->metaObject()->className());
        flags = dialog->windowFlags();
        parent = dialog->parentWidget();
        // Rejecting the dialog ends its event loop, so that trigger() can return. The cast is
        // valid for a QPrintPreviewDialog, which derives from QDialog.
        static_cast<QDialog *>(dialog)->reject();
    });
    window.printAct->trigger();
    QCOMPARE(seenClass, QStringLiteral("QPrintPreviewDialog"));
    QCOMPARE(parent, static_cast<QWidget *>(&window));
    // A dialog of the window with the buttons to minimise, maximise and close it.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::WindowFlags(Qt::Dialog));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // Closing is not enough: a preview that was merely hidden would still be a child of the window
    // and would pile up with every print.
    QVERIFY(window.findChildren<QDialog *>().isEmpty());
}

// The macro creates the QApplication that widgets need and then runs the test class. The .moc file
// is included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestVelkornPages)
#include "tst_velkornpages.moc"
