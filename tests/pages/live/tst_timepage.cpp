// The time page against the simulated controller: the clock and the GPS text
// read, the clock written, the PC clock copied, and the limits of the editors.

#include "livefixture.h"
#include "simfault.h"
#include "timepage.h"

#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCodec>
#include <QTimeEdit>

using testsupport::SimFault;
using Bytes = QVector<quint8>;

namespace {

// Looks up the page's widgets by object name, so the tests act on the same editors and buttons a
// user does. The pointers are borrowed from the page and the struct deletes none of them, so a
// form is usable only while its page lives.
struct TimeForm
{
    explicit TimeForm(TimePage *page)
        : deviceTime(child<QTimeEdit>(page, "timeEdit_Device"))
        , deviceDate(child<QDateEdit>(page, "dateEdit_Device"))
        , pcTime(child<QTimeEdit>(page, "timeEdit_PC"))
        , pcDate(child<QDateEdit>(page, "dateEdit_PC"))
        , gps(child<QLabel>(page, "gpsCoords"))
        , read(child<QPushButton>(page, "pushButton_Refresh"))
        , write(child<QPushButton>(page, "pushButton_WriteToDevice"))
        , set(child<QPushButton>(page, "pushButton_SetToDevice"))
    {
    }
    QTimeEdit *deviceTime;
    QDateEdit *deviceDate;
    QTimeEdit *pcTime;
    QDateEdit *pcDate;
    QLabel *gps;
    QPushButton *read;
    QPushButton *write;
    QPushButton *set;
};

} // namespace

class TestTimePage : public QObject
{
    Q_OBJECT

private slots:
    void read_showsClockAndGpsText();
    void failedClockRead_saysSoAndStillReadsTheGpsText_data();
    void failedClockRead_saysSoAndStillReadsTheGpsText();
    void setThenWrite_sendsThePcClock();
    void dateEditor_keepsToTheClocksYears();
    void withoutLink_oneWarningAndNothingChanges();
    void pageDeletedBetweenTheReads_isNotTouched();
};

void TestTimePage::read_showsClockAndGpsText()
{
    LiveFixture f(4);
    // 13:45:07 on Saturday 15 June 2024; the hours byte with bit 7 set, the month byte with bit 7.
    f.controller.setClockBytes({ 0x07, 0x45, 0x93, 6, 0x15, 0x86, 0x24, 0 });
    f.controller.setGpsText(QTextCodec::codecForName("CP1251")->fromUnicode(QStringLiteral("55.75 с.ш. 37.62 в.д.")));
    TimePage page(f.window());
    TimeForm form(&page);
    // Building the page reads nothing: the label still holds its placeholder, and the PC time
    // stays at midnight until the first refresh.
    QCOMPARE(form.gps->text(), QStringLiteral("..."));
    QCOMPARE(form.pcTime->time(), QTime(0, 0));
    form.read->click();
    // The bytes are decimal digits in hex form behind flag bits: 0x93 without bit 7 is 0x13, hour
    // 13, and 0x86 without bit 7 is 0x06, June. A page that kept bit 7 would fail here.
    QCOMPARE(form.deviceTime->time(), QTime(13, 45, 7));
    QCOMPARE(form.deviceDate->date(), QDate(2024, 6, 15));
    QCOMPARE(form.gps->text(), QStringLiteral("55.75 с.ш. 37.62 в.д."));
    // One click makes two reads in this order: four registers from 182 for the eight clock bytes,
    // then sixteen from 159 for the text.
    QCOMPARE(f.requests(), (QStringList { "fc3 182+4", "fc3 159+16" }));
    QCOMPARE(f.rig.device.requestLog().at(1).count, 16);
    QCOMPARE(f.sink.messages().size(), 0);
}

