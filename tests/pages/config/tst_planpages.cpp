/*
 * Tests the coordination, day, week and year plan pages, plus the time validator, time edit and
 * time conversion that the day page relies on. A page test fills the project of a shown window,
 * calls loadPage, edits through the real widgets and compares the project afterwards. On the first
 * three pages a click on a plan button stores the plan shown and then loads the clicked one, so
 * many tests save by clicking; savePage stores without switching. loadPage goes the other way and
 * overwrites what the widgets hold. The four test classes share no state and run one after another
 * from main.
 */
#include "coordinationpage.h"
#include "coordinationwidget.h"
#include "dayplanepage.h"
#include "dayplanewidget.h"
#include "extendedtimeedit.h"
#include "ostrelpagerig.h"
#include "projectostrel.h"
#include "spinboxdelegate.h"
#include "timevalidator.h"
#include "velkorn.h"
#include "weekplanepage.h"
#include "yearplanepage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Finds a descendant at any depth by object name. A missing child ends the whole run through
// qFatal, so callers use the result without a null check.
template <typename T> T *child(QObject *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

// The plan button with the caption, as the user sees it.
QAbstractButton *planButton(QWidget *page, const QString &caption)
{
    // Only the buttons inside the selector are searched, so a button elsewhere on the page with
    // the same text cannot be picked.
    const auto buttons = child<QWidget>(page, QStringLiteral("programsSelector"))->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (b->text() == caption)
            return b;
    }
    qFatal("no plan button %s", qPrintable(caption));
    return nullptr;
}

// Sends a real press and release, so the button's own click handling runs as it does for a user.
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// k counts from 0, like the index into the plan's stages, so row k shows stages[k].
CoordinationWidget *stageRow(CoordinationPage *page, int k)
{
    auto *list = child<QListWidget>(page, QStringLiteral("listWidget"));
    return qobject_cast<CoordinationWidget *>(list->itemWidget(list->item(k)));
}

// Looks inside one row only. The rows repeat the same object names, so a search from the page
// could not tell one row's spinBox_start from another's.
template <typename T> T *rowChild(QWidget *row, const char *name)
{
    return child<T>(row, QLatin1String(name));
}

// Builds a plan whose values follow from the seed, so a test can tell which plan it is looking at:
// seed 3 gives cycle 103, shift 13 and type 1, and its stage 5 starts at 53. With the seeds used
// here the types stay in 0 to 1 and 0 to 7 and the times below 999, so a plan passes through the
// page's boxes unchanged.
CoordinationPlan samplePlan(int seed)
{
    CoordinationPlan plan;
    plan.type = seed % 2;
    plan.cicleTime = quint16(100 + seed);
    plan.shiftCicle = quint16(10 + seed);
    for (int k = 0; k < CoordinationPlan::StageCount; ++k) {
        plan.stages[k].type = (k + seed) % 8;
        plan.stages[k].number = quint8(k + seed);
        plan.stages[k].startTime = quint16(k * 10 + seed);
        plan.stages[k].finishTime = quint16(k * 10 + seed + 5);
    }
    return plan;
}

// Compares the plan fields and then each stage, stopping at the first difference. It covers the
// fields that samplePlan fills; a field added there has to be added here too, or a change in it
// would go unnoticed.
bool samePlan(const CoordinationPlan &a, const CoordinationPlan &b)
{
    if (a.type != b.type || a.cicleTime != b.cicleTime || a.shiftCicle != b.shiftCicle)
        return false;
    for (int k = 0; k < CoordinationPlan::StageCount; ++k) {
        const CoordinationStage &x = a.stages[k];
        const CoordinationStage &y = b.stages[k];
        if (x.type != y.type || x.number != y.number || x.startTime != y.startTime || x.finishTime != y.finishTime)
            return false;
    }
    return true;
}

} // namespace

// Covers the local plan ЛПУ and the numbered plans ПК1 to ПК24. Plan n is record n - 1 of
// coordinationPlans, while the local plan has a field of its own.
class TestCoordinationPage : public QObject
{
    Q_OBJECT

private slots:
    void newPage_showsLocalPlanAndCaptionsInFirstRowOnly();
    void editsGoToThePlanShown_andSwitchingKeepsThem();
    void clickingShownPlan_savesAndShowsItAgain();
    void loadPage_keepsThePlanShown();
    void outOfRangeValues_data();
    void outOfRangeValues();
    void typedValues_fitTheirFields_data();
    void typedValues_fitTheirFields();
};

