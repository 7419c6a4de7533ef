/*
 * Drives the real main window against a simulated beeper controller and checks both ends of each
 * exchange: the register requests the device logged, and the pages, message boxes, link and
 * modified flag left in the window. Before a test function runs, init() loads a known
 * configuration into the simulator, builds the window over it and starts recording boxes;
 * cleanup() takes these down in the opposite order. Many tests begin with connectAndRead(), which
 * empties both records so that later comparisons cover just the test's own action. The known
 * configuration holds one invalid hour, so reading it unchanged warns, and tests that need a whole
 * read first give row 4 a valid start.
 */
#include "beeperconfig.h"
#include "beeperfixture.h"
#include "beeperrows.h"
#include "beeperkind.h"
#include "beeperschedule.h"
#include "boxanswerer.h"
#include "connection.h"
#include "project.h"
#include "projectbeeper.h"
#include "sim_beeper.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

using namespace BeeperFixture;
using beeperrows::bytes;
using testsupport::SimBeeper;
using testsupport::WindowRig;

namespace {

// The trailing space belongs to the text: the reason for the failure follows it in the same box,
// so the tests match these two as prefixes.
const QString readFailure = QStringLiteral("Ошибка чтения параметров из контроллера. ");
const QString writeFailure = QStringLiteral("Ошибка записи параметров в контроллер. ");
const QString connectedText = QStringLiteral("Успешное подключение к контроллеру.");
const QString readIncomplete = QStringLiteral(
    "Конфигурация прочитана не полностью: недопустимые значения не приняты, проверьте проект перед сохранением. ");
// The known configuration's row 4 starts at hour 25.
const QString knownProblem = QStringLiteral(
    "«Начало события» строки расписания 4: неверное время «25:00» (допустимо от 00:00 до 23:59; start)");

// The whole read of a configuration, in its order.
const QStringList readRequests { "fc3 192+4", "fc3 256+5", "fc3 768+36" };

// The device's configuration that the tests start from: Sunday 2 March 2025
// 23:59:58 in time zone -3, and a schedule with every kind of row.
void loadKnownConfiguration(SimBeeper &sim)
{
    // Registers 192 to 195: volume, beep time, ringtone and a fourth value that a read fetches but
    // a write leaves alone. The odd 0x1234 makes it visible if a write ever touches that register.
    sim.setSettings(45, 12, 3, 0x1234);
    // Two decimal digits to a byte, from 256 on: seconds 58, minutes 59, hour 23, weekday 7, day
    // 02, month 03, year 25, a zero byte. The last two bytes are register 260, the time zone as a
    // signed 16-bit number: 0xFFFD is -3.
    sim.setClockBytes(bytes({ 0x58, 0x59, 0x23, 0x07, 0x02, 0x03, 0x25, 0x00, 0xFF, 0xFD }));
    // A row is six bytes in three registers, so row index r starts at register 768 + 3 * r. Times
    // are hour and minute with two decimal digits to a byte, then come the day mask and the volume
    // as plain binary: 08:30 to 17:05, bits 0 and 4 for Monday and Friday, 0x2D = 45.
    sim.setRow(0, bytes({ 0x08, 0x30, 0x17, 0x05, 0x11, 0x2D }));
    // No times and no days mark the row as unused, yet its volume still counts: 0x50 is read as
    // 80.
    sim.setRow(1, bytes({ 0, 0, 0, 0, 0, 0x50 }));
    // The end, 00:01, lies before the start, 23:59, and such a row is accepted as it stands. 0x7F
    // sets the bits of all seven days.
    sim.setRow(2, bytes({ 0x23, 0x59, 0x00, 0x01, 0x7F, 0x64 }));
    // The one invalid value: hour 25 is refused, while the row's end, day and volume are still
    // taken.
    sim.setRow(3, bytes({ 0x25, 0x00, 0x10, 0x00, 0x01, 0x32 }));
    // The volume differs from row to row, from 4 * 5 = 20 up to 11 * 5 = 55, so rows that were
    // swapped or shifted would show in a comparison.
    for (int r = 4; r < 12; ++r)
        sim.setRow(r, bytes({ 0x06, 0x00, 0x06, 0x30, 0x40, r * 5 }));
}

// What the pages show after reading the known configuration into a new project.
QVector<BeeperScheduleRecord> knownSchedule()
{
    // Records are numbered from 1 while the simulator's rows are indexed from 0, so index r there
    // is record r + 1 here.
    QVector<BeeperScheduleRecord> rows;
    rows << record(1, true, QTime(8, 30), QTime(17, 5), 0x11, 45);
    // An inactive row keeps the times it showed: the new project's 00:00.
    rows << record(2, false, QTime(0, 0), QTime(0, 0), 0, 80);
    rows << record(3, true, QTime(23, 59), QTime(0, 1), 0x7F, 100);
    // Hour 25 is no time: the row keeps the new project's 00:00.
    rows << record(4, true, QTime(0, 0), QTime(10, 0), 0x01, 50);
    for (int r = 4; r < 12; ++r)
        rows << record(r + 1, true, QTime(6, 0), QTime(6, 30), 0x40, r * 5);
    return rows;
}

// A document as older versions write it: its root's name, version 4 and
// build 15, and twelve rows given as "activated start end volume week", the
// times in milliseconds.
QString olderDocument(const QString &config, const QStringList &rows)
{
    // %1 is filled at once with the ready-made attributes of the config element; the rows are
    // added afterwards as separate strings, so their own %1 to %6 do not clash with it.
    QString text = QStringLiteral("<!DOCTYPE xml>\n<project name=\"beeper\" version=\"4\" build=\"15\" "
                                  "type=\"beeper\">\n <config %1/>\n <schedule>\n")
                       .arg(config);
    for (int r = 0; r < rows.size(); ++r) {
        // A row must hold five values parted by single spaces, since v.at() below needs indexes 0
        // to 4.
        const QStringList v = rows.at(r).split(QLatin1Char(' '));
        // The two single arg() calls use up %1 and %2, then the four-string call fills %3 to %6 in
        // one pass. The values must therefore stand in the order start, end, volume, week.
        text += QStringLiteral("  <element activated=\"%1\" number=\"%2\" start=\"%3\" end=\"%4\" volume=\"%5\" "
                               "week=\"%6\"/>\n")
                    .arg(v.at(0))
                    .arg(r + 1)
                    .arg(v.at(1), v.at(2), v.at(3), v.at(4));
    }
    return text + QStringLiteral(" </schedule>\n</project>\n");
}

} // namespace