void TestTimePage::failedClockRead_saysSoAndStillReadsTheGpsText_data()
{
    // Empty bytes: the controller refuses the read.
    QTest::addColumn<Bytes>("clock");
    // An empty failure means that only the opening of the message is checked, not its full text.
    QTest::addColumn<QString>("failure");
    QTest::newRow("refused") << Bytes() << QString();
    QTest::newRow("no date in the bytes")
        << Bytes(8, 0)
        << QStringLiteral(
               "Часы контроллера прислали байты «00 00 00 00 00 00 00», которые не являются датой и временем.");
    // Day byte 0x32 reads as 32, which June does not have. The message quotes the first seven
    // bytes and leaves out the eighth.
    QTest::newRow("day 32") << Bytes { 0x07, 0x45, 0x13, 6, 0x32, 0x06, 0x24, 0 }
                            << QStringLiteral("Часы контроллера прислали байты «07 45 13 06 32 06 24», которые не "
                                              "являются датой и временем.");
}

// A clock read that failed says so, and the page shows no date the
// controller never sent: neither the one before the read nor a default.
void TestTimePage::failedClockRead_saysSoAndStillReadsTheGpsText()
{
    QFETCH(Bytes, clock);
    QFETCH(QString, failure);
    LiveFixture f(5);
    f.controller.setGpsText("N55 E37");
    // The fault covers the clock's registers only and fires once, so the GPS read that follows in
    // the same click still gets its answer.
    if (clock.isEmpty())
        f.rig.device.inject(SimFault::exception(4).onFunction(3).onAddresses(182, 4).times(1));
    else
        f.controller.setClockBytes(clock);
    TimePage page(f.window());
    TimeForm form(&page);
    QCOMPARE(form.deviceDate->text(), QStringLiteral("не прочитано"));
    // A valid time and date go in first, so the checks after the click prove that the failed read
    // cleared them and did not just leave the editors alone.
    form.deviceTime->setTime(QTime(1, 2, 3));
    form.deviceDate->setDate(QDate(2024, 6, 15));
    form.read->click();
    QCOMPARE(form.deviceDate->text(), QStringLiteral("не прочитано"));
    QCOMPARE(form.deviceTime->time(), QTime(0, 0));
    QCOMPARE(form.gps->text(), QStringLiteral("N55 E37"));
    QCOMPARE(f.sink.messages().size(), 1);
    QCOMPARE(f.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    const QString text = f.sink.messages().at(0).text;
    QVERIFY2(text.startsWith(QStringLiteral("Ошибка чтения даты/времени. ")), qPrintable(text));
    if (!failure.isEmpty())
        QCOMPARE(text, QStringLiteral("Ошибка чтения даты/времени. ") + failure);
    // The unread date is no date a write sends.
    f.sink.clear();
    // The write is refused before anything is sent: the request list below still holds just the
    // two reads.
    form.write->click();
    QCOMPARE(f.sink.texts(),
        QStringList {
            QStringLiteral("Ошибка записи даты/времени. Часы контроллера принимают даты с 2000 по 2099 год.") });
    QCOMPARE(f.requests(), (QStringList { "fc3 182+4", "fc3 159+16" }));
    f.sink.clear();

    // A failed GPS read shows an empty text.
    f.rig.device.inject(SimFault::exception(4).onFunction(3).onAddresses(159, 16).times(1));
    // The label held "N55 E37" from the first read. It must become empty, neither keeping the old
    // text nor going back to the placeholder.
    form.read->click();
    QCOMPARE(form.gps->text(), QString());
}

void TestTimePage::setThenWrite_sendsThePcClock()
{
    LiveFixture f(4);
    TimePage page(f.window());
    TimeForm form(&page);
    // The PC clock refreshes every second from construction on.
    QVERIFY(page.pcClockTimer->isActive());
    QCOMPARE(page.pcClockTimer->interval(), 1000);
    // Called directly so the test need not wait a second for the timer. The fixed date and time
    // replace its result and are copied at once, before a tick could overwrite them.
    page.updatePcClock();
    QVERIFY(form.pcDate->date().isValid());
    form.pcDate->setDate(QDate(2025, 3, 2));
    form.pcTime->setTime(QTime(23, 59, 58));
    form.set->click();
    // Copying moves values between editors only; nothing goes to the controller until the write
    // button is clicked.
    QCOMPARE(f.requests(), QStringList());
    QCOMPARE(form.deviceDate->date(), QDate(2025, 3, 2));
    QCOMPARE(form.deviceTime->time(), QTime(23, 59, 58));
    form.write->click();
    // All four registers go out in a single request, so the clock is not set piecemeal. The bytes
    // run seconds, minutes, hours, weekday, day, month, year, here without bit 7 in hours or
    // month.
    QCOMPARE(f.requests(), QStringList { "fc16 182+4" });
    // Sunday is weekday 7.
    QCOMPARE(f.controller.clockBytes(), (Bytes { 0x58, 0x59, 0x23, 7, 0x02, 0x03, 0x25, 0 }));
    QCOMPARE(f.sink.messages().size(), 0);
}

void TestTimePage::dateEditor_keepsToTheClocksYears()
{
    LiveFixture f(4);
    TimePage page(f.window());
    TimeForm form(&page);
    // The day before the clock's years is the unread date.
    form.deviceDate->setDate(QDate(1999, 12, 30));
    QCOMPARE(form.deviceDate->date(), QDate(1999, 12, 31));
    QCOMPARE(form.deviceDate->text(), QStringLiteral("не прочитано"));
    form.deviceDate->setDate(QDate(2000, 1, 1));
    QCOMPARE(form.deviceDate->text(), QStringLiteral("01/01/2000"));
    form.deviceDate->setDate(QDate(2100, 1, 1));
    QCOMPARE(form.deviceDate->date(), QDate(2099, 12, 31));
    form.write->click();
    QCOMPARE(f.sink.messages().size(), 0);
    // Bytes 4 to 6 are day, month and year, so the limited date 31.12.2099 arrives as 31 12 99.
    QCOMPARE(f.controller.clockBytes().mid(4, 3), (Bytes { 0x31, 0x12, 0x99 }));
}

void TestTimePage::withoutLink_oneWarningAndNothingChanges()
{
    LiveFixture f(4);
    TimePage page(f.window());
    TimeForm form(&page);
    f.link().close();
    // A time other than the default shows that a click without a link leaves the editor as it was.
    form.deviceTime->setTime(QTime(4, 5, 6));
    form.read->click();
    QCOMPARE(f.sink.texts(), QStringList { QStringLiteral("Необходимо подключиться к контроллеру.") });
    QCOMPARE(form.gps->text(), QStringLiteral("..."));
    QCOMPARE(form.deviceTime->time(), QTime(4, 5, 6));
    f.sink.clear();
    form.write->click();
    // The list was cleared before this click, so one entry means one warning per click, for the
    // write as for the read.
    QCOMPARE(f.sink.texts(), QStringList { QStringLiteral("Необходимо подключиться к контроллеру.") });
    QCOMPARE(f.requests(), QStringList());
}

void TestTimePage::pageDeletedBetweenTheReads_isNotTouched()
{
    LiveFixture f(4);
    QPointer<TimePage> page(new TimePage(f.window()));
    // The test runs no event loop of its own, so this timer can fire only while the slot below
    // waits for the clock's answer. That places the deletion in the middle of the read.
    QTimer::singleShot(0, f.window(), [&page] { delete page.data(); });
    // Calling the slot directly keeps the button's own click handling off the stack while the page
    // that holds the button is destroyed.
    page->on_pushButton_Refresh_clicked();
    QVERIFY(page.isNull());
    // The second read is not sent once the page is gone: the slot has to notice the deletion after
    // the first read and return without using its members.
    QCOMPARE(f.requests(), QStringList { "fc3 182+4" });
}

QTEST_MAIN(TestTimePage)
#include "tst_timepage.moc"
