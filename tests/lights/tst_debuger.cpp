/*
 * Drives the debugging page and its tiles and checks both sides: what the page shows and which
 * register requests reach a simulated controller. Typically a test sets values in the simulator,
 * triggers a poll, a click or a journal read, and then compares labels, tiles, timer and request
 * log. The page starts its poll timer itself, so tests stop it or stretch its interval where a
 * stray tick would add requests. Message boxes end up in a recording sink, which gives the
 * scripted answer or, without one, acts as if the box was closed.
 */
#include "lightsfixture.h"
#include "debuger.h"
#include "debugwidget.h"
#include "direction.h"
#include "lightskind.h"
#include "projectkinds.h"
#include "projectlights.h"
#include "recordingsink.h"
#include "sim_lights.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QCheckBox>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using lightstest::LightsSetup;
using lightstest::LightsWindow;
using testsupport::RecordingSink;
using testsupport::SimFault;
using testsupport::SimLights;
using testsupport::SimRequest;
using testsupport::WindowRig;

namespace {

// A controller of the given firmware with the debugging page alone, shown
// before the link opened; the page's own timer is stopped so that only the
// test polls.
LightsSetup debuggingPage(int major, int minor)
{
    return LightsSetup::controller(major, minor).showing(LightsSetup::Pages::DebuggingPage);
}

// The timer has no object name to search for, so it is found by type among the page's direct
// children; timers deeper down, inside child widgets, are left out.
QTimer *pollTimer(const LightsWindow &w)
{
    return w.debugPage->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

// Numbers are the printed ones: 1 to 32 for the outputs and 33 for the power tile. Null when no
// tile has the number.
DebugWidget *debugTile(const LightsWindow &w, int number)
{
    for (DebugWidget *t : w.debugPage->findChildren<DebugWidget *>()) {
        if (t->number() == number)
            return t;
    }
    return nullptr;
}

// The name must be that of a QLabel on the page, because the search result is dereferenced at
// once.
QString labelText(const LightsWindow &w, const char *name)
{
    return w.debugPage->findChild<QLabel *>(QLatin1String(name))->text();
}

bool boxChecked(const LightsWindow &w, const char *name)
{
    return w.debugPage->findChild<QCheckBox *>(QLatin1String(name))->isChecked();
}

// The texts come in the order in which findChildren meets the fields, and the tests compare them
// with the currents in register order. Reordering the fields on the page would therefore change
// the result.
QStringList currents(const LightsWindow &w)
{
    QStringList list;
    for (QLineEdit *e : w.debugPage->findChildren<QLineEdit *>(QStringLiteral("currentValue")))
        list << e->text();
    return list;
}

bool allTogglesEnabled(const LightsWindow &w)
{
    bool all = true;
    for (int n = 1; n <= 33; ++n)
        all = all && debugTile(w, n)->findChild<QPushButton *>(QStringLiteral("toggleButton"))->isEnabled();
    return all;
}

// Not the negation of allTogglesEnabled(): when some buttons are enabled and others are not, both
// return false. Tests compare both, so a half-switched page fails.
bool allTogglesDisabled(const LightsWindow &w)
{
    for (int n = 1; n <= 33; ++n) {
        if (debugTile(w, n)->findChild<QPushButton *>(QStringLiteral("toggleButton"))->isEnabled())
            return false;
    }
    return true;
}

QStandardItemModel *journal(const LightsWindow &w)
{
    // The cast gives null unless the view shows a QStandardItemModel directly, for instance if a
    // proxy model were put in between.
    auto *view = w.debugPage->findChild<QTableView *>(QStringLiteral("tableView"));
    return qobject_cast<QStandardItemModel *>(view->model());
}

// Posts work to the window when the device serves journal record 0.
void afterFirstRecord(LightsWindow &w, std::function<void()> work)
{
    Velkorn *window = w.window();
    // The work is queued rather than called here, since it may delete the page or close the link
    // while the page is still inside its read. It runs when the window's thread next processes
    // events. The lambda holds its own copy of the work, because the hook outlives this call.
    w.rig().device.setReadHook([window, work](testsupport::SimDevice::Table, int start, QVector<quint16> *) {
        if (start == SimLights::JournalStart)
            QMetaObject::invokeMethod(window, work, Qt::QueuedConnection);
        return std::optional<quint8>();
    });
}

// The parts of the page that show what the controller reported and are
// faded while polling is stopped.
const QStringList allValues { "infoBox", "widgetsGrid", "gpsCoords" };

// Any graphics effect on a part counts as faded. Names are collected in the order of allValues, so
// a fully faded page compares equal to that list.
QStringList fadedValues(const LightsWindow &w)
{
    QStringList faded;
    for (const QString &name : allValues) {
        if (w.debugPage->findChild<QWidget *>(name)->graphicsEffect())
            faded << name;
    }
    return faded;
}

// Log entries read "fc<function> <first register>+<count>", so this one is a read of registers 0
// to 9, the state block of a poll.
bool polledState(const LightsWindow &w)
{
    return w.requests().contains(QStringLiteral("fc3 0+10"));
}

bool hasErrorPicture(DebugWidget *tile)
{
    return !tile->findChild<QLabel *>(QStringLiteral("label_Err"))->pixmap(Qt::ReturnByValue).isNull();
}

// Goes through the button as a user would: click() flips the state and emits signals, but does
// nothing on a disabled button.
void clickToggle(DebugWidget *tile)
{
    tile->findChild<QPushButton *>(QStringLiteral("toggleButton"))->click();
}

} // namespace

// Window and simulator are built anew inside each test, so no slot relies on another having run
// before it.
class TestDebuger : public QObject
{
    Q_OBJECT

private slots:
    void tileLook_data();
    void tileLook();
    void tileSetChecked_emitsNothing();
    void loadPage_takesTheTilesFromTheDirectionsPage();
    void poll_decodesTheLiveRegisters();
    void poll_firmware4_readsNoCurrentsAndTakesFaultsFromRegister5();
    void poll_stateDecidesIntervalAndToggles_data();
    void poll_stateDecidesIntervalAndToggles();
    void toggleInManualControl_writesAllOutputsInOneRequest();
    void modeButtons_writeRegister4ThenPoll();
    void failedPoll_cancel_stopsAndShowsItUntilShownAgain_data();
    void failedPoll_cancel_stopsAndShowsItUntilShownAgain();
    void failedPoll_retry_pollsAgainAtTheNextTick();
    void failedPollAfterModeWrite_cancelKeepsPollingStopped();
    void failedModeWrite_keepsRequestedModeAndWarns();
    void journal_readsUntilEndMark();
    void journal_stopsAfter256Records();
    void journal_failure_keepsRowsStopsPollingAndWarns();
    void journal_pageDeletedWhileEventsRun_stopsReading();
    void journal_linkClosedWhileEventsRun_stopsWithoutWarning();
};

void TestDebuger::tileLook_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    // The text is the number, a line break, the direction and a short name for the type: 5, 2 and
    // type 0 give "5\n2 ТР". Colours 1, 2 and 3 are red, yellow and green.
    QTest::newRow("red car of direction 2") << 5 << 1 << 2 << 0 << "5\n2 ТР"
                                            << "#D53032";
    QTest::newRow("yellow pedestrian") << 6 << 2 << 4 << 1 << "6\n4 П"
                                       << "#CFB53B";
    QTest::newRow("green section") << 7 << 3 << 1 << 2 << "7\n1 СТ"
                                   << "#228B22";
    // Type 3 overrides the rest: colour 2 would be yellow and direction 3 would be printed, yet
    // neither shows.
    QTest::newRow("not in use: number only, dark") << 7 << 2 << 3 << 3 << "7\n"
                                                   << "rgb(80, 80, 80)";
    QTest::newRow("no colour") << 8 << 0 << 1 << 0 << "8\n1 ТР"
                               << "#696969";
    QTest::newRow("unknown colour") << 8 << 9 << 1 << 0 << "8\n1 ТР"
                                    << "gray";
    QTest::newRow("power tile") << 33 << -1 << 33 << -1 << "PWR"
                                << "#D2691E";
    // A direction above 32 puts "PWR" in place of number and direction, while the type's name is
    // still appended. The power tile above shows plain "PWR" because type -1 has no name.
    QTest::newRow("direction above 32") << 3 << 1 << 40 << 0 << "PWRТР"
                                        << "#D53032";
    // Type 4 adds no name, which leaves the space after the direction at the end of the text.
    QTest::newRow("wait display") << 15 << 1 << 2 << 4 << "15\n2 "
                                  << "#D53032";
}