// Lets a test table hold the bytes of all schedule rows in one column, which QFETCH takes out
// again. The macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QVector<QVector<quint8>>)

// The beeper over the real window and the simulated device: connect, read,
// write, their failures and the clock panel.
class TestBeeperDevice : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these three by name: initTestCase() once before the first test, init() and
    // cleanup() around each run of a test function, so each line of a data table gets a fresh
    // device and window.
    void initTestCase();
    void init();
    void cleanup();

    // The other slots run as tests in the order declared here. A slot ending in _data is not a
    // test itself: it fills the table for the slot of the same name without the suffix, so the two
    // must be renamed together.
    void connect_createsBeeperProjectAndReadsTheDevice();
    void read_takesOnlyValuesInRange_data();
    void read_takesOnlyValuesInRange();
    void read_valuesLeftOut_keepTheProjectModifiedUntilSaved();
    void read_everyRegisterOutOfRange_warnsOnceInTheDocumentsForm();
    void write_sendsSettingsThenScheduleAndNeverTheClock();
    void write_thenRead_givesTheSamePages();
    void failedRead_leavesPagesAndClosesTheLink_data();
    void failedRead_leavesPagesAndClosesTheLink();
    void failedReadOnConnect_leavesTheNewProjectsDefaults();
    void failedWrite_stopsAndClosesTheLink_data();
    void failedWrite_stopsAndClosesTheLink();
    void projectReplacedBetweenRequests_stopsQuietly_data();
    void projectReplacedBetweenRequests_stopsQuietly();
    void refresh_showsTheDeviceClock_data();
    void refresh_showsTheDeviceClock();
    void failedRefresh_saysSoAndShowsNoDate();
    void writeClock_sendsTheLongFormWithTheTimeZone();
    void clockButtons_withoutLink_warnAndChangeNothing();
    void asThisAndOlderVersionsWriteThem_openAndReadQuietly_data();
    void asThisAndOlderVersionsWriteThem_openAndReadQuietly();

private:
    void connectAndRead();
    QPushButton *configButton(const char *name);

    // Declared in the order init() fills them. Members are destroyed in reverse, so the simulator
    // outlives the window that talks to it even when cleanup() has not reset them.
    std::unique_ptr<SimBeeper> sim;
    std::unique_ptr<WindowRig> rig;
    // Borrowed from the rig, which owns the window; valid from init() until cleanup() clears it.
    Velkorn *window = nullptr;
    std::unique_ptr<BoxAnswerer> boxes;
};

// Done once for the whole run and ahead of the first init(), so the kind is known before a window
// is built.
void TestBeeperDevice::initTestCase()
{
    registerBeeperKind();
}

void TestBeeperDevice::init()
{
    sim = std::make_unique<SimBeeper>();
    // Connecting reads the device straight away, so the configuration has to be in place before a
    // test connects.
    loadKnownConfiguration(*sim);
    // The window connects through the connection page's entries, as a user does.
    rig = std::make_unique<WindowRig>(sim->device());
    // When a check in init() fails, QtTest skips the test function, so none runs against a window
    // that is not ready.
    QVERIFY(rig->ready());
    rig->enterOnConnectionPage();
    window = rig->window.get();
    boxes = std::make_unique<BoxAnswerer>();
}

void TestBeeperDevice::cleanup()
{
    // Reverse order of init(). The window pointer is cleared before the rig deletes the window,
    // and the simulator goes last because the rig was built on its device.
    boxes.reset();
    window = nullptr;
    rig.reset();
    sim.reset();
}

// Brings the window to the state many tests start from: linked, a beeper project open, the pages
// showing the known configuration. It expects the device as init() left it, since the warning
// about row 4 is part of what it checks.
void TestBeeperDevice::connectAndRead()
{
    rig->connectWindow();
    QVERIFY(window->connection.isConnected(false));
    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), 2);
    QCOMPARE(boxes->texts(), (QStringList { connectedText, readIncomplete + knownProblem }));
    // Forgets the two boxes and the requests made while connecting, so that a test can compare
    // whole lists with what it caused itself.
    boxes->clear();
    sim->device().clearLog();
}

QPushButton *TestBeeperDevice::configButton(const char *name)
{
    // Looks the button up by its object name in the form, so renaming it there breaks the tests.
    // The config page exists only while a beeper project is open; call this after connecting or
    // after opening a new one.
    return window->beeperConfig->findChild<QPushButton *>(QLatin1String(name));
}