void TestCoordinationPage::newPage_showsLocalPlanAndCaptionsInFirstRowOnly()
{
    ShownWindow w;
    w.project->localPlan = samplePlan(3);
    auto *page = w.page<CoordinationPage>();
    QCOMPARE(page->title(), QStringLiteral("Планы координации"));
    // Checked before loadPage: the local plan is the selected one as soon as the page exists.
    QVERIFY(planButton(page, QStringLiteral("ЛПУ"))->isChecked());
    for (int n = 1; n <= 24; ++n)
        QVERIFY(!planButton(page, QStringLiteral("ПК%1").arg(n))->isChecked());

    page->loadPage();
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_fullTime"))->value(), 103);
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_shiftTime"))->value(), 13);
    QCOMPARE(child<QComboBox>(page, QStringLiteral("comboBox_type"))->currentIndex(), 1);
    // Stage 5 of seed 3 starts at 5 * 10 + 3 = 53.
    QCOMPARE(rowChild<QSpinBox>(stageRow(page, 5), "spinBox_start")->value(), 53);

    auto *list = child<QListWidget>(page, QStringLiteral("listWidget"));
    QCOMPARE(list->count(), 24);
    // The first row is twice as high as the second because it alone shows the captions above its
    // fields.
    QCOMPARE(list->item(0)->sizeHint().height(), 80);
    QCOMPARE(list->item(1)->sizeHint().height(), 40);
    const QStringList captions { "Тип", "Номер фазы", "Старт", "Стоп" };
    for (int k = 0; k < 24; ++k) {
        for (int c = 0; c < 4; ++c) {
            auto *label = rowChild<QLabel>(stageRow(page, k), qPrintable(QStringLiteral("label_header%1").arg(c + 1)));
            QCOMPARE(label->text(), captions.at(c));
            // isVisible is true only if all the parents are shown as well, so this check needs the
            // page to be on screen. The hidden labels still carry their text.
            QCOMPARE(label->isVisible(), k == 0);
        }
    }
}

void TestCoordinationPage::editsGoToThePlanShown_andSwitchingKeepsThem()
{
    ShownWindow w;
    w.project->localPlan = samplePlan(1);
    w.project->coordinationPlans[2] = samplePlan(7);
    const CoordinationPlan planThree = samplePlan(7);
    auto *page = w.page<CoordinationPage>();
    page->loadPage();

    QComboBox *type = child<QComboBox>(page, QStringLiteral("comboBox_type"));
    // Seed 1 gave the plan type 1, so index 0 is a real change; likewise stage 4 goes from type 5
    // to 7 below.
    type->setCurrentIndex(0);
    typeInto(child<QSpinBox>(page, QStringLiteral("spinBox_fullTime")), QStringLiteral("120"));
    typeInto(rowChild<QSpinBox>(stageRow(page, 23), "spinBox_stop"), QStringLiteral("777"));
    rowChild<QComboBox>(stageRow(page, 4), "comboBox_type")->setCurrentIndex(7);

    // No savePage comes first: the click itself has to store the local plan before the widgets are
    // filled with plan 3. In the other order the edits would be lost.
    click(planButton(page, QStringLiteral("ПК3")));
    QVERIFY(planButton(page, QStringLiteral("ПК3"))->isChecked());
    QVERIFY(!planButton(page, QStringLiteral("ЛПУ"))->isChecked());
    QCOMPARE(w.project->localPlan.type, 0);
    QCOMPARE(w.project->localPlan.cicleTime, quint16(120));
    QCOMPARE(w.project->localPlan.stages[23].finishTime, quint16(777));
    QCOMPARE(w.project->localPlan.stages[4].type, 7);
    // Plan 3 is record 2; showing it changed nothing in it.
    QVERIFY(samePlan(w.project->coordinationPlans[2], planThree));
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_fullTime"))->value(), 107);
    // Stage 23 of seed 7 stops at 23 * 10 + 7 + 5 = 242, so the 777 typed into the same box for
    // the local plan is gone from view.
    QCOMPARE(rowChild<QSpinBox>(stageRow(page, 23), "spinBox_stop")->value(), 7 + 230 + 5);

    typeInto(rowChild<QSpinBox>(stageRow(page, 0), "spinBox_phaseNum"), QStringLiteral("31"));
    // Going back tests both directions: plan 3 takes its edit, and the local plan shows the values
    // stored earlier.
    click(planButton(page, QStringLiteral("ЛПУ")));
    QCOMPARE(w.project->coordinationPlans[2].stages[0].number, quint8(31));
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_fullTime"))->value(), 120);
    QCOMPARE(rowChild<QSpinBox>(stageRow(page, 23), "spinBox_stop")->value(), 777);
    QCOMPARE(rowChild<QComboBox>(stageRow(page, 4), "comboBox_type")->currentIndex(), 7);
    // Every other plan was left alone.
    for (int i = 0; i < 24; ++i) {
        // The local plan and plan 3 were the only ones shown, so the other records must still
        // equal a default plan.
        if (i != 2)
            QVERIFY(samePlan(w.project->coordinationPlans[i], CoordinationPlan()));
    }
}