void TestDebuger::tileLook()
{
    QFETCH(int, number);
    QFETCH(int, color);
    QFETCH(int, direction);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, background);
    DebugWidget tile(number);
    auto *label = tile.findChild<QLabel *>(QStringLiteral("outLabel"));
    QCOMPARE(label->text(), QStringLiteral("#"));
    tile.setOutput(color, direction, type);
    QCOMPARE(label->text(), text);
    // The semicolon closes the compared part, so a longer colour value that merely begins the same
    // way does not pass.
    QVERIFY2(label->styleSheet().startsWith(QStringLiteral("QLabel { background-color: ") + background + ';'),
        qPrintable(label->styleSheet()));
    QCOMPARE(tile.findChild<QPushButton *>(QStringLiteral("toggleButton"))->styleSheet(),
        QStringLiteral("QPushButton:checked { background-color:") + background + QStringLiteral("; }"));
}

// A poll sets the tiles from what the controller reports. If setChecked() emitted toggled(), such
// an update would look like a user's click and could send the outputs back to the controller.
void TestDebuger::tileSetChecked_emitsNothing()
{
    DebugWidget tile(1);
    QSignalSpy spy(&tile, &DebugWidget::toggled);
    tile.setChecked(true);
    QVERIFY(tile.isChecked());
    QCOMPARE(spy.count(), 0);
    clickToggle(&tile);
    QCOMPARE(spy.count(), 1);
    // The tile was on, so the click switches it off and the signal carries the new state, false.
    QCOMPARE(spy.at(0).at(0).toBool(), false);
}

