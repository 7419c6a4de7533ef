/*
 * Drives the lights window against a simulated controller and compares the requests that reach the
 * device, the register values left in it and the messages shown to the user. The tests build a
 * LightsWindow from a LightsSetup, act on widgets found by object name and then read the logs,
 * except the connection test, which assembles a WindowRig itself to follow the connection from its
 * start. Faults have to be injected before the widget is used, because selecting an entry or
 * clicking a button sends the requests at once. Each _data slot supplies the rows for the slot of
 * the same name.
 */
#include "lightsfixture.h"
#include "deviceaccess.h"
#include "direction.h"
#include "lightskind.h"
#include "programm.h"
#include "projectkinds.h"
#include "projectlights.h"
#include "recordingsink.h"
#include "schedulewidget.h"
#include "sim_lights.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"
#include "windowrig.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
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

// The sink's lines join title and text with a bar, so one string checks both.
const QString success = QStringLiteral("Сообщение|Успешная запись.");
const QString notConnected = QStringLiteral("Ошибка|Необходимо подключиться к контроллеру.");

// A lights controller of the given firmware holding input 12.0 V and the
// set-points 11.2, 10.8 and 11.8 V, with the messages of the set-up dropped.
LightsSetup controller(int major, int minor, bool link = true)
{
    // Voltages are given in tenths: 120 is 12.0 V. The order is that of registers 23 to 26: input,
    // U2, U1, U3. Dropping the set-up messages lets a test compare the sink with exactly what its
    // own action caused.
    return LightsSetup::controller(major, minor, link).withVoltages(120, 112, 108, 118).droppingSetUpMessages();
}

QComboBox *combo(const LightsWindow &w, const char *name)
{
    return w.sync()->findChild<QComboBox *>(QLatin1String(name));
}

// setCurrentIndex signals only a change of index, so picking the entry already shown would send
// nothing. A text not in the list gives -1 and leaves the combo without a selection.
void pick(const LightsWindow &w, const char *name, const QString &text)
{
    QComboBox *c = combo(w, name);
    c->setCurrentIndex(c->findText(text));
}

} // namespace

// The lights kind against a simulated controller: the forced program and
// phase commands with their firmware gates and failures, the battery
// voltages, the schedule's firmware look, the clock and the kind's window side.
class TestLightsDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void forcedProgram_writesItsRegisters_data();
    void forcedProgram_writesItsRegisters();
    void forcedProgram_warnsWithTheFailingRequest_data();
    void forcedProgram_warnsWithTheFailingRequest();
    void forcedPhase_data();
    void forcedPhase();
    void forcedCommands_withoutLink_returnToNoSelection();
    void voltages_readWhenShownOnFirmware5_data();
    void voltages_readWhenShownOnFirmware5();
    void voltages_writeRoundedTenths();
    void voltages_failuresAreReported();
    void schedule_firmwareLook_data();
    void schedule_firmwareLook();
    void clock_readAndWrite();
    void clock_failedReadSaysSoAndShowsNoDate();
    void connecting_toLightsController_buildsTheKind();
};

void TestLightsDevice::initTestCase()
{
    // Every output tile traces its changes and the link every frame; the tests
    // do not need the flood.
    QLoggingCategory::setFilterRules(
        QStringLiteral("velkorn.document.debug=false\nvelkorn.pages.debug=false\nvelkorn.link.debug=false"));
}

