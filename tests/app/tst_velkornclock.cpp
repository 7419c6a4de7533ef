// The device clock: the BCD codec and its reading and writing on the
// simulated device in the short (main controller) and long forms.

#include "boxanswerer.h"
#include "globals.h"
#include "simdevice.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QtTest>

#include <optional>

using testsupport::SimDevice;
using testsupport::SimRequest;

using Bytes = QVector<quint8>;
// Bytes is used as a test data column, which needs a type known to QMetaType.
Q_DECLARE_METATYPE(Bytes)

class TestVelkornClock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fromBcd_decodesBothFormsAndJournalEntries_data();
    void fromBcd_decodesBothFormsAndJournalEntries();
    void toBcd_encodesBothForms_data();
    void toBcd_encodesBothForms();
    void write_putsTheFormsRegisters_data();
    void write_putsTheFormsRegisters();
    void read_takesTheFormsRegisters_data();
    void read_takesTheFormsRegisters();
    void read_failureWarnsAndLeavesTheOutputs_data();
    void read_failureWarnsAndLeavesTheOutputs();
    void write_failureWarns();
    void write_yearOutsideTheFormIsRefused();
    void withoutLink_bothShowTheLinksWarning();

private:
    QScopedPointer<testsupport::WindowRig> m_rig;
    SimDevice *m_device = nullptr;
    Velkorn *m_window = nullptr;
};

namespace {

// The sample is a Sunday, day 7 in Qt's count, so the weekday byte is at its upper end; time and
// date have a different value in each byte, which shows up any swapped pair.
const QDate sunday(2025, 3, 2);
const QTime lateEvening(23, 59, 58);

} // namespace

void TestVelkornClock::init()
{
    // Settings outlast a test, so they are emptied before the rig builds its window.
    appSettings().clear();
    m_rig.reset(new testsupport::WindowRig);
    QVERIFY(m_rig->ready());
    // Both pointers are borrowed from the rig and are valid until cleanup() resets it.
    m_device = &m_rig->device;
    m_window = m_rig->window.get();
    m_device->setReportSlaveId(QByteArray::fromHex("58ff0004000b"));
    QVERIFY(m_rig->connectLink());
    // Drops what the connection itself sent, so that the tests can count on exactly one request.
    m_device->clearLog();
}

void TestVelkornClock::cleanup()
{
    m_rig.reset();
    m_window = nullptr;
    m_device = nullptr;
}

void TestVelkornClock::fromBcd_decodesBothFormsAndJournalEntries_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    // The bytes are seconds, minutes, hours, weekday, day, month, year and a zero, two decimal
    // digits in each: 58 59 23 07 02 03 25 gives 23:59:58 on 2 March 2025.
    QTest::newRow("short form") << Bytes { 0x58, 0x59, 0x23, 0x07, 0x02, 0x03, 0x25, 0x00 } << sunday << lateEvening;
    // The last two bytes are the zone, -3 here. They leave the result as it is: date and time are
    // taken as local time.
    QTest::newRow("long form") << Bytes { 0x58, 0x59, 0x23, 0x07, 0x02, 0x03, 0x25, 0x00, 0xFF, 0xFD } << sunday
                               << lateEvening;
    // 0x86 without bit 7 is 0x06, so the month is June.
    QTest::newRow("month bit 7 ignored") << Bytes { 0x00, 0x30, 0x12, 0x01, 0x15, 0x86, 0x24, 0x00 }
                                         << QDate(2024, 6, 15) << QTime(12, 30, 0);
    // 0x63 without bits 6 and 7 is 0x23, hour 23. Year 00 is 2000.
    QTest::newRow("hours bits 6 and 7 ignored")
        << Bytes { 0x05, 0x04, 0x63, 0x03, 0x01, 0x01, 0x00, 0x00 } << QDate(2000, 1, 1) << QTime(23, 4, 5);
    // Journal entries carry no weekday: day, month and year are bytes 3 to 5.
    QTest::newRow("six bytes") << Bytes { 0x10, 0x20, 0x08, 0x31, 0x12, 0x99 } << QDate(2099, 12, 31)
                               << QTime(8, 20, 10);
    // From seven bytes on, byte 3 is the weekday and the date starts at byte 4, so the 0x05 here
    // does not become the day.
    QTest::newRow("seven bytes skip the weekday")
        << Bytes { 0x10, 0x20, 0x08, 0x05, 0x31, 0x12, 0x99 } << QDate(2099, 12, 31) << QTime(8, 20, 10);
    // 31 February: the time alone is good, but the result must be invalid as a whole.
    QTest::newRow("no valid date") << Bytes { 0x00, 0x00, 0x00, 0x01, 0x31, 0x02, 0x25, 0x00 } << QDate()
                                   << QTime(0, 0, 0);
    // The low half of 0x7A is ten, which is no decimal digit. It must not be counted as 7 * 10 +
    // 10 minutes.
    QTest::newRow("not BCD minutes") << Bytes { 0x00, 0x7A, 0x00, 0x01, 0x01, 0x01, 0x25, 0x00 } << QDate(2025, 1, 1)
                                     << QTime();
    QTest::newRow("too short") << Bytes { 0x00, 0x00, 0x00, 0x01, 0x01 } << QDate() << QTime();
}