void TestDebuger::loadPage_takesTheTilesFromTheDirectionsPage()
{
    registerLightsKind();
    RecordingSink sink;
    WindowRig rig;
    auto *project = new ProjectLights(rig.window.get());
    rig.setProject(project);
    rig.window->showWorkspace();
    QVERIFY(rig.window->debugerPage);
    QCOMPARE(project->powerOuts.size(), 32);
    // The last argument is an index from 0, so 4 is output 5. The outputs are set before the page
    // is shown, because showing it is what fills the tiles.
    project->setPowerOut(2, 0, 1, true, 4); // output 5: red car signal of direction 2
    project->setPowerOut(1, 3, 2, false, 6); // output 7: not in use
    project->setPowerOut(3, 1, 3, false, 31); // output 32: green pedestrian signal of direction 3
    Debuger *page = rig.window->debugerPage;
    auto text = [page](int number) {
        for (DebugWidget *t : page->findChildren<DebugWidget *>()) {
            if (t->number() == number)
                return t->findChild<QLabel *>(QStringLiteral("outLabel"))->text();
        }
        return QString();
    };
    // Still the placeholder: changing the project does not reach the tiles until the page is
    // shown.
    QCOMPARE(text(5), QStringLiteral("#"));
    rig.window->switchToPage(page);
    QCOMPARE(text(5), QStringLiteral("5\n2 ТР"));
    QCOMPARE(text(7), QStringLiteral("7\n"));
    QCOMPARE(text(32), QStringLiteral("32\n3 П"));
    // The project has 32 outputs, so tile 33 gets its text without an entry there.
    QCOMPARE(text(33), QStringLiteral("PWR"));
    // Polling runs while the page is shown, also without a link (each poll then does nothing).
    auto *timer = page->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1500);
    // Leaving the page has to stop the timer, or a hidden page would go on sending requests.
    rig.window->switchToPage(rig.window->directionPage);
    QVERIFY(!timer->isActive());
    // The kinds registry is shared by the whole process, so the kind registered at the start is
    // taken out again for the tests that follow.
    ProjectKinds::remove(1);
}

