// The control page against the simulated controller: the board table decides
// the modules, the poll follows their coils at its interval and leaves alone
// what a write made while it ran, and the writes go out without a privilege
// request.

#include "controlpage.h"
#include "livefixture.h"
#include "mvvinput.h"
#include "mvvoutput.h"
#include "qwaitdialog.h"
#include "simfault.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

using testsupport::SimFault;

// Tests that need a controller build their own LiveFixture, so its state and the request log do
// not carry over. Qt Test runs the private slots in the order declared and feeds a slot with the
// rows of its namesake ending in _data. Pages on the stack are children of the main window, so the
// fixture must be declared before them: the page is then destroyed first and takes itself out of
// the window, which would otherwise delete it again.
class TestControlPage : public QObject
{
    Q_OBJECT

private slots:
    void kind5_hasNoModulesButReadsTheBoardTable();
    void modules_presentByTypeAndAddress_data();
    void modules_presentByTypeAndAddress();
    void poll_followsTheModuleCoils();
    void lamp_repolishesOnlyOnAChange();
    void writes_goOutWithoutPrivileges_data();
    void writes_goOutWithoutPrivileges();
    void failedWrites_togglesKeepOutputsReturn();
    void readError_cancelClosesTheLink_data();
    void readError_cancelClosesTheLink();
    void pageDeletedDuringPoll_isNotTouched();
    void linkClosedDuringPoll_showsNothing();
    void waitDialogUp_noPoll();
    void leaving_stopsThePoll();
    void pollPace_keepsToTheIntervalAndIdlesWithoutALink_data();
    void pollPace_keepsToTheIntervalAndIdlesWithoutALink();
    void commandDuringPoll_isNotUndoneByIt_data();
    void commandDuringPoll_isNotUndoneByIt();
};

// With the flag off the page creates no module widgets. loadPage() still reads the board table
// once but starts no timer, and a direct call of readCurrentParameters() adds no request.
void TestControlPage::kind5_hasNoModulesButReadsTheBoardTable()
{
    LiveFixture f(5);
    ControlPage page(false, f.window());
    QVERIFY(page.outputs.isEmpty());
    QVERIFY(page.inputs.isEmpty());
    QVERIFY(page.findChildren<MVVOutput *>().isEmpty());
    // The page is never shown here, so isVisible() would be false for any child. isVisibleTo()
    // tells whether the box would appear together with the page.
    QVERIFY(!child<QGroupBox>(&page, "groupBox_Plate1")->isVisibleTo(&page));
    page.loadPage();
    QCOMPARE(f.requests(), QStringList { "fc3 75+84" });
    QVERIFY(!page.timer.isActive());
    page.readCurrentParameters();
    QCOMPARE(f.requests(), QStringList { "fc3 75+84" });
}

// A module is recognised by type and address together: type 2 at 32 enables the first box, type 2
// at 33 the second. The slot in the table does not matter, and type 1 at the same addresses
// enables neither.
void TestControlPage::modules_presentByTypeAndAddress_data()
{
    QTest::addColumn<QVector<QPoint>>("boards"); // type, address
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::newRow("none") << QVector<QPoint> {} << false << false;
    QTest::newRow("module at 32") << QVector<QPoint> { { 1, 1 }, { 2, 32 } } << true << false;
    QTest::newRow("module at 33") << QVector<QPoint> { { 2, 33 } } << false << true;
    QTest::newRow("both, any order") << QVector<QPoint> { { 2, 33 }, { 1, 2 }, { 2, 32 } } << true << true;
    QTest::newRow("power boards at 32 and 33") << QVector<QPoint> { { 1, 32 }, { 1, 33 } } << false << false;
}

