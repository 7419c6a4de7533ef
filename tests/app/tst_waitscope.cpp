/*
 * Pins down the life of one wait dialog as WaitScope, LoopGuard and QWaitDialog share it. Building
 * the scope makes a hidden dialog under the given parent, show() puts it on screen and reports
 * whether the guarded objects outlived the events run meanwhile, and done() or the end of the
 * scope removes it. The tests also watch QWaitDialog::anyShown(), which is asked without a dialog
 * and so reveals one left behind.
 */
#include "qwaitdialog.h"
#include "waitscope.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The road of every wait dialog: guard first, titles, show, answer.
class TestWaitScope : public QObject
{
    Q_OBJECT

private slots:
    void scope_showsTheTitledDialogAndClosesItAtItsEnd();
    void show_answersWhetherTheWatchedObjectsAreThere_data();
    void show_answersWhetherTheWatchedObjectsAreThere();
    void done_closesTheDialogBeforeTheScopeEnds();
    void stopRequested_followsTheDialog();
};

void TestWaitScope::scope_showsTheTitledDialogAndClosesItAtItsEnd()
{
    QWidget window;
    // QPointer turns null when the dialog is deleted, so the check after the block tells deletion
    // from mere hiding.
    QPointer<QWaitDialog> dialog;
    {
        WaitScope wait(&window, QStringLiteral("Чтение журнала"), QStringLiteral("Подождите, идет чтение журнала"),
            LoopGuard(&window));
        dialog = wait.dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Чтение журнала"));
        QCOMPARE(dialog->titleLabel->text(), QStringLiteral("Подождите, идет чтение журнала..."));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!QWaitDialog::anyShown());
        QVERIFY(wait.show());
        QVERIFY(dialog->isVisible());
        QVERIFY(QWaitDialog::anyShown());
    }
    QVERIFY(dialog.isNull());
    QVERIFY(!QWaitDialog::anyShown());
}

void TestWaitScope::show_answersWhetherTheWatchedObjectsAreThere_data()
{
    QTest::addColumn<QString>("goes");
    QTest::addColumn<bool>("answer");
    QTest::newRow("nothing goes") << "" << true;
    QTest::newRow("the watched page goes") << "page" << false;
    QTest::newRow("the dialog's parent goes") << "window" << false;
}

void TestWaitScope::show_answersWhetherTheWatchedObjectsAreThere()
{
    QFETCH(QString, goes);
    QFETCH(bool, answer);
    QPointer<QWidget> window = new QWidget;
    QPointer<QWidget> page = new QWidget(window);
    // Showing lets events run until the window system maps the dialog: the
    // page or the window may go meanwhile. The guard is taken before that.
    QTimer::singleShot(0, [&] {
        if (goes == QLatin1String("page"))
            delete page.data();
        else if (goes == QLatin1String("window"))
            delete window.data();
    });
    {
        // Deleting the window takes the page, its child, along, so both guarded objects are gone
        // in that row.
        WaitScope wait(window, QStringLiteral("Запись"), QStringLiteral("Подождите"), LoopGuard({ window, page }));
        QCOMPARE(wait.show(), answer);
        // If only the page goes, the dialog still exists although show() answers false; if the
        // window goes, its child dialog dies with it and dialog() is null.
        QCOMPARE(wait.dialog() == nullptr, goes == QLatin1String("window"));
        QCOMPARE(wait.guard().alive(), answer);
    }
    QVERIFY(!QWaitDialog::anyShown());
    // Does nothing in the "window" row, where the QPointer is already null.
    delete window.data();
}

void TestWaitScope::done_closesTheDialogBeforeTheScopeEnds()
{
    QWidget window;
    WaitScope wait(&window, QStringLiteral("Чтение"), QStringLiteral("Подождите"), LoopGuard(&window));
    QVERIFY(wait.show());
    wait.done();
    QVERIFY(!wait.dialog());
    // The child must be gone at once: no events run after done(), so a deferred deletion would
    // fail here.
    QVERIFY(!window.findChild<QWaitDialog *>());
    QVERIFY(!QWaitDialog::anyShown());
    // Once more, and at the scope's end, is harmless.
    wait.done();
}

void TestWaitScope::stopRequested_followsTheDialog()
{
    QWidget window;
    WaitScope wait(&window, QStringLiteral("Поиск"), QStringLiteral("Подождите"), LoopGuard(&window));
    wait.dialog()->setClosable(true);
    QVERIFY(wait.show());
    QVERIFY(!wait.stopRequested());
    wait.dialog()->stopButton->click();
    QVERIFY(wait.stopRequested());
    // The button only asks: the dialog stays until the scope ends.
    QVERIFY(wait.dialog()->isVisible());
    // done() also clears the answer, even though the stop button was clicked.
    wait.done();
    QVERIFY(!wait.stopRequested());
}

QTEST_MAIN(TestWaitScope)
#include "tst_waitscope.moc"
