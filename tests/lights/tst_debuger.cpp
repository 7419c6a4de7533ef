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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using testsupport::RecordingSink;
using testsupport::SimFault;
using testsupport::SimLights;
using testsupport::SimRequest;
using testsupport::WindowRig;

namespace {

// A window linked to a simulated lights controller with the debugging page
// shown; the page's own timer is stopped so that only the test polls.
struct DebugRig
{
    explicit DebugRig(int major = 5, int minor = 7)
        : sim(&rig.device, major, minor)
    {
        rig.setProject(new ProjectLights(rig.window.get()));
        page = new Debuger(rig.window.get());
        rig.window->addPageWithCaption(page, QStringLiteral("Отладка"));
        rig.window->switchToPage(page);
        QVERIFY(rig.connectLink());
        timer()->stop();
        rig.device.clearLog();
    }

    QTimer *timer() const { return page->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly); }
    DebugWidget *tile(int number) const
    {
        for (DebugWidget *t : page->findChildren<DebugWidget *>()) {
            if (t->number() == number)
                return t;
        }
        return nullptr;
    }
    QString text(const char *name) const { return page->findChild<QLabel *>(QLatin1String(name))->text(); }
    bool checked(const char *name) const { return page->findChild<QCheckBox *>(QLatin1String(name))->isChecked(); }
    QStringList currents() const
    {
        QStringList list;
        for (QLineEdit *e : page->findChildren<QLineEdit *>(QStringLiteral("currentValue")))
            list << e->text();
        return list;
    }
    bool togglesEnabled() const
    {
        bool all = true;
        for (int n = 1; n <= 33; ++n)
            all = all && tile(n)->findChild<QPushButton *>(QStringLiteral("toggleButton"))->isEnabled();
        return all;
    }
    bool togglesDisabled() const
    {
        for (int n = 1; n <= 33; ++n) {
            if (tile(n)->findChild<QPushButton *>(QStringLiteral("toggleButton"))->isEnabled())
                return false;
        }
        return true;
    }
    QStringList requests() const
    {
        QStringList list;
        for (const SimRequest &r : rig.device.requestLog())
            list << QStringLiteral("%1:%2+%3").arg(r.function).arg(r.start).arg(r.count);
        return list;
    }
    QStandardItemModel *journal() const
    {
        return qobject_cast<QStandardItemModel *>(page->findChild<QTableView *>(QStringLiteral("tableView"))->model());
    }

    // Posts work to the window when the device serves journal record 0.
    void afterFirstRecord(std::function<void()> work)
    {
        Velkorn *window = rig.window.get();
        rig.device.setReadHook([window, work](testsupport::SimDevice::Table, int start, QVector<quint16> *) {
            if (start == SimLights::JournalStart)
                QMetaObject::invokeMethod(window, work, Qt::QueuedConnection);
            return std::optional<quint8>();
        });
    }

    RecordingSink sink;
    WindowRig rig;
    SimLights sim;
    QPointer<Debuger> page;
};

bool hasErrorPicture(DebugWidget *tile)
{
    return !tile->findChild<QLabel *>(QStringLiteral("label_Err"))->pixmap(Qt::ReturnByValue).isNull();
}

void clickToggle(DebugWidget *tile)
{
    tile->findChild<QPushButton *>(QStringLiteral("toggleButton"))->click();
}

} // namespace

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
    void failedPoll_stopsPollingAndWarnsLinkStaysOpen();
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
    QTest::newRow("red car of direction 2") << 5 << 1 << 2 << 0 << "5\n2 ТР"
                                            << "#D53032";
    QTest::newRow("yellow pedestrian") << 6 << 2 << 4 << 1 << "6\n4 П"
                                       << "#CFB53B";
    QTest::newRow("green section") << 7 << 3 << 1 << 2 << "7\n1 СТ"
                                   << "#228B22";
    QTest::newRow("not in use: number only, dark") << 7 << 2 << 3 << 3 << "7\n"
                                                   << "rgb(80, 80, 80)";
    QTest::newRow("no colour") << 8 << 0 << 1 << 0 << "8\n1 ТР"
                               << "#696969";
    QTest::newRow("unknown colour") << 8 << 9 << 1 << 0 << "8\n1 ТР"
                                    << "gray";
    QTest::newRow("power tile") << 33 << -1 << 33 << -1 << "PWR"
                                << "#D2691E";
    QTest::newRow("direction above 32") << 3 << 1 << 40 << 0 << "PWRТР"
                                        << "#D53032";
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
    QVERIFY2(label->styleSheet().startsWith(QStringLiteral("QLabel { background-color: ") + background + ';'),
        qPrintable(label->styleSheet()));
    QCOMPARE(tile.findChild<QPushButton *>(QStringLiteral("toggleButton"))->styleSheet(),
        QStringLiteral("QPushButton:checked { background-color:") + background + QStringLiteral("; }"));
}

