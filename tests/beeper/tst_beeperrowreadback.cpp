// A schedule row read from the device, written back and read again: the row
// the second read gives is the one the first read showed, whatever the device
// held, and the write sends only what a row the page can hold gives.

#include "beepercodec.h"
#include "beeperrows.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace BeeperCodec;
using namespace beeperrows;

Q_DECLARE_METATYPE(BeeperScheduleRecord)

namespace {

// Row 3 of a new page: inactive, 00:00 to 00:00, no day.
BeeperScheduleRecord newRow()
{
    return BeeperScheduleRecord::initial(3);
}

// Row 3 as read, written and read again into the project that holds it.
QString readBack(const BeeperScheduleRecord &taken, BeeperScheduleRecord *again)
{
    QStringList problems;
    *again = takeRow(encodeRow(taken), 3, taken, &problems);
    return problems.join(QLatin1String(". "));
}

} // namespace

class TestBeeperRowReadBack : public QObject
{
    Q_OBJECT

private slots:
    void refusedRow_isWrittenAndReadBackAsShown_data();
    void refusedRow_isWrittenAndReadBackAsShown();
    void anyDeviceRow_readsBackAsFirstRead();
};

void TestBeeperRowReadBack::refusedRow_isWrittenAndReadBackAsShown_data()
{
    QTest::addColumn<QVector<quint8>>("device");
    QTest::addColumn<BeeperScheduleRecord>("kept");
    QTest::addColumn<BeeperScheduleRecord>("shown");
    QTest::addColumn<QVector<quint8>>("written");

    // Nothing to sound on is left: the row is unused on the device once written.
    QTest::newRow("every byte 0xFF, new row")
        << bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) << newRow() << row(false, QTime(0, 0), QTime(0, 0), 0, 50, 3)
        << bytes({ 0, 0, 0, 0, 0, 50 });
    QTest::newRow("times refused, no day")
        << bytes({ 0x3F, 0x7A, 0x24, 0x00, 0x00, 0x10 }) << newRow() << row(false, QTime(0, 0), QTime(0, 0), 0, 0x10, 3)
        << bytes({ 0, 0, 0, 0, 0, 0x10 });
    // What the row held before stays active.
    QTest::newRow("every byte 0xFF, row in use")
        << bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) << keptRow()
        << row(true, QTime(7, 15), QTime(8, 45), 0x2A, 65, 3) << bytes({ 0x07, 0x15, 0x08, 0x45, 0x2A, 65 });
    QTest::newRow("times refused, days set")
        << bytes({ 0x25, 0x00, 0x25, 0x00, 0x05, 0x10 }) << newRow()
        << row(true, QTime(0, 0), QTime(0, 0), 0x05, 0x10, 3) << bytes({ 0, 0, 0, 0, 0x05, 0x10 });
    QTest::newRow("days refused, times set")
        << bytes({ 0x00, 0x01, 0x00, 0x00, 0x80, 0x10 }) << newRow() << row(true, QTime(0, 1), QTime(0, 0), 0, 0x10, 3)
        << bytes({ 0x00, 0x01, 0, 0, 0, 0x10 });
}

void TestBeeperRowReadBack::refusedRow_isWrittenAndReadBackAsShown()
{
    QFETCH(QVector<quint8>, device);
    QFETCH(BeeperScheduleRecord, kept);
    QFETCH(BeeperScheduleRecord, shown);
    QFETCH(QVector<quint8>, written);

    const BeeperScheduleRecord taken = takeRow(device, 3, kept, nullptr);
    QCOMPARE(taken, shown);
    QCOMPARE(encodeRow(taken), written);
    BeeperScheduleRecord again;
    QCOMPARE(readBack(taken, &again), QString());
    QCOMPARE(again, taken);
}

void TestBeeperRowReadBack::anyDeviceRow_readsBackAsFirstRead()
{
    const BeeperScheduleRecord keptRows[] = { newRow(), keptRow(), row(false, QTime(23, 59), QTime(0, 0), 0, 0, 3),
        row(true, QTime(0, 0), QTime(0, 0), 0, 100, 3) };
    QRandomGenerator random(20250302);
    for (int i = 0; i < 20000; ++i) {
        QVector<quint8> device(rowBytes);
        // Bytes of an unused row, of a time and of anything at all.
        for (quint8 &b : device) {
            const int pick = random.bounded(3);
            b = quint8(pick == 0 ? 0 : pick == 1 ? random.bounded(6) << 4 | random.bounded(10) : random.bounded(256));
        }
        for (const BeeperScheduleRecord &kept : keptRows) {
            const BeeperScheduleRecord taken = takeRow(device, 3, kept, nullptr);
            BeeperScheduleRecord again;
            const QString problems = readBack(taken, &again);
            const QString bytesText = QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(device.constData()), device.size()).toHex(' '));
            QVERIFY2(problems.isEmpty(), qPrintable(bytesText + QLatin1String(": ") + problems));
            QVERIFY2(again == taken, qPrintable(bytesText));
        }
    }
}

QTEST_GUILESS_MAIN(TestBeeperRowReadBack)
#include "tst_beeperrowreadback.moc"