// The widgets of both modules exist whatever the table says; the table decides which group box is
// enabled.
void TestControlPage::modules_presentByTypeAndAddress()
{
    QFETCH(QVector<QPoint>, boards);
    QFETCH(bool, first);
    QFETCH(bool, second);
    LiveFixture f(4);
    for (int b = 0; b < boards.size(); ++b)
        f.controller.setBoard(b, quint16(boards[b].x()), quint16(boards[b].y()), 0, 1, 0);
    ControlPage page(true, f.window());
    QCOMPARE(page.outputs.size(), 16);
    QCOMPARE(page.inputs.size(), 32);
    page.loadPage();
    // Leaving at once stops the timer before an event loop can fire another poll, so the log below
    // holds just the first one.
    page.leavePage();
    QCOMPARE(child<QGroupBox>(&page, "groupBox_Plate1")->isEnabled(), first);
    QCOMPARE(child<QGroupBox>(&page, "groupBox_Plate2")->isEnabled(), second);
    // The board table first, then one poll at once.
    QCOMPARE(f.requests(), (QStringList { "fc3 75+84", "fc1 131+48" }));
    // One read covers both modules: 2 x 8 outputs and 2 x 16 inputs make 48 coils, 131 to 178.
    QCOMPARE(f.rig.device.requestLog().last().count, 48);
}

// Each direction has one flat list, module 1 first, counted from 0, while the controller counts
// from 1. Output 8 of module 2 is outputs[8 + 7] = outputs[15], input 16 of module 1 is inputs[15]
// and input 1 of module 2 is inputs[16].
void TestControlPage::poll_followsTheModuleCoils()
{
    LiveFixture f(4);
    f.controller.setBoard(0, 2, 32, 0, 1, 0); // only "МВВ1"
    // The coils set here lie at the ends of the module ranges, so a shift by one coil or a swap of
    // the modules would fail the loops below.
    f.controller.setModuleOutput(1, 1, true);
    f.controller.setModuleOutput(2, 8, true);
    f.controller.setModuleInput(1, 16, true);
    f.controller.setModuleInput(2, 1, true);
    ControlPage page(true, f.window());
    page.loadPage();
    page.leavePage();
    for (int i = 0; i < 16; ++i)
        QCOMPARE(page.outputs[i]->isChecked(), i == 0 || i == 15);
    QCOMPARE(page.outputs[15]->board, 2);
    QCOMPARE(page.outputs[15]->output, 8);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(page.inputs[i]->state(), i == 15 || i == 16);
    // Both boxes follow the coils, also the disabled one; the poll writes nothing.
    QVERIFY(!child<QGroupBox>(&page, "groupBox_Plate2")->isEnabled());
    f.controller.setModuleOutput(1, 1, false);
    f.controller.setModuleInput(1, 16, false);
    page.readCurrentParameters();
    QVERIFY(!page.outputs[0]->isChecked());
    QVERIFY(!page.inputs[15]->state());
    QVERIFY(page.inputs[16]->state());
    // A widget that the poll changes must not send its new state back as a write.
    for (const QString &r : f.requests())
        QVERIFY2(r == QLatin1String("fc3 75+84") || r == QLatin1String("fc1 131+48"), qPrintable(r));
}