void TestDebuger::tileSetChecked_emitsNothing()
{
    DebugWidget tile(1);
    QSignalSpy spy(&tile, &DebugWidget::toggled);
    tile.setChecked(true);
    QVERIFY(tile.isChecked());
    QCOMPARE(spy.count(), 0);
    clickToggle(&tile);
    QCOMPARE(spy.count(), 1);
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
    QCOMPARE(text(5), QStringLiteral("#"));
    rig.window->switchToPage(page);
    QCOMPARE(text(5), QStringLiteral("5\n2 ТР"));
    QCOMPARE(text(7), QStringLiteral("7\n"));
    QCOMPARE(text(32), QStringLiteral("32\n3 П"));
    QCOMPARE(text(33), QStringLiteral("PWR"));
    // Polling runs while the page is shown, also without a link (each poll then does nothing).
    auto *timer = page->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1500);
    rig.window->switchToPage(rig.window->directionPage);
    QVERIFY(!timer->isActive());
    ProjectKinds::remove(1);
}

void TestDebuger::poll_decodesTheLiveRegisters()
{
    DebugRig r;
    // Outputs 1 (bit 16), 9 (bit 8), 17 (bit 0) and 32 (bit 31) on.
    r.sim.setOutputWord((1u << 16) | (1u << 8) | (1u << 0) | (1u << 31));
    // Inputs КВПП1 and Синхр1 and the power output.
    r.sim.setInputs(0x8009);
    r.sim.setPhase(3, 0);
    r.sim.setProgramState(7, 0);
    // Register 5: output 18 (bit 1) and output 2 (bit 9); register 9: output 26;
    // register 14: output 3.
    r.sim.setFaults(quint16((1u << 1) | (1u << 9)), quint8(1u << 1), quint8(1u << 2));
    r.sim.setCurrents({ 29, 100, 0, 5, 250, 1, 10, 99 });
    r.sim.setGpsText(QStringLiteral("55°45' с.ш."));

    r.page->readCurrentParameters();

    QCOMPARE(r.requests(), (QStringList { "3:14+9", "3:0+10", "3:2304+16" }));
    QCOMPARE(r.currents(), (QStringList { "0.29", "1.00", "0.00", "0.05", "2.50", "0.01", "0.10", "0.99" }));
    for (int n = 1; n <= 32; ++n)
        QCOMPARE(r.tile(n)->isChecked(), n == 1 || n == 9 || n == 17 || n == 32);
    QVERIFY(r.tile(33)->isChecked());
    for (int n = 1; n <= 32; ++n)
        QCOMPARE(hasErrorPicture(r.tile(n)), n == 18 || n == 2 || n == 26 || n == 3);
    QCOMPARE(r.text("label_takt"), QStringLiteral("3"));
    QCOMPARE(r.text("label_time"), QStringLiteral("0"));
    QCOMPARE(r.text("label_programm"), QStringLiteral("7"));
    QCOMPARE(r.text("label_state"), QStringLiteral("Отладка"));
    QVERIFY(r.checked("checkBox_kvpp1"));
    QVERIFY(!r.checked("checkBox_kvpp2"));
    QVERIFY(!r.checked("checkBox_blink"));
    QVERIFY(r.checked("checkBox_synk1"));
    QVERIFY(r.checked("checkBox_synk2")); // no time left
    QCOMPARE(r.text("gpsCoords"), QStringLiteral("55°45' с.ш."));

    // Remaining time above 0 clears "ПТ"; faults that went away clear their pictures.
    r.sim.setPhase(3, 12);
    r.sim.setFaults(0, 0, 0);
    r.page->readCurrentParameters();
    QVERIFY(!r.checked("checkBox_synk2"));
    QCOMPARE(r.text("label_time"), QStringLiteral("12"));
    QVERIFY(!hasErrorPicture(r.tile(18)));
    QVERIFY(!hasErrorPicture(r.tile(3)));
    QVERIFY(r.sink.messages().isEmpty());
}