void TestCoordinationPage::clickingShownPlan_savesAndShowsItAgain()
{
    ShownWindow w;
    auto *page = w.page<CoordinationPage>();
    page->loadPage();
    click(planButton(page, QStringLiteral("ПК24")));
    typeInto(child<QSpinBox>(page, QStringLiteral("spinBox_shiftTime")), QStringLiteral("44"));
    // The plan is already shown, so its button must stay checked and the click must still store
    // before it loads. Loading first would put the old shift back over the typed 44.
    click(planButton(page, QStringLiteral("ПК24")));
    QCOMPARE(w.project->coordinationPlans[23].shiftCicle, quint16(44));
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_shiftTime"))->value(), 44);
    QVERIFY(planButton(page, QStringLiteral("ПК24"))->isChecked());
}

void TestCoordinationPage::loadPage_keepsThePlanShown()
{
    ShownWindow w;
    auto *page = w.page<CoordinationPage>();
    page->loadPage();
    click(planButton(page, QStringLiteral("ПК5")));
    // A read from the device or an opened document changes the model under the page.
    w.project->coordinationPlans[4] = samplePlan(9);
    // The page has to show the new values of plan 5, not return to the local plan: seed 9 gives
    // cycle 109.
    page->loadPage();
    QVERIFY(planButton(page, QStringLiteral("ПК5"))->isChecked());
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_fullTime"))->value(), 109);
    page->savePage();
    QVERIFY(samePlan(w.project->coordinationPlans[4], samplePlan(9)));
    // The local plan was shown first and stored by the click on ПК5. That pass leaves its cycle
    // time at 1 and the other compared fields at their defaults, so the expected plan differs from
    // a default one in that field only.
    QVERIFY(samePlan(w.project->localPlan, [] {
        CoordinationPlan p;
        p.cicleTime = 1;
        return p;
    }()));
}

// Each row gives the values put in the project and those expected after a load and a save. An
// unknown type selects nothing in its combo box, which reports index -1, and a start time above
// 999 is cut to the top of its box.
void TestCoordinationPage::outOfRangeValues_data()
{
    QTest::addColumn<int>("planType");
    QTest::addColumn<int>("stageType");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("storedPlanType");
    QTest::addColumn<int>("storedStageType");
    QTest::addColumn<int>("storedStart");
    QTest::newRow("in range") << 1 << 7 << 999 << 1 << 7 << 999;
    QTest::newRow("start above the box") << 0 << 0 << 1000 << 0 << 0 << 999;
    // 0 and 1 are the known plan types, so 2 is the first index past the list; for stages the
    // first one is 8.
    QTest::newRow("unknown plan type") << 2 << 3 << 5 << -1 << 3 << 5;
    QTest::newRow("unknown stage type") << 1 << 8 << 5 << 1 << -1 << 5;
    QTest::newRow("negative types") << -3 << -1 << 0 << -1 << -1 << 0;
}

void TestCoordinationPage::outOfRangeValues()
{
    QFETCH(int, planType);
    QFETCH(int, stageType);
    QFETCH(int, start);
    QFETCH(int, storedPlanType);
    QFETCH(int, storedStageType);
    QFETCH(int, storedStart);
    ShownWindow w;
    w.project->localPlan.type = planType;
    w.project->localPlan.stages[6].type = stageType;
    w.project->localPlan.stages[6].startTime = quint16(start);
    auto *page = w.page<CoordinationPage>();
    page->loadPage();
    // The stage type is not checked on screen; its -1 shows up in the stored value below.
    if (storedPlanType < 0)
        QVERIFY(child<QComboBox>(page, QStringLiteral("comboBox_type"))->currentText().isEmpty());
    // Nothing was edited, yet the save writes back what the widgets hold, so a value out of range
    // is replaced in the project.
    page->savePage();
    QCOMPARE(w.project->localPlan.type, storedPlanType);
    QCOMPARE(w.project->localPlan.stages[6].type, storedStageType);
    QCOMPARE(int(w.project->localPlan.stages[6].startTime), storedStart);
}

void TestCoordinationPage::typedValues_fitTheirFields_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("row"); // -1: the plan's own fields
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("cycle 65535") << "spinBox_fullTime" << -1 << 65535 << "65535" << 65535;
    // A digit that would pass the 16-bit field is refused, so nothing wraps.
    QTest::newRow("cycle 99999") << "spinBox_fullTime" << -1 << 65535 << "99999" << 9999;
    // 6553 is accepted, and the last 6 would make 65536, one above the maximum, so 6553 remains.
    QTest::newRow("shift 65536") << "spinBox_shiftTime" << -1 << 65535 << "65536" << 6553;
    QTest::newRow("phase 255") << "spinBox_phaseNum" << 2 << 255 << "255" << 255;
    // 29 is accepted and 299 would pass 255, so the second 9 is dropped.
    QTest::newRow("phase 299") << "spinBox_phaseNum" << 2 << 255 << "299" << 29;
    QTest::newRow("start 999") << "spinBox_start" << 3 << 999 << "999" << 999;
    QTest::newRow("stop 1000") << "spinBox_stop" << 3 << 999 << "1000" << 100;
}

