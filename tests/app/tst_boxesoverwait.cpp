// A box shown in the middle of device work under the wait dialog: the dialog
// steps aside before the box shows and stays aside while it is up (its wait
// still counted, so that polls keep idle); a box that ends the work does not
// bring it back, and work that goes on after the box shows it again.

#include "beeperkind.h"
#include "blocktransfer.h"
#include "boxanswerer.h"
#include "connection.h"
#include "globals.h"
#include "kinddevice.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "project.h"
#include "qwaitdialog.h"
#include "simfault.h"
#include "velkorn.h"
#include "waitscope.h"
#include "windowrig.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QtTest>

using namespace testsupport;

namespace {

// Sees every message box show and go, with what the wait dialogs did then,
// and counts the showings of the wait dialogs.
class WaitWatcher : public QObject
{
public:
    struct Box
    {
        QString text;
        bool waitVisibleAtShow = false;
        bool waitVisibleAtAnswer = false;
        bool waitCounted = false;
    };

    WaitWatcher() { qApp->installEventFilter(this); }
    ~WaitWatcher() override { qApp->removeEventFilter(this); }

    QList<Box> boxes;
    int waitShows = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        if (qobject_cast<QWaitDialog *>(object) && event->type() == QEvent::Show)
            ++waitShows;
        auto *box = qobject_cast<QMessageBox *>(object);
        if (!box)
            return false;
        if (event->type() == QEvent::Show)
            boxes.append({ box->text(), anyWaitVisible(), false, QWaitDialog::anyShown() });
        else if (!boxes.isEmpty())
            boxes.last().waitVisibleAtAnswer = anyWaitVisible();
        return false;
    }

private:
    static bool anyWaitVisible()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QWaitDialog *>(widget) && widget->isVisible())
                return true;
        }
        return false;
    }
};

} // namespace

class TestBoxesOverWait : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedDeviceWork_boxShowsWithoutTheWaitDialog_data();
    void failedDeviceWork_boxShowsWithoutTheWaitDialog();
    void workGoingOnAfterABox_showsTheWaitDialogAgain();
};

void TestBoxesOverWait::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.link.debug=false\nvelkorn.document.debug=false"));
    appSettings().clear();
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
}

void TestBoxesOverWait::failedDeviceWork_boxShowsWithoutTheWaitDialog_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("write");
    const QList<QPair<int, const char *>> kinds = { { 1, "lights" }, { 2, "beeper" }, { 4, "main" } };
    for (const auto &kind : kinds) {
        QTest::addRow("%s, read", kind.second) << kind.first << false;
        QTest::addRow("%s, write", kind.second) << kind.first << true;
    }
}

// Through the window's roads and the kinds' own transfers: the device refuses
// every request once the link is up.
void TestBoxesOverWait::failedDeviceWork_boxShowsWithoutTheWaitDialog()
{
    QFETCH(int, kind);
    QFETCH(bool, write);
    KindDevice device(kind);
    QVERIFY(device.rig().ready());
    Velkorn *window = device.rig().window.get();
    QVERIFY(window->newProject(kind));
    BoxAnswerer answerer;
    device.rig().connectWindow();
    QVERIFY(window->connection.isConnected(false));
    device.rig().device.inject(SimFault::exception(4));
    answerer.clear();

    WaitWatcher watcher;
    if (write)
        window->on_WriteToDevice();
    else
        window->on_ReadFromDevice();

    QCOMPARE(watcher.waitShows, 1);
    QVERIFY(!watcher.boxes.isEmpty());
    bool underTheWait = false;
    for (const WaitWatcher::Box &box : qAsConst(watcher.boxes)) {
        QVERIFY2(!box.waitVisibleAtShow, qPrintable(box.text));
        QVERIFY2(!box.waitVisibleAtAnswer, qPrintable(box.text));
        underTheWait = underTheWait || box.waitCounted;
    }
    QVERIFY(underTheWait);
    QVERIFY2(answerer.seen().last().title == QStringLiteral("Ошибка"), qPrintable(answerer.texts().join('\n')));
    QVERIFY(!window->findChild<QWaitDialog *>());
    QVERIFY(!QWaitDialog::anyShown());
    QCOMPARE(answerer.stuckBoxes(), 0);
}

void TestBoxesOverWait::workGoingOnAfterABox_showsTheWaitDialogAgain()
{
    SimDevice device;
    TestParameters parameters(device.startTcp());
    QVERIFY(parameters.port != 0);
    QWidget window;
    auto *link = new Connection(&window);
    link->setParameters(&parameters);
    QCOMPARE(link->connectToController(), QString());

    WaitWatcher watcher;
    BoxAnswerer answerer;
    WaitScope wait(&window, QStringLiteral("Чтение конфигурации"), QStringLiteral("Подождите"), LoopGuard(&window));
    QVERIFY(wait.show());
    BlockTransfer t(&window, link, LoopGuard(&window));
    device.inject(SimFault::exception(4).times(1));
    QVERIFY(!t.read(10, 2));
    t.warn(QStringLiteral("Ошибка чтения серийного номера контроллера. %1"));

    QCOMPARE(watcher.boxes.size(), 1);
    QVERIFY(!watcher.boxes.first().waitVisibleAtShow);
    QVERIFY(!watcher.boxes.first().waitVisibleAtAnswer);
    QVERIFY(watcher.boxes.first().waitCounted);
    // Answered, the box may have ended the work: the dialog waits for the next request.
    QVERIFY(wait.dialog());
    QVERIFY(!wait.dialog()->isVisible());
    QVERIFY(QWaitDialog::anyShown());

    QVERIFY(t.read(10, 2));
    QVERIFY(wait.dialog()->isVisible());
    QCOMPARE(watcher.waitShows, 2);
    wait.done();
    QVERIFY(!QWaitDialog::anyShown());
}

QTEST_MAIN(TestBoxesOverWait)
#include "tst_boxesoverwait.moc"