// The signal must follow a real change of state: setting true twice counts once, and the reset
// adds the second.
void TestControlPage::lamp_repolishesOnlyOnAChange()
{
    QWidget parent;
    parent.setStyleSheet(QStringLiteral("QWidget { background-color: rgb(1, 2, 3); }"));
    auto *lamp = new MVVInput(1, 5, &parent);
    QCOMPARE(lamp->text(), QStringLiteral("5"));
    QSignalSpy changed(lamp, &MVVInput::stateChanged);
    lamp->ensurePolished();
    // The colour is taken from a rendered image because a changed property alone does not make Qt
    // apply a style sheet again.
    const QColor off = lamp->grab().toImage().pixelColor(16, 16);
    lamp->setState(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(lamp->property("state").toBool(), true);
    const QColor on = lamp->grab().toImage().pixelColor(16, 16);
    QVERIFY(on != off);
    QVERIFY(on.green() > on.red() && on.green() > on.blue());
    lamp->setState(true);
    QCOMPARE(changed.count(), 1);
    lamp->resetState();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(lamp->grab().toImage().pixelColor(16, 16), off);
}

// Output coils start at 131 and run on through both modules, so output 8 of the second one, index
// 15, is 131 + 15 = 146. The phase and plan rows use the lowest and highest values their spin
// boxes accept.
void TestControlPage::writes_goOutWithoutPrivileges_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QVector<quint16>>("values");
    QTest::newRow("ОС on") << "pushButton_off"
                           << "fc5 0+1" << QVector<quint16> { 1 };
    QTest::newRow("КК on") << "pushButton_allred"
                           << "fc5 1+1" << QVector<quint16> { 1 };
    QTest::newRow("ЖМ on") << "pushButton_allblink"
                           << "fc5 2+1" << QVector<quint16> { 1 };
    QTest::newRow("phase 0") << "pushButton_phase"
                             << "fc16 179+1" << QVector<quint16> { 0 };
    QTest::newRow("phase 32") << "pushButton_phase"
                              << "fc16 179+1" << QVector<quint16> { 32 };
    QTest::newRow("plan 0") << "pushButton_pk"
                            << "fc16 180+1" << QVector<quint16> { 0 };
    QTest::newRow("plan 24") << "pushButton_pk"
                             << "fc16 180+1" << QVector<quint16> { 24 };
    QTest::newRow("output 1 of МВВ1") << "output 0"
                                      << "fc5 131+1" << QVector<quint16> { 1 };
    QTest::newRow("output 8 of МВВ2") << "output 15"
                                      << "fc5 146+1" << QVector<quint16> { 1 };
}

// Rows named "output N" click through the page's list, the others by object name. The log must
// then hold that single request, so the pair from privilegeRequest() ahead of it would fail the
// comparison.
void TestControlPage::writes_goOutWithoutPrivileges()
{
    QFETCH(QString, button);
    QFETCH(QString, request);
    QFETCH(QVector<quint16>, values);
    LiveFixture f(4);
    ControlPage page(true, f.window());
    if (button.startsWith(QLatin1String("output"))) {
        page.outputs[button.section(QLatin1Char(' '), 1).toInt()]->click();
    } else {
        // The spin boxes keep to their ranges; the value is written unchanged.
        const int value = values.first();
        // Adding 100 goes past both ranges, so QSpinBox clamps: 0 + 100 becomes 32 for the phase
        // and 24 for the plan. In the row for phase 32 the plan box later stops at 24 again, which
        // does no harm as its button is not clicked.
        child<QSpinBox>(&page, "spinBox_phase")->setValue(value + 100);
        child<QSpinBox>(&page, "spinBox_pk")->setValue(value + 100);
        QCOMPARE(child<QSpinBox>(&page, "spinBox_phase")->value(), 32);
        QCOMPARE(child<QSpinBox>(&page, "spinBox_pk")->value(), 24);
        child<QSpinBox>(&page, "spinBox_phase")->setValue(value);
        child<QSpinBox>(&page, "spinBox_pk")->setValue(value);
        child<QPushButton>(&page, qPrintable(button))->click();
    }
    QCOMPARE(f.requests(), QStringList { request });
    QCOMPARE(f.rig.device.requestLog().first().values, values);
    QCOMPARE(f.controller.sessionCommands(), QVector<quint16>());
    QCOMPARE(f.sink.messages().size(), 0);

    // A toggle switched off again writes off.
    if (request.startsWith(QLatin1String("fc5@")) && !button.startsWith(QLatin1String("output"))) {
        child<QPushButton>(&page, qPrintable(button))->click();
        QCOMPARE(f.rig.device.requestLog().last().values, QVector<quint16> { 0 });
        QVERIFY(!f.controller.modeCoil(request.mid(4).toInt()));
    }
}