// What the boxes accept always fits the record's field: the cycle and the
// shift 16 bits, the phase number 8 bits.
void TestCoordinationPage::typedValues_fitTheirFields()
{
    QFETCH(QString, box);
    QFETCH(int, row);
    QFETCH(int, maximum);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    ShownWindow w;
    auto *page = w.page<CoordinationPage>();
    page->loadPage();
    // Plan 1 is record 0, the one storedValue reads.
    click(planButton(page, QStringLiteral("ПК1")));
    // The plan's own boxes are looked up from the page and the stage boxes from their row. The
    // cast gives both branches the common type QWidget *.
    QWidget *owner = row < 0 ? static_cast<QWidget *>(page) : stageRow(page, row);
    QSpinBox *spinBox = child<QSpinBox>(owner, box);
    QCOMPARE(spinBox->maximum(), maximum);
    typeInto(spinBox, typed);

    // Saves on each call and then reads the field behind the tested box, so the second use sees
    // the value set after the first. The int conversions give all the returns one type, which the
    // lambda's deduced result needs.
    auto storedValue = [&] {
        page->savePage();
        const CoordinationPlan &plan = w.project->coordinationPlans[0];
        if (box == QLatin1String("spinBox_fullTime"))
            return int(plan.cicleTime);
        if (box == QLatin1String("spinBox_shiftTime"))
            return int(plan.shiftCicle);
        if (box == QLatin1String("spinBox_phaseNum"))
            return int(plan.stages[row].number);
        if (box == QLatin1String("spinBox_start"))
            return int(plan.stages[row].startTime);
        return int(plan.stages[row].finishTime);
    };
    QCOMPARE(storedValue(), stored);
    // Stepping past the top stays at the top.
    spinBox->setValue(maximum);
    // A box that wrapped around would jump to its minimum here.
    QTest::keyClick(spinBox, Qt::Key_Up);
    QCOMPARE(storedValue(), maximum);
}

// Times are 16-bit words with the hour in the high byte and the minute in the low byte: 07:05 is 7
// * 256 + 5 = 1797, and 24:00, the latest time allowed, is 24 * 256 = 6144. Rows and plans are
// numbered from 1 on screen and from 0 in dayPlans.
class TestDayPlanePage : public QObject
{
    Q_OBJECT

private slots:
    void validator_data();
    void validator();
    void typingOverADigit_data();
    void typingOverADigit();
    void timeText_data();
    void timeText();
    void newPage_numbersRowsAndChecksFirstPlan();
    void loadEditSave_acrossPlans();
    void loadPage_keepsThePlanShown_andClickingItReloads();
    void planNumberAbove24_isHeldAt24();
};

void TestDayPlanePage::validator_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    // The states go into the table as plain int values, which match the int column; validator()
    // converts its result the same way.
    const int invalid = QValidator::Invalid;
    const int intermediate = QValidator::Intermediate;
    const int acceptable = QValidator::Acceptable;
    QTest::newRow("midnight") << "00:00" << acceptable;
    QTest::newRow("one digit hour") << "7:05" << acceptable;
    QTest::newRow("23:59") << "23:59" << acceptable;
    QTest::newRow("end of day") << "24:00" << acceptable;
    QTest::newRow("24:30") << "24:30" << invalid;
    QTest::newRow("24:01") << "24:01" << invalid;
    // Still open because one more 0 completes 24:00, whereas no digit after 24:5 gives a valid
    // time, so that text is refused at once.
    QTest::newRow("24:0 partial") << "24:0" << intermediate;
    QTest::newRow("24: partial") << "24:" << intermediate;
    QTest::newRow("24:5 partial") << "24:5" << invalid;
    QTest::newRow("hour 25") << "25:00" << invalid;
    QTest::newRow("minute 60") << "12:60" << invalid;
    QTest::newRow("hour only") << "12" << intermediate;
    QTest::newRow("empty") << "" << intermediate;
    QTest::newRow("letters") << "ab:cd" << invalid;
    QTest::newRow("three parts") << "12:30:00" << invalid;
}

void TestDayPlanePage::validator()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    TimeValidator validator;
    // validate takes the text and the position by reference and may change both, so it gets
    // copies. The last comparison proves that the text is left as it was.
    int pos = input.size();
    QString text = input;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, input);
}

