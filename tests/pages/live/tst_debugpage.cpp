// The "Отладка" container with its four sub-pages, and the live output tile.

#include "controlpage.h"
#include "debugoutpage.h"
#include "debugoutpage2.h"
#include "debugoutplate.h"
#include "debugpage.h"
#include "journal.h"
#include "livefixture.h"
#include "timepage.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

// Buttons count from 1 while the stack counts from 0, so button n belongs to widget n - 1. A
// missing button gives null, unlike child(), which ends the test binary; the callers use the
// result unchecked.
QPushButton *button(QWidget *page, int n)
{
    return page->findChild<QPushButton *>(QStringLiteral("pushButton_%1").arg(n));
}

// findChild() searches the whole tree and also matches derived classes, so OutputPageBase finds
// the output page of either kind.
template <typename T> T *subPage(DebugPage &page)
{
    return page.findChild<T *>();
}

} // namespace

// The tests look at the sub-pages' timers and at the request log to see which sub-page is active,
// as a container that forgets to leave one would keep it polling unseen.
class TestDebugPage : public QObject
{
    Q_OBJECT

private slots:
    void construction_subPagesOfTheKind_data();
    void construction_subPagesOfTheKind();
    void protocol_reachesTheVisibleSubPageOnly();
    void sameButton_leavesAndLoadsAgain();
    void plate_showsAndForcesItsOutput();
};

void TestDebugPage::construction_subPagesOfTheKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

// The kind selects the output page class and the control page's extended flag; the other two
// sub-pages have the same class for both kinds.
void TestDebugPage::construction_subPagesOfTheKind()
{
    QFETCH(int, kind);
    LiveFixture f(kind);
    DebugPage page(kind, f.window());
    QCOMPARE(page.title(), QStringLiteral("Отладка"));
    QCOMPARE(page.metaObject()->className(), "DebugPage");
    auto *stack = page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QCOMPARE(stack->count(), 4);
    QCOMPARE(QString::fromLatin1(stack->widget(0)->metaObject()->className()),
        kind == 5 ? QStringLiteral("DebugOutPage2") : QStringLiteral("DebugOutPage"));
    QVERIFY(qobject_cast<TimePage *>(stack->widget(1)));
    auto *control = qobject_cast<ControlPage *>(stack->widget(2));
    QVERIFY(control);
    QCOMPARE(control->extended, kind == 4);
    QVERIFY(qobject_cast<Journal *>(stack->widget(3)));
    QCOMPARE(page.currentSubPage(), stack->widget(0));
    const QStringList captions { "Выходы", "Время", "Управление", "Журнал" };
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(button(&page, n)->text(), captions.at(n - 1));
        QCOMPARE(button(&page, n)->isChecked(), n == 1);
    }
    // Nothing polls before the container is shown.
    QVERIFY(!subPage<OutputPageBase>(page)->timer.isActive());
    QCOMPARE(f.requests(), QStringList());
}

// The container passes loadPage() and leavePage() on to the current sub-page, and a button click
// leaves the old sub-page before it loads the new one.
void TestDebugPage::protocol_reachesTheVisibleSubPageOnly()
{
    LiveFixture f(4);
    DebugPage page(4, f.window());
    auto *outputs = subPage<OutputPageBase>(page);
    auto *control = subPage<ControlPage>(page);
    page.loadPage();
    QVERIFY(outputs->timer.isActive());
    page.leavePage();
    QVERIFY(!outputs->timer.isActive());
    page.loadPage();

    // "Время" stops the output poll before the time page is shown.
    button(&page, 2)->click();
    QVERIFY(!outputs->timer.isActive());
    QVERIFY(button(&page, 2)->isChecked());
    QVERIFY(!button(&page, 1)->isChecked());
    // The output page has been loaded twice by now, yet the log is empty: loading it sends nothing
    // at once, and no event loop has run for its timer.
    QCOMPARE(f.requests(), QStringList());

    // "Управление" reads the board table and polls; leaving the container stops it.
    button(&page, 3)->click();
    QVERIFY(control->timer.isActive());
    QCOMPARE(f.requests(), (QStringList { "fc3 75+84", "fc1 131+48" }));
    page.leavePage();
    QVERIFY(!control->timer.isActive());
    page.savePage();
    // Loading the container again resumes the sub-page that was current when it was left, here the
    // control page and not the first one.
    page.loadPage();
    QVERIFY(control->timer.isActive());
    button(&page, 4)->click();
    QVERIFY(!control->timer.isActive());
    QVERIFY(!outputs->timer.isActive());
}