void TestBeeperDevice::connect_createsBeeperProjectAndReadsTheDevice()
{
    // Connects directly instead of through connectAndRead(), because the boxes and requests which
    // that helper checks or discards are the subject here.
    rig->connectWindow();

    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), 2);
    QCOMPARE(window->project->title(), QStringLiteral("УЗС"));
    QVERIFY(window->beeperConfig);
    QVERIFY(window->beeperSchedule);
    QCOMPARE(pageCaptions(window), (QStringList { "Конфигурация", "Расписание" }));
    QCOMPARE(checkedCaption(window), QStringLiteral("Конфигурация"));
    QCOMPARE(window->currentPage(), static_cast<StackWidget *>(window->beeperConfig));

    // The four parts are main volume, beep time, ringtone and time zone. The first three come from
    // the settings registers, the zone from the last clock register.
    QCOMPARE(configLine(window), QStringLiteral("45/12/3/-3"));
    QCOMPARE(window->beeperSchedule->schedule(), knownSchedule());
    // A logged request reads as function code, first register and register count. Function 17 asks
    // the device to identify itself and names no registers, hence -1+0; it comes before the three
    // reads.
    QCOMPARE(requestLines(sim->device()), QStringList { "fc17 -1+0" } + readRequests);
    QCOMPARE(boxes->texts(), (QStringList { connectedText, readIncomplete + knownProblem }));
    QCOMPARE(boxes->seen().first().title, QStringLiteral("Сообщение"));
    QCOMPARE(boxes->seen().at(1).title, QStringLiteral("Ошибка"));
    QCOMPARE(boxes->seen().at(1).icon, QMessageBox::Warning);
    QVERIFY(window->connection.isConnected(false));
    // The read changed what a new project showed.
    QVERIFY(window->project->isModified());
}

// Each line changes one register of the known configuration. The limits themselves and the values
// just past them are both tried, and a refused value leaves the 45/12/3/-3 of the earlier read.
void TestBeeperDevice::read_takesOnlyValuesInRange_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("config");
    // Empty when the read is whole.
    QTest::addColumn<QString>("problem");
    QTest::newRow("ringtone 1") << 194 << 1 << "45/12/1/-3"
                                << "";
    QTest::newRow("ringtone 0") << 194 << 0 << "45/12/3/-3"
                                << "«Рингтон»: неверное значение «0» (допустимо от 1 до 3; ringtone)";
    QTest::newRow("ringtone 4") << 194 << 4 << "45/12/3/-3"
                                << "«Рингтон»: неверное значение «4» (допустимо от 1 до 3; ringtone)";
    QTest::newRow("volume 0") << 192 << 0 << "0/12/3/-3"
                              << "";
    QTest::newRow("volume 100") << 192 << 100 << "100/12/3/-3"
                                << "";
    QTest::newRow("volume 101") << 192 << 101 << "45/12/3/-3"
                                << "«Громкость»: неверное значение «101» (допустимо от 0 до 100; mainVolume)";
    QTest::newRow("volume 0xFFFF") << 192 << 0xFFFF << "45/12/3/-3"
                                   << "«Громкость»: неверное значение «65535» (допустимо от 0 до 100; mainVolume)";
    QTest::newRow("repetition 99") << 193 << 99 << "45/99/3/-3"
                                   << "";
    QTest::newRow("repetition 100")
        << 193 << 100 << "45/12/3/-3"
        << "«Частый повтор сигнала»: неверное значение «100» (допустимо от 0 до 99; beepTime)";
    QTest::newRow("time zone 12") << 260 << 12 << "45/12/3/12"
                                  << "";
    // The zone is a signed 16-bit register: 0xFFF4 is 65524 - 65536 = -12, the lowest zone
    // accepted.
    QTest::newRow("time zone -12") << 260 << 0xFFF4 << "45/12/3/-12"
                                   << "";
    // 200 stays positive in 16 bits, and the message has to quote it as 200; a zone cut down to
    // its low byte would come out as -56.
    QTest::newRow("time zone 200") << 260 << 200 << "45/12/3/-3"
                                   << "«Часовой пояс»: неверное значение «200» (допустимо от -12 до 12; timezone)";
    QTest::newRow("time zone -13") << 260 << 0xFFF3 << "45/12/3/-3"
                                   << "«Часовой пояс»: неверное значение «-13» (допустимо от -12 до 12; timezone)";
    QTest::newRow("time zone 0x8000")
        << 260 << 0x8000 << "45/12/3/-3"
        << "«Часовой пояс»: неверное значение «-32768» (допустимо от -12 до 12; timezone)";
    // 770 is 768 + 2, the third register of row 1: day mask in the high byte, volume in the low
    // one. 0x80 = 128 is refused for the days, while 0x2D = 45 repeats the volume the row already
    // has.
    QTest::newRow("schedule week")
        << 770 << 0x802D << "45/12/3/-3"
        << "«Выполнять в дни» строки расписания 1: неверное значение «128» (допустимо от 0 до 127; week)";
    // 773 is 768 + 3 + 2, the third register of row 2. Its day mask stays 0, so the row remains
    // unused, but its volume is checked all the same: 0x65 = 101 is refused and the page keeps 80.
    QTest::newRow("schedule volume")
        << 773 << 0x0065 << "45/12/3/-3"
        << "«Громкость» строки расписания 2: неверное значение «101» (допустимо от 0 до 100; volume)";
}

