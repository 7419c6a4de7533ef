// The live output pages of both main controller kinds against the simulated
// controller: what a poll shows, how the poll interval follows the work mode,
// the requests of each write, the read-error question, and the polls that the
// user interrupts (link closed, page deleted, a write of the user's) or that
// must not run (wait dialog).

#include "debugoutpage.h"
#include "debugoutpage2.h"
#include "debugoutplate.h"
#include "livefixture.h"
#include "qwaitdialog.h"
#include "simfault.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>

using testsupport::SimFault;

namespace {

// Kind 5 gives the 32-output page, and any other number gives the 48-output page. The caller owns
// the result; the tests declare it after the fixture, so that the page is destroyed before the
// window it was built with.
OutputPageBase *makePage(int kind, Velkorn *window)
{
    if (kind == 5)
        return new DebugOutPage2(window);
    return new DebugOutPage(window);
}

// Finds the button inside a tile by its object name. Tests click this button, as a user would,
// rather than call the tile itself.
QPushButton *control(DebugOutPlate *plate)
{
    return child<QPushButton>(plate, "control");
}

// Drops the two reads that make up a poll, so that what remains is what the page wrote. An entry
// names the function, the first address and the count: "fc3 0+32" reads 32 registers from address
// 0. The list is taken by value, so the caller's copy stays complete.
QStringList withoutPolls(QStringList requests)
{
    requests.removeAll(QStringLiteral("fc3 0+32"));
    requests.removeAll(QStringLiteral("fc1 0+190"));
    return requests;
}

} // namespace

// Each test builds its own fixture with a project, a link and a simulated controller, so no state
// passes between rows. Most tests call readCurrentParameters() directly instead of waiting for the
// timer, and call leavePage() after loadPage() to stop it, so that the request log holds only what
// the test caused.
class TestOutputPages : public QObject
{
    Q_OBJECT

private slots:
    void poll_showsTheControllersState_data();
    void poll_showsTheControllersState();
    void poll_kind5ShowsItsOwnInputsAndWarnings();
    void loadPage_showsColoursAndDirectionNames();
    void pollInterval_followsTheWorkMode_data();
    void pollInterval_followsTheWorkMode();
    void writes_askForPrivilegesFirst_data();
    void writes_askForPrivilegesFirst();
    void outputWrite_sendsTheMaskOfEveryTile_data();
    void outputWrite_sendsTheMaskOfEveryTile();
    void failedWrites_warnAndShowTheControllersMode();
    void readError_retryKeepsTheLinkAndCancelClosesIt_data();
    void readError_retryKeepsTheLinkAndCancelClosesIt();
    void withoutLink_pollAndWritesAreSilent();
    void linkClosedDuringPoll_stopsThePoll();
    void pageLeftDuringPoll_staysQuiet();
    void pageDeletedDuringPoll_isNotTouched_data();
    void pageDeletedDuringPoll_isNotTouched();
    void waitDialogUp_noPoll();
    void pollPace_keepsToTheInterval();
    void commandDuringPoll_isNotUndoneByIt_data();
    void commandDuringPoll_isNotUndoneByIt();
};

void TestOutputPages::poll_showsTheControllersState_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

