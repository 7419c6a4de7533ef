// The program's kind registrations, made as the program makes them at start:
// what "Новый" offers and in which order, which document types open as which
// kind, which documents get the version warning, and which kinds keep the
// visible page's protocol around reads, writes, opens and saves.

#include "beeperkind.h"
#include "globals.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "projectkinds.h"
#include "velkorn.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

namespace {

using Hook = void (*)(Velkorn *);

// Whether the registered hook is that function.
bool isHook(const std::function<void(Velkorn *)> &hook, Hook function)
{
    const Hook *target = hook.target<Hook>();
    return target && *target == function;
}

} // namespace

class TestKindRegistrations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void newMenu_offersTheMainKindsThenTheBeeper();
    void documentTypes_openAsTheirKind_data();
    void documentTypes_openAsTheirKind();
    void kinds_carryTheirProtocol_data();
    void kinds_carryTheirProtocol();
};

void TestKindRegistrations::initTestCase()
{
    // In the order of the program's start.
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
}

void TestKindRegistrations::cleanupTestCase()
{
    for (int kind : { 1, 2, 4, 5 })
        ProjectKinds::remove(kind);
}

void TestKindRegistrations::newMenu_offersTheMainKindsThenTheBeeper()
{
    Velkorn window;
    QStringList entries;
    for (QAction *action : window.newMenu->actions())
        entries << action->text();
    QCOMPARE(entries, QStringList({ ostrelTitle, ostrel2Title, beeperTitle }));
    // A lights project arises only from a device or a document.
    QVERIFY(!window.newAction(1));
}

void TestKindRegistrations::documentTypes_openAsTheirKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("no type") << QString() << 1;
    QTest::newRow("lights") << "lights" << 1;
    QTest::newRow("beeper") << "beeper" << 2;
    QTest::newRow("ostrel") << "ostrel" << 4;
    QTest::newRow("ostrel_zharv") << "ostrel_zharv" << 5;
    QTest::newRow("case differs") << "Beeper" << 0;
    QTest::newRow("unknown") << "tram" << 0;
}

void TestKindRegistrations::documentTypes_openAsTheirKind()
{
    QFETCH(QString, type);
    QFETCH(int, kind);
    QCOMPARE(ProjectKinds::kindOfDocumentType(type), kind);
    // The type a kind writes is the first it lists.
    if (kind && !type.isEmpty() && type != QLatin1String("lights"))
        QCOMPARE(ProjectKinds::find(kind)->documentTypes.value(0), type);
}

void TestKindRegistrations::kinds_carryTheirProtocol_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("warnsOldDocuments");
    QTest::addColumn<bool>("pageProtocol");
    QTest::newRow("lights") << 1 << true << false;
    QTest::newRow("beeper") << 2 << false << false;
    QTest::newRow("main") << 4 << true << true;
    QTest::newRow("32 outputs") << 5 << true << true;
}

void TestKindRegistrations::kinds_carryTheirProtocol()
{
    QFETCH(int, kind);
    QFETCH(bool, warnsOldDocuments);
    QFETCH(bool, pageProtocol);
    const ProjectKind *registered = ProjectKinds::find(kind);
    QVERIFY(registered);
    QVERIFY(registered->create);
    QVERIFY(registered->buildPages);
    QCOMPARE(registered->warnsOldDocuments, warnsOldDocuments);
    // The kinds whose data lives in the project store the visible page before
    // a write and a save, and show the project again after a read and an open.
    if (pageProtocol) {
        QVERIFY(isHook(registered->beforeWrite, &ProjectKinds::saveVisiblePage));
        QVERIFY(isHook(registered->beforeSave, &ProjectKinds::saveVisiblePage));
        QVERIFY(isHook(registered->afterRead, &ProjectKinds::loadVisiblePage));
        QVERIFY(isHook(registered->afterOpen, &ProjectKinds::loadVisiblePage));
    } else {
        for (const auto &hook : { registered->beforeWrite, registered->beforeSave, registered->afterRead,
                 registered->afterOpen, registered->afterLoad }) {
            QVERIFY(!isHook(hook, &ProjectKinds::saveVisiblePage));
            QVERIFY(!isHook(hook, &ProjectKinds::loadVisiblePage));
        }
    }
}

QTEST_MAIN(TestKindRegistrations)
#include "tst_kindregistrations.moc"