void TestLightsDevice::forcedProgram_writesItsRegisters_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("writes");
    QTest::newRow("ОС on 3.14") << 3 << 14 << "Режим ОС" << QStringList { "10=1" };
    QTest::newRow("ОС on 3.15") << 3 << 15 << "Режим ОС" << QStringList { "10=1", "13=0" };
    QTest::newRow("ОС on 4.9") << 4 << 9 << "Режим ОС" << QStringList { "10=1" };
    QTest::newRow("ОС on 4.10") << 4 << 10 << "Режим ОС" << QStringList { "10=1", "13=0" };
    QTest::newRow("ОС on 5.0") << 5 << 0 << "Режим ОС" << QStringList { "10=1", "13=0" };
    // This mode clears the registers of the other two choices, 10 and 8, before setting 13; on
    // 2.20 the same entry stops after the first two.
    QTest::newRow("ЖМ on 5.0") << 5 << 0 << "Режим ЖМ" << QStringList { "10=0", "8=0", "13=1" };
    QTest::newRow("ЖМ on 2.20") << 2 << 20 << "Режим ЖМ" << QStringList { "10=0", "8=0" };
    QTest::newRow("by plan") << 5 << 0 << "По плану" << QStringList { "10=0", "8=0", "13=0" };
    // A numbered program puts its number in register 8, after 10 is cleared so that the other mode
    // does not stay set.
    QTest::newRow("program 5") << 4 << 12 << "Программа 5" << QStringList { "10=0", "8=5", "13=0" };
    QTest::newRow("program 12") << 3 << 1 << "Программа 12" << QStringList { "10=0", "8=12" };
}

void TestLightsDevice::forcedProgram_writesItsRegisters()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, entry);
    QFETCH(QStringList, writes);
    LightsWindow r(controller(major, minor));
    QVERIFY(r.connected);
    // Registers 8 and 13 start at 99, a value that none of the rows writes.
    r.rig().device.setHoldings(8, { 99, 0, 0, 0, 0, 99 });
    pick(r, "forcedProgramSelection", entry);
    QCOMPARE(r.writes(), writes);
    // As many requests as writes means one request per register, with no reads in between.
    QCOMPARE(r.requests().size(), writes.size());
    QCOMPARE(r.sink.lines(), QStringList { success });
    // After a success the combo keeps the chosen entry; after a failure it is cleared, as the next
    // test shows.
    QCOMPARE(combo(r, "forcedProgramSelection")->currentText(), entry);
}

// An alsoFailing of -1 means that only one register refuses.
void TestLightsDevice::forcedProgram_warnsWithTheFailingRequest_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<int>("alsoFailing");
    // Every request is sent; the warning names the first that failed, even
    // when the first request succeeded.
    QTest::newRow("register 10 fails") << 10 << -1;
    QTest::newRow("register 8 fails") << 8 << -1;
    QTest::newRow("register 13 fails") << 13 << -1;
    QTest::newRow("8 and 13 fail") << 8 << 13;
}

void TestLightsDevice::forcedProgram_warnsWithTheFailingRequest()
{
    QFETCH(int, failing);
    QFETCH(int, alsoFailing);
    LightsWindow r(controller(5, 0));
    // Only function 16, the write of multiple registers, is refused, and only on this one address;
    // the other two writes succeed.
    r.rig().device.inject(SimFault::exception(0x02).onFunction(16).onAddresses(failing, 1));
    const QString expected = r.refusalText(failing);
    QVERIFY(!expected.isEmpty());
    if (alsoFailing >= 0) {
        // The second fault uses another exception code, so its text differs. With equal texts the
        // test could not tell which of the two failures the warning names.
        r.rig().device.inject(SimFault::exception(0x03).onFunction(16).onAddresses(alsoFailing, 1));
        QVERIFY(r.refusalText(alsoFailing) != expected);
    }
    pick(r, "forcedProgramSelection", QStringLiteral("Программа 3"));
    // Register 13 is still written after 10 or 8 was refused: a failure does not cut the sequence
    // short.
    QCOMPARE(r.requests(), (QStringList { "fc16 10+1", "fc16 8+1", "fc16 13+1" }));
    QCOMPARE(
        r.sink.lines(), QStringList { QStringLiteral("Ошибка|Ошибка принудительного выбора программы. ") + expected });
    QCOMPARE(combo(r, "forcedProgramSelection")->currentIndex(), -1);
    // The link stays open.
    QVERIFY(r.window()->connection.isConnected(false));
}