void TestDebuger::poll_decodesTheLiveRegisters()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    // Outputs 1 (bit 16), 9 (bit 8), 17 (bit 0) and 32 (bit 31) on.
    r.sim->setOutputWord((1u << 16) | (1u << 8) | (1u << 0) | (1u << 31));
    // Inputs КВПП1 and Синхр1 and the power output.
    r.sim->setInputs(0x8009);
    // Step 3 with no time remaining; the zero is what makes checkBox_synk2 checked below, as that
    // box does not come from an input bit.
    r.sim->setPhase(3, 0);
    r.sim->setProgramState(7, 0);
    // Register 5: output 18 (bit 1) and output 2 (bit 9); register 9: output 26;
    // register 14: output 3.
    r.sim->setFaults(quint16((1u << 1) | (1u << 9)), quint8(1u << 1), quint8(1u << 2));
    // Eight values in hundredths, chosen to cover zero, a single digit, two digits and whole
    // units: 5 must show as 0.05 and 250 as 2.50.
    r.sim->setCurrents({ 29, 100, 0, 5, 250, 1, 10, 99 });
    r.sim->setGpsText(QStringLiteral("55°45' с.ш."));

    r.debugPage->readCurrentParameters();

    // On firmware 5 one poll is three reads in this order: register 14 with its fault bits and the
    // eight currents after it, the ten state registers, then the GPS text. The currents come
    // first, so their fault bits are at hand when the tiles are updated.
    QCOMPARE(r.requests(), (QStringList { "fc3 14+9", "fc3 0+10", "fc3 2304+16" }));
    QCOMPARE(currents(r), (QStringList { "0.29", "1.00", "0.00", "0.05", "2.50", "0.01", "0.10", "0.99" }));
    for (int n = 1; n <= 32; ++n)
        QCOMPARE(debugTile(r, n)->isChecked(), n == 1 || n == 9 || n == 17 || n == 32);
    // Tile 33 follows bit 15 of the inputs value 0x8009, not the output mask.
    QVERIFY(debugTile(r, 33)->isChecked());
    // Each faulty output comes from a different source: 18 and 2 from the two bytes of register 5,
    // 26 from register 9 and 3 from register 14. The loop also proves that no other tile gets a
    // picture.
    for (int n = 1; n <= 32; ++n)
        QCOMPARE(hasErrorPicture(debugTile(r, n)), n == 18 || n == 2 || n == 26 || n == 3);
    QCOMPARE(labelText(r, "label_takt"), QStringLiteral("3"));
    QCOMPARE(labelText(r, "label_time"), QStringLiteral("0"));
    QCOMPARE(labelText(r, "label_programm"), QStringLiteral("7"));
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Отладка"));
    QVERIFY(boxChecked(r, "checkBox_kvpp1"));
    QVERIFY(!boxChecked(r, "checkBox_kvpp2"));
    QVERIFY(!boxChecked(r, "checkBox_blink"));
    QVERIFY(boxChecked(r, "checkBox_synk1"));
    QVERIFY(boxChecked(r, "checkBox_synk2")); // no time left
    QCOMPARE(labelText(r, "gpsCoords"), QStringLiteral("55°45' с.ш."));

    // Remaining time above 0 clears "ПТ"; faults that went away clear their pictures.
    r.sim->setPhase(3, 12);
    r.sim->setFaults(0, 0, 0);
    r.debugPage->readCurrentParameters();
    QVERIFY(!boxChecked(r, "checkBox_synk2"));
    QCOMPARE(labelText(r, "label_time"), QStringLiteral("12"));
    QVERIFY(!hasErrorPicture(debugTile(r, 18)));
    QVERIFY(!hasErrorPicture(debugTile(r, 3)));
    QVERIFY(r.sink.messages().isEmpty());
}

