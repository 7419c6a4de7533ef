/*
 * Tests ProgrammPage, a container that shows one of eight sub-pages in a stack and switches
 * between them with numbered menu buttons. It passes loadPage(), savePage() and leavePage() on to
 * the visible sub-page only. A click on a menu button saves the current sub-page before the chosen
 * one loads, so the next page already sees the edits, and this also holds for the button of the
 * page that is showing. The tests follow such edits through rig.project and also check the
 * sub-pages built for each kind and their object names.
 */
#include "conflictpage.h"
#include "directionspage.h"
#include "directionwidget.h"
#include "ostrelpagerig.h"
#include "phasepage.h"
#include "platewidget.h"
#include "poweroutpage.h"
#include "poweroutpage2.h"
#include "poweroutplate.h"
#include "programmpage.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// Buttons are numbered from 1 and stack pages from 0, so button n belongs to stack index n - 1.
QPushButton *menuButton(ProgrammPage *page, int number)
{
    return childOf<QPushButton>(page, qPrintable(QStringLiteral("pushButton_%1").arg(number)));
}

QWidget *visibleSubPage(ProgrammPage *page)
{
    return childOf<QStackedWidget>(page, "stackedWidget")->currentWidget();
}

} // namespace

class TestProgrammPage : public QObject
{
    Q_OBJECT

private slots:
    void construction_buildsTheSubPagesOfTheKind_data();
    void construction_buildsTheSubPagesOfTheKind();
    void forms_carryTheNamesTheStyleSheetSelects_data();
    void forms_carryTheNamesTheStyleSheetSelects();
    void switching_savesTheLeftSubPageBeforeTheNextLoads();
    void protocolCalls_reachOnlyTheVisibleSubPage();
    void clickingTheVisibleSubPage_savesAndReloadsIt();
};

void TestProgrammPage::construction_buildsTheSubPagesOfTheKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("outputsPage");
    // The kinds differ in the outputs page, the third in the stack; the captions are the same for
    // both.
    QTest::addRow("kind 4") << 4 << QByteArray("PowerOutPage");
    QTest::addRow("kind 5") << 5 << QByteArray("PowerOutPage2");
}

void TestProgrammPage::construction_buildsTheSubPagesOfTheKind()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, outputsPage);
    OstrelPageRig rig(kind);
    // The kind goes to the rig and to the page separately; the two must agree.
    ProgrammPage page(kind, &rig.window);

    QCOMPARE(page.title(), QStringLiteral("Программы"));
    const QStringList captions = { "Направления", "Конфликт", "Выходы", "Фазы", "Планы координации", "Суточный план",
        "Недельный план", "Годовой план" };
    auto *stack = childOf<QStackedWidget>(&page, "stackedWidget");
    QCOMPARE(stack->count(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(menuButton(&page, i + 1)->text(), captions.at(i));
        QCOMPARE(qobject_cast<StackWidget *>(stack->widget(i))->title(), captions.at(i));
    }
    // Compares the exact class name, while a qobject_cast would also accept a derived class.
    QCOMPARE(QByteArray(stack->widget(2)->metaObject()->className()), outputsPage);
    QVERIFY(qobject_cast<DirectionsPage *>(visibleSubPage(&page)));
    QVERIFY(menuButton(&page, 1)->isChecked());
}

void TestProgrammPage::forms_carryTheNamesTheStyleSheetSelects_data()
{
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("objectName");
    // An object name is often not the class name, as with PowerOutPlate and "PowerOut2". Renaming
    // a form would leave the style sheet rules for the old name without effect.
    QTest::addRow("program container") << QByteArray("ProgrammPage") << "ProgrammPage";
    QTest::addRow("directions") << QByteArray("DirectionsPage") << "Directions";
    QTest::addRow("direction row") << QByteArray("DirectionWidget") << "DirectionWidget";
    QTest::addRow("conflicts") << QByteArray("ConflictPage") << "Conflict";
    QTest::addRow("boards") << QByteArray("PowerOutPage") << "PowerOutWidget";
    QTest::addRow("board row") << QByteArray("PlateWidget") << "PlateWidget";
    QTest::addRow("output tile") << QByteArray("PowerOutPlate") << "PowerOut2";
    QTest::addRow("32 outputs") << QByteArray("PowerOutPage2") << "PowerOutWidget2";
    QTest::addRow("phases") << QByteArray("PhasePage") << "Phase";
}