// The controller gets a distinct value for each thing the page shows, then one poll is run and the
// widgets are compared. A second poll with the values cleared shows that nothing is left over from
// the first.
void TestOutputPages::poll_showsTheControllersState()
{
    QFETCH(int, kind);
    LiveFixture f(kind);
    QVERIFY(f.linked);
    std::unique_ptr<OutputPageBase> page(makePage(kind, f.window()));
    // The tile count also sets the last tile's index, 47 or 31, which the mask and the fault below
    // use to reach the far end of each page.
    const int tiles = kind == 5 ? 32 : 48;
    QCOMPARE(page->plates.size(), tiles);
    QCOMPARE(page->currentFields.size(), 12);

    f.controller.setWarning(10, 7, 0, 0);
    f.controller.setWorkMode(1);
    f.controller.setRelay(true);
    // Only the first and the last output are on. A reversed bit order or a wrong offset would
    // light other tiles, and the loop below checks each one.
    f.controller.setOutputMask(quint64(1) | quint64(1) << (tiles - 1));
    f.controller.setCurrent(3, 30);
    f.controller.setCurrent(8, 150);
    f.controller.setProgram(25);
    f.controller.setPhase(34);
    f.controller.setRemainingTimes(17, 305);
    f.controller.setFault(3, 2, true); // output 4, second flag
    f.controller.setFault(tiles - 1, 1, true); // the last output, first flag
    f.controller.setInput(179, true);
    f.controller.setInput(188, true);

    page->readCurrentParameters();
    // One poll is exactly two reads, first the registers and then the coils. Other tests rely on
    // this order when they act between the two.
    QCOMPARE(f.requests(), (QStringList { "fc3 0+32", "fc1 0+190" }));
    QCOMPARE(f.sink.messages().size(), 0);

    for (int i = 0; i < tiles; ++i) {
        QCOMPARE(page->plates[i]->isControlled(), i == 0 || i == tiles - 1);
        QCOMPARE(control(page->plates[i])->isChecked(), i == 0 || i == tiles - 1);
        QCOMPARE(page->plates[i]->hasError(), i == 3 || i == tiles - 1);
    }
    QCOMPARE(page->currentFields[3]->text(), QStringLiteral("0.30"));
    QCOMPARE(page->currentFields[8]->text(), QStringLiteral("1.50"));
    QCOMPARE(page->currentFields[0]->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QLabel>(page.get(), "label_id")->text(), f.project->warningText(10, 7, 0, 0));
    // Without this check the comparison above would also pass if the project had no text for the
    // warning and both sides were empty.
    QVERIFY(!child<QLabel>(page.get(), "label_id")->text().isEmpty());
    QCOMPARE(child<QLabel>(page.get(), "label_id")->toolTip(), child<QLabel>(page.get(), "label_id")->text());
    // Program 25 is written in Latin letters and phase 34 in Cyrillic ones. They look alike on the
    // screen, so keep the alphabets when editing these two lines.
    QCOMPARE(child<QLabel>(page.get(), "label_PC")->text(), QStringLiteral("OC"));
    QCOMPARE(child<QLabel>(page.get(), "label_phaseNum")->text(), QStringLiteral("ОС"));
    QCOMPARE(child<QLabel>(page.get(), "label_time2")->text(), QStringLiteral("17"));
    QCOMPARE(child<QLabel>(page.get(), "label_time1")->text(), QStringLiteral("305"));
    QVERIFY(child<QPushButton>(page.get(), "control_rele")->isChecked());
    QVERIFY(child<QCheckBox>(page.get(), "checkBox_YB")->isChecked());
    QVERIFY(child<QCheckBox>(page.get(), "checkBox_KVP2")->isChecked());
    QVERIFY(!child<QCheckBox>(page.get(), "checkBox_KVP1")->isChecked());

    // The next poll follows the controller: everything off again.
    f.controller.setRelay(false);
    f.controller.setOutputMask(0);
    f.controller.setFault(3, 2, false);
    // Program 29 and phase 37 have no text, so both labels must become empty rather than keep the
    // text of the first poll. The last tile's fault is left set on purpose, which is why only tile
    // 3 is checked for a cleared error below.
    f.controller.setProgram(29);
    f.controller.setPhase(37);
    page->readCurrentParameters();
    for (int i = 0; i < tiles; ++i)
        QCOMPARE(page->plates[i]->isControlled(), false);
    QVERIFY(!page->plates[3]->hasError());
    QVERIFY(!child<QPushButton>(page.get(), "control_rele")->isChecked());
    QCOMPARE(child<QLabel>(page.get(), "label_PC")->text(), QString());
    QCOMPARE(child<QLabel>(page.get(), "label_phaseNum")->text(), QString());
    // Nothing a poll shows is written back.
    QCOMPARE(withoutPolls(f.requests()), QStringList());
}

// Checks what differs on the 32-output page: the check boxes it must not have, an input it shows,
// and a warning whose wording is also compared in part, so that the check does not rest on the
// project's lookup alone.
void TestOutputPages::poll_kind5ShowsItsOwnInputsAndWarnings()
{
    LiveFixture f(5);
    std::unique_ptr<OutputPageBase> page(makePage(5, f.window()));
    // The 32-output page has no "Останов", "Кругом красный" or door inputs.
    QVERIFY(!page->findChild<QCheckBox *>(QStringLiteral("checkBox_stop")));
    QVERIFY(!page->findChild<QCheckBox *>(QStringLiteral("checkBox_red")));
    QVERIFY(!page->findChild<QCheckBox *>(QStringLiteral("checkBox_door")));
    f.controller.setInput(181, true);
    f.controller.setInput(187, true);
    f.controller.setWarning(5, 3, 0, 0);
    page->readCurrentParameters();
    QVERIFY(child<QCheckBox>(page.get(), "checkBox_KVP1")->isChecked());
    QCOMPARE(child<QLabel>(page.get(), "label_id")->text(), f.project->warningText(5, 3, 0, 0));
    QVERIFY(child<QLabel>(page.get(), "label_id")->text().contains(QStringLiteral("Отказ платы расширения")));
}