void TestDebuger::poll_firmware4_readsNoCurrentsAndTakesFaultsFromRegister5()
{
    LightsWindow r(debuggingPage(4, 12));
    QVERIFY(r.connected);
    r.sim->setCurrents({ 29, 29, 29, 29, 29, 29, 29, 29 });
    r.sim->setFaults(0, 0, 0xFF); // register 14 would fault outputs 1-8
    r.debugPage->readCurrentParameters();
    // Firmware 4 leaves out the read at register 14, so the current fields keep 0.00 although the
    // simulator holds 29 everywhere, and the fault bits set there have no effect.
    QCOMPARE(r.requests(), (QStringList { "fc3 0+10", "fc3 2304+16" }));
    QCOMPARE(currents(r), QVector<QString>(8, QStringLiteral("0.00")).toList());
    for (int n = 1; n <= 8; ++n)
        QVERIFY(!hasErrorPicture(debugTile(r, n)));
}

void TestDebuger::poll_stateDecidesIntervalAndToggles_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("togglesEnabled");
    QTest::addColumn<int>("writesOnToggle");
    // State 1 alone polls fast and locks the buttons. States 2 and 7 leave the buttons enabled,
    // yet a toggle writes nothing: writing is tied to state 0, not to the buttons.
    QTest::newRow("manual control") << 0 << 1500 << true << 1;
    QTest::newRow("own program") << 1 << 200 << false << 0;
    QTest::newRow("configuration error") << 2 << 1500 << true << 0;
    QTest::newRow("unknown state 7") << 7 << 1500 << true << 0;
}

void TestDebuger::poll_stateDecidesIntervalAndToggles()
{
    QFETCH(int, state);
    QFETCH(int, interval);
    QFETCH(bool, togglesEnabled);
    QFETCH(int, writesOnToggle);
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    // Start from a state other than the one read, so the poll must switch.
    r.debugPage->setMode(state == 1 ? 0 : 1);
    pollTimer(r)->stop();
    // Set after setMode(), whose own write goes to register 4, the register that also holds the
    // state to be read here.
    r.sim->setProgramState(2, state);
    r.debugPage->readCurrentParameters();
    QCOMPARE(r.debugPage->mode(), state);
    // The timer was stopped above, so its running now shows that the poll itself started it again
    // with the new interval.
    QVERIFY(pollTimer(r)->isActive());
    QCOMPARE(pollTimer(r)->interval(), interval);
    QCOMPARE(allTogglesEnabled(r), togglesEnabled);
    QCOMPARE(allTogglesDisabled(r), !togglesEnabled);
    pollTimer(r)->stop();

    r.rig().device.clearLog();
    r.debugPage->toggledOut(); // as a tile click would
    int writes = 0;
    // Just function 16 requests count, so reads in the log cannot be taken for a write.
    for (const SimRequest &req : r.rig().device.requestLog())
        writes += req.function == 16 ? 1 : 0;
    QCOMPARE(writes, writesOnToggle);
}

void TestDebuger::toggleInManualControl_writesAllOutputsInOneRequest()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    QCOMPARE(r.debugPage->mode(), 0);
    // setChecked() sends nothing, so these two tiles reach the controller with the later click, in
    // the same request.
    debugTile(r, 1)->setChecked(true); // bit 16
    debugTile(r, 25)->setChecked(true); // bit 24
    clickToggle(debugTile(r, 10)); // bit 9, the click writes
    QCOMPARE(r.requests(), (QStringList { "fc16 0+3" }));
    // Bits 16 and 24 belong to the high half and give 0x0101 in register 0; bit 9 gives 0x0200 in
    // register 1. The third register holds power, still off.
    QCOMPARE(r.rig().device.holdings(0, 3), (QVector<quint16> { 0x0101, 0x0200, 0x0000 }));

    clickToggle(debugTile(r, 33));
    // A click on the power tile sends all three registers again, so the outputs switched on before
    // must keep their values.
    QCOMPARE(r.rig().device.holdings(0, 3), (QVector<quint16> { 0x0101, 0x0200, 0x8000 }));
    QVERIFY(r.sink.messages().isEmpty());
}