// Clicking the button of the page already shown must not be ignored, because loading is what takes
// over changed project data.
void TestDebugPage::sameButton_leavesAndLoadsAgain()
{
    LiveFixture f(4);
    f.project->powerOuts[0].direction = 0;
    DebugPage page(4, f.window());
    auto *outputs = subPage<OutputPageBase>(page);
    page.loadPage();
    QCOMPARE(outputs->plates[0]->findChild<QLabel *>(QStringLiteral("label_dir"))->text(), QStringLiteral("-"));
    // The project changes; a click on the visible page's own button applies it.
    f.project->powerOuts[0].direction = 1;
    f.project->workMode = 0;
    button(&page, 1)->click();
    QVERIFY(outputs->timer.isActive());
    QCOMPARE(outputs->timer.interval(), 1500);
    // Directions count from 1 and 0 means none, shown as "-", so direction 1 takes the name at
    // index 0.
    QCOMPARE(outputs->plates[0]->findChild<QLabel *>(QStringLiteral("label_dir"))->text(),
        f.project->directionNames().at(0));
    page.leavePage();
}

// The tile gets a board and an output index from 0, so index 6 is labelled "7".
void TestDebugPage::plate_showsAndForcesItsOutput()
{
    QWidget parent;
    DebugOutPlate plate(2, 6, &parent);
    QCOMPARE(plate.findChild<QLabel *>(QStringLiteral("label_Number"))->text(), QStringLiteral("7"));
    QCOMPARE(plate.board(), 2);
    QVERIFY(!plate.isControlled());
    auto *control = plate.findChild<QPushButton *>(QStringLiteral("control"));
    auto *error = plate.findChild<QLabel *>(QStringLiteral("error"));
    QSignalSpy toggled(&plate, &DebugOutPlate::toggledSate);

    // Setting the state from code must not emit the signal, or showing a state would look like a
    // command from the user. The click below does emit it.
    plate.setControlled(true);
    QVERIFY(control->isChecked());
    QVERIFY(plate.isControlled());
    QCOMPARE(toggled.count(), 0);
    control->click();
    QCOMPARE(toggled.count(), 1);
    QVERIFY(!plate.isControlled());

    plate.setControlEnabled(false);
    // QAbstractButton ignores click() while disabled, so the count stays at 1.
    control->click();
    QCOMPARE(toggled.count(), 1);

    plate.setError(true);
    // The parent is never shown, so isVisible() would be false either way; isHidden() reports the
    // label's own flag.
    QVERIFY(!error->isHidden());
    plate.setError(false);
    QVERIFY(error->isHidden());

    plate.setColorCode(1);
    QCOMPARE(control->styleSheet(), QStringLiteral("QPushButton:checked { background-color:#D53032; }"));
    plate.setColorCode(0);
    QVERIFY(control->styleSheet().contains(QStringLiteral("#696969")));
    plate.setColorCode(9);
    QVERIFY(control->styleSheet().contains(QStringLiteral("gray")));
    plate.setDirectionName(QStringLiteral("3П"));
    QCOMPARE(plate.findChild<QLabel *>(QStringLiteral("label_dir"))->text(), QStringLiteral("3П"));
}

QTEST_MAIN(TestDebugPage)
#include "tst_debugpage.moc"
