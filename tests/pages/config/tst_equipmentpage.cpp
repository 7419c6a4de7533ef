/*
 * Checks that the equipment page lists the main controller and its boards from what it reads over
 * the link. setBoard puts a board's type, address, slot and version into the simulated controller,
 * connectLink opens the link, and loadPage or the button reads the list, which rowTexts turns back
 * into text. A type of 0 ends the list, so the table has one row for the controller plus one for
 * each board before the first gap. Without a link a load is silent and keeps the table, while the
 * button warns; a failed read warns and keeps the boards last read.
 */
#include "equipment.h"
#include "projectostrel.h"
#include "projectostrel2.h"
#include "recordingsink.h"
#include "sim_ostrel.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using testsupport::RecordingSink;
using testsupport::SimFault;
using testsupport::SimOstrel;
using testsupport::WindowRig;

namespace {

// One table row as text: the four cells, "-" for a cell without an item.
QStringList rowTexts(QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c) {
        // item() is null where no item was set, as in the controller's slot cell; an item with
        // empty text gives an empty string instead.
        const QTableWidgetItem *item = table->item(row, c);
        texts << (item ? item->text() : QStringLiteral("-"));
    }
    return texts;
}

// The equipment page of a window whose link reaches a simulated main controller.
struct Rig
{
    explicit Rig(int kind = 4)
        : sim(&rig.device, kind)
    {
        if (kind == 5)
            project = new ProjectOstrel2(rig.window.get());
        else
            project = new ProjectOstrel(rig.window.get());
        rig.setProject(project);
        page = new Equipment(rig.window.get());
        table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    }
    // Board reads that reached the device.
    int boardReads() const
    {
        int n = 0;
        for (const auto &r : rig.device.requestLog()) {
            // Function and start register pick the board list out of whatever else the log holds;
            // a list read sent twice would count twice.
            if (r.function == 3 && r.start == 75)
                ++n;
        }
        return n;
    }

    // Members are built in this order and destroyed in reverse, so the sink outlives the window,
    // and sim is given a device that already exists inside rig.
    RecordingSink sink;
    WindowRig rig;
    SimOstrel sim;
    ProjectOstrel *project = nullptr;
    Equipment *page = nullptr;
    QTableWidget *table = nullptr;
};

} // namespace

class TestEquipmentPage : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void connected_listsControllerAndBoards();
    void emptyCells_data();
    void emptyCells();
    void twelveBoards_fillTwelveRows();
    void kind5_showsNamesOnly();
    void notConnected_showingReadsNothing_refreshWarns();
    void failedRead_warnsAndShowsTheListAsItWas();
};

void TestEquipmentPage::form()
{
    Rig r;
    QCOMPARE(r.page->title(), QStringLiteral("Оборудование"));
    QCOMPARE(r.page->objectName(), QStringLiteral("Equipment"));
    // findChild gives null for a missing table, so this stops the test before the pointer is used.
    QVERIFY(r.table);
    QStringList headers;
    for (int c = 0; c < r.table->columnCount(); ++c)
        headers << r.table->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, QStringList({ "Идентификатор", "Адрес", "Слот", "Версия" }));
    QCOMPARE(r.table->columnWidth(0), 200);
    QCOMPARE(r.table->rowCount(), 0);
    QCOMPARE(r.page->findChild<QPushButton *>(QStringLiteral("pushButton_read"))->text(), QStringLiteral("Обновить"));
}

void TestEquipmentPage::connected_listsControllerAndBoards()
{
    Rig r;
    r.sim.setBoard(0, 1, 3, 1, 2, 0);
    r.sim.setBoard(1, 2, 4, 2, 1, 5);
    r.sim.setBoard(3, 1, 9, 9, 9, 9); // after the end of the list
    // Board 2 was not set, so the list ends after board 1 and board 3 is left out: 1 + 2 = 3 rows.
    QVERIFY(r.rig.connectLink());
    r.page->loadPage();
    QCOMPARE(r.boardReads(), 1);
    QCOMPARE(r.table->rowCount(), 3);
    // The controller row: the link's address and firmware (the simulator reports 4.11), no slot item.
    QCOMPARE(rowTexts(r.table, 0), QStringList({ "Центральный модуль", "1", "-", "4.11" }));
    QCOMPARE(rowTexts(r.table, 1), QStringList({ "Модуль силовых ключей", "3", "1", "2.0" }));
    QCOMPARE(rowTexts(r.table, 2), QStringList({ "Модуль ввода-вывода", "4", "2", "1.5" }));
    QCOMPARE(r.table->item(1, 1)->textAlignment(), int(Qt::AlignCenter));
    QVERIFY(r.sink.messages().isEmpty());

    // Showing the page again starts from an empty table.
    r.sim.setBoard(1, 0, 0, 0, 0, 0);
    // Board 1 now has type 0, so only the controller and board 0 remain; rows kept from the first
    // load would make the count higher.
    r.page->loadPage();
    QCOMPARE(r.boardReads(), 2);
    QCOMPARE(r.table->rowCount(), 2);

    // "Обновить" reads again.
    r.sim.setBoard(1, 2, 4, 2, 1, 5);
    QTest::mouseClick(r.page->findChild<QPushButton *>(QStringLiteral("pushButton_read")), Qt::LeftButton);
    QCOMPARE(r.boardReads(), 3);
    QCOMPARE(r.table->rowCount(), 3);
}

void TestEquipmentPage::emptyCells_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("cells");
    // A zero address or slot shows as an empty cell; the version is empty only when both its parts
    // are zero, so 0 and 3 still give 0.3.
    QTest::newRow("all zero") << 0 << 0 << 0 << 0 << QStringList({ "", "", "" });
    QTest::newRow("minor only") << 0 << 0 << 0 << 3 << QStringList({ "", "", "0.3" });
    QTest::newRow("all set") << 247 << 6 << 10 << 0 << QStringList({ "247", "6", "10.0" });
}