// Directions are numbered from 1 in the project, while the list of names starts at 0, so direction
// 1 shows names.at(0). Direction 0 means none and shows a dash, and a direction not in use shows
// its bare number.
void TestOutputPages::loadPage_showsColoursAndDirectionNames()
{
    LiveFixture f(4);
    f.project->directions[0].type = 1;
    f.project->directions[1].type = 2;
    f.project->powerOuts[0].direction = 1;
    f.project->powerOuts[1].direction = 2;
    f.project->powerOuts[2].direction = 0;
    f.project->powerOuts[3].direction = 9; // configured for a direction not in use
    std::unique_ptr<OutputPageBase> page(makePage(4, f.window()));
    page->loadPage();
    // Leaving at once stops the timer that loadPage() started, so no tick can add a poll to the
    // log that is expected to be empty.
    page->leavePage();
    const QStringList names = f.project->directionNames();
    QCOMPARE(child<QLabel>(page->plates[0], "label_dir")->text(), names.at(0));
    QCOMPARE(child<QLabel>(page->plates[1], "label_dir")->text(), names.at(1));
    QCOMPARE(child<QLabel>(page->plates[2], "label_dir")->text(), QStringLiteral("-"));
    QCOMPARE(child<QLabel>(page->plates[3], "label_dir")->text(), QStringLiteral("9"));
    // The page reads nothing on entering.
    QCOMPARE(f.requests(), QStringList());
}

// Two rules are tested together, and mode 2 is the row that tells them apart: it shows the
// automatic button as checked, as mode 1 does, but polls at 1500 ms, as manual work does.
void TestOutputPages::pollInterval_followsTheWorkMode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("autoChecked");
    for (int kind : { 4, 5 }) {
        QTest::addRow("kind %d manual", kind) << kind << 0 << 1500 << false;
        QTest::addRow("kind %d automatic", kind) << kind << 1 << 100 << true;
        QTest::addRow("kind %d mode 2", kind) << kind << 2 << 1500 << true;
    }
}

void TestOutputPages::pollInterval_followsTheWorkMode()
{
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(int, interval);
    QFETCH(bool, autoChecked);
    LiveFixture f(kind);
    std::unique_ptr<OutputPageBase> page(makePage(kind, f.window()));
    auto *manual = child<QPushButton>(page.get(), "pushButton_manual");
    auto *automatic = child<QPushButton>(page.get(), "pushButton_auto");

    // A new project assumes automatic work until the first poll.
    QCOMPARE(f.project->workMode, 1);
    page->loadPage();
    QVERIFY(page->timer.isActive());
    QCOMPARE(page->timer.interval(), 100);
    QVERIFY(automatic->isChecked());
    QVERIFY(!control(page->plates[0])->isEnabled());

    // The mode changes on the controller only. The poll has to carry it into the project, the
    // timer and the buttons. In the automatic rows the mode is the one already assumed, so there
    // everything must simply stay as it was.
    f.controller.setWorkMode(quint16(mode));
    page->readCurrentParameters();
    QCOMPARE(f.project->workMode, mode);
    QVERIFY(page->timer.isActive());
    QCOMPARE(page->timer.interval(), interval);
    QCOMPARE(automatic->isChecked(), autoChecked);
    QCOMPARE(manual->isChecked(), !autoChecked);
    // The tiles can be clicked just when the slow interval is in force, which includes mode 2. In
    // mode 1 every tile stays disabled.
    for (DebugOutPlate *plate : qAsConst(page->plates))
        QCOMPARE(control(plate)->isEnabled(), interval == 1500);

    // An unchanged mode leaves the buttons alone, even one the user moved.
    manual->setChecked(!manual->isChecked());
    // The state is read back after the toggle, so the check below holds whether or not the button
    // accepted the change.
    const bool manualNow = manual->isChecked();
    page->readCurrentParameters();
    QCOMPARE(manual->isChecked(), manualNow);

    page->leavePage();
    QVERIFY(!page->timer.isActive());
}