// The writes column lists what the device must hold afterwards, not what is sent. A refused
// register is therefore absent from its row: with 12 failing, only 11=2 is left to check.
void TestLightsDevice::forcedPhase_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<bool>("kept");
    QTest::newRow("phase 7") << "Фаза 7" << -1 << QStringList { "11=7", "12=1" } << true;
    QTest::newRow("phase 32") << "Фаза 32" << -1 << QStringList { "11=32", "12=1" } << true;
    // Returning to the program clears both the phase number and the flag, while a forced phase
    // sets the flag to 1.
    QTest::newRow("by program") << "По программе" << -1 << QStringList { "11=0", "12=0" } << true;
    QTest::newRow("flag refused") << "Фаза 2" << 12 << QStringList { "11=2" } << false;
    QTest::newRow("phase refused") << "Фаза 2" << 11 << QStringList { "12=1" } << false;
}

void TestLightsDevice::forcedPhase()
{
    QFETCH(QString, entry);
    QFETCH(int, failing);
    QFETCH(QStringList, writes);
    QFETCH(bool, kept);
    LightsWindow r(controller(5, 0));
    QString expected;
    if (failing >= 0) {
        r.rig().device.inject(SimFault::exception(0x04).onFunction(16).onAddresses(failing, 1));
        expected = r.refusalText(failing);
    }
    pick(r, "modeRU", entry);
    // Both requests go out; a refused one stores nothing.
    QCOMPARE(r.requests(), (QStringList { "fc16 11+1", "fc16 12+1" }));
    // The count includes refused writes, so it is 2 in the failing rows as well.
    QCOMPARE(r.writes().size(), 2);
    for (const QString &w : writes) {
        // An entry such as 11=7 is split into register 11 and its value 7, and the value is looked
        // up in the device itself.
        const QStringList parts = w.split(QLatin1Char('='));
        QCOMPARE(int(r.rig().device.holding(parts.at(0).toInt())), parts.at(1).toInt());
    }
    if (kept) {
        QCOMPARE(r.sink.lines(), QStringList { success });
        QCOMPARE(combo(r, "modeRU")->currentText(), entry);
    } else {
        QCOMPARE(
            r.sink.lines(), QStringList { QStringLiteral("Ошибка|Ошибка принудительного выбора фазы. ") + expected });
        // The selection is dropped even when one of the two registers was stored, so the page does
        // not claim a phase that was only half set.
        QCOMPARE(combo(r, "modeRU")->currentIndex(), -1);
    }
}

// Each pick must give exactly one message. Clearing the combo afterwards changes its index again,
// and that change must not start a second command.
void TestLightsDevice::forcedCommands_withoutLink_returnToNoSelection()
{
    LightsWindow r(controller(5, 0, false));
    pick(r, "forcedProgramSelection", QStringLiteral("Программа 5"));
    QCOMPARE(combo(r, "forcedProgramSelection")->currentIndex(), -1);
    pick(r, "modeRU", QStringLiteral("Фаза 3"));
    QCOMPARE(combo(r, "modeRU")->currentIndex(), -1);
    QCOMPARE(r.sink.lines(), (QStringList { notConnected, notConnected }));
    // The refusal happens before anything is sent, so the device sees no request at all.
    QCOMPARE(r.rig().device.requestCount(), 0);
}

// Firmware 7 is expected to hide the voltages just as 4 does: the group belongs to major 5 alone
// and not to 5 and later.
void TestLightsDevice::voltages_readWhenShownOnFirmware5_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<bool>("shown");
    QTest::newRow("firmware 5") << 5 << true;
    QTest::newRow("firmware 4") << 4 << false;
    QTest::newRow("firmware 7") << 7 << false;
}