// A value outside its field's range keeps what the page showed; the rest of
// the read is taken.
void TestBeeperDevice::read_takesOnlyValuesInRange()
{
    QFETCH(int, reg);
    QFETCH(int, value);
    QFETCH(QString, config);
    QFETCH(QString, problem);
    connectAndRead();
    // Turns row 4's hour 25 into 05:00, so the register under test is the only possible cause of a
    // warning. The first read left 00:00 on the page, which is why the expected start changes too.
    sim->setRow(3, bytes({ 0x05, 0x00, 0x10, 0x00, 0x01, 0x32 }));
    QVector<BeeperScheduleRecord> rows = knownSchedule();
    rows[3].start = QTime(5, 0);
    sim->device().setHolding(reg, quint16(value));
    window->on_ReadFromDevice();

    QCOMPARE(configLine(window), config);
    QCOMPARE(window->beeperSchedule->schedule(), rows);
    // A whole read opens no box at all; the list is compared in full, so a second warning would
    // fail as well.
    QCOMPARE(boxes->texts(), problem.isEmpty() ? QStringList() : QStringList { readIncomplete + problem });
    if (!problem.isEmpty()) {
        QCOMPARE(boxes->seen().first().title, QStringLiteral("Ошибка"));
        QCOMPARE(boxes->seen().first().icon, QMessageBox::Warning);
    }
    QCOMPARE(requestLines(sim->device()), readRequests);
    QVERIFY(window->connection.isConnected(false));
}

// The modified flag has to cover more than changed pages: when a read refuses a value, project and
// device differ although the document is the same as the saved one.
void TestBeeperDevice::read_valuesLeftOut_keepTheProjectModifiedUntilSaved()
{
    connectAndRead();
    window->project->markSaved();
    // Kept as text, to show that the second read changes nothing in the document itself.
    const QString saved = window->project->toXml();

    // Row 4's hour 25 again, and nothing else new: the pages do not change.
    window->on_ReadFromDevice();
    QCOMPARE(boxes->texts(), QStringList { readIncomplete + knownProblem });
    QCOMPARE(window->project->toXml(), saved);
    QVERIFY(window->project->isModified());
    // Saving accepts the project as it is, so it also clears the mark left by the refused value.
    window->project->markSaved();
    QVERIFY(!window->project->isModified());

    // A whole read of the same values leaves it saved.
    boxes->clear();
    // Hour 0 matches the 00:00 the page already shows, so nothing is refused and nothing changes.
    sim->setRow(3, bytes({ 0x00, 0x00, 0x10, 0x00, 0x01, 0x32 }));
    window->on_ReadFromDevice();
    QVERIFY(boxes->seen().isEmpty());
    QVERIFY(!window->project->isModified());
}

void TestBeeperDevice::read_everyRegisterOutOfRange_warnsOnceInTheDocumentsForm()
{
    connectAndRead();
    const QString config = configLine(window);
    const QVector<BeeperScheduleRecord> rows = window->beeperSchedule->schedule();
    sim->fillConfiguration(0xFFFF);

    window->on_ReadFromDevice();

    // Every row is in use with no time, week 255 and volume 255; time zone -1 is in range.
    // One value of one field over the rows is one line naming them.
    QCOMPARE(boxes->texts(),
        QStringList { readIncomplete
            + "«Громкость»: неверное значение «65535» (допустимо от 0 до 100; mainVolume). «Частый повтор "
              "сигнала»: неверное значение «65535» (допустимо от 0 до 99; beepTime). «Рингтон»: неверное значение "
              "«65535» (допустимо от 1 до 3; ringtone). «Начало события», «Конец события» строк расписания 1–12: "
              "неверное время «FF:FF» (допустимо от 00:00 до 23:59). «Выполнять в дни» строк расписания 1–12: "
              "неверное значение «255» (допустимо от 0 до 127; week). Других ошибок: 1" });
    // Every reason is behind the box's details, the first five included.
    const QStringList details = boxes->seen().constFirst().details.split(QLatin1Char('\n'));
    // Six kinds of problem arise: volume, beep time, ringtone, row times, row days and row
    // volumes. The box text names five and counts the rest as 1, while the details list all six,
    // one to a line.
    QCOMPARE(details.size(), 5 + 1);
    QCOMPARE(details.constFirst(),
        QStringLiteral("«Громкость»: неверное значение «65535» (допустимо от 0 до 100; mainVolume)"));
    QCOMPARE(details.constLast(),
        QStringLiteral("«Громкость» строк расписания 1–12: неверное значение «255» (допустимо от 0 до 100; volume)"));
    QVERIFY(!details.constLast().isEmpty());
    // The three settings are refused and stay, but 0xFFFF read as a signed zone is -1, which is
    // valid and replaces -3.
    QCOMPARE(configLine(window), config.section('/', 0, 2) + "/-1");
    QVector<BeeperScheduleRecord> expected = rows;
    for (BeeperScheduleRecord &r : expected)
        r.activated = true;
    // Row 2 keeps no time and no day: written so, the device takes it as unused.
    expected[1].activated = false;
    QCOMPARE(window->beeperSchedule->schedule(), expected);
    QVERIFY(window->project->isModified());
}