// A rejected coil write has two outcomes: the mode toggle keeps the position the user gave it,
// while the module output goes back. Both report the error.
void TestControlPage::failedWrites_togglesKeepOutputsReturn()
{
    LiveFixture f(4);
    ControlPage page(true, f.window());
    // Two faults, one for the toggle and one for the output.
    f.rig.device.inject(SimFault::exception(4).onFunction(5).times(2));
    auto *toggle = child<QPushButton>(&page, "pushButton_allred");
    toggle->click();
    QVERIFY(toggle->isChecked());
    page.outputs[2]->click();
    QVERIFY(!page.outputs[2]->isChecked());
    QCOMPARE(f.sink.messages().size(), 2);
    // Coil errors show the bare error text, whereas the plan and phase calls below put their own
    // sentence in front.
    for (const auto &m : f.sink.messages()) {
        QCOMPARE(m.title, QStringLiteral("Ошибка"));
        QVERIFY(!m.text.isEmpty());
        QVERIFY(!m.text.startsWith(QStringLiteral("Ошибка")));
    }

    f.sink.clear();
    f.rig.device.inject(SimFault::exception(4).onFunction(16).times(2));
    child<QPushButton>(&page, "pushButton_pk")->click();
    child<QPushButton>(&page, "pushButton_phase")->click();
    QCOMPARE(f.sink.messages().size(), 2);
    QVERIFY(f.sink.texts().at(0).startsWith(QStringLiteral("Ошибка вызова ПК. ")));
    QVERIFY(f.sink.texts().at(1).startsWith(QStringLiteral("Ошибка вызова фазы. ")));
    // An exception answer still comes over a working link, so the link has to stay open.
    QVERIFY(f.link().isConnected(false));

    // Without a link each write shows the link's warning only.
    f.link().close();
    f.sink.clear();
    f.rig.device.clearLog();
    page.outputs[4]->click();
    QVERIFY(page.outputs[4]->isChecked());
    QCOMPARE(f.sink.texts(), QStringList { QStringLiteral("Необходимо подключиться к контроллеру.") });
    QCOMPARE(f.requests(), QStringList());
}

void TestControlPage::readError_cancelClosesTheLink_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("retry") << true;
    QTest::newRow("cancel") << false;
}

// The board table is read with function 3 and succeeds; the poll after it fails once on function
// 1. The answer then decides about the link: Retry leaves it open, Cancel closes it.
void TestControlPage::readError_cancelClosesTheLink()
{
    QFETCH(bool, retry);
    LiveFixture f(4);
    ControlPage page(true, f.window());
    f.rig.device.inject(SimFault::exception(2).onFunction(1).times(1));
    // The answer has to be set beforehand, since the message box comes up inside loadPage().
    f.sink.answer(retry ? QMessageBox::Retry : QMessageBox::Cancel);
    page.loadPage();
    QCOMPARE(f.sink.messages().size(), 1);
    QVERIFY(f.sink.texts().at(0).startsWith(QStringLiteral("Ошибка чтения данных. ")));
    QCOMPARE(f.sink.messages().at(0).buttons, QMessageBox::Retry | QMessageBox::Cancel);
    QCOMPARE(f.link().isConnected(false), retry);
    // The timer goes on; with the link closed each poll returns at once.
    QVERIFY(page.timer.isActive());
    // The coil is set after the failed poll, so outputs[2] tells whether the next call really
    // read: with Retry it is checked after one request, with Cancel it stays off and nothing is
    // sent.
    f.controller.setModuleOutput(1, 3, true);
    f.rig.device.clearLog();
    page.readCurrentParameters();
    QCOMPARE(page.outputs[2]->isChecked(), retry);
    QCOMPARE(f.requests().size(), retry ? 1 : 0);
    page.leavePage();
}

// The poll lets events run, so the page can be deleted while its own method is still on the stack.
// The method must notice this before it touches a member. The page lives on the heap because the
// callback deletes it, and QPointer turns null when that happens.
void TestControlPage::pageDeletedDuringPoll_isNotTouched()
{
    LiveFixture f(4);
    QPointer<ControlPage> page(new ControlPage(true, f.window()));
    f.controller.setModuleOutput(1, 1, true);
    QTimer::singleShot(0, f.window(), [&page] { delete page.data(); });
    page->readCurrentParameters();
    QVERIFY(page.isNull());
    QCOMPARE(f.requests(), QStringList { "fc1 131+48" });
}