void TestLightsDevice::voltages_readWhenShownOnFirmware5()
{
    QFETCH(int, major);
    QFETCH(bool, shown);
    LightsWindow r(controller(major, 3));
    // The device gets new values after the window is built, so the text 24.5 can only come from
    // the read made when the page is shown.
    r.sim->setVoltages(245, 120, 80, 140);
    r.window()->switchToPage(r.direction());
    auto *group = r.direction()->findChild<QGroupBox *>(QStringLiteral("groupBox_voltage"));
    // isHidden looks at the widget's own hidden state; isVisible would also be false whenever a
    // parent is not on screen.
    QCOMPARE(!group->isHidden(), shown);
    QCOMPARE(r.direction()->findChild<QWidget *>(QStringLiteral("widget_empty"))->isHidden(), shown);
    // One request covers the input voltage at 23 and the three set-points behind it. On other
    // firmware, showing the page sends nothing.
    QCOMPARE(r.requests(), shown ? QStringList { "fc3 23+4" } : QStringList());
    const QString label = r.direction()->findChild<QLabel *>(QStringLiteral("label_U"))->text();
    // Without a read the label keeps its initial text, which has no decimal; a voltage that was
    // read is shown with one.
    QCOMPARE(label, shown ? QStringLiteral("24.5В") : QStringLiteral("12В"));
    const auto value
        = [&](const char *name) { return r.direction()->findChild<QDoubleSpinBox *>(QLatin1String(name))->value(); };
    if (shown) {
        // 8.0 and 14.0 lie outside the boxes: refused by their rules, named,
        // and the boxes keep their own rather than a clamped value.
        QCOMPARE(value("spinBox_U2"), 12.0);
        QCOMPARE(value("spinBox_U1"), 10.8);
        QCOMPARE(value("spinBox_U3"), 11.8);
        // Both refused values share one message, with a line for each in its details.
        QCOMPARE(r.sink.messages().size(), 1);
        QCOMPARE(r.sink.messages().at(0).details.split('\n'),
            QStringList({ "«U перехода в ЖМ»: неверное значение «8.0» (допустимо от 9.5 до 13.5; U1)",
                "«U вкл. контр.»: неверное значение «14.0» (допустимо от 9.5 до 13.5; U3)" }));
    } else {
        QCOMPARE(value("spinBox_U1"), 10.8);
        QVERIFY(r.sink.messages().isEmpty());
    }
}

// Follows the set-points from the boxes to registers 24 to 26 and back. The registers hold U2, U1,
// U3 in that order, so the value of spinBox_U1 is the middle one.
void TestLightsDevice::voltages_writeRoundedTenths()
{
    LightsWindow r(controller(5, 0));
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_write"))->click();
    QCOMPARE(r.requests(), QStringList { "fc16 24+3" });
    QCOMPARE(r.rig().device.holdings(24, 3), (QVector<quint16> { 112, 108, 118 }));
    // A voltage write confirms its success with a message, whereas the clock write further down
    // stays silent.
    QCOMPARE(r.sink.lines(), QStringList { success });

    // 10.7 V is 107 tenths, not 106.
    r.direction()->findChild<QDoubleSpinBox *>(QStringLiteral("spinBox_U1"))->setValue(10.7);
    r.direction()->findChild<QDoubleSpinBox *>(QStringLiteral("spinBox_U3"))->setValue(13.3);
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_write"))->click();
    // U2 was not touched and goes out again as 112, because the button sends all three values
    // together.
    QCOMPARE(r.rig().device.holdings(24, 3), (QVector<quint16> { 112, 107, 133 }));

    // The controller's values change behind the window's back. Reading brings them into the boxes,
    // and writing them again must leave 115, 101 and 125 exactly as they were.
    r.sim->setVoltages(131, 115, 101, 125);
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_read"))->click();
    QCOMPARE(r.direction()->findChild<QLabel *>(QStringLiteral("label_U"))->text(), QStringLiteral("13.1В"));
    r.rig().device.clearLog();
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_write"))->click();
    QCOMPARE(r.rig().device.holdings(24, 3), (QVector<quint16> { 115, 101, 125 }));
}