void TestProgrammPage::forms_carryTheNamesTheStyleSheetSelects()
{
    QFETCH(QByteArray, className);
    QFETCH(QString, objectName);
    // PowerOutPage2 is built for kind 5 only; the other classes are looked up in a kind 4 page.
    OstrelPageRig rig(className == "PowerOutPage2" ? 5 : 4);
    ProgrammPage page(rig.project->kind(), &rig.window);
    QWidget *found = nullptr;
    // findChildren() does not return the page itself, so the container is handled before the loop.
    if (className == "ProgrammPage")
        found = &page;
    for (QWidget *w : page.findChildren<QWidget *>()) {
        if (!found && className == w->metaObject()->className())
            found = w;
    }
    QVERIFY(found);
    QCOMPARE(found->objectName(), objectName);
}

void TestProgrammPage::switching_savesTheLeftSubPageBeforeTheNextLoads()
{
    OstrelPageRig rig;
    rig.useDirections(2);
    ProgrammPage page(4, &rig.window);
    page.loadPage();
    auto *directions = qobject_cast<DirectionsPage *>(visibleSubPage(&page));
    auto *row = listRow<DirectionWidget>(directions, 1);
    childOf<QComboBox>(row, "comboBox_Type")->setCurrentIndex(1);
    // The edit is still only in the row: the project keeps type 1 until the sub-page is saved.
    QCOMPARE(rig.project->directions.at(1).type, 1);

    menuButton(&page, 4)->click();
    auto *phases = qobject_cast<PhasePage *>(visibleSubPage(&page));
    QVERIFY(phases);
    QVERIFY(menuButton(&page, 4)->isChecked());
    QVERIFY(!menuButton(&page, 1)->isChecked());
    QCOMPARE(rig.project->directions.at(1).type, 2);
    // The header "2П" proves the order. Had the phases loaded before the directions were saved,
    // the second column would still have the name for type 1, "2Тр".
    QCOMPARE(headerTexts(childOf<QTableWidget>(phases, "tableWidget"), Qt::Horizontal),
        QStringList({ "Мин. время", "1Тр", "2П" }));
}

void TestProgrammPage::protocolCalls_reachOnlyTheVisibleSubPage()
{
    OstrelPageRig rig;
    rig.useDirections(3);
    ProgrammPage page(4, &rig.window);
    page.loadPage();
    menuButton(&page, 2)->click();
    auto *conflicts = qobject_cast<ConflictPage *>(visibleSubPage(&page));
    QVERIFY(conflicts);
    auto *table = childOf<QTableWidget>(conflicts, "tableWidget");
    // The columns run from the highest direction down: with three directions, column 0 is
    // direction 3 and column 1 is direction 2.
    qobject_cast<QPushButton *>(table->cellWidget(0, 0))->click(); // 1 with 3

    // The outputs page was never shown: an edit of its first tile stays there.
    auto *outputs = qobject_cast<PowerOutPage *>(childOf<QStackedWidget>(&page, "stackedWidget")->widget(2));
    listRow<PlateWidget>(outputs, 0)->plates.at(0)->setControlled(true);

    page.savePage();
    // Bit n - 1 stands for direction n, so a conflict of 1 with 3 is 0x4. The tile edited on the
    // outputs page must not have been saved along with it.
    QCOMPARE(rig.project->conflicts.at(0), 0x4u);
    QCOMPARE(rig.project->powerOuts.at(0).faultControl, false);

    // Leaving and coming back shows the sub-page last visible, reloaded.
    page.leavePage();
    // 0x2 is a conflict with direction 2. Changing it while the page is left shows that coming
    // back reads the project again: the button in column 0 goes off and the one in column 1 goes
    // on.
    rig.project->conflicts[0] = 0x2;
    page.loadPage();
    QCOMPARE(visibleSubPage(&page), conflicts);
    QVERIFY(!qobject_cast<QPushButton *>(table->cellWidget(0, 0))->isChecked());
    QVERIFY(qobject_cast<QPushButton *>(table->cellWidget(0, 1))->isChecked());
}

void TestProgrammPage::clickingTheVisibleSubPage_savesAndReloadsIt()
{
    OstrelPageRig rig;
    ProgrammPage page(4, &rig.window);
    page.loadPage();
    auto *directions = qobject_cast<DirectionsPage *>(visibleSubPage(&page));
    auto *red = childOf<QSpinBox>(listRow<DirectionWidget>(directions, 0), "spinBox_Red");
    red->setValue(17);
    // The button of the page already visible still saves and then loads. The 17 has to reach the
    // project first, or the reload would put the old value back into the spin box.
    menuButton(&page, 1)->click();
    QCOMPARE(rig.project->directions.at(0).redTime, 17);
    QCOMPARE(red->value(), 17);
    QCOMPARE(visibleSubPage(&page), directions);
}

QTEST_MAIN(TestProgrammPage)
#include "tst_programmpage.moc"