void TestDebuger::modeButtons_writeRegister4ThenPoll()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    auto *debug = r.debugPage->findChild<QPushButton *>(QStringLiteral("pushButton_Debug"));
    auto *manual = r.debugPage->findChild<QPushButton *>(QStringLiteral("pushButton_Manual"));
    debug->click();
    QVERIFY(debug->isChecked());
    // The write has to come before the reads, so that the poll already shows the new state. mid()
    // compares the first three requests and leaves out what follows.
    QCOMPARE(r.requests().mid(0, 3), (QStringList { "fc16 4+1", "fc3 14+9", "fc3 0+10" }));
    QCOMPARE(r.debugPage->mode(), 1);
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Работа"));
    QCOMPARE(pollTimer(r)->interval(), 200);
    QVERIFY(allTogglesDisabled(r));

    // Clicking the checked button writes again; the other one writes 0.
    r.rig().device.clearLog();
    debug->click();
    // value(0) yields an empty string for an empty log, so a lost write fails the comparison
    // instead of tripping an assertion in at().
    QCOMPARE(r.requests().value(0), QStringLiteral("fc16 4+1"));
    r.rig().device.clearLog();
    manual->click();
    QVERIFY(!debug->isChecked());
    QCOMPARE(r.requests().value(0), QStringLiteral("fc16 4+1"));
    // The mode is the low byte of register 4; the high byte holds the program number and is masked
    // off.
    QCOMPARE(r.rig().device.holding(4) & 0xFF, 0);
    QCOMPARE(pollTimer(r)->interval(), 1500);
    QVERIFY(allTogglesEnabled(r));
    r.rig().device.clearLog();
    manual->click(); // already checked: no change of state, nothing written
    QVERIFY(r.requests().isEmpty());
    pollTimer(r)->stop();
}

void TestDebuger::failedPoll_cancel_stopsAndShowsItUntilShownAgain_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("count");
    // Each row fails one of the reads of a poll; the page must react in the same way to both.
    QTest::newRow("currents") << 14 << 9;
    QTest::newRow("outputs and state") << 0 << 10;
}

void TestDebuger::failedPoll_cancel_stopsAndShowsItUntilShownAgain()
{
    QFETCH(int, failAt);
    QFETCH(int, count);
    // This test needs a second page to switch to, so it uses the full window instead of
    // debuggingPage(), and the poll timer is left running.
    LightsWindow r(LightsSetup::controller(5, 7).droppingSetUpMessages());
    QVERIFY(r.connected);
    r.window()->switchToPage(r.debugPage);
    QVERIFY(pollTimer(r)->isActive());
    r.sim->setPhase(3, 12);
    r.debugPage->readCurrentParameters();
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Отладка"));

    // The fault is used up by one read, so polling can succeed later without any change to the
    // simulator. The step then goes from 3 to 5, which tells old values on the page from freshly
    // read ones.
    r.rig().device.inject(SimFault::exception(0x04).onFunction(3).onAddresses(failAt, count).times(1));
    r.sim->setPhase(5, 9);
    r.debugPage->readCurrentParameters(); // no script: the box is closed, as with Cancel
    QCOMPARE(r.sink.messages().size(), 1);
    const RecordingSink::Message &box = r.sink.messages().at(0);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Ошибка"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Ошибка чтения состояния выхода. ")), qPrintable(box.text));
    QCOMPARE(box.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    // A failed read ends the polling but leaves the link open.
    QVERIFY(r.window()->connection.isConnected(false));
    // Stopped, and the page says so: the last values stay, faded, under a
    // state that is no controller state.
    QVERIFY(!pollTimer(r)->isActive());
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Опрос остановлен"));
    QCOMPARE(fadedValues(r), allValues);
    QCOMPARE(labelText(r, "label_takt"), QStringLiteral("3"));
    r.rig().device.clearLog();
    // Longer than the 1500 ms interval, so a timer still running would have left a request in the
    // log.
    QTest::qWait(1700);
    QVERIFY(r.requests().isEmpty());

    // Shown again, the page polls again; the device answers now.
    r.window()->switchToPage(r.direction());
    r.window()->switchToPage(r.debugPage);
    QVERIFY(pollTimer(r)->isActive());
    QVERIFY(fadedValues(r).isEmpty());
    // A dash means that no state has been read since polling began; the old state must not
    // reappear as if it were current.
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("-"));
    r.rig().device.clearLog();
    // Waits for the timer's own tick; calling readCurrentParameters() here would not prove that
    // polling resumed.
    QTRY_VERIFY_WITH_TIMEOUT(polledState(r), 5000);
    QTRY_COMPARE(labelText(r, "label_takt"), QStringLiteral("5"));
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Отладка"));
    QCOMPARE(r.sink.messages().size(), 1);
}