// Each command writes its own registers: the mode goes to register 6, the relay to register 7, and
// an output always as the whole mask in registers 8 to 11, hence "8+4".
void TestOutputPages::writes_askForPrivilegesFirst_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("write");
    for (int kind : { 4, 5 }) {
        QTest::addRow("kind %d manual mode", kind) << kind << "manual"
                                                   << "fc16 6+1";
        QTest::addRow("kind %d automatic mode", kind) << kind << "auto"
                                                      << "fc16 6+1";
        QTest::addRow("kind %d relay", kind) << kind << "relay"
                                             << "fc16 7+1";
        QTest::addRow("kind %d output", kind) << kind << "tile"
                                              << "fc16 8+4";
    }
}

// Each row makes one click and compares the full request list, so a missing privilege request, a
// second write or an extra read would all fail.
void TestOutputPages::writes_askForPrivilegesFirst()
{
    QFETCH(int, kind);
    QFETCH(QString, what);
    QFETCH(QString, write);
    LiveFixture f(kind);
    // Manual work, so that the tiles can be clicked.
    f.project->workMode = 0;
    std::unique_ptr<OutputPageBase> page(makePage(kind, f.window()));
    page->loadPage();
    page->leavePage();
    if (what == QLatin1String("manual")) {
        // With the project in manual work the manual button is already checked. Moving the state
        // to automatic first makes the click a real change. setChecked() does not emit clicked(),
        // and the request list below confirms that this step writes nothing.
        child<QPushButton>(page.get(), "pushButton_auto")->setChecked(true);
        child<QPushButton>(page.get(), "pushButton_manual")->click();
        QCOMPARE(f.controller.workMode(), quint16(0));
    } else if (what == QLatin1String("auto")) {
        child<QPushButton>(page.get(), "pushButton_auto")->click();
        QCOMPARE(f.controller.workMode(), quint16(1));
        QCOMPARE(f.project->workMode, 1);
        QCOMPARE(page->timer.interval(), 100);
    } else if (what == QLatin1String("relay")) {
        child<QPushButton>(page.get(), "control_rele")->click();
        QVERIFY(f.controller.relay());
    } else {
        // Tile 1 is bit 1 of the mask, so with no other tile on the controller must receive 2.
        control(page->plates[1])->click();
        QCOMPARE(f.controller.outputMask(), quint64(2));
    }
    QCOMPARE(f.requests(), privilegeRequest() << write);
    QVERIFY(f.controller.privileged());
    QCOMPARE(f.sink.messages().size(), 0);
}

// A click flips one tile and the whole mask is sent. With tile 0 on, clicking 47 sets bit 15 of
// register 9 and keeps bit 0 of register 11. Tile 20 is bit 4 of register 10, so switching it off
// sends 0 there instead of 0x0010.
void TestOutputPages::outputWrite_sendsTheMaskOfEveryTile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("shown"); // tiles on from the last poll
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QVector<quint16>>("registers"); // 8 to 11 as written
    QTest::newRow("kind 4 tiles 0 and 47")
        << 4 << QList<int> { 0 } << 47 << QVector<quint16> { 0x0000, 0x8000, 0x0000, 0x0001 };
    QTest::newRow("kind 4 tile switched off")
        << 4 << QList<int> { 0, 20 } << 20 << QVector<quint16> { 0x0000, 0x0000, 0x0000, 0x0001 };
    QTest::newRow("kind 5 output 32 alone")
        << 5 << QList<int> {} << 31 << QVector<quint16> { 0x0000, 0x0000, 0x8000, 0x0000 };
    QTest::newRow("kind 5 outputs 1 and 17")
        << 5 << QList<int> { 0 } << 16 << QVector<quint16> { 0x0000, 0x0000, 0x0001, 0x0001 };
}

void TestOutputPages::outputWrite_sendsTheMaskOfEveryTile()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, shown);
    QFETCH(int, clicked);
    QFETCH(QVector<quint16>, registers);
    LiveFixture f(kind);
    f.controller.setWorkMode(0);
    quint64 mask = 0;
    for (int i : shown)
        mask |= quint64(1) << i;
    // Bits without a tile are never sent back.
    f.controller.setOutputMask(mask | quint64(0xFFFF) << 48);
    std::unique_ptr<OutputPageBase> page(makePage(kind, f.window()));
    page->readCurrentParameters();
    page->leavePage();
    // The log is cleared after the poll, so the three requests counted below all come from the
    // click: two ask for privileges and the last one writes the mask.
    f.rig.device.clearLog();

    control(page->plates[clicked])->click();
    const QVector<testsupport::SimRequest> log = f.rig.device.requestLog();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.last().function, 16);
    QCOMPARE(log.last().start, 8);
    QCOMPARE(log.last().values, registers);
}