void TestVelkornClock::fromBcd_decodesBothFormsAndJournalEntries()
{
    QFETCH(Bytes, bytes);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    const QDateTime result = Velkorn::dateTimeFromBcd(bytes);
    // One bad half makes the whole value invalid, and then its date and time are not looked at.
    QCOMPARE(result.isValid(), date.isValid() && time.isValid());
    if (result.isValid()) {
        QCOMPARE(result.date(), date);
        QCOMPARE(result.time(), time);
        QCOMPARE(result.timeSpec(), Qt::LocalTime);
    }
}

void TestVelkornClock::toBcd_encodesBothForms_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<Bytes>("bytes");
    QTest::newRow("short form") << sunday << lateEvening << 0 << true
                                << Bytes { 0x58, 0x59, 0x23, 0x07, 0x02, 0x03, 0x25, 0x00 };
    QTest::newRow("short form ignores the zone")
        << sunday << lateEvening << 5 << true << Bytes { 0x58, 0x59, 0x23, 0x07, 0x02, 0x03, 0x25, 0x00 };
    // The zone goes last as a signed 16-bit number, high byte first: -3 is 0xFFFD, so FF FD.
    QTest::newRow("long form, zone -3") << sunday << lateEvening << -3 << false
                                        << Bytes { 0x58, 0x59, 0x23, 0x07, 0x02, 0x03, 0x25, 0x00, 0xFF, 0xFD };
    // 300 is 0x012C, so both zone bytes are in use and their order shows. Monday is day 1.
    QTest::newRow("monday, zone 300") << QDate(2000, 1, 3) << QTime(0, 0, 1) << 300 << false
                                      << Bytes { 0x01, 0x00, 0x00, 0x01, 0x03, 0x01, 0x00, 0x00, 0x01, 0x2C };
    // Two BCD digits hold 2000 to 2099 only.
    QTest::newRow("2100") << QDate(2100, 1, 1) << lateEvening << 0 << true << Bytes {};
    QTest::newRow("1999") << QDate(1999, 12, 31) << lateEvening << 0 << false << Bytes {};
    QTest::newRow("invalid time") << sunday << QTime() << 0 << true << Bytes {};
}

void TestVelkornClock::toBcd_encodesBothForms()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, zone);
    QFETCH(bool, shortForm);
    QFETCH(Bytes, bytes);
    const Bytes encoded = Velkorn::dateTimeToBcd(date, time, static_cast<qint16>(zone), shortForm);
    QCOMPARE(encoded, bytes);
    // An empty result marks a refused date or time, and there is nothing to decode back. The round
    // trip covers date and time but not the zone, which dateTimeFromBcd() does not return.
    if (!bytes.isEmpty()) {
        const QDateTime back = Velkorn::dateTimeFromBcd(encoded);
        QCOMPARE(back.date(), date);
        QCOMPARE(back.time(), time);
    }
}

void TestVelkornClock::write_putsTheFormsRegisters_data()
{
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<int>("start");
    QTest::addColumn<QVector<quint16>>("registers");
    // Each register holds two bytes of the encoded form, the first in the high half: 0x58 and 0x59
    // make 0x5859. The long form has its own start address and a fifth register for the zone.
    QTest::newRow("short form") << true << 182 << QVector<quint16> { 0x5859, 0x2307, 0x0203, 0x2500 };
    QTest::newRow("long form") << false << 256 << QVector<quint16> { 0x5859, 0x2307, 0x0203, 0x2500, 0xFFFD };
}

void TestVelkornClock::write_putsTheFormsRegisters()
{
    QFETCH(bool, shortForm);
    QFETCH(int, start);
    QFETCH(QVector<quint16>, registers);
    BoxAnswerer answerer;
    // Both rows pass zone -3; in the short form it has no register to go to and is left out.
    QVERIFY(m_window->writeDateTime(sunday, lateEvening, -3, shortForm));
    QVERIFY(answerer.seen().isEmpty());
    const QVector<SimRequest> log = m_device->requestLog();
    // All registers go in one request (16, write multiple registers), so the clock is not set in
    // parts.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().function, 16);
    QCOMPARE(log.first().start, start);
    QCOMPARE(log.first().values, registers);
    QCOMPARE(m_device->holdings(start, registers.size()), registers);
}

void TestVelkornClock::read_takesTheFormsRegisters_data()
{
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<int>("zone");
    QTest::newRow("short form keeps the caller's zone") << true << 7;
    QTest::newRow("long form reads the zone") << false << -3;
}