void TestDebuger::poll_firmware4_readsNoCurrentsAndTakesFaultsFromRegister5()
{
    DebugRig r(4, 12);
    r.sim.setCurrents({ 29, 29, 29, 29, 29, 29, 29, 29 });
    r.sim.setFaults(0, 0, 0xFF); // register 14 would fault outputs 1-8
    r.page->readCurrentParameters();
    QCOMPARE(r.requests(), (QStringList { "3:0+10", "3:2304+16" }));
    QCOMPARE(r.currents(), QVector<QString>(8, QStringLiteral("0.00")).toList());
    for (int n = 1; n <= 8; ++n)
        QVERIFY(!hasErrorPicture(r.tile(n)));
}

void TestDebuger::poll_stateDecidesIntervalAndToggles_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("togglesEnabled");
    QTest::addColumn<int>("writesOnToggle");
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
    DebugRig r;
    // Start from a state other than the one read, so the poll must switch.
    r.page->setMode(state == 1 ? 0 : 1);
    r.timer()->stop();
    r.sim.setProgramState(2, state);
    r.page->readCurrentParameters();
    QCOMPARE(r.page->mode(), state);
    QVERIFY(r.timer()->isActive());
    QCOMPARE(r.timer()->interval(), interval);
    QCOMPARE(r.togglesEnabled(), togglesEnabled);
    QCOMPARE(r.togglesDisabled(), !togglesEnabled);
    r.timer()->stop();

    r.rig.device.clearLog();
    r.page->toggledOut(); // as a tile click would
    int writes = 0;
    for (const SimRequest &req : r.rig.device.requestLog())
        writes += req.function == 16 ? 1 : 0;
    QCOMPARE(writes, writesOnToggle);
}

void TestDebuger::toggleInManualControl_writesAllOutputsInOneRequest()
{
    DebugRig r;
    QCOMPARE(r.page->mode(), 0);
    r.tile(1)->setChecked(true); // bit 16
    r.tile(25)->setChecked(true); // bit 24
    clickToggle(r.tile(10)); // bit 9, the click writes
    QCOMPARE(r.requests(), (QStringList { "16:0+3" }));
    QCOMPARE(r.rig.device.holdings(0, 3), (QVector<quint16> { 0x0101, 0x0200, 0x0000 }));

    clickToggle(r.tile(33));
    QCOMPARE(r.rig.device.holdings(0, 3), (QVector<quint16> { 0x0101, 0x0200, 0x8000 }));
    QVERIFY(r.sink.messages().isEmpty());
}

void TestDebuger::modeButtons_writeRegister4ThenPoll()
{
    DebugRig r;
    auto *debug = r.page->findChild<QPushButton *>(QStringLiteral("pushButton_Debug"));
    auto *manual = r.page->findChild<QPushButton *>(QStringLiteral("pushButton_Manual"));
    debug->click();
    QVERIFY(debug->isChecked());
    QCOMPARE(r.requests().mid(0, 3), (QStringList { "16:4+1", "3:14+9", "3:0+10" }));
    QCOMPARE(r.page->mode(), 1);
    QCOMPARE(r.text("label_state"), QStringLiteral("Работа"));
    QCOMPARE(r.timer()->interval(), 200);
    QVERIFY(r.togglesDisabled());

    // Clicking the checked button writes again; the other one writes 0.
    r.rig.device.clearLog();
    debug->click();
    QCOMPARE(r.requests().value(0), QStringLiteral("16:4+1"));
    r.rig.device.clearLog();
    manual->click();
    QVERIFY(!debug->isChecked());
    QCOMPARE(r.requests().value(0), QStringLiteral("16:4+1"));
    QCOMPARE(r.rig.device.holding(4) & 0xFF, 0);
    QCOMPARE(r.timer()->interval(), 1500);
    QVERIFY(r.togglesEnabled());
    r.rig.device.clearLog();
    manual->click(); // already checked: no change of state, nothing written
    QVERIFY(r.requests().isEmpty());
    r.timer()->stop();
}