// Each part makes one write fail and checks the warning, then what the page shows. Mode buttons go
// back to the controller's mode, while the relay button stays as it was clicked.
void TestOutputPages::failedWrites_warnAndShowTheControllersMode()
{
    LiveFixture f(4);
    f.controller.setWorkMode(1);
    std::unique_ptr<OutputPageBase> page(makePage(4, f.window()));
    page->loadPage();
    page->leavePage();
    auto *manual = child<QPushButton>(page.get(), "pushButton_manual");
    auto *automatic = child<QPushButton>(page.get(), "pushButton_auto");

    // The privilege request is refused, the mode write too: both warn, and the
    // button shows the controller's mode, which did not change.
    f.controller.setAcceptedPrivilegeCode(quint16(1));
    // The fault is limited to one write of register 6, so the privilege writes, which go to other
    // addresses, are refused only because of the code set above.
    f.rig.device.inject(SimFault::exception(4).onFunction(16).onAddresses(6, 1).times(1));
    manual->click();
    QCOMPARE(f.sink.messages().size(), 2);
    QVERIFY(f.sink.texts().at(0).startsWith(QStringLiteral("Ошибка запароса повышенных привелегий. ")));
    QVERIFY(f.sink.texts().at(1).startsWith(QStringLiteral("Ошибка записи режима работы контроллера. ")));
    QCOMPARE(f.project->workMode, 1);
    QVERIFY(automatic->isChecked());
    QVERIFY(!manual->isChecked());
    QCOMPARE(page->timer.interval(), 100);
    // The mode write is still sent after the refused privilege request; a refusal warns but does
    // not cancel the command.
    QCOMPARE(f.requests(), (QStringList { "fc16 186+1", "fc16 59148+1", "fc16 6+1" }));
    page->leavePage();

    // Relay and output writes that fail warn with their own texts.
    f.controller.setAcceptedPrivilegeCode(std::nullopt);
    // With the override removed the privilege request succeeds again. That is why each of the
    // remaining parts expects a single message.
    f.sink.clear();
    f.rig.device.inject(SimFault::exception(4).onFunction(16).onAddresses(7, 1).times(1));
    child<QPushButton>(page.get(), "control_rele")->click();
    QCOMPARE(f.sink.messages().size(), 1);
    QVERIFY(f.sink.texts().at(0).startsWith(QStringLiteral("Ошибка записи состояния силового реле. ")));
    QVERIFY(child<QPushButton>(page.get(), "control_rele")->isChecked());

    f.project->workMode = 0;
    // Applies the mode just set in the project without a poll. This enables the tiles, which a
    // click needs.
    page->updateMode();
    page->leavePage();
    f.sink.clear();
    f.rig.device.inject(SimFault::exception(4).onFunction(16).onAddresses(8, 4).times(1));
    control(page->plates[5])->click();
    QCOMPARE(f.sink.messages().size(), 1);
    QCOMPARE(f.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    QVERIFY(f.sink.texts().at(0).startsWith(QStringLiteral("Ошибка записи состояния выхода. ")));
    // Failed writes leave the link open. Only the question after a failed read can close it.
    QVERIFY(f.link().isConnected(false));
}

// Function 3 is the register read and function 1 the coil read. Each is made to fail with both
// answers, because the page must behave the same whichever half of the poll breaks.
void TestOutputPages::readError_retryKeepsTheLinkAndCancelClosesIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("function"); // the read that fails
    QTest::addColumn<bool>("retry");
    for (int kind : { 4, 5 }) {
        QTest::addRow("kind %d registers retry", kind) << kind << 3 << true;
        QTest::addRow("kind %d registers cancel", kind) << kind << 3 << false;
        QTest::addRow("kind %d coils retry", kind) << kind << 1 << true;
        QTest::addRow("kind %d coils cancel", kind) << kind << 1 << false;
    }
}