// The read is already in the log when the link goes away. Its values are dropped without a
// message, so outputs[0] stays off although its coil is on.
void TestControlPage::linkClosedDuringPoll_showsNothing()
{
    LiveFixture f(4);
    ControlPage page(true, f.window());
    f.controller.setModuleOutput(1, 1, true);
    // The user presses "Отключиться" while the poll lets events run.
    QTimer::singleShot(0, f.window(), [&f] { f.link().close(); });
    page.readCurrentParameters();
    QCOMPARE(f.requests(), QStringList { "fc1 131+48" });
    QCOMPARE(f.sink.messages().size(), 0);
    QVERIFY(!page.outputs[0]->isChecked());
}

// The same call is made with the dialog up and again after its deletion, so the dialog alone
// accounts for the missing request.
void TestControlPage::waitDialogUp_noPoll()
{
    LiveFixture f(4);
    ControlPage page(true, f.window());
    f.controller.setModuleOutput(1, 1, true);
    // A whole-configuration transfer is running: its modal wait dialog is up.
    auto *dialog = new QWaitDialog(f.window());
    dialog->forceShow();
    page.readCurrentParameters();
    QCOMPARE(f.requests(), QStringList());
    QVERIFY(!page.outputs[0]->isChecked());
    delete dialog;
    page.readCurrentParameters();
    QCOMPARE(f.requests(), QStringList { "fc1 131+48" });
    QVERIFY(page.outputs[0]->isChecked());
}

void TestControlPage::leaving_stopsThePoll()
{
    LiveFixture f(4);
    ControlPage page(true, f.window());
    page.loadPage();
    QVERIFY(page.timer.isActive());
    QCOMPARE(page.timer.interval(), ControlPage::PollInterval);
    // The timer polls again and again.
    QTRY_VERIFY(f.rig.device.requestCount() >= 4);
    page.leavePage();
    QVERIFY(!page.timer.isActive());
    const int count = f.rig.device.requestCount();
    QCoreApplication::processEvents();
    QCOMPARE(f.rig.device.requestCount(), count);
    // Coming back reads the board table again and polls at once.
    f.rig.device.clearLog();
    page.loadPage();
    page.leavePage();
    QCOMPARE(f.requests(), (QStringList { "fc3 75+84", "fc1 131+48" }));
}

void TestControlPage::pollPace_keepsToTheIntervalAndIdlesWithoutALink_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("minPolls");
    QTest::newRow("linked") << "linked" << 2;
    QTest::newRow("no link") << "no link" << 0;
    QTest::newRow("wait dialog up") << "wait dialog" << 0;
}

// The upper bound comes from the measured time, as qWait() may take longer than asked. With 1030
// ms elapsed it allows 1030 / 100 + 1 = 11 polls, which an interval of at least 100 ms cannot
// exceed.
void TestControlPage::pollPace_keepsToTheIntervalAndIdlesWithoutALink()
{
    QFETCH(QString, state);
    QFETCH(int, minPolls);
    LiveFixture f(4);
    ControlPage page(true, f.window());
    if (state == QLatin1String("no link"))
        f.link().close();
    page.loadPage();
    // Declared after the fixture and the page, so the dialog is destroyed before the window that
    // is its parent.
    std::unique_ptr<QWaitDialog> dialog;
    if (state == QLatin1String("wait dialog")) {
        dialog.reset(new QWaitDialog(f.window()));
        dialog->forceShow();
    }
    // Drops the requests made by loadPage(), leaving the timer's polls to be counted.
    f.rig.device.clearLog();
    QVERIFY(page.timer.isActive());
    QVERIFY(page.timer.interval() >= 100);

    // A stretch of event loop time: the page polls at most once per interval
    // begun, and a page with nothing to poll only ticks as often.
    QSignalSpy ticks(&page.timer, &QTimer::timeout);
    QElapsedTimer stretch;
    stretch.start();
    QTest::qWait(1000);
    const int intervals = int(stretch.elapsed() / 100) + 1;
    page.leavePage();
    const int polls = f.requests().count(QStringLiteral("fc1 131+48"));
    QCOMPARE(f.requests().size(), polls);
    QVERIFY2(polls >= minPolls && polls <= intervals, qPrintable(QString::number(polls)));
    // Ticks are checked apart from requests: without a link nothing is sent, so a timer running
    // too fast would show up here alone.
    QVERIFY2(ticks.count() <= intervals, qPrintable(QString::number(ticks.count())));
}

