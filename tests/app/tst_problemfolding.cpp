/*
 * Feeds lists of problem lines to ProblemFolding::fold and compares the shorter lists it returns
 * with Russian text spelled out by hand. Qt Test runs fold_data first, then fold once for every
 * row that was added. The input lines come from FieldRule::problem and a place such as a plan, an
 * output or a day, while the expected lines join those places into lists and ranges. The rows
 * share only the constant rules, so no row depends on another.
 */
#include "fieldrule.h"
#include "problemfolding.h"

#include <QtTest>

namespace {

// Rules as the kinds write them: the reasons are composed by FieldRule, so a
// change of its wording that the folding no longer reads shows here.
const FieldRule weekDays[] = {
    { "mon", QT_TRANSLATE_NOOP("FieldRule", "ПН"), 1, 12 },
    { "tue", QT_TRANSLATE_NOOP("FieldRule", "ВТ"), 1, 12 },
    { "wed", QT_TRANSLATE_NOOP("FieldRule", "СР"), 1, 12 },
    { "thu", QT_TRANSLATE_NOOP("FieldRule", "ЧТ"), 1, 12 },
    { "fri", QT_TRANSLATE_NOOP("FieldRule", "ПТ"), 1, 12 },
    { "sat", QT_TRANSLATE_NOOP("FieldRule", "СБ"), 1, 12 },
    { "sun", QT_TRANSLATE_NOOP("FieldRule", "ВС"), 1, 12 },
};
const FieldRule colour { "colorID", QT_TRANSLATE_NOOP("FieldRule", "Цвет"), 1, 5 };
// With TimeWord the limits appear in the reason as clock times, "от 00:00 до 23:59 или 24:00", not
// as the numbers 0 and 65535 given here.
const FieldRule start { "start", QT_TRANSLATE_NOOP("FieldRule", "Начало"), 0, 0xFFFF, "0", FieldRule::TimeWord };
const FieldRule weekPlan { "value", QT_TRANSLATE_NOOP("FieldRule", "Недельный план"), 1, 12 };

// Gives the place in the singular, "недельного плана 3". The folding must turn it into "недельных
// планов" when it joins several plans, and keep this form when a line stays alone.
QString weekPlanName(int plan)
{
    return QStringLiteral("недельного плана %1").arg(plan);
}

} // namespace

class TestProblemFolding : public QObject
{
    Q_OBJECT

private slots:
    void fold_data();
    void fold();
};

void TestProblemFolding::fold_data()
{
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("folded");

    QStringList week;
    // The plan is the outer loop, so the lines of one day stand seven apart: the folding has to
    // join lines that are not neighbours.
    for (int plan = 1; plan <= 12; ++plan) {
        for (const FieldRule &day : weekDays)
            week << day.problem(weekPlanName(plan), QStringLiteral("0"));
    }
    QCOMPARE(week.size(), 84);
    // All 84 lines end as one, joined over the plans and over the days. The rules' keys differ
    // from mon to sun, so the joined line names none, while the rows below with a single rule keep
    // theirs, as in "colorID".
    QTest::newRow("a blank controller's week plans")
        << week
        << QStringList { "«ПН», «ВТ», «СР», «ЧТ», «ПТ», «СБ», «ВС» недельных планов 1–12: неверное значение «0» "
                         "(допустимо от 1 до 12)" };

    // A row whose value differs keeps its own line, after the first of the others.
    QStringList outputs;
    // Output 3 breaks the run, which leaves 1, 2 and 4, 5. Such pairs are listed with commas; the
    // dash is expected for longer runs such as 1–12.
    for (int output = 1; output <= 5; ++output)
        outputs << colour.problem(QStringLiteral("выхода %1").arg(output), output == 3 ? "7" : "0");
    QTest::newRow("one row differs")
        << outputs
        << QStringList { "«Цвет» выходов 1, 2, 4, 5: неверное значение «0» (допустимо от 1 до 5; colorID)",
               "«Цвет» выхода 3: неверное значение «7» (допустимо от 1 до 5; colorID)" };

    // Two numbers vary in each place here. The 120 lines fold into one because every plan has the
    // same rows 1 to 10.
    QStringList days;
    for (int plan = 1; plan <= 12; ++plan) {
        for (int row = 1; row <= 10; ++row)
            days << start.problem(QStringLiteral("строки %1 суточного плана %2").arg(row).arg(plan), "25:00");
    }
    QTest::newRow("rows of every plan")
        << days
        << QStringList { "«Начало» строк 1–10 суточных планов 1–12: неверное время «25:00» (допустимо от 00:00 до "
                         "23:59 или 24:00; start)" };

    QStringList year;
    // Each month gets 31 days, whatever the calendar says, so the 372 places fill the whole grid
    // and both numbers fold to full ranges.
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day)
            year << weekPlan.problem(QStringLiteral("месяц %1, день %2").arg(month).arg(day), "0");
    }
    QTest::newRow("days of every month")
        << year
        << QStringList { "«Недельный план» месяцы 1–12, дни 1–31: неверное значение «0» (допустимо от 1 до 12; "
                         "value)" };

    // Labels whose values differ are not folded; nor are reasons of other forms,
    // which keep their places.
    const QString other = QStringLiteral("Раздел powerOuts: строк сверх 48 не прочитано: 2");
    // Four lines become three: the last joins the first across the two between them, and the
    // result stands where the first stood.
    QTest::newRow("different values, another form")
        << QStringList { weekDays[0].problem(weekPlanName(1), "0"), other, weekDays[1].problem(weekPlanName(1), "13"),
               weekDays[0].problem(weekPlanName(2), "0") }
        << QStringList { "«ПН» недельных планов 1, 2: неверное значение «0» (допустимо от 1 до 12; mon)", other,
               "«ВТ» недельного плана 1: неверное значение «13» (допустимо от 1 до 12; tue)" };

    // A reason given twice is no row of its own: it stays as given.
    const QString single = colour.problem(QString(), "9");
    const QString first = colour.problem(QStringLiteral("выхода 1"), "0");
    QTest::newRow("alone, and twice") << QStringList { single, first, first } << QStringList { single, first, first };
    QTest::newRow("none") << QStringList() << QStringList();
}

void TestProblemFolding::fold()
{
    QFETCH(QStringList, problems);
    QFETCH(QStringList, folded);
    QCOMPARE(ProblemFolding::fold(problems), folded);
}

// Only text is handled, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestProblemFolding)
#include "tst_problemfolding.moc"