void TestLightsDevice::voltages_failuresAreReported()
{
    LightsWindow r(controller(5, 0));
    r.sim->setVoltages(245, 120, 100, 130);
    r.sim->failReads(23, 4);
    // The same read is made directly while the fault is active, which gives the error text that
    // the window has to append to its own.
    const QString readError = DeviceAccess(r.window()->connection).readHoldingRegisters(23, 4, nullptr);
    QVERIFY(!readError.isEmpty());
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_read"))->click();
    QCOMPARE(
        r.sink.lines(), QStringList { QStringLiteral("Ошибка|Ошибка чтения параметров защиты АКБ. ") + readError });
    // A failed read leaves the page as it was: the label keeps 12.0 from the set-up and never
    // shows the 24.5 held by the device.
    QCOMPARE(r.direction()->findChild<QLabel *>(QStringLiteral("label_U"))->text(), QStringLiteral("12.0В"));
    QCOMPARE(r.direction()->findChild<QDoubleSpinBox *>(QStringLiteral("spinBox_U1"))->value(), 10.8);

    // Shown on firmware 5, the failed read is reported too.
    r.sink.clear();
    r.window()->switchToPage(r.direction());
    QCOMPARE(
        r.sink.lines(), QStringList { QStringLiteral("Ошибка|Ошибка чтения параметров защиты АКБ. ") + readError });

    r.sink.clear();
    // The read fault has to go before the write fault is set, so that the next error can come only
    // from the write.
    r.sim->clearFaults();
    r.sim->failWrites(24, 3);
    const QString writeError = r.refusalText(24);
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_write"))->click();
    QCOMPARE(
        r.sink.lines(), QStringList { QStringLiteral("Ошибка|Ошибка записи параметров защиты АКБ. ") + writeError });
    // A refused request is not a lost link: the connection must survive it.
    QVERIFY(r.window()->connection.isConnected(false));

    // Without a link: the link's warning and nothing sent.
    r.window()->connection.close();
    r.sink.clear();
    // The log is emptied after the link is closed, so the final count covers only the two clicks.
    r.rig().device.clearLog();
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_write"))->click();
    r.direction()->findChild<QPushButton *>(QStringLiteral("pushButton_read"))->click();
    QCOMPARE(r.sink.lines(), (QStringList { notConnected, notConnected }));
    QCOMPARE(r.rig().device.requestCount(), 0);
}

// The choice column tells whether the first rows offer a combo box. The gate is strictly above
// 4.10, so 4.10 itself still gets the older look, as does a window without a link.
void TestLightsDevice::schedule_firmwareLook_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("choice");
    QTest::newRow("no link") << 5 << 0 << false << false;
    QTest::newRow("4.9") << 4 << 9 << true << false;
    QTest::newRow("4.10 is not newer") << 4 << 10 << true << false;
    QTest::newRow("4.11") << 4 << 11 << true << true;
    QTest::newRow("5.0") << 5 << 0 << true << true;
}