void TestControlPage::commandDuringPoll_isNotUndoneByIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("checked"); // after the click
    QTest::newRow("output 1 of МВВ1 on") << "output 0"
                                         << "fc5 131+1" << true;
    QTest::newRow("output 3 of МВВ1 off") << "output 2"
                                          << "fc5 133+1" << false;
    QTest::newRow("output 8 of МВВ2 on") << "output 15"
                                         << "fc5 146+1" << true;
    QTest::newRow("КК on") << "pushButton_allred"
                           << "fc5 1+1" << true;
    QTest::newRow("plan call") << "pushButton_pk"
                               << "fc16 180+1" << false;
}

// The click is handled between the poll's read and its display, so the values read are older than
// the write. For output 1 they still say off while the coil is already on. Showing them would turn
// the button back, so the poll must leave out what the command changed and still show the rest.
void TestControlPage::commandDuringPoll_isNotUndoneByIt()
{
    QFETCH(QString, button);
    QFETCH(QString, write);
    QFETCH(bool, checked);
    LiveFixture f(4);
    ControlPage page(true, f.window());
    // Output 3 starts switched on, so the click in its row turns it off and covers the opposite
    // direction.
    f.controller.setModuleOutput(1, 3, true);
    page.readCurrentParameters();
    QVERIFY(page.outputs[2]->isChecked());
    const bool isOutput = button.startsWith(QLatin1String("output"));
    QPushButton *clicked = isOutput ? page.outputs[button.section(QLatin1Char(' '), 1).toInt()]
                                    : child<QPushButton>(&page, qPrintable(button));
    // Input 5 of module 2 has index 16 + 4 = 20. It is set after the first poll, so it can light
    // up only if the interrupted poll still shows its other values.
    f.controller.setModuleInput(2, 5, true);
    f.rig.device.clearLog();

    // The click is handled while the poll lets events run after its read.
    QMetaObject::invokeMethod(
        clicked, [clicked] { clicked->click(); }, Qt::QueuedConnection);
    page.readCurrentParameters();
    QCOMPARE(f.requests(), (QStringList { "fc1 131+48", write }));
    QCOMPARE(f.sink.messages().size(), 0);
    QCOMPARE(clicked->isChecked(), checked);
    // What the command did not write, the poll shows.
    QVERIFY(page.inputs[20]->state());
    if (isOutput) {
        const int i = page.outputs.indexOf(static_cast<MVVOutput *>(clicked));
        // Turns the index into module and output, both from 1: 2 gives module 1, output 3, and 15
        // gives module 2, output 8.
        QCOMPARE(f.controller.moduleOutput(1 + i / 8, 1 + i % 8), checked);
    } else if (write == QLatin1String("fc5 1+1")) {
        QVERIFY(f.controller.modeCoil(1));
    }

    // The next poll reads the controller's state after the command.
    page.readCurrentParameters();
    QCOMPARE(clicked->isChecked(), checked);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(page.outputs[i]->isChecked(), f.controller.moduleOutput(1 + i / 8, 1 + i % 8));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the definition.
QTEST_MAIN(TestControlPage)
#include "tst_controlpage.moc"
