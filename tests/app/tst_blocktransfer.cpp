// The step every kind's device transfer takes: requests that report failure
// one way, the pause between blocks and the end of a failed transfer.

#include "blocktransfer.h"
#include "connection.h"
#include "deviceaccess.h"
#include "recordingsink.h"
#include "simdevice.h"
#include "simfault.h"
#include "testparameters.h"

#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>

using testsupport::RecordingSink;
using testsupport::SimDevice;
using testsupport::SimFault;
using testsupport::TestParameters;

namespace {

const QString Failure = QStringLiteral("Ошибка записи параметров в контроллер. %1");

} // namespace

class TestBlockTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requests_carryTheBlocksInOrder();
    void failedStep_warnsUnderErrorThenClosesTheLink_data();
    void failedStep_warnsUnderErrorThenClosesTheLink();
    void linkClosedBetweenBlocks_unwatched_failsTheNextBlock();
    void guardBrokenBetweenBlocks_stopsQuietly_data();
    void guardBrokenBetweenBlocks_stopsQuietly();
    void windowGoneInTheWarning_linkIsNotTouched();

private:
    bool linkOpen() const { return m_link && m_link->m_port; }

    std::unique_ptr<SimDevice> m_device;
    std::unique_ptr<TestParameters> m_parameters;
    std::unique_ptr<QWidget> m_window;
    // A member of the window in the program; deleted with it here.
    QPointer<Connection> m_link;
    std::unique_ptr<RecordingSink> m_sink;
};

void TestBlockTransfer::init()
{
    m_device = std::make_unique<SimDevice>();
    m_parameters = std::make_unique<TestParameters>(m_device->startTcp());
    QVERIFY(m_parameters->port != 0);
    m_window = std::make_unique<QWidget>();
    m_link = new Connection(m_window.get());
    m_link->setParameters(m_parameters.get());
    QCOMPARE(m_link->connectToController(), QString());
    m_device->clearLog();
    m_sink = std::make_unique<RecordingSink>();
}

void TestBlockTransfer::cleanup()
{
    m_sink.reset();
    m_window.reset();
    m_parameters.reset();
    m_device.reset();
}

void TestBlockTransfer::requests_carryTheBlocksInOrder()
{
    m_device->setHoldings(200, { 7, 8, 9 });
    BlockTransfer t(m_window.get(), m_link, LoopGuard(m_window.get()));
    QVERIFY(t.write(100, { 1, 2 }));
    QVERIFY(t.pause());
    QVERIFY(t.writeBytes(102, QByteArray("\x01\x02", 2)));
    QCOMPARE(t.read(200, 3), std::optional<QVector<quint16>>(QVector<quint16> { 7, 8, 9 }));
    QCOMPARE(t.error(), QString());
    QVERIFY(!t.stopped());

    QCOMPARE(m_device->holdings(100, 3), (QVector<quint16> { 1, 2, 0x0102 }));
    const QVector<testsupport::SimRequest> log = m_device->requestLog();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).function, 16);
    QCOMPARE(log.at(0).start, 100);
    QCOMPARE(log.at(1).function, 16);
    QCOMPARE(log.at(1).start, 102);
    QCOMPARE(log.at(2).function, 3);
    QCOMPARE(log.at(2).start, 200);
    QCOMPARE(log.at(2).count, 3);
    QVERIFY(m_sink->messages().isEmpty());
    QVERIFY(linkOpen());
}

void TestBlockTransfer::failedStep_warnsUnderErrorThenClosesTheLink_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("close");

    for (const char *step : { "read", "write", "writeBytes", "refuse", "no link" }) {
        QTest::newRow(qPrintable(QStringLiteral("%1, fail").arg(step))) << QString(step) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, warn").arg(step))) << QString(step) << false;
    }
}