void TestOutputPages::readError_retryKeepsTheLinkAndCancelClosesIt()
{
    QFETCH(int, kind);
    QFETCH(int, function);
    QFETCH(bool, retry);
    LiveFixture f(kind);
    std::unique_ptr<OutputPageBase> page(makePage(kind, f.window()));
    page->loadPage();
    // Mode and program differ from what the page shows now, so anything taken over from the failed
    // poll would be seen. This matters most in the coil rows: there the registers were read
    // successfully and must still not be shown.
    f.controller.setWorkMode(0);
    f.controller.setProgram(3);
    f.rig.device.inject(SimFault::exception(2).onFunction(function).times(1));
    // The answer is set before the poll, because the question is asked from inside
    // readCurrentParameters().
    f.sink.answer(retry ? QMessageBox::Retry : QMessageBox::Cancel);

    page->readCurrentParameters();
    QCOMPARE(f.sink.messages().size(), 1);
    const auto &question = f.sink.messages().at(0);
    QCOMPARE(question.title, QStringLiteral("Ошибка"));
    QVERIFY(question.text.startsWith(QStringLiteral("Ошибка чтения данных. ")));
    // The text must be longer than its fixed beginning, which means that a reason for the error
    // follows it.
    QVERIFY(question.text.size() > QStringLiteral("Ошибка чтения данных. ").size());
    QCOMPARE(question.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    // A failed poll shows nothing and keeps the cached mode.
    QCOMPARE(child<QLabel>(page.get(), "label_PC")->text(), QString());
    QCOMPARE(f.project->workMode, 1);
    QCOMPARE(f.link().isConnected(false), retry);
    // The timer keeps running after either answer. After a cancel its ticks find no open link and
    // send nothing, and polling resumes by itself once a link is open.
    QVERIFY(page->timer.isActive());

    f.rig.device.clearLog();
    page->readCurrentParameters();
    if (retry) {
        QCOMPARE(child<QLabel>(page.get(), "label_PC")->text(), QStringLiteral("3-ПК"));
        QCOMPARE(f.sink.messages().size(), 1);
    } else {
        QCOMPARE(f.requests(), QStringList());
        // Once a link is open again, the next tick polls normally.
        QVERIFY(f.rig.connectLink());
        page->readCurrentParameters();
        QCOMPARE(child<QLabel>(page.get(), "label_PC")->text(), QStringLiteral("3-ПК"));
    }
    // Neither the silent poll without a link nor the later successful one may ask again, so the
    // count is still that of the first question.
    QCOMPARE(f.sink.messages().size(), 1);
    page->leavePage();
}

void TestOutputPages::withoutLink_pollAndWritesAreSilent()
{
    LiveFixture f(4);
    // Manual work keeps the tiles enabled; otherwise the click on tile 0 below would do nothing
    // and the test would prove little.
    f.project->workMode = 0;
    std::unique_ptr<OutputPageBase> page(makePage(4, f.window()));
    page->loadPage();
    page->leavePage();
    f.link().close();
    f.rig.device.clearLog();
    page->readCurrentParameters();
    child<QPushButton>(page.get(), "control_rele")->click();
    child<QPushButton>(page.get(), "pushButton_auto")->click();
    control(page->plates[0])->click();
    QCOMPARE(f.requests(), QStringList());
    QCOMPARE(f.sink.messages().size(), 0);
    // The clicks stay as they were made.
    QVERIFY(child<QPushButton>(page.get(), "control_rele")->isChecked());
    QVERIFY(child<QPushButton>(page.get(), "pushButton_auto")->isChecked());
    QVERIFY(page->plates[0]->isControlled());
}

void TestOutputPages::linkClosedDuringPoll_stopsThePoll()
{
    LiveFixture f(4);
    std::unique_ptr<OutputPageBase> page(makePage(4, f.window()));
    f.controller.setProgram(5);
    // The user presses "Отключиться" while the poll lets events run.
    QTimer::singleShot(0, f.window(), [&f] { f.link().close(); });
    // The zero timer fires when the poll processes events after its first read. The link is closed
    // by then, so the coils are never requested, and the program number already read is not shown
    // either.
    page->readCurrentParameters();
    QCOMPARE(f.requests(), QStringList { "fc3 0+32" });
    QCOMPARE(f.sink.messages().size(), 0);
    QCOMPARE(child<QLabel>(page.get(), "label_PC")->text(), QString());
}

void TestOutputPages::pageLeftDuringPoll_staysQuiet()
{
    LiveFixture f(4);
    std::unique_ptr<OutputPageBase> page(makePage(4, f.window()));
    page->loadPage();
    QVERIFY(page->timer.isActive());
    // The controller went to manual work; the user switches to another page
    // while the poll that reads it lets events run.
    f.controller.setWorkMode(0);
    // leavePage() runs in the middle of the poll. The poll still finishes and takes over the new
    // mode, but it must not start the timer again for a page that is no longer shown, although the
    // interval for that mode is a different one.
    QTimer::singleShot(0, f.window(), [&page] { page->leavePage(); });
    page->readCurrentParameters();
    QCOMPARE(f.project->workMode, 0);
    QVERIFY(child<QPushButton>(page.get(), "pushButton_manual")->isChecked());
    QVERIFY(!page->timer.isActive());
    // Shown again, it polls at the manual interval.
    page->loadPage();
    QVERIFY(page->timer.isActive());
    // The mode learned after the page was left is used on the next entry, so the timer starts at
    // 1500 ms and not at the 100 ms it had before.
    QCOMPARE(page->timer.interval(), 1500);
    page->leavePage();
}

// A count of 1 deletes the page between the two reads, and 2 deletes it after both but before
// anything is shown. The last row replaces the project as well, so the poll may not use its old
// project pointer either.
void TestOutputPages::pageDeletedDuringPoll_isNotTouched_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("afterRequests"); // deleted at the event processing after this many reads
    QTest::addColumn<bool>("projectToo");
    QTest::newRow("kind 4 after registers") << 4 << 1 << false;
    QTest::newRow("kind 4 after coils") << 4 << 2 << false;
    QTest::newRow("kind 5 after coils") << 5 << 2 << false;
    QTest::newRow("kind 4 project replaced") << 4 << 2 << true;
}