void TestDebuger::failedPoll_retry_pollsAgainAtTheNextTick()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    // The device fails one read, then answers again.
    r.rig().device.inject(SimFault::exception(0x04).onFunction(3).onAddresses(0, 10).times(1));
    // The answer must be scripted before the poll, because the box is opened and answered inside
    // that call.
    r.sink.answer(QMessageBox::Retry);
    r.debugPage->readCurrentParameters();
    QCOMPARE(r.sink.messages().size(), 1);
    QCOMPARE(r.sink.messages().at(0).buttons, QMessageBox::Retry | QMessageBox::Cancel);
    QVERIFY2(r.sink.messages().at(0).text.startsWith(QStringLiteral("Ошибка чтения состояния выхода. ")),
        qPrintable(r.sink.messages().at(0).text));
    QVERIFY(pollTimer(r)->isActive());
    QCOMPARE(pollTimer(r)->interval(), 1500);
    QVERIFY(fadedValues(r).isEmpty());
    // Retry does not repeat the read at once: no state is shown until the next tick.
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("-"));

    r.rig().device.clearLog();
    QTRY_VERIFY_WITH_TIMEOUT(polledState(r), 5000);
    QTRY_COMPARE(labelText(r, "label_state"), QStringLiteral("Отладка"));
    QCOMPARE(r.sink.messages().size(), 1);
    QVERIFY(r.window()->connection.isConnected(false));
    pollTimer(r)->stop();
}

void TestDebuger::failedPollAfterModeWrite_cancelKeepsPollingStopped()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    r.rig().device.inject(SimFault::exception(0x04).onFunction(3).onAddresses(0, 10).times(1));
    r.debugPage->setMode(1);
    // The poll ends at the failed read, so the GPS request that would come next is absent.
    QCOMPARE(r.requests(), (QStringList { "fc16 4+1", "fc3 14+9", "fc3 0+10" }));
    QCOMPARE(r.sink.messages().size(), 1);
    // setMode() polls as its last step and must not start the timer again after the user has
    // chosen Cancel.
    QVERIFY(!pollTimer(r)->isActive());
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Опрос остановлен"));

    // A mode write that polls without failing brings the page back.
    r.debugPage->setMode(1);
    // The mode is already 1, yet the call writes and polls again, and the good poll restores
    // timer, interval and look.
    QVERIFY(pollTimer(r)->isActive());
    QCOMPARE(pollTimer(r)->interval(), 200);
    QVERIFY(fadedValues(r).isEmpty());
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Работа"));
    pollTimer(r)->stop();
}

void TestDebuger::failedModeWrite_keepsRequestedModeAndWarns()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    r.rig().device.inject(SimFault::exception(0x04).onFunction(16).onAddresses(4, 1));
    r.debugPage->setMode(1);
    // The page keeps the mode that was asked for although the controller did not accept it.
    QCOMPARE(r.debugPage->mode(), 1);
    QCOMPARE(r.requests(), (QStringList { "fc16 4+1" })); // no poll after the failure
    QCOMPARE(r.sink.lines().size(), 1);
    QVERIFY(r.sink.lines().at(0).startsWith(QStringLiteral("Ошибка|Ошибка записи режима работы контроллера. ")));
    QVERIFY(r.window()->connection.isConnected(false));
}