void TestVelkornClock::read_takesTheFormsRegisters()
{
    QFETCH(bool, shortForm);
    QFETCH(int, zone);
    // Both areas hold the same date and time, so a read from the wrong one would show in the zone
    // and in the logged start address.
    m_device->setHoldings(182, { 0x5859, 0x2307, 0x0203, 0x2500 });
    m_device->setHoldings(256, { 0x5859, 0x2307, 0x0203, 0x2500, 0xFFFD });
    QDate date;
    QTime time;
    // Starts at 7 so that an untouched zone is seen: the short form leaves the 7, the long form
    // replaces it with 0xFFFD, which is -3.
    qint16 timeZone = 7;
    QVERIFY(m_window->readDateTime(date, time, timeZone, shortForm));
    QCOMPARE(date, sunday);
    QCOMPARE(time, lateEvening);
    QCOMPARE(int(timeZone), zone);
    const QVector<SimRequest> log = m_device->requestLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().function, 3);
    QCOMPARE(log.first().start, shortForm ? 182 : 256);
    QCOMPARE(log.first().count, shortForm ? 4 : 5);
}

void TestVelkornClock::read_failureWarnsAndLeavesTheOutputs_data()
{
    // Empty registers: the device refuses the read.
    QTest::addColumn<QVector<quint16>>("registers");
    QTest::addColumn<QString>("text");
    // No full text is given for a refusal; the test then checks just the opening words of the
    // message.
    QTest::newRow("refused") << QVector<quint16>() << QString();
    // All five registers are 0xFFFF, ten bytes in all, but the message lists seven: seconds to
    // year, without the zero byte and the zone.
    QTest::newRow("no date in the bytes")
        << QVector<quint16>(5, 0xFFFF)
        << QStringLiteral("Ошибка чтения даты/времени. Часы контроллера прислали байты «FF FF FF FF FF FF FF», "
                          "которые не являются датой и временем.");
}

void TestVelkornClock::read_failureWarnsAndLeavesTheOutputs()
{
    QFETCH(QVector<quint16>, registers);
    QFETCH(QString, text);
    if (registers.isEmpty())
        m_device->setReadHook([](SimDevice::Table, int, QVector<quint16> *) -> std::optional<quint8> { return 4; });
    else
        m_device->setHoldings(256, registers);
    // Valid values unlike any the device holds, so that a partial write to the outputs would be
    // noticed.
    QDate date(2001, 2, 3);
    QTime time(4, 5, 6);
    qint16 timeZone = 2;
    BoxAnswerer answerer;
    QString error;
    QVERIFY(!m_window->readDateTime(date, time, timeZone, false, &error));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    // The caller gets the very text the box showed.
    QCOMPARE(answerer.seen().first().text, error);
    QVERIFY2(error.startsWith(QStringLiteral("Ошибка чтения даты/времени. ")), qPrintable(error));
    if (!text.isEmpty())
        QCOMPARE(error, text);
    QCOMPARE(date, QDate(2001, 2, 3));
    QCOMPARE(time, QTime(4, 5, 6));
    QCOMPARE(int(timeZone), 2);
    // The link stays open.
    QVERIFY(m_window->connection.isConnected(false));
}

void TestVelkornClock::write_failureWarns()
{
    m_device->setWriteHook([](SimDevice::Table, int, const QVector<quint16> &) -> std::optional<quint8> { return 4; });
    BoxAnswerer answerer;
    QVERIFY(!m_window->writeDateTime(sunday, lateEvening, 0, true));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QVERIFY2(answerer.seen().first().text.startsWith(QStringLiteral("Ошибка записи даты/времени. ")),
        qPrintable(answerer.seen().first().text));
    // Something must follow the opening words, namely the reason of the failure.
    QVERIFY(answerer.seen().first().text.size() > QStringLiteral("Ошибка записи даты/времени. ").size());
    QVERIFY(m_window->connection.isConnected(false));
}

void TestVelkornClock::write_yearOutsideTheFormIsRefused()
{
    BoxAnswerer answerer;
    // 2100 has no two-digit form, so dateTimeToBcd() yields no bytes; the user is warned and the
    // device sees no request.
    QVERIFY(!m_window->writeDateTime(QDate(2100, 1, 1), lateEvening, 0, false));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QVERIFY(answerer.seen().first().text.startsWith(QStringLiteral("Ошибка записи даты/времени. ")));
    QVERIFY(m_device->requestLog().isEmpty());
}

void TestVelkornClock::withoutLink_bothShowTheLinksWarning()
{
    m_window->connection.close();
    QDate date;
    QTime time;
    qint16 zone = 0;
    BoxAnswerer answerer;
    QVERIFY(!m_window->readDateTime(date, time, zone, true));
    QVERIFY(!m_window->writeDateTime(sunday, lateEvening, 0, false));
    const QString warning = QStringLiteral("Необходимо подключиться к контроллеру.");
    // One warning for the read and one for the write, in the order of the calls.
    QCOMPARE(answerer.texts(), QStringList({ warning, warning }));
    QVERIFY(!date.isValid());
    QVERIFY(m_device->requestLog().isEmpty());
}

QTEST_MAIN(TestVelkornClock)
#include "tst_velkornclock.moc"