void TestOutputPages::pageDeletedDuringPoll_isNotTouched()
{
    QFETCH(int, kind);
    QFETCH(int, afterRequests);
    QFETCH(bool, projectToo);
    LiveFixture f(kind);
    // A QPointer is used here because the page is deleted by the test itself: it turns null at
    // that moment, whereas a unique_ptr would delete the page a second time.
    QPointer<OutputPageBase> page(makePage(kind, f.window()));
    f.controller.setWorkMode(0);
    // Deletes the page (and the project, as a new page set would) at the
    // event processing that follows the given read.
    auto deleter = [&] {
        // Returning false leaves the ticker running, so the check is repeated each time events are
        // processed until enough reads have been made.
        if (f.rig.device.requestCount() < afterRequests)
            return false;
        if (projectToo)
            f.rig.setProject(new ProjectOstrel(f.window()));
        delete page.data();
        return true;
    };
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &ticker, [&] {
        if (deleter())
            ticker.stop();
    });
    ticker.start(0);
    // The page is destroyed while this call of its own method is still on the stack. After each
    // time it lets events run, the method must check that the page still exists before it touches
    // a member.
    page->readCurrentParameters();
    ticker.stop();
    QVERIFY(page.isNull());
    // The request count shows that the poll stopped at the point of deletion: with afterRequests
    // at 1, the coil read must not follow.
    QCOMPARE(f.rig.device.requestCount(), afterRequests);
    QCOMPARE(f.sink.messages().size(), 0);
}

void TestOutputPages::waitDialogUp_noPoll()
{
    LiveFixture f(4);
    std::unique_ptr<OutputPageBase> page(makePage(4, f.window()));
    // The dialog is created on the heap so that it can be deleted in the middle of the test. The
    // second poll then shows that nothing but the dialog held back the first.
    auto *dialog = new QWaitDialog(f.window());
    dialog->forceShow();
    page->readCurrentParameters();
    QCOMPARE(f.requests(), QStringList());
    delete dialog;
    page->readCurrentParameters();
    QCOMPARE(f.requests(), (QStringList { "fc3 0+32", "fc1 0+190" }));
}

void TestOutputPages::pollPace_keepsToTheInterval()
{
    LiveFixture f(4);
    f.controller.setWorkMode(1);
    std::unique_ptr<OutputPageBase> page(makePage(4, f.window()));
    page->loadPage();
    QCOMPARE(page->timer.interval(), 100);
    // A stretch of event loop time: at most one poll per interval begun.
    QElapsedTimer stretch;
    stretch.start();
    QTest::qWait(1000);
    // The time really spent is used, since the wait may last longer than asked. With 1005 ms, for
    // example, 1005 / 100 + 1 allows 11 polls. The lower bound of 2 is loose, so a slow machine
    // does not fail the test.
    const int intervals = int(stretch.elapsed() / 100) + 1;
    page->leavePage();
    const int polls = f.requests().count(QStringLiteral("fc3 0+32"));
    QVERIFY2(polls >= 2 && polls <= intervals, qPrintable(QString::number(polls)));
    // Every register read must have its coil read. The page is left before counting, so no new
    // poll begins between the two counts.
    QCOMPARE(f.requests().count(QStringLiteral("fc1 0+190")), polls);
}

