// The alarm journal page against the simulated controller: which records make
// rows, in which order, and what a failed block leaves.

#include "journal.h"
#include "livefixture.h"
#include "qwaitdialog.h"
#include "simfault.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

using testsupport::SimFault;
using Bytes = QVector<quint8>;

namespace {

// A record with the time stamp given as BCD bytes and an event code.
Bytes record(quint8 year, quint8 month, quint8 day, quint8 hour, quint8 minute, quint8 second, quint8 code,
    quint8 p1 = 0, quint8 p2 = 0, quint8 p3 = 0)
{
    return { year, month, day, hour, minute, second, code, p1, p2, p3 };
}

// Both columns of every row, as the table shows them.
QStringList rows(const Journal &page)
{
    QStringList list;
    const QAbstractItemModel *m = page.proxyModel;
    for (int r = 0; r < m->rowCount(); ++r)
        list << m->index(r, 0).data().toString() + QLatin1String(" | ") + m->index(r, 1).data().toString();
    return list;
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void read_validRecordsSortedByTime_data();
    void read_validRecordsSortedByTime();
    void failedBlock_keepsTheRowsReadInReadOrder();
    void secondRead_startsEmpty();
    void withoutLink_onlyTheLinksWarning();
    void interruptedRead_stopsQuietly_data();
    void interruptedRead_stopsQuietly();
    void pageDeletedWhileTheDialogAppears_readsNothing();
    void form_tableAsConfigured();
};

void TestJournal::read_validRecordsSortedByTime_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

void TestJournal::read_validRecordsSortedByTime()
{
    QFETCH(int, kind);
    LiveFixture f(kind);
    f.controller.clearJournal();
    // Newest first in the controller, spread over blocks 0, 3 and 15.
    f.controller.setJournalRecord(0, record(0x24, 0x06, 0x15, 0x13, 0x45, 0x30, 1, 2, 3, 0));
    f.controller.setJournalRecord(1, Bytes(10, 0x00)); // erased
    f.controller.setJournalRecord(2, record(0x24, 0x13, 0x01, 0x00, 0x00, 0x00, 4)); // month 13
    f.controller.setJournalRecord(3, record(0x24, 0x06, 0x15, 0x24, 0x00, 0x00, 4)); // hour 24
    f.controller.setJournalRecord(50, record(0x24, 0x06, 0x15, 0x93, 0x45, 0x30, 200)); // same time, no text
    f.controller.setJournalRecord(51, record(0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 10, 4));
    f.controller.setJournalRecord(255, record(0x99, 0x12, 0x31, 0x23, 0x59, 0x59, 7, 2));

    Journal page(f.window());
    page.readJournal();
    QCOMPARE(f.sink.messages().size(), 0);

    // Sixteen reads of 80 registers, one block after the other.
    const QVector<testsupport::SimRequest> log = f.rig.device.requestLog();
    QCOMPARE(log.size(), 16);
    for (int n = 0; n < 16; ++n) {
        QCOMPARE(log[n].function, 3);
        QCOMPARE(log[n].start, 60000 + 80 * n);
        QCOMPARE(log[n].count, 80);
    }

    ProjectOstrel *p = f.project;
    QCOMPARE(rows(page),
        (QStringList { QStringLiteral("01.01.2000 00:00:00 | ") + p->warningText(10, 4, 0, 0),
            QStringLiteral("15.06.2024 13:45:30 | ") + p->warningText(1, 2, 3, 0),
            // Equal time stamps keep the order in which they were read.
            QStringLiteral("15.06.2024 13:45:30 | "),
            QStringLiteral("31.12.2099 23:59:59 | ") + p->warningText(7, 2, 0, 0) }));
    QVERIFY(!p->warningText(1, 2, 3, 0).isEmpty());
    QCOMPARE(page.proxyModel->index(0, 0).data(Qt::UserRole).toDateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}

void TestJournal::failedBlock_keepsTheRowsReadInReadOrder()
{
    LiveFixture f(4);
    f.controller.clearJournal();
    f.controller.setJournalRecord(5, record(0x24, 0x06, 0x15, 0x10, 0x00, 0x00, 1));
    f.controller.setJournalRecord(47, record(0x23, 0x01, 0x01, 0x10, 0x00, 0x00, 2));
    f.controller.setJournalRecord(48, record(0x22, 0x01, 0x01, 0x10, 0x00, 0x00, 3)); // block 3
    f.controller.setJournalRecord(200, record(0x21, 0x01, 0x01, 0x10, 0x00, 0x00, 3));
    f.rig.device.inject(SimFault::exception(4).onFunction(3).onAddresses(60240, 80));

    Journal page(f.window());
    page.readJournal();
    QCOMPARE(f.sink.messages().size(), 1);
    QCOMPARE(f.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    QVERIFY(f.sink.texts().at(0).startsWith(QStringLiteral("Ошибка чтения журнала аварий. ")));
    QVERIFY(f.sink.texts().at(0).size() > QStringLiteral("Ошибка чтения журнала аварий. ").size());
    // Blocks 0 to 2 only, not sorted.
    QCOMPARE(f.rig.device.requestCount(), 4);
    const QStringList shown = rows(page);
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(0).startsWith(QStringLiteral("15.06.2024 10:00:00")));
    QVERIFY(shown.at(1).startsWith(QStringLiteral("01.01.2023 10:00:00")));
    QVERIFY(f.link().isConnected(false));
    // The wait dialog is gone.
    QVERIFY(!f.window()->findChild<QWaitDialog *>());
}

void TestJournal::secondRead_startsEmpty()
{
    LiveFixture f(4);
    f.controller.clearJournal();
    f.controller.setJournalRecord(0, record(0x24, 0x06, 0x15, 0x10, 0x00, 0x00, 1));
    f.controller.setJournalRecord(1, record(0x20, 0x06, 0x15, 0x10, 0x00, 0x00, 1));
    Journal page(f.window());
    page.readJournal();
    QCOMPARE(rows(page).size(), 2);
    QVERIFY(rows(page).at(0).startsWith(QStringLiteral("15.06.2020")));

    // The first record has become invalid; a later one is new. A failure in the
    // last block leaves the rows in read order although an earlier read sorted.
    f.controller.setJournalRecord(0, Bytes(10, 0xFF));
    f.controller.setJournalRecord(20, record(0x19, 0x06, 0x15, 0x10, 0x00, 0x00, 1));
    f.rig.device.inject(SimFault::exception(4).onFunction(3).onAddresses(61200, 80).times(1));
    page.readJournal();
    const QStringList shown = rows(page);
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(0).startsWith(QStringLiteral("15.06.2020")));
    QVERIFY(shown.at(1).startsWith(QStringLiteral("15.06.2019")));
}

void TestJournal::withoutLink_onlyTheLinksWarning()
{
    LiveFixture f(4);
    f.controller.clearJournal();
    f.controller.setJournalRecord(0, record(0x24, 0x06, 0x15, 0x10, 0x00, 0x00, 1));
    Journal page(f.window());
    page.readJournal();
    QCOMPARE(rows(page).size(), 1);
    f.link().close();
    f.rig.device.clearLog();
    page.readJournal();
    QCOMPARE(f.sink.texts(), QStringList { QStringLiteral("Необходимо подключиться к контроллеру.") });
    QCOMPARE(f.requests(), QStringList());
    QCOMPARE(rows(page).size(), 1);
    // Leaving and coming back changes nothing.
    page.leavePage();
    page.loadPage();
    QCOMPARE(rows(page).size(), 1);
    QCOMPARE(f.requests(), QStringList());
}

void TestJournal::interruptedRead_stopsQuietly_data()
{
    QTest::addColumn<bool>("deletePage"); // else the link is closed
    QTest::newRow("page deleted") << true;
    QTest::newRow("link closed") << false;
}

void TestJournal::interruptedRead_stopsQuietly()
{
    QFETCH(bool, deletePage);
    LiveFixture f(4);
    f.controller.clearJournal();
    f.controller.setJournalRecord(0, record(0x24, 0x06, 0x15, 0x10, 0x00, 0x00, 1));
    f.controller.setJournalRecord(16, record(0x20, 0x06, 0x15, 0x10, 0x00, 0x00, 1)); // block 1
    f.controller.setJournalRecord(32, record(0x19, 0x06, 0x15, 0x10, 0x00, 0x00, 1)); // block 2
    QPointer<Journal> page(new Journal(f.window()));
    // A new page set (or "Отключиться") while the read lets events run after its second block.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &ticker, [&] {
        if (f.rig.device.requestCount() < 2)
            return;
        ticker.stop();
        if (deletePage)
            delete page.data();
        else
            f.link().close();
    });
    ticker.start(0);
    page->readJournal();
    ticker.stop();
    QCOMPARE(f.rig.device.requestCount(), 2);
    QCOMPARE(f.sink.messages().size(), 0);
    if (deletePage) {
        QVERIFY(page.isNull());
        return;
    }
    // The rows read so far stay, in read order; the wait dialog is gone.
    const QStringList shown = rows(*page);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.at(0).startsWith(QStringLiteral("15.06.2024")));
    QVERIFY(!f.window()->findChild<QWaitDialog *>());
    delete page.data();
}

void TestJournal::pageDeletedWhileTheDialogAppears_readsNothing()
{
    LiveFixture f(4);
    QPointer<Journal> page(new Journal(f.window()));
    // The wait dialog lets events run until the window system shows it; a new
    // page set comes meanwhile.
    QTimer::singleShot(0, f.window(), [&page] { delete page.data(); });
    page->readJournal();
    QVERIFY(page.isNull());
    QCOMPARE(f.rig.device.requestCount(), 0);
    QCOMPARE(f.sink.messages().size(), 0);
    QVERIFY(!f.window()->findChild<QWaitDialog *>());
}

void TestJournal::form_tableAsConfigured()
{
    LiveFixture f(4);
    Journal page(f.window());
    auto *table = page.findChild<QTableView *>(QStringLiteral("tableView"));
    QVERIFY(table);
    QCOMPARE(page.model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Дата/Время"));
    QCOMPARE(page.model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Сообщение"));
    QCOMPARE(table->model(), page.proxyModel);
    QCOMPARE(page.proxyModel->sortRole(), int(Qt::UserRole));
    QVERIFY(!table->isSortingEnabled());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->columnWidth(0), 150);
    QVERIFY(table->verticalHeader()->isHidden());
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