void TestLightsDevice::schedule_firmwareLook()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, link);
    QFETCH(bool, choice);
    LightsWindow r(controller(major, minor, link));
    // Every row gets its default item before the look is compared.
    for (int type = 1; type <= 16; ++type)
        r.project->setWeekPlaneItem(r.project->defaultScheduleItem(type), type, true);
    WeekPlane *page = r.window()->lightsSchedulePage;
    // Rows 1 to 4 show either the combo box or the line edit, never both. In the older look rows 3
    // and 4 disappear: on 4.9 row 2 is shown and row 3 is hidden.
    for (int type = 1; type <= 4; ++type) {
        ScheduleWidget *row = page->row(type);
        QCOMPARE(!row->findChild<QComboBox *>()->isHidden(), choice);
        QCOMPARE(!row->findChild<QLineEdit *>()->isHidden(), !choice);
        QCOMPARE(row->isHidden(), !choice && type >= 3);
    }
    // The remaining rows do not depend on the firmware: they are shown in every case and have no
    // visible combo box.
    for (int type = 5; type <= 16; ++type) {
        QVERIFY(!page->row(type)->isHidden());
        QVERIFY(page->row(type)->findChild<QComboBox *>()->isHidden());
    }
    // The look once taken stays, also after a newer controller connects.
    if (!choice && !link) {
        // The device behind this row is a 5.0, which would have given the combo box had it been
        // connected when the rows were first filled.
        QVERIFY(r.rig().connectLink());
        r.project->setWeekPlaneItem(r.project->defaultScheduleItem(1), 1, true);
        QVERIFY(page->row(1)->findChild<QComboBox *>()->isHidden());
        QVERIFY(page->row(3)->isHidden());
    }
}