void TestBeeperDevice::write_sendsSettingsThenScheduleAndNeverTheClock()
{
    connectAndRead();
    BeeperConfig *config = window->beeperConfig;
    // All four values differ from the device's. The zone is changed to prove that it is not sent:
    // it belongs to the clock block, which has its own button.
    config->setMainVolume(35);
    config->setBeepTime(20);
    config->setRingtone(2);
    config->setTimeZone(5);
    QVector<BeeperScheduleRecord> rows = window->beeperSchedule->schedule();
    rows[0] = record(1, true, QTime(8, 30), QTime(17, 5), 0x11, 45);
    // Marked as active but with no times and no days, so in the device it cannot be told from an
    // unused row; only its volume shows, as 60.
    rows[1] = record(2, true, QTime(0, 0), QTime(0, 0), 0, 60);
    // The opposite case: the times and days of an inactive row are not sent, so the device gets
    // zeros and the volume 70.
    rows[2] = record(3, false, QTime(12, 0), QTime(13, 0), 0x7F, 70);
    window->beeperSchedule->setSchedule(rows);
    const QVector<quint16> clockBefore = sim->device().holdings(256, 5);

    window->on_WriteToDevice();

    QCOMPARE(requestLines(sim->device()), (QStringList { "fc16 192+3", "fc16 768+36" }));
    // The request covers 192 to 194 only, so the fourth register keeps 0x1234.
    QCOMPARE(sim->settings(), (QVector<quint16> { 35, 20, 2, 0x1234 }));
    QCOMPARE(sim->device().holdings(256, 5), clockBefore);
    QCOMPARE(sim->row(0), bytes({ 0x08, 0x30, 0x17, 0x05, 0x11, 0x2D }));
    QCOMPARE(sim->row(1), bytes({ 0, 0, 0, 0, 0, 60 }));
    QCOMPARE(sim->row(2), bytes({ 0, 0, 0, 0, 0, 70 }));
    // The page showed 00:00 for the refused hour 25, so the write replaces the device's invalid
    // start with 00:00.
    QCOMPARE(sim->row(3), bytes({ 0x00, 0x00, 0x10, 0x00, 0x01, 0x32 }));
    QCOMPARE(sim->row(11), bytes({ 0x06, 0x00, 0x06, 0x30, 0x40, 55 }));
    QVERIFY(boxes->seen().isEmpty());
    QVERIFY(window->connection.isConnected(false));
}

void TestBeeperDevice::write_thenRead_givesTheSamePages()
{
    connectAndRead();
    window->beeperConfig->setMainVolume(95);
    window->beeperConfig->setBeepTime(0);
    window->beeperConfig->setRingtone(1);
    QVector<BeeperScheduleRecord> rows;
    // No two rows are alike, and none has an empty day mask: 0x7F >> (i % 7) runs from 0x7F down
    // to 0x01. Row 2, for example, gets 02:58 to 22:05, mask 0x3F and volume 99. A row of zeros
    // would come back as inactive and break the comparison.
    for (int i = 0; i < 12; ++i)
        rows << record(i + 1, true, QTime(i * 2, 59 - i), QTime(23 - i, i * 5), quint8(0x7F >> (i % 7)), 100 - i);
    window->beeperSchedule->setSchedule(rows);
    window->on_WriteToDevice();

    // Spoils the pages after the write, so the equal values below can only come from the device.
    window->beeperConfig->setMainVolume(10);
    window->beeperSchedule->clear();
    window->on_ReadFromDevice();

    QCOMPARE(configLine(window), QStringLiteral("95/0/1/-3"));
    QCOMPARE(window->beeperSchedule->schedule(), rows);
    QCOMPARE(requestLines(sim->device()), (QStringList { "fc16 192+3", "fc16 768+36" } + readRequests));
    QVERIFY(boxes->seen().isEmpty());
}

void TestBeeperDevice::failedRead_leavesPagesAndClosesTheLink_data()
{
    // failAt is a register; the request that covers it fails. 260 and 803 are the last registers
    // of the clock and schedule blocks (256 + 4 and 768 + 35). requestsSent counts the failed
    // request too.
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("requestsSent");
    QTest::newRow("settings") << 192 << 1;
    QTest::newRow("clock") << 260 << 2;
    QTest::newRow("schedule") << 803 << 3;
}

void TestBeeperDevice::failedRead_leavesPagesAndClosesTheLink()
{
    QFETCH(int, failAt);
    QFETCH(int, requestsSent);
    connectAndRead();
    // The device now holds other values, which must not reach the pages.
    sim->setSettings(10, 20, 1);
    sim->setTimeZone(7);
    sim->fillMap(0x0101);
    sim->failReads(failAt, 1);

    window->on_ReadFromDevice();

    QCOMPARE(requestLines(sim->device()), readRequests.mid(0, requestsSent));
    // In the later cases the settings block had already arrived when the read failed, and still
    // none of it may show: the pages are filled after all three requests succeed.
    QCOMPARE(configLine(window), QStringLiteral("45/12/3/-3"));
    QCOMPARE(window->beeperSchedule->schedule(), knownSchedule());
    QCOMPARE(boxes->seen().size(), 1);
    QCOMPARE(boxes->seen().first().title, QStringLiteral("Ошибка"));
    QCOMPARE(boxes->seen().first().icon, QMessageBox::Warning);
    QVERIFY2(boxes->seen().first().text.startsWith(readFailure), qPrintable(boxes->seen().first().text));
    // A reason has to follow the prefix; its wording is left open.
    QVERIFY(boxes->seen().first().text.size() > readFailure.size());
    QVERIFY(!window->connection.isConnected(false));
    // The port is given up as well, not just reported as closed.
    QVERIFY(!window->connection.m_port);
}

void TestBeeperDevice::projectReplacedBetweenRequests_stopsQuietly_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("write") << true;
    QTest::newRow("read") << false;
}