// Whatever failed, the same warning under "Ошибка" with the reason; fail()
// closes the link, warn() leaves it open.
void TestBlockTransfer::failedStep_warnsUnderErrorThenClosesTheLink()
{
    QFETCH(QString, step);
    QFETCH(bool, close);
    m_device->inject(SimFault::exception(4).times(1));
    BlockTransfer t(m_window.get(), step == "no link" ? nullptr : m_link.data(), LoopGuard(m_window.get()));

    bool goesOn = true;
    if (step == "read")
        goesOn = t.read(10, 2).has_value();
    else if (step == "write" || step == "no link")
        goesOn = t.write(10, { 1 });
    else if (step == "writeBytes")
        goesOn = t.writeBytes(10, QByteArray(2, '\0'));
    else
        goesOn = t.refuse(QStringLiteral("Описание слишком длинное."));
    QVERIFY(!goesOn);
    QVERIFY(!t.stopped());
    QVERIFY(!t.error().isEmpty());
    if (step == "no link")
        QCOMPARE(t.error(), DeviceAccess::notConnectedText());
    if (step == "refuse")
        QCOMPARE(t.error(), QStringLiteral("Описание слишком длинное."));
    QCOMPARE(m_device->requestCount(), step == "refuse" || step == "no link" ? 0 : 1);

    if (close)
        t.fail(Failure);
    else
        t.warn(Failure);
    QCOMPARE(m_sink->lines(), QStringList { QStringLiteral("Ошибка|") + Failure.arg(t.error()) });
    QCOMPARE(m_sink->messages().first().icon, QMessageBox::Warning);
    // Without a link of its own the transfer has none to close.
    QCOMPARE(linkOpen(), !close || step == "no link");
}

// The main controller's transfer watches no link: a link closed while the
// events ran fails the next block with the link's own text, which is shown.
void TestBlockTransfer::linkClosedBetweenBlocks_unwatched_failsTheNextBlock()
{
    QObject project;
    BlockTransfer t(m_window.get(), m_link, LoopGuard(&project));
    QVERIFY(t.write(10, { 1 }));
    QTimer::singleShot(0, m_link, [this] { m_link->close(); });
    QVERIFY(t.pause());
    QVERIFY(!t.write(11, { 2 }));
    QCOMPARE(t.error(), DeviceAccess::notConnectedText());
    t.fail(Failure);
    QCOMPARE(m_sink->texts(), QStringList { Failure.arg(DeviceAccess::notConnectedText()) });
    QCOMPARE(m_device->requestCount(), 1);
}

void TestBlockTransfer::guardBrokenBetweenBlocks_stopsQuietly_data()
{
    QTest::addColumn<bool>("closeLink");
    QTest::newRow("project went") << false;
    QTest::newRow("watched link closed") << true;
}

// What the guard watches went while the events ran: the transfer ends with no
// further request, no warning and the link as it is.
void TestBlockTransfer::guardBrokenBetweenBlocks_stopsQuietly()
{
    QFETCH(bool, closeLink);
    QObject project;
    auto *watched = new QObject(&project);
    BlockTransfer t(m_window.get(), m_link, LoopGuard(watched, m_link));
    QVERIFY(t.write(10, { 1 }));
    if (closeLink)
        QTimer::singleShot(0, m_link, [this] { m_link->close(); });
    else
        QTimer::singleShot(0, &project, [watched] { delete watched; });
    QVERIFY(!t.pause());
    QVERIFY(t.stopped());
    QVERIFY(!t.read(10, 1));
    QVERIFY(!t.write(11, { 2 }));
    QVERIFY(!t.writeBytes(11, QByteArray(2, '\0')));
    t.fail(Failure);
    t.warn(Failure);
    QVERIFY(m_sink->messages().isEmpty());
    QCOMPARE(linkOpen(), !closeLink);
    QCOMPARE(m_device->requestCount(), 1);
}

// The warning's event loop may take the window and its link away: nothing is
// closed on what went.
void TestBlockTransfer::windowGoneInTheWarning_linkIsNotTouched()
{
    BlockTransfer t(m_window.get(), m_link, LoopGuard(m_link.data()));
    QVERIFY(!t.refuse(QStringLiteral("x")));
    m_sink->onMessage([this](const RecordingSink::Message &) { m_window.reset(); });
    t.fail(Failure);
    QCOMPARE(m_sink->texts(), QStringList { Failure.arg(QStringLiteral("x")) });
    QVERIFY(!m_link);
}

QTEST_MAIN(TestBlockTransfer)
#include "tst_blocktransfer.moc"