// A clock read that failed says so, and the page shows no date the
// controller never sent.
void TestLightsDevice::clock_failedReadSaysSoAndShowsNoDate()
{
    LightsWindow r(controller(5, 0));
    auto *date = r.sync()->findChild<QDateEdit *>(QStringLiteral("dateEdit_Device"));
    auto *time = r.sync()->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Device"));
    // Before the first read the date edit shows a placeholder text instead of a date.
    QCOMPARE(date->text(), QStringLiteral("не прочитано"));
    // Real values are put in first, so the checks below prove that the failed read removes them
    // and does not merely leave an empty page alone.
    date->setDate(QDate(2025, 3, 2));
    time->setTime(QTime(1, 2, 3));
    // The five clock registers start at 256, and only reading them is refused.
    r.rig().device.inject(SimFault::exception(0x04).onFunction(3).onAddresses(256, 5));
    r.sync()->findChild<QPushButton *>(QStringLiteral("pushButton_Refresh"))->click();
    QCOMPARE(date->text(), QStringLiteral("не прочитано"));
    // The time edit has no placeholder here; it falls back to midnight.
    QCOMPARE(time->time(), QTime(0, 0));
    QCOMPARE(r.sink.messages().size(), 1);
    QCOMPARE(r.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    QVERIFY2(r.sink.messages().at(0).text.startsWith(QStringLiteral("Ошибка чтения даты/времени. ")),
        qPrintable(r.sink.messages().at(0).text));
}

void TestLightsDevice::clock_readAndWrite()
{
    LightsWindow r(controller(5, 0));
    // 23:59:58 on Sunday 2 March 2025, time zone -3.
    r.rig().device.setHoldings(256, { 0x5859, 0x2307, 0x0203, 0x2500, 0xFFFD });
    // Each of the first four registers packs two decimal pairs readable in hex: 0x5859 is second
    // 58 and minute 59, 0x2307 is hour 23 and weekday 7, 0x0203 is day 2 and month 3, and 0x2500
    // is year 25. The zone is a signed word, so 0xFFFD is -3.
    r.sync()->findChild<QPushButton *>(QStringLiteral("pushButton_Refresh"))->click();
    QCOMPARE(r.sync()->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Device"))->time(), QTime(23, 59, 58));
    QCOMPARE(r.sync()->findChild<QDateEdit *>(QStringLiteral("dateEdit_Device"))->date(), QDate(2025, 3, 2));
    QCOMPARE(r.sync()->timeZone(), -3);
    // A zone the page cannot show is named, and the page keeps its own.
    r.rig().device.setHolding(260, 20);
    // Register 260 is the zone. 20 lies outside -12 to 12, so only the zone is refused while the
    // rest of the clock counts as read.
    r.sync()->findChild<QPushButton *>(QStringLiteral("pushButton_Refresh"))->click();
    QCOMPARE(r.sync()->timeZone(), -3);
    QCOMPARE(r.sink.lines(),
        QStringList { "Ошибка|Часы контроллера прочитаны, часовой пояс оставлен прежним. «Часовой пояс»: неверное "
                      "значение «20» (допустимо от -12 до 12; timeZone)" });
    r.sink.clear();

    // "Установить" copies the PC clock; "Записать" sends what the edits show.
    r.sync()->updateTime();
    r.sync()->findChild<QPushButton *>(QStringLiteral("pushButton_SetToDevice"))->click();
    // The edits are set after the PC clock was copied, so the values sent are fixed and do not
    // depend on when the test runs.
    r.sync()->findChild<QTimeEdit *>(QStringLiteral("timeEdit_Device"))->setTime(QTime(8, 5, 9));
    r.sync()->findChild<QDateEdit *>(QStringLiteral("dateEdit_Device"))->setDate(QDate(2024, 12, 31));
    r.sync()->setTimeZone(5);
    r.rig().device.clearLog();
    r.sync()->findChild<QPushButton *>(QStringLiteral("pushButton_WriteToDevice"))->click();
    QCOMPARE(r.requests(), QStringList { "fc16 256+5" });
    // 08:05:09 on 31 December 2024 becomes second 09 with minute 05, hour 08 with weekday 2, day
    // 31 with month 12, and year 24. The weekday is not entered anywhere: it follows from the
    // date, a Tuesday, with Monday as 1.
    QCOMPARE(r.rig().device.holdings(256, 5), (QVector<quint16> { 0x0905, 0x0802, 0x3112, 0x2400, 0x0005 }));
    QVERIFY(r.sink.messages().isEmpty());
}

// Connects a plain window to a simulated 5.2 controller and checks that the lights project, its
// tabs and its menu actions appear as a result.
void TestLightsDevice::connecting_toLightsController_buildsTheKind()
{
    RecordingSink sink;
    WindowRig rig;
    SimLights sim(&rig.device, 5, 2);
    // The kind has to be registered before the window connects, otherwise there is nothing to
    // build the project from.
    registerLightsKind();
    rig.connectWindow();
    Velkorn *window = rig.window.get();
    // The cast gives null for a project of another kind, which fails the check.
    QVERIFY(qobject_cast<ProjectLights *>(window->project));
    QStringList captions;
    for (QAbstractButton *b : window->tabButtons->buttons()) {
        // Buttons without a caption are left out, so the list holds just the named tabs in their
        // order.
        if (!b->text().isEmpty())
            captions << b->text();
    }
    QCOMPARE(captions, (QStringList { "Направления", "Программы", "Отладка", "Расписание", "Синхронизация" }));
    // The cast gives both sides the same pointer type, which QCOMPARE requires.
    QCOMPARE(window->currentPage(), static_cast<StackWidget *>(window->directionPage));
    QVERIFY(window->writeEEPROMAct->isEnabled());
    QVERIFY(window->resetEEPROMAct->isEnabled());
    QVERIFY(window->windowTitle().contains(QStringLiteral("[ЖАРВ]")));
    // value(0) gives an empty string when no message came, so the comparison fails instead of
    // asserting.
    QCOMPARE(sink.lines().value(0), QStringLiteral("Сообщение|Успешное подключение к контроллеру."));
    // The directions page was shown on a firmware 5 controller: the voltages were read.
    bool readVoltages = false;
    // The whole log is searched, so the place of this read among the other requests of the
    // connection does not matter.
    for (const SimRequest &req : rig.device.requestLog())
        readVoltages = readVoltages || (req.function == 3 && req.start == 23 && req.count == 4);
    QVERIFY(readVoltages);
    // The kind is not offered by "Новый".
    for (QAction *a : window->newMenu->actions())
        QVERIFY(!a->isVisible() || a->text() != QStringLiteral("ЖАРВ"));
}

// These tests create real widgets, so the main with a full QApplication is required.
QTEST_MAIN(TestLightsDevice)
#include "tst_lightsdevice.moc"