// Another project opened while the events run after the first request ends the
// transfer there: no further request, no warning, the pages as they were and
// the link open.
void TestBeeperDevice::projectReplacedBetweenRequests_stopsQuietly()
{
    QFETCH(bool, write);
    connectAndRead();
    sim->setSettings(10, 20, 1);
    // Page and device now hold different volumes, 5 and 10, so the checks below can tell which way
    // a value travelled.
    window->beeperConfig->setMainVolume(5);
    const QVector<quint16> scheduleBefore = sim->device().holdings(768, 36);
    const QVector<BeeperScheduleRecord> shown = window->beeperSchedule->schedule();
    // QPointer turns null when the project is deleted, which a plain pointer could not show.
    QPointer<Project> old = window->project;
    // A zero timer fires as soon as events are processed, which here happens inside the transfer,
    // since the test runs no event loop of its own. The replacement thus lands between the first
    // request and the second.
    QTimer::singleShot(0, window, [this] { rig->setProject(new ProjectBeeper(window)); });

    if (write)
        old->writeToDevice();
    else
        old->readFromDevice();

    // The old project was deleted while its own transfer was still running. Code that goes on
    // after events have run must therefore make sure the project still exists before touching it.
    QVERIFY(!old);
    QCOMPARE(requestLines(sim->device()), QStringList { write ? "fc16 192+3" : "fc3 192+4" });
    // The first request was carried out in full: a write stored the page's 5, a read left the
    // device's 10 alone.
    QCOMPARE(sim->settings().first(), quint16(write ? 5 : 10));
    QCOMPARE(sim->device().holdings(768, 36), scheduleBefore);
    QCOMPARE(configLine(window), QStringLiteral("5/12/3/-3"));
    QCOMPARE(window->beeperSchedule->schedule(), shown);
    QCOMPARE(boxes->seen().size(), 0);
    QVERIFY(window->connection.isConnected(false));
}

void TestBeeperDevice::failedReadOnConnect_leavesTheNewProjectsDefaults()
{
    // Fails the last of the three blocks, so settings and clock have already been received when
    // the read breaks off, and the new project must still show its defaults.
    sim->failReads(768, 36);
    rig->connectWindow();

    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), 2);
    QCOMPARE(configLine(window), QStringLiteral("50/8/1/0"));
    for (int i = 0; i < 12; ++i)
        QCOMPARE(window->beeperSchedule->schedule().at(i), BeeperScheduleRecord::initial(i + 1));
    QCOMPARE(boxes->seen().size(), 2);
    QCOMPARE(boxes->seen().at(0).text, connectedText);
    QVERIFY(boxes->seen().at(1).text.startsWith(readFailure));
    QVERIFY(!window->connection.isConnected(false));
    // A read that failed took nothing over, so the new project does not count as changed.
    QVERIFY(!window->project->isModified());
}

void TestBeeperDevice::failedWrite_stopsAndClosesTheLink_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("settingsStored");
    // The two blocks are written separately and nothing is rolled back: if the schedule fails, the
    // settings sent before it stay in the device. If the settings fail, the schedule is not sent.
    QTest::newRow("settings") << 192 << QStringList { "fc16 192+3" } << false;
    QTest::newRow("schedule") << 768 << QStringList { "fc16 192+3", "fc16 768+36" } << true;
}

void TestBeeperDevice::failedWrite_stopsAndClosesTheLink()
{
    QFETCH(int, failAt);
    QFETCH(QStringList, requests);
    QFETCH(bool, settingsStored);
    connectAndRead();
    window->beeperConfig->setMainVolume(5);
    // Makes the page differ from the device, so a schedule stored in spite of the failure would
    // show against scheduleBefore.
    window->beeperSchedule->clear();
    const QVector<quint16> scheduleBefore = sim->device().holdings(768, 36);
    sim->failWrites(failAt, 1);

    window->on_WriteToDevice();

    QCOMPARE(requestLines(sim->device()), requests);
    QCOMPARE(sim->settings().first(), quint16(settingsStored ? 5 : 45));
    QCOMPARE(sim->device().holdings(768, 36), scheduleBefore);
    QCOMPARE(boxes->seen().size(), 1);
    QCOMPARE(boxes->seen().first().title, QStringLiteral("Ошибка"));
    QVERIFY2(boxes->seen().first().text.startsWith(writeFailure), qPrintable(boxes->seen().first().text));
    QVERIFY(!window->connection.isConnected(false));
    // The pages keep what the engineer set.
    QCOMPARE(window->beeperConfig->mainVolume(), 5);
}

void TestBeeperDevice::refresh_showsTheDeviceClock_data()
{
    QTest::addColumn<int>("zoneRegister");
    QTest::addColumn<int>("zone");
    // A zone the page cannot show is named, and the page keeps its own (9).
    QTest::addColumn<QString>("named");
    QTest::newRow("-3") << 0xFFFD << -3 << QString();
    QTest::newRow("12") << 12 << 12 << QString();
    QTest::newRow("-12") << 0xFFF4 << -12 << QString();
    QTest::newRow("200") << 200 << 9 << "200";
    QTest::newRow("-13") << 0xFFF3 << 9 << "-13";
}