// A typed digit replaces the one at the cursor, and it is taken only if the resulting text is
// allowed. Each row gives the text, the cursor position, the keys and the text left afterwards.
void TestDayPlanePage::typingOverADigit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::newRow("24:30 refused") << "23:30" << 1 << "4"
                                   << "23:30";
    // The same key at the same position as above, but here the minutes are 00, so the result 24:00
    // is allowed.
    QTest::newRow("24:00 taken") << "20:00" << 1 << "4"
                                 << "24:00";
    QTest::newRow("minutes after 24 refused") << "24:00" << 3 << "1"
                                              << "24:00";
    QTest::newRow("hour 25 refused") << "20:00" << 1 << "5"
                                     << "20:00";
    QTest::newRow("minute 6x refused") << "12:00" << 3 << "6"
                                       << "12:00";
    // Four digits fill the whole time, so the cursor has to step over the colon after the hour.
    QTest::newRow("whole time") << "00:00" << 0 << "0705"
                                << "07:05";
    QTest::newRow("letters refused") << "11:11" << 0 << "ab"
                                     << "11:11";
}

void TestDayPlanePage::typingOverADigit()
{
    QFETCH(QString, before);
    QFETCH(int, position);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    Velkorn window;
    // Declared after its parent window, so it is destroyed first and leaves the parent's child
    // list. In the other order the window would delete an object that lives on the stack.
    ExtendedTimeEdit edit(&window);
    QCOMPARE(edit.text(), QStringLiteral("00:00"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit.setFocus();
    edit.setText(before);
    // Has to follow setText, which moves the cursor to the end.
    edit.setCursorPosition(position);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), after);
}

// The start value 99 is a marker: a word still at 99 means the text was ignored, while 0 means it
// was read as midnight. A text with exactly one colon is read, and a part that is missing or not a
// number counts as 0, so "2:" gives 2 * 256 = 512. Other texts leave the word alone.
void TestDayPlanePage::timeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("word");
    QTest::newRow("midnight") << "00:00" << 99 << 0;
    QTest::newRow("07:05") << "07:05" << 99 << 1797;
    QTest::newRow("end of day") << "24:00" << 99 << 6144;
    QTest::newRow("digits missing") << "2:" << 99 << 512;
    QTest::newRow("separator only") << ":" << 99 << 0;
    QTest::newRow("not a number") << "ab:5" << 99 << 5;
    QTest::newRow("no separator: unchanged") << "0705" << 99 << 99;
    QTest::newRow("two separators: unchanged") << "1:2:3" << 99 << 99;
}

// The time text of a row and its word, both ways.
void TestDayPlanePage::timeText()
{
    QFETCH(QString, text);
    QFETCH(int, initial);
    QFETCH(int, word);
    DayPlanEntry entry;
    entry.startTime = quint16(initial);
    entry.finishTime = quint16(initial);
    entry.setStart(text);
    entry.setEnd(text);
    QCOMPARE(int(entry.startTime), word);
    QCOMPARE(int(entry.finishTime), word);
    // Only a full hh:mm text can come back the same from its word. "1:2:3" also has five
    // characters, but it was ignored, and the second condition leaves it out.
    if (text.size() == 5 && word != initial)
        QCOMPARE(DayPlaneWidget::timeText(quint16(word)), text);
}

void TestDayPlanePage::newPage_numbersRowsAndChecksFirstPlan()
{
    ShownWindow w;
    auto *page = w.page<DayPlanePage>();
    QCOMPARE(page->title(), QStringLiteral("Суточный план"));
    // The first plan is selected before any loadPage call.
    QVERIFY(planButton(page, QStringLiteral("СП1"))->isChecked());
    for (int n = 2; n <= 12; ++n)
        QVERIFY(!planButton(page, QStringLiteral("СП%1").arg(n))->isChecked());
    for (int k = 1; k <= 12; ++k) {
        auto *row = child<DayPlaneWidget>(page, QStringLiteral("ScheduleWidget%1").arg(k));
        QCOMPARE(rowChild<QLabel>(row, "label_num")->text(), QString::number(k));
        QCOMPARE(rowChild<QLineEdit>(row, "timeEdit_start")->text(), QStringLiteral("00:00"));
    }
}