void TestDebuger::journal_readsUntilEndMark()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    const QDateTime stamp(QDate(2024, 3, 9), QTime(7, 5, 41));
    r.sim->setJournalRecord(0, 12, stamp, 1, 24);
    // The 300 days carry the date into the next year: 9 March 2024 becomes 3 January 2025, so the
    // year must come from the record and not from the one before.
    r.sim->setJournalRecord(1, 13, stamp.addDays(300), 9, 0);
    r.sim->endJournal(2);
    r.debugPage->on_pushButton_ReadJurnal_clicked();

    // A record takes five registers, so record n starts at 4096 + 5 * n. The third read finds the
    // end mark, which stops the loop and gets no row.
    QCOMPARE(r.requests(), (QStringList { "fc3 4096+5", "fc3 4101+5", "fc3 4106+5" }));
    QStandardItemModel *model = journal(r);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->rowCount(), 2);
    QStringList first;
    QStringList second;
    for (int c = 0; c < 4; ++c) {
        first << model->item(0, c)->text();
        second << model->item(1, c)->text();
    }
    QCOMPARE(first, (QStringList { "12", "09.03.2024", "07:05:41", "Обрыв цепи  8" }));
    QCOMPARE(second, (QStringList { "13", "03.01.2025", "07:05:41", "Код9" }));
    QVERIFY(r.sink.messages().isEmpty());

    // An empty journal leaves the table empty.
    r.sim->endJournal(0);
    r.debugPage->on_pushButton_ReadJurnal_clicked();
    // The same model is used again, so the two rows of the first reading must be cleared even
    // though nothing new arrives.
    QCOMPARE(model->rowCount(), 0);
}

void TestDebuger::journal_stopsAfter256Records()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    r.debugPage->on_pushButton_ReadJurnal_clicked();
    QCOMPARE(journal(r)->rowCount(), 256);
    QCOMPARE(r.rig().device.requestCount(), 256);
    // Without an end mark the limit stops the loop. The last record is number 255, at 4096 + 255 *
    // 5 = 5371.
    QCOMPARE(r.requests().constLast(), QStringLiteral("fc3 5371+5"));
}

void TestDebuger::journal_failure_keepsRowsStopsPollingAndWarns()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    // The fixture stopped the timer, so loadPage() starts it again; otherwise the later check that
    // it is stopped would prove nothing.
    r.debugPage->loadPage();
    pollTimer(r)->setInterval(3600 * 1000); // no tick during the test
    r.sim->setJournalRecord(0, 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 3, 0);
    r.sim->setJournalRecord(1, 2, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 4, 0);
    // Address 4106 is the third record, so two rows are complete when the read fails, and those
    // must stay in the table.
    r.rig().device.inject(SimFault::exception(0x04).onFunction(3).onAddresses(4106, 5));
    r.debugPage->on_pushButton_ReadJurnal_clicked();
    QCOMPARE(journal(r)->rowCount(), 2);
    QCOMPARE(r.sink.lines().size(), 1);
    QVERIFY(r.sink.lines().at(0).startsWith(QStringLiteral("Ошибка|Ошибка чтения журнала аварий. ")));
    QVERIFY(!pollTimer(r)->isActive());
    QCOMPARE(labelText(r, "label_state"), QStringLiteral("Опрос остановлен"));
    QCOMPARE(fadedValues(r), allValues);
    QVERIFY(r.window()->connection.isConnected(false));
}

void TestDebuger::journal_pageDeletedWhileEventsRun_stopsReading()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    // Reading the first record makes the window drop the page as soon as events run.
    afterFirstRecord(r, [&r] { delete r.debugPage; });
    // A plain copy of the pointer for making the call. The page is gone when the call returns, so
    // afterwards r.debugPage is checked, which turns null by itself.
    Debuger *page = r.debugPage;
    page->on_pushButton_ReadJurnal_clicked();
    QVERIFY(r.debugPage.isNull());
    // One request shows that the loop noticed the deletion right after handling events and did not
    // touch the page again.
    QCOMPARE(r.rig().device.requestCount(), 1);
    QVERIFY(r.sink.messages().isEmpty());
}

void TestDebuger::journal_linkClosedWhileEventsRun_stopsWithoutWarning()
{
    LightsWindow r(debuggingPage(5, 7));
    QVERIFY(r.connected);
    afterFirstRecord(r, [&r] { r.window()->connection.close(); });
    r.debugPage->on_pushButton_ReadJurnal_clicked();
    QCOMPARE(r.rig().device.requestCount(), 1);
    // The first record was served, but the link closed before it became a row. Closing the link is
    // no read failure, hence no message, and the page lives on.
    QCOMPARE(journal(r)->rowCount(), 0);
    QVERIFY(r.sink.messages().isEmpty());
    QVERIFY(r.debugPage);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestDebuger)
#include "tst_debuger.moc"