void TestBeeperDevice::refresh_showsTheDeviceClock()
{
    QFETCH(int, zoneRegister);
    QFETCH(int, zone);
    QFETCH(QString, named);
    connectAndRead();
    // 9 matches none of the zones in the table, so the page shows whether the zone was taken from
    // the device or left as it was.
    window->beeperConfig->setTimeZone(9);
    sim->setTimeZone(quint16(zoneRegister));

    QTest::mouseClick(configButton("pushButton_Refresh"), Qt::LeftButton);

    // The button reads the clock block alone, without settings or schedule.
    QCOMPARE(requestLines(sim->device()), QStringList { "fc3 256+5" });
    // Time and date are shown even when the zone is refused; one bad value does not discard the
    // rest of the clock.
    QCOMPARE(window->beeperConfig->findChild<QTimeEdit *>("timeEdit_Device")->time(), QTime(23, 59, 58));
    QCOMPARE(window->beeperConfig->findChild<QDateEdit *>("dateEdit_Device")->date(), QDate(2025, 3, 2));
    QCOMPARE(window->beeperConfig->timeZone(), zone);
    if (named.isEmpty()) {
        QVERIFY(boxes->seen().isEmpty());
    } else {
        QCOMPARE(boxes->texts(),
            QStringList { QStringLiteral("Часы контроллера прочитаны, часовой пояс оставлен прежним. «Часовой пояс»: "
                                         "неверное значение «%1» (допустимо от -12 до 12; timezone)")
                              .arg(named) });
    }
}

// A failed read says so, and the clock panel shows no date the device never
// sent; the time zone, a value of the configuration, stays.
void TestBeeperDevice::failedRefresh_saysSoAndShowsNoDate()
{
    connectAndRead();
    auto *time = window->beeperConfig->findChild<QTimeEdit *>("timeEdit_Device");
    auto *date = window->beeperConfig->findChild<QDateEdit *>("dateEdit_Device");
    // Gives the panel a time and date beforehand, so it can be seen that the failed read removes
    // them.
    time->setTime(QTime(1, 2, 3));
    date->setDate(QDate(2025, 3, 2));
    window->beeperConfig->setTimeZone(4);
    sim->failReads(256, 5);

    QTest::mouseClick(configButton("pushButton_Refresh"), Qt::LeftButton);

    QCOMPARE(requestLines(sim->device()), QStringList { "fc3 256+5" });
    QCOMPARE(time->time(), QTime(0, 0));
    // Compared as text, because the field shows words in place of a date.
    QCOMPARE(date->text(), QStringLiteral("не прочитано"));
    QCOMPARE(window->beeperConfig->timeZone(), 4);
    QCOMPARE(boxes->seen().size(), 1);
    QCOMPARE(boxes->seen().first().title, QStringLiteral("Ошибка"));
    QVERIFY2(boxes->seen().first().text.startsWith(QStringLiteral("Ошибка чтения даты/времени. ")),
        qPrintable(boxes->seen().first().text));
    // Unlike a failed read or write of the configuration, a failed clock read keeps the link open.
    QVERIFY(window->connection.isConnected(false));
}

void TestBeeperDevice::writeClock_sendsTheLongFormWithTheTimeZone()
{
    connectAndRead();
    BeeperConfig *config = window->beeperConfig;
    config->findChild<QTimeEdit *>("timeEdit_Device")->setTime(QTime(23, 59, 58));
    config->findChild<QDateEdit *>("dateEdit_Device")->setDate(QDate(2025, 3, 2));
    config->setTimeZone(-3);
    // Clears the device's registers, so that whatever is found afterwards was put there by the
    // write.
    sim->fillMap(0);

    QTest::mouseClick(configButton("pushButton_WriteToDevice"), Qt::LeftButton);

    QCOMPARE(requestLines(sim->device()), QStringList { "fc16 256+5" });
    // The same layout that the read expects: seconds and minutes, hour and weekday, day and month,
    // year and a zero byte, zone. The weekday 07 follows from the date, a Sunday; the test does
    // not set it.
    QCOMPARE(sim->device().holdings(256, 5), (QVector<quint16> { 0x5859, 0x2307, 0x0203, 0x2500, 0xFFFD }));
    QCOMPARE(sim->settings(), QVector<quint16>(4, 0));
    QVERIFY(boxes->seen().isEmpty());
}

void TestBeeperDevice::clockButtons_withoutLink_warnAndChangeNothing()
{
    // Opens a project without connecting, which gives the clock panel but no link.
    window->on_newBeeperProject();
    QVERIFY(window->beeperConfig);
    auto *time = window->beeperConfig->findChild<QTimeEdit *>("timeEdit_Device");
    time->setTime(QTime(1, 2, 3));

    QTest::mouseClick(configButton("pushButton_Refresh"), Qt::LeftButton);
    QTest::mouseClick(configButton("pushButton_WriteToDevice"), Qt::LeftButton);

    const QString notConnected = QStringLiteral("Необходимо подключиться к контроллеру.");
    QCOMPARE(boxes->texts(), (QStringList { notConnected, notConnected }));
    QCOMPARE(boxes->seen().first().title, QStringLiteral("Ошибка"));
    // The shown time stays, whereas a refresh that fails on an open link resets it to 00:00.
    QCOMPARE(time->time(), QTime(1, 2, 3));
    QCOMPARE(window->beeperConfig->timeZone(), 0);
    QCOMPARE(sim->device().requestCount(), 0);
}