void TestDayPlanePage::loadEditSave_acrossPlans()
{
    ShownWindow w;
    // In hexadecimal the two bytes can be read off: 0x0905 is 09:05, and 6144 is 0x1800, or 24:00.
    w.project->dayPlans[0][1] = DayPlanEntry { 0x0905, 6144, 3 };
    // These bytes are hexadecimal, not clock digits: 0x17 is 23 and 0x30 is 48, so the row shows
    // 23:48. This entry is the last row of plan 5.
    w.project->dayPlans[4][11] = DayPlanEntry { 0x1730, 0x1800, 24 };
    auto *page = w.page<DayPlanePage>();
    page->loadPage();
    auto *row1 = child<DayPlaneWidget>(page, QStringLiteral("ScheduleWidget1"));
    auto *row2 = child<DayPlaneWidget>(page, QStringLiteral("ScheduleWidget2"));
    auto *row12 = child<DayPlaneWidget>(page, QStringLiteral("ScheduleWidget12"));
    // Row 1 was never set, so a default entry ends at 24:00.
    QCOMPARE(rowChild<QLineEdit>(row1, "timeEdit_end")->text(), QStringLiteral("24:00"));
    QCOMPARE(rowChild<QLineEdit>(row2, "timeEdit_start")->text(), QStringLiteral("09:05"));
    QCOMPARE(rowChild<QLineEdit>(row2, "timeEdit_end")->text(), QStringLiteral("24:00"));
    QCOMPARE(rowChild<QSpinBox>(row2, "spinBox")->value(), 3);

    QLineEdit *start = rowChild<QLineEdit>(row2, "timeEdit_start");
    start->setFocus();
    start->setCursorPosition(0);
    QTest::keyClicks(start, QStringLiteral("0705"));
    QLineEdit *end = rowChild<QLineEdit>(row2, "timeEdit_end");
    end->setFocus();
    end->setCursorPosition(0);
    // Each key must leave an allowed time on the way: 24:00 becomes 14:00, 12:00 and then 12:30.
    // Typing a time whose middle steps are not allowed would lose a digit.
    QTest::keyClicks(end, QStringLiteral("1230"));
    typeInto(rowChild<QSpinBox>(row2, "spinBox"), QStringLiteral("17"));

    // Stores plan 1 and shows plan 5 in the same twelve row widgets.
    click(planButton(page, QStringLiteral("СП5")));
    QCOMPARE(w.project->dayPlans[0][1].startTime, quint16(1797));
    // 0x0C is 12 and 0x1E is 30, so this is 12:30.
    QCOMPARE(w.project->dayPlans[0][1].finishTime, quint16(0x0C1E));
    QCOMPARE(w.project->dayPlans[0][1].number, quint8(17));
    QCOMPARE(w.project->dayPlans[0][0].finishTime, quint16(6144));
    QCOMPARE(rowChild<QLineEdit>(row12, "timeEdit_start")->text(), QStringLiteral("23:48"));
    QCOMPARE(rowChild<QSpinBox>(row12, "spinBox")->value(), 24);
    // Row 2 of plan 5 is a default entry, so the 07:05 typed for plan 1 must not remain in the
    // shared row.
    QCOMPARE(rowChild<QLineEdit>(row2, "timeEdit_start")->text(), QStringLiteral("00:00"));

    // This click also stores plan 5, which was only looked at.
    click(planButton(page, QStringLiteral("СП1")));
    QCOMPARE(rowChild<QLineEdit>(row2, "timeEdit_start")->text(), QStringLiteral("07:05"));
    QCOMPARE(rowChild<QLineEdit>(row2, "timeEdit_end")->text(), QStringLiteral("12:30"));
    // Plan 5 went back unchanged.
    QCOMPARE(w.project->dayPlans[4][11].startTime, quint16(0x1730));
    QCOMPARE(w.project->dayPlans[4][11].finishTime, quint16(6144));
}

void TestDayPlanePage::loadPage_keepsThePlanShown_andClickingItReloads()
{
    ShownWindow w;
    auto *page = w.page<DayPlanePage>();
    page->loadPage();
    click(planButton(page, QStringLiteral("СП12")));
    w.project->dayPlans[11][3] = DayPlanEntry { 0x0102, 0x0304, 5 };
    page->loadPage();
    QVERIFY(planButton(page, QStringLiteral("СП12"))->isChecked());
    auto *row4 = child<DayPlaneWidget>(page, QStringLiteral("ScheduleWidget4"));
    QCOMPARE(rowChild<QLineEdit>(row4, "timeEdit_start")->text(), QStringLiteral("01:02"));

    typeInto(rowChild<QSpinBox>(row4, "spinBox"), QStringLiteral("6"));
    // Clicking the plan already shown has to store the 6 before it loads; otherwise the row would
    // go back to 5.
    click(planButton(page, QStringLiteral("СП12")));
    QCOMPARE(w.project->dayPlans[11][3].number, quint8(6));
    QCOMPARE(rowChild<QSpinBox>(row4, "spinBox")->value(), 6);
    // Plan 1 was stored when the page left it, before this edit, so it must still have its default
    // values.
    QCOMPARE(w.project->dayPlans[0][3].number, quint8(0));
    QCOMPARE(w.project->dayPlans[0][0].finishTime, quint16(6144));
}