// The inBox column picks the moment at which poll and command meet: the click arrives inside a
// running poll, or a poll runs inside the command's warning. In both cases the poll holds values
// from before the write.
void TestOutputPages::commandDuringPoll_isNotUndoneByIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("inBox"); // else between the poll's reads
    for (int kind : { 4, 5 }) {
        QTest::addRow("kind %d automatic", kind) << kind << "auto" << false;
        QTest::addRow("kind %d manual", kind) << kind << "manual" << false;
        QTest::addRow("kind %d relay", kind) << kind << "relay" << false;
        QTest::addRow("kind %d tile", kind) << kind << "tile" << false;
    }
    // The privilege request is refused: the poll runs while its warning is up,
    // and the write goes out after it.
    QTest::newRow("kind 4 relay, poll in the warning") << 4 << "relay" << true;
    QTest::newRow("kind 4 tile, poll in the warning") << 4 << "tile" << true;
}

void TestOutputPages::commandDuringPoll_isNotUndoneByIt()
{
    QFETCH(int, kind);
    QFETCH(QString, what);
    QFETCH(bool, inBox);
    LiveFixture f(kind);
    // The starting mode is the opposite of the one commanded, so the click changes something.
    // Relay and tile rows also start in manual work, which the tile needs to be enabled.
    const int before = what == QLatin1String("manual") ? 1 : 0;
    f.controller.setWorkMode(quint16(before));
    f.project->workMode = before;
    std::unique_ptr<OutputPageBase> page(makePage(kind, f.window()));
    page->loadPage();
    page->leavePage();
    f.controller.setProgram(3);
    f.rig.device.clearLog();

    QAbstractButton *button = control(page->plates[2]);
    QString write = QStringLiteral("fc16 8+4");
    // The check is a std::function because each command replaces it with a different lambda. This
    // default is for the tile: index 2 is bit 2, so the mask must be 4.
    std::function<bool()> commanded
        = [&] { return page->plates[2]->isControlled() && f.controller.outputMask() == quint64(4); };
    if (what == QLatin1String("auto") || what == QLatin1String("manual")) {
        const bool automatic = what == QLatin1String("auto");
        button = child<QPushButton>(page.get(), automatic ? "pushButton_auto" : "pushButton_manual");
        write = QStringLiteral("fc16 6+1");
        // The flag is captured by value because it ends with this block, while the lambda is
        // called much later. The button and the page outlive it and are captured by reference.
        commanded = [&, automatic] {
            return button->isChecked() && f.project->workMode == int(automatic)
                && f.controller.workMode() == quint16(automatic);
        };
    } else if (what == QLatin1String("relay")) {
        button = child<QPushButton>(page.get(), "control_rele");
        write = QStringLiteral("fc16 7+1");
        commanded = [&] { return button->isChecked() && f.controller.relay(); };
    }

    QStringList expected;
    if (inBox) {
        f.controller.setAcceptedPrivilegeCode(quint16(1));
        // The poll is run from the message callback, which is while the warning is up and before
        // the write. It reads the old relay or output state, and the clicked button must keep its
        // new state all the same.
        f.sink.onMessage([&](const testsupport::RecordingSink::Message &) { page->readCurrentParameters(); });
        button->click();
        expected << privilegeRequest() << "fc3 0+32"
                 << "fc1 0+190" << write;
        QCOMPARE(f.sink.messages().size(), 1);
    } else {
        // The click is handled while the poll lets events run after its first read.
        QMetaObject::invokeMethod(
            button, [button] { button->click(); }, Qt::QueuedConnection);
        page->readCurrentParameters();
        // The order shows where the click fell: the registers were read before the write, so they
        // still hold the old state, and the coils after it. Showing those registers as they are
        // would undo the click on the page.
        expected << "fc3 0+32" << privilegeRequest() << write << "fc1 0+190";
        QCOMPARE(f.sink.messages().size(), 0);
    }
    QCOMPARE(f.requests(), expected);
    QVERIFY(commanded());
    // What the command did not write, the poll shows.
    QCOMPARE(child<QLabel>(page.get(), "label_PC")->text(), QStringLiteral("3-ПК"));

    // The next poll reads the controller's state after the command.
    f.sink.onMessage(nullptr);
    page->readCurrentParameters();
    // This poll reads its registers after the write, so the page and the controller must now agree
    // without any special treatment of the command.
    QVERIFY(commanded());
}

// The pages are widgets, so the test needs the full application object, unlike tests that only
// decode data.
QTEST_MAIN(TestOutputPages)
#include "tst_outputpages.moc"
