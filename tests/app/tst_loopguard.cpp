// The guard taken before code lets the event loop run: what it watches and
// what it says once the loop has run.

#include "connection.h"
#include "loopguard.h"
#include "simdevice.h"
#include "testparameters.h"

#include <QTimer>
#include <QtTest>

#include <memory>

using testsupport::SimDevice;
using testsupport::TestParameters;

// The tests delete or close what a LoopGuard watches, from a zero timer or directly, and then ask
// the guard about it. init() opens a TCP link to a simulated device before each test, and
// cleanup() takes it down. alive() holds while the watched objects and the link object exist;
// intact() also needs the link to be open. processEvents() runs the loop and then answers false if
// something broke meanwhile.
class TestLoopGuard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nothingHappened_staysIntact();
    void watchedObjectDeletedInTheLoop_breaksIt_data();
    void watchedObjectDeletedInTheLoop_breaksIt();
    void linkClosedInTheLoop_breaksIntactButNotAlive();
    void linkObjectDeleted_breaksBoth();
    void linkNeverOpen_isNotIntact();
    void nullObjectsAndNoLink_areNotWatched();

private:
    std::unique_ptr<SimDevice> m_device;
    std::unique_ptr<TestParameters> m_parameters;
    std::unique_ptr<Connection> m_link;
};

// The device has to listen first, since its port goes into the parameters. connectToController()
// returns an error text, so an empty string means the link is open.
void TestLoopGuard::init()
{
    m_device = std::make_unique<SimDevice>();
    m_parameters = std::make_unique<TestParameters>(m_device->startTcp());
    QVERIFY(m_parameters->port != 0);
    m_link = std::make_unique<Connection>();
    m_link->setParameters(m_parameters.get());
    QCOMPARE(m_link->connectToController(), QString());
}

// The link goes first because it was given a raw pointer to the parameters. It may already be null
// here, after a test that released it.
void TestLoopGuard::cleanup()
{
    m_link.reset();
    m_parameters.reset();
    m_device.reset();
}

void TestLoopGuard::nothingHappened_staysIntact()
{
    QObject page;
    QObject project;
    LoopGuard guard({ &page, &project }, m_link.get());
    QVERIFY(guard.intact());
    QVERIFY(guard.processEvents());
    QVERIFY(guard.alive());
}

void TestLoopGuard::watchedObjectDeletedInTheLoop_breaksIt_data()
{
    QTest::addColumn<int>("deleted"); // which of the two objects goes
    QTest::newRow("the page") << 0;
    QTest::newRow("the project") << 1;
}

void TestLoopGuard::watchedObjectDeletedInTheLoop_breaksIt()
{
    QFETCH(int, deleted);
    auto *page = new QObject;
    auto *project = new QObject;
    // Owns the object that survives, while the timer deletes the other: with deleted == 0 the page
    // goes and the project stays here.
    std::unique_ptr<QObject> keep(deleted == 0 ? project : page);
    // The user replaces the project (and its pages) while the loop runs.
    QObject *gone = deleted == 0 ? page : project;
    QTimer::singleShot(0, m_link.get(), [gone] { delete gone; });

    LoopGuard guard({ page, project }, m_link.get());
    QVERIFY(guard.intact());
    QVERIFY(!guard.processEvents());
    QVERIFY(!guard.intact());
    QVERIFY(!guard.alive());
    // The link is still open: only the object went.
    QVERIFY(m_link->isConnected(false));
}

void TestLoopGuard::linkClosedInTheLoop_breaksIntactButNotAlive()
{
    QObject page;
    LoopGuard guard(&page, m_link.get());
    QTimer::singleShot(0, m_link.get(), [this] { m_link->close(); });
    QVERIFY(!guard.processEvents());
    QVERIFY(!guard.intact());
    QVERIFY(guard.alive());
    // Opening the link again (a reconnection) makes it whole.
    QCOMPARE(m_link->connectToController(), QString());
    // The guard reads the link's present state and does not remember the earlier break.
    QVERIFY(guard.intact());
}

void TestLoopGuard::linkObjectDeleted_breaksBoth()
{
    QObject page;
    LoopGuard guard(&page, m_link.get());
    // Ownership leaves the fixture, otherwise cleanup() would delete the link a second time.
    Connection *link = m_link.release();
    QTimer::singleShot(0, [link] { delete link; });
    QVERIFY(!guard.processEvents());
    QVERIFY(!guard.alive());
}

void TestLoopGuard::linkNeverOpen_isNotIntact()
{
    Connection closed;
    closed.setParameters(m_parameters.get());
    LoopGuard guard(nullptr, &closed);
    QVERIFY(guard.alive());
    QVERIFY(!guard.intact());
}

void TestLoopGuard::nullObjectsAndNoLink_areNotWatched()
{
    QObject page;
    // No link is passed, so closing m_link below must not matter to this guard.
    LoopGuard guard({ nullptr, &page, nullptr });
    m_link->close();
    QVERIFY(guard.processEvents());
    auto *later = new QObject;
    guard.watch(later);
    guard.watch(nullptr);
    QVERIFY(guard.intact());
    // Deleted outside the loop: intact() notices it without processEvents().
    delete later;
    QVERIFY(!guard.intact());
}

QTEST_GUILESS_MAIN(TestLoopGuard)
#include "tst_loopguard.moc"