void TestDayPlanePage::planNumberAbove24_isHeldAt24()
{
    ShownWindow w;
    // Fits the 8-bit field but not the spin box, whose top is 24. Loading and saving is enough to
    // change the stored number to 24, with no edit by the user.
    w.project->dayPlans[0][2].number = 200;
    auto *page = w.page<DayPlanePage>();
    page->loadPage();
    QCOMPARE(
        rowChild<QSpinBox>(child<DayPlaneWidget>(page, QStringLiteral("ScheduleWidget3")), "spinBox")->value(), 24);
    page->savePage();
    QCOMPARE(w.project->dayPlans[0][2].number, quint8(24));
}

// Seven spin boxes show one of twelve plans. spinBox_1 to spinBox_7 match the indexes 0 to 6 of a
// weekPlans record, and each box accepts 1 to 12.
class TestWeekPlanePage : public QObject
{
    Q_OBJECT

private slots:
    void loadEditSave_acrossPlans();
    void storedOutOfRange_data();
    void storedOutOfRange();
};

void TestWeekPlanePage::loadEditSave_acrossPlans()
{
    ShownWindow w;
    // Plan 1 counts up from 1 to 7 and plan 7 counts down from 12 to 6. All these values are
    // within the limits, so none changes on loading, and mixed-up plans or days would show.
    for (int d = 0; d < 7; ++d) {
        w.project->weekPlans[0][d] = quint16(d + 1);
        w.project->weekPlans[6][d] = quint16(12 - d);
    }
    auto *page = w.page<WeekPlanePage>();
    QCOMPARE(page->title(), QStringLiteral("Недельный план"));
    QVERIFY(planButton(page, QStringLiteral("НП1"))->isChecked());
    page->loadPage();
    for (int d = 0; d < 7; ++d)
        QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_%1").arg(d + 1))->value(), d + 1);

    typeInto(child<QSpinBox>(page, QStringLiteral("spinBox_7")), QStringLiteral("11"));
    // Stores the 11 in plan 1, then shows plan 7, whose first day is 12 - 0 and last day 12 - 6.
    click(planButton(page, QStringLiteral("НП7")));
    QCOMPARE(w.project->weekPlans[0][6], quint16(11));
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_1"))->value(), 12);
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_7"))->value(), 6);

    typeInto(child<QSpinBox>(page, QStringLiteral("spinBox_3")), QStringLiteral("2"));
    // The plan shown survives a reload, and clicking it again stores and shows it.
    page->loadPage();
    QVERIFY(planButton(page, QStringLiteral("НП7"))->isChecked());
    // loadPage does not store first, so the 2 just typed is dropped and the project's 12 - 2 = 10
    // is back. The click further down keeps the same edit.
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_3"))->value(), 10);
    typeInto(child<QSpinBox>(page, QStringLiteral("spinBox_3")), QStringLiteral("2"));
    click(planButton(page, QStringLiteral("НП7")));
    QCOMPARE(w.project->weekPlans[6][2], quint16(2));
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_3"))->value(), 2);

    click(planButton(page, QStringLiteral("НП1")));
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_7"))->value(), 11);
    // Covers the ten plans never shown, which keep the default 1 for every day. Record 0 is
    // outside the loop and record 6, plan 7, is skipped because both were changed.
    for (int p = 1; p < 12; ++p) {
        if (p == 6)
            continue;
        for (int d = 0; d < 7; ++d)
            QCOMPARE(w.project->weekPlans[p][d], quint16(1));
    }
}

// A stored number outside 1 to 12 is moved to the nearer limit when shown.
void TestWeekPlanePage::storedOutOfRange_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("13") << 13 << 12;
    // Proves the value is read as unsigned: as a signed 16-bit number it would be -1 and show as
    // 1.
    QTest::newRow("65535") << 65535 << 12;
    QTest::newRow("12") << 12 << 12;
}

void TestWeekPlanePage::storedOutOfRange()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    ShownWindow w;
    w.project->weekPlans[0][4] = quint16(stored);
    auto *page = w.page<WeekPlanePage>();
    page->loadPage();
    QCOMPARE(child<QSpinBox>(page, QStringLiteral("spinBox_5"))->value(), shown);
    // What the page shows is what the project then holds; an edit stores.
    page->savePage();
    QCOMPARE(int(w.project->weekPlans[0][4]), shown);
    typeInto(child<QSpinBox>(page, QStringLiteral("spinBox_5")), QStringLiteral("7"));
    page->savePage();
    QCOMPARE(int(w.project->weekPlans[0][4]), 7);
}