void TestEquipmentPage::emptyCells()
{
    QFETCH(int, address);
    QFETCH(int, slot);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QStringList, cells);
    Rig r;
    // The type stays 1, so the board has a row and a name even when its other values are all zero.
    r.sim.setBoard(0, 1, quint16(address), quint16(slot), quint16(major), quint16(minor));
    QVERIFY(r.rig.connectLink());
    r.page->loadPage();
    QCOMPARE(r.table->rowCount(), 2);
    QCOMPARE(rowTexts(r.table, 1), QStringList({ "Модуль силовых ключей" }) + cells);
}

void TestEquipmentPage::twelveBoards_fillTwelveRows()
{
    Rig r;
    // Types alternate between 1 and 2. Twelve boards of 7 registers fill the 84 registers from 75
    // to 158, so 159 is the first one outside; a list read one entry too far would meet the 1
    // written there.
    for (int b = 0; b < 12; ++b)
        r.sim.setBoard(b, quint16(1 + b % 2), quint16(b + 1), quint16(b + 1), 1, quint16(b));
    // The register after the list is not looked at.
    r.rig.device.setHolding(75 + 84, 1);
    QVERIFY(r.rig.connectLink());
    r.page->loadPage();
    QCOMPARE(r.table->rowCount(), 13);
    QCOMPARE(rowTexts(r.table, 12), QStringList({ "Модуль ввода-вывода", "12", "12", "1.11" }));
}

void TestEquipmentPage::kind5_showsNamesOnly()
{
    Rig r(5);
    r.sim.setBoard(0, 1, 5, 2, 3, 4);
    r.sim.setBoard(1, 2, 6, 3, 1, 1);
    QVERIFY(r.rig.connectLink());
    r.page->loadPage();
    QCOMPARE(r.table->rowCount(), 3);
    QCOMPARE(rowTexts(r.table, 0), QStringList({ "Основная плата", "1", "-", "4.11" }));
    // Kind 5 leaves address, slot and version empty though the simulator was given them. Type 2
    // has no name here, yet its row still appears.
    QCOMPARE(rowTexts(r.table, 1), QStringList({ "Плата расширения на 8 ключей", "", "", "" }));
    QCOMPARE(rowTexts(r.table, 2), QStringList({ "", "", "", "" }));
}

void TestEquipmentPage::notConnected_showingReadsNothing_refreshWarns()
{
    Rig r;
    r.sim.setBoard(0, 1, 3, 1, 2, 0);
    r.page->loadPage();
    QCOMPARE(r.rig.device.requestCount(), 0);
    QCOMPARE(r.table->rowCount(), 0);
    QVERIFY(r.sink.messages().isEmpty());

    QTest::mouseClick(r.page->findChild<QPushButton *>(QStringLiteral("pushButton_read")), Qt::LeftButton);
    QCOMPARE(r.sink.lines(), QStringList({ "Ошибка|Необходимо подключиться к контроллеру." }));
    QCOMPARE(r.rig.device.requestCount(), 0);
    QCOMPARE(r.table->rowCount(), 0);

    // After the link closes the table keeps what it shows.
    QVERIFY(r.rig.connectLink());
    r.page->loadPage();
    QCOMPARE(r.table->rowCount(), 2);
    r.rig.window->connection.close();
    // Drops the earlier warning, so that the check below sees only messages from the load after
    // the close.
    r.sink.clear();
    r.page->loadPage();
    QCOMPARE(r.table->rowCount(), 2);
    QVERIFY(r.sink.messages().isEmpty());
}

void TestEquipmentPage::failedRead_warnsAndShowsTheListAsItWas()
{
    Rig r;
    r.sim.setBoard(0, 1, 3, 1, 2, 0);
    QVERIFY(r.rig.connectLink());
    // The fault fires once: a read repeated after it would succeed, and the warning expected below
    // would not appear.
    r.rig.device.inject(SimFault::exception(4).onFunction(3).onAddresses(75, 84).times(1));
    r.page->loadPage();
    QCOMPARE(r.sink.messages().size(), 1);
    QCOMPARE(r.sink.messages().at(0).title, QStringLiteral("Ошибка"));
    QVERIFY(r.sink.messages().at(0).text.startsWith(QStringLiteral("Ошибка чтения данных. ")));
    // A plain warning, unlike the live pages' question of the same text whose Cancel closes the link.
    QCOMPARE(r.sink.messages().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The link stays open: the controller row alone, as nothing was read before.
    QVERIFY(r.rig.window->connection.isConnected(false));
    QCOMPARE(r.table->rowCount(), 1);

    // The single fault is used up, so this load fills the list that the next failure has to keep.
    r.page->loadPage();
    QCOMPARE(r.table->rowCount(), 2);
    r.rig.device.inject(SimFault::exception(4).onFunction(3).onAddresses(75, 84).times(1));
    r.sim.setBoard(1, 2, 4, 2, 1, 5);
    QTest::mouseClick(r.page->findChild<QPushButton *>(QStringLiteral("pushButton_read")), Qt::LeftButton);
    // Board 1 was added on the device, but the failed read must not show it: two rows, not three.
    QCOMPARE(r.table->rowCount(), 2);
    QCOMPARE(rowTexts(r.table, 1), QStringList({ "Модуль силовых ключей", "3", "1", "2.0" }));
}

QTEST_MAIN(TestEquipmentPage)

#include "tst_equipmentpage.moc"