void TestDebuger::failedPoll_stopsPollingAndWarnsLinkStaysOpen()
{
    DebugRig r;
    r.page->loadPage();
    QVERIFY(r.timer()->isActive());
    r.rig.device.inject(SimFault::exception(0x02).onFunction(3).onAddresses(0, 10));
    r.sim.setProgramState(1, 3);
    r.page->readCurrentParameters();
    QVERIFY(!r.timer()->isActive());
    QCOMPARE(r.sink.messages().size(), 1);
    QCOMPARE(r.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    QVERIFY2(r.sink.messages().at(0).text.startsWith(QStringLiteral("Ошибка чтения состояния выхода. ")),
        qPrintable(r.sink.messages().at(0).text));
    QVERIFY(r.rig.window->connection.isConnected(false));
    // The page keeps what it showed: the failed read changed no state.
    QCOMPARE(r.text("label_state"), QStringLiteral("-"));
}

void TestDebuger::failedModeWrite_keepsRequestedModeAndWarns()
{
    DebugRig r;
    r.rig.device.inject(SimFault::exception(0x04).onFunction(16).onAddresses(4, 1));
    r.page->setMode(1);
    QCOMPARE(r.page->mode(), 1);
    QCOMPARE(r.requests(), (QStringList { "16:4+1" })); // no poll after the failure
    QCOMPARE(r.sink.lines().size(), 1);
    QVERIFY(r.sink.lines().at(0).startsWith(QStringLiteral("Ошибка|Ошибка записи режима работы контроллера. ")));
    QVERIFY(r.rig.window->connection.isConnected(false));
}

void TestDebuger::journal_readsUntilEndMark()
{
    DebugRig r;
    const QDateTime stamp(QDate(2024, 3, 9), QTime(7, 5, 41));
    r.sim.setJournalRecord(0, 12, stamp, 1, 24);
    r.sim.setJournalRecord(1, 13, stamp.addDays(300), 9, 0);
    r.sim.endJournal(2);
    r.page->on_pushButton_ReadJurnal_clicked();

    QCOMPARE(r.requests(), (QStringList { "3:4096+5", "3:4101+5", "3:4106+5" }));
    QStandardItemModel *model = r.journal();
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
    r.sim.endJournal(0);
    r.page->on_pushButton_ReadJurnal_clicked();
    QCOMPARE(model->rowCount(), 0);
}

void TestDebuger::journal_stopsAfter256Records()
{
    DebugRig r;
    r.page->on_pushButton_ReadJurnal_clicked();
    QCOMPARE(r.journal()->rowCount(), 256);
    QCOMPARE(r.rig.device.requestCount(), 256);
    QCOMPARE(r.requests().constLast(), QStringLiteral("3:5371+5"));
}

void TestDebuger::journal_failure_keepsRowsStopsPollingAndWarns()
{
    DebugRig r;
    r.page->loadPage();
    r.timer()->setInterval(3600 * 1000); // no tick during the test
    r.sim.setJournalRecord(0, 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 3, 0);
    r.sim.setJournalRecord(1, 2, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 4, 0);
    r.rig.device.inject(SimFault::exception(0x04).onFunction(3).onAddresses(4106, 5));
    r.page->on_pushButton_ReadJurnal_clicked();
    QCOMPARE(r.journal()->rowCount(), 2);
    QCOMPARE(r.sink.lines().size(), 1);
    QVERIFY(r.sink.lines().at(0).startsWith(QStringLiteral("Ошибка|Ошибка чтения журнала аварий. ")));
    QVERIFY(!r.timer()->isActive());
    QVERIFY(r.rig.window->connection.isConnected(false));
}

void TestDebuger::journal_pageDeletedWhileEventsRun_stopsReading()
{
    DebugRig r;
    // Reading the first record makes the window drop the page as soon as events run.
    r.afterFirstRecord([&r] { delete r.page; });
    Debuger *page = r.page;
    page->on_pushButton_ReadJurnal_clicked();
    QVERIFY(r.page.isNull());
    QCOMPARE(r.rig.device.requestCount(), 1);
    QVERIFY(r.sink.messages().isEmpty());
}

void TestDebuger::journal_linkClosedWhileEventsRun_stopsWithoutWarning()
{
    DebugRig r;
    r.afterFirstRecord([&r] { r.rig.window->connection.close(); });
    r.page->on_pushButton_ReadJurnal_clicked();
    QCOMPARE(r.rig.device.requestCount(), 1);
    QCOMPARE(r.journal()->rowCount(), 0);
    QVERIFY(r.sink.messages().isEmpty());
    QVERIFY(r.page);
}

QTEST_MAIN(TestDebuger)
#include "tst_debuger.moc"