// The page is a table of 12 months by 31 days, and each pair has a cell, even a date that does not
// exist. The limits 1 to 12 belong to the cell editor only: text that reaches a cell another way
// is stored as its number, including 0.
class TestYearPlanePage : public QObject
{
    Q_OBJECT

private slots:
    void newPage_showsOnesUntilLoaded();
    void cellTexts_data();
    void cellTexts();
    void editor_limitsAndStores_data();
    void editor_limitsAndStores();
};

void TestYearPlanePage::newPage_showsOnesUntilLoaded()
{
    ShownWindow w;
    // Set before the page is created, so the 1 found in this cell at first shows that the
    // constructor does not read the project.
    w.project->yearPlan[11][30] = 9;
    auto *page = w.page<YearPlanePage>();
    QCOMPARE(page->title(), QStringLiteral("Годовой план"));
    auto *table = child<QTableWidget>(page, QStringLiteral("tableWidget"));
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->columnCount(), 31);
    QCOMPARE(table->item(11, 30)->text(), QStringLiteral("1"));
    page->loadPage();
    QCOMPARE(table->item(11, 30)->text(), QStringLiteral("9"));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("1"));
}

// The text must be a number as a whole, so "5x" gives 0 and not 5.
void TestYearPlanePage::cellTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::newRow("number") << "7" << 7;
    QTest::newRow("zero kept") << "0" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("number and text") << "5x" << 0;
    // 65537 is 0x10001, and its low 16 bits are 1.
    QTest::newRow("above 16 bits keeps the low bits") << "65537" << 1;
}

// Whatever a cell holds, the model gets a number: 0 for anything else.
void TestYearPlanePage::cellTexts()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    ShownWindow w;
    auto *page = w.page<YearPlanePage>();
    page->loadPage();
    auto *table = child<QTableWidget>(page, QStringLiteral("tableWidget"));
    // 30 February exists like every other day.
    table->item(1, 29)->setText(text);
    page->savePage();
    QCOMPARE(int(w.project->yearPlan[1][29]), stored);
    // The neighbouring day must keep its default 1.
    QCOMPARE(int(w.project->yearPlan[1][28]), 1);
}

void TestYearPlanePage::editor_limitsAndStores_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed"); // empty: close the editor untouched
    QTest::addColumn<int>("shownInEditor");
    QTest::addColumn<int>("result");
    // The spin box cannot hold 0, so it opens at its minimum, and closing it writes that 1 to the
    // cell even though nothing was typed.
    QTest::newRow("0 opens as 1 and closes as 1") << 0 << "" << 1 << 1;
    QTest::newRow("typed 5") << 3 << "5" << 3 << 5;
    // The spin box refuses the digit that would pass 12.
    QTest::newRow("typed 15") << 3 << "15" << 3 << 1;
}

void TestYearPlanePage::editor_limitsAndStores()
{
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(int, shownInEditor);
    QFETCH(int, result);
    ShownWindow w;
    w.project->yearPlan[3][30] = quint16(stored); // 31 April
    // A second 0 beside the edited cell; it must outlast the load and the save because no editor
    // touches it.
    w.project->yearPlan[3][29] = 0;
    auto *page = w.page<YearPlanePage>();
    page->loadPage();
    auto *table = child<QTableWidget>(page, QStringLiteral("tableWidget"));
    // Loading alone does not apply the editor's limits, so a stored 0 is displayed as 0.
    QCOMPARE(table->item(3, 30)->text(), QString::number(stored));

    table->editItem(table->item(3, 30));
    // While a cell is being edited, indexWidget returns its editor. The cast gives null if the
    // column's editor is not a spin box, which the next check catches.
    auto *editor = qobject_cast<QSpinBox *>(table->indexWidget(table->model()->index(3, 30)));
    QVERIFY(editor);
    QCOMPARE(editor->minimum(), 1);
    QCOMPARE(editor->maximum(), 12);
    QCOMPARE(editor->value(), shownInEditor);
    if (!typed.isEmpty()) {
        // Lets the first digit replace the shown value; otherwise it would be added to the 3.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor from its event loop.
    QTRY_COMPARE(table->item(3, 30)->text(), QString::number(result));
    page->savePage();
    QCOMPARE(int(w.project->yearPlan[3][30]), result);
    // A cell never opened keeps its 0.
    QCOMPARE(int(w.project->yearPlan[3][29]), 0);
}

// QTEST_MAIN runs a single class, so this main runs the four itself. The application object comes
// first because no widget can exist without it, and every class gets the same command line.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        // The block destroys the test object before the next class starts.
        TestCoordinationPage t;
        // qExec returns 0 when nothing failed. Joining the results with OR keeps the status
        // non-zero once any class has failed, but the value is not a total: 1 and 3 failures give
        // 3.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestDayPlanePage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestWeekPlanePage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestYearPlanePage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_planpages.moc"