// A document and a device as this program writes them, and as older versions
// write them: the document opens and the device reads without a box,
// and the project stays unmodified.
void TestBeeperDevice::asThisAndOlderVersionsWriteThem_openAndReadQuietly_data()
{
    // Empty document and rows: this program writes both from the project it
    // is given (a new one, or the known configuration's pages).
    QTest::addColumn<QString>("document");
    QTest::addColumn<QVector<quint16>>("settings");
    QTest::addColumn<QVector<QVector<quint8>>>("rows");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("config");
    QTest::newRow("this program, a new project")
        << QString() << QVector<quint16>() << QVector<QVector<quint8>>() << false << "50/8/1/0";
    QTest::newRow("this program, a configured project")
        << QString() << QVector<quint16>() << QVector<QVector<quint8>>() << true << "45/12/3/-3";
    // An unused row in both forms: the document gives activated, start, end, volume and week; the
    // device gives zeros and the volume 50.
    QStringList newRows;
    QVector<QVector<quint8>> newBytes;
    for (int r = 0; r < 12; ++r) {
        newRows << QStringLiteral("0 0 0 50 0");
        newBytes << bytes({ 0, 0, 0, 0, 0, 50 });
    }
    QTest::newRow("older versions, a new project")
        << olderDocument(QStringLiteral("beepTime=\"8\" timezone=\"0\" ringtone=\"1\" mainVolume=\"50\""), newRows)
        << QVector<quint16> { 50, 8, 1, 0 } << newBytes << false << "50/8/1/0";
    // 08:30 to 17:05 on Monday and Friday; an inactive row, whose times the
    // device does not hold and the document writes as 0; 23:59 to 00:01 every
    // day; 06:00 to 06:30 on Sundays.
    QStringList configuredRows { QStringLiteral("1 30600000 61500000 45 17"), QStringLiteral("0 0 0 80 0"),
        QStringLiteral("1 86340000 60000 100 127") };
    // The same rows as the device holds them. The document writes the day mask in decimal, so its
    // 17, 127 and 64 are 0x11, 0x7F and 0x40 here.
    QVector<QVector<quint8>> configuredBytes { bytes({ 0x08, 0x30, 0x17, 0x05, 0x11, 45 }),
        bytes({ 0, 0, 0, 0, 0, 80 }), bytes({ 0x23, 0x59, 0x00, 0x01, 0x7F, 100 }) };
    for (int r = 3; r < 12; ++r) {
        // Milliseconds since midnight: 6 * 3600000 = 21600000 is 06:00, and another 1800000 makes
        // 06:30.
        configuredRows << QStringLiteral("1 21600000 23400000 %1 64").arg(r * 5);
        configuredBytes << bytes({ 0x06, 0x00, 0x06, 0x30, 0x40, r * 5 });
    }
    QTest::newRow("older versions, a configured project")
        << olderDocument(
               QStringLiteral("beepTime=\"12\" timezone=\"-3\" ringtone=\"3\" mainVolume=\"45\""), configuredRows)
        << QVector<quint16> { 45, 12, 3, 0 } << configuredBytes << true << "45/12/3/-3";
}

void TestBeeperDevice::asThisAndOlderVersionsWriteThem_openAndReadQuietly()
{
    QFETCH(QString, document);
    QFETCH(QVector<quint16>, settings);
    QFETCH(QVector<QVector<quint8>>, rows);
    QFETCH(bool, configured);
    QFETCH(QString, config);
    // The device's zone is the configuration's; its clock plays no part.
    sim->setTimeZone(quint16(configured ? 0xFFFD : 0));
    // An empty document selects the case where the program produces both sides itself: it saves
    // the project as text and writes it to the device. Otherwise both sides are filled from the
    // table.
    if (document.isEmpty()) {
        window->on_newBeeperProject();
        if (configured) {
            window->beeperConfig->setMainVolume(45);
            window->beeperConfig->setBeepTime(12);
            window->beeperConfig->setRingtone(3);
            window->beeperConfig->setTimeZone(-3);
            QVector<BeeperScheduleRecord> known = knownSchedule();
            known[3].start = QTime(5, 0);
            window->beeperSchedule->setSchedule(known);
        }
        // markSaved() returns the document's text, which goes into the file opened further down.
        document = window->project->markSaved();
        rig->connectWindow();
        window->on_WriteToDevice();
        // With a project already open, connecting does not read: the device still held hour 25 at
        // that point, and a read would have added its warning. The write then replaced it.
        QCOMPARE(boxes->texts(), QStringList { connectedText });
        // Both branches have to reach the steps below without a link, as the device is connected
        // again there.
        window->connection.close();
    } else {
        sim->setSettings(settings.at(0), settings.at(1), settings.at(2), settings.at(3));
        for (int r = 0; r < rows.size(); ++r)
            sim->setRow(r, rows.at(r));
    }
    boxes->clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beeper.vlk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(document.toUtf8());
    // Closing flushes the text to disk before the window opens the file.
    file.close();

    window->openFile(path);
    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), 2);
    QCOMPARE(configLine(window), config);
    QVERIFY2(boxes->texts().isEmpty(), qPrintable(boxes->texts().join(QLatin1Char('\n'))));
    QVERIFY(!window->project->isModified());

    rig->connectWindow();
    // Drops the requests made while connecting, leaving just the explicit read to compare.
    sim->device().clearLog();
    window->on_ReadFromDevice();
    QCOMPARE(requestLines(sim->device()), readRequests);
    // The one box is the notice of the new connection; neither opening the document nor reading
    // the device added another.
    QCOMPARE(boxes->texts(), QStringList { connectedText });
    // On failure the document is printed, which shows the value that the read changed.
    QVERIFY2(!window->project->isModified(), qPrintable(window->project->toXml()));
    QCOMPARE(configLine(window), config);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file instead of a header.
QTEST_MAIN(TestBeeperDevice)

#include "tst_beeperdevice.moc"
