/*
 * Builds one small crossroads project, has LightsReport turn it into HTML, and compares the markup
 * with expected text, mostly character for character. knownProject() supplies both inputs: the
 * project data and the cycle rows that SignalCycle computes from the same outputs and stages, so
 * the expected numbers in all the tests trace back to that one function. The tests take the report
 * as a whole, then its sections, then the splitting of the cycle table by page width, and last the
 * layout and printing through TextDocument and QPdfWriter. Each test builds its own project, so
 * none depends on what another has changed.
 */
#include "lightsreport.h"
#include "signalcycle.h"
#include "textdocument.h"

#include <QPdfWriter>
#include <QtTest>

// A known project: the crossing of two vehicle directions and pedestrians
// (direction 1 vehicle: outputs 1 red, 2 yellow, 3 green and a second red 12;
// direction 2 vehicle: 4, 5, 6; pedestrians 1: 9 red, 10 green; the rest not
// used) with three stages, the second without green in program 1.
namespace {

// Must equal the break the report writes, character for character, because the tests count its
// occurrences to tell how many page changes there are.
const QString pageBreak = QStringLiteral("<p style='overflow:hidden;page-break-before:always;'></p>");

// The two arguments of a LightsReport, kept together because they must describe the same outputs
// and stages. The rows are already computed when the report gets them.
struct Project
{
    LightsReport::Input input;
    QVector<CycleRow> rows;
};

// Changing a number here changes expected markup in several tests. The flag marks only the third
// stage, so one run can show a phase head with the mark beside one without it.
Project knownProject(bool callFlag = false)
{
    Project p;
    LightsReport::Input &in = p.input;
    in.projectName = QStringLiteral("Ленина & Мира <перекрёсток>");
    in.minStageTime = 7;
    in.timeRU = 99;

    // Both vectors start with all 32 outputs unused: type 3 and colour 0. They describe the same
    // wiring, once for the cycle computation and once for the report, where each output also has a
    // control flag.
    QVector<SignalCycle::Output> outputs(32, SignalCycle::Output { 1, 3, 0 });
    in.outputs = QVector<PowerOutInfo>(32, PowerOutInfo { 1, 3, 0, false });
    // Writes one output into both vectors so that they can't drift apart. Outputs are numbered
    // from 1, so output 12 lands at index 11. Type 0 is a vehicle direction and 1 a pedestrian
    // one; colours are 1 red, 2 yellow and 3 green.
    auto set = [&](int output, int direction, int type, int color, bool control) {
        outputs[output - 1] = { direction, type, color };
        in.outputs[output - 1] = { direction, type, color, control };
    };
    set(1, 1, 0, 1, true);
    set(2, 1, 0, 2, false);
    set(3, 1, 0, 3, true);
    set(12, 1, 0, 1, false);
    set(4, 2, 0, 1, false);
    set(5, 2, 0, 2, false);
    set(6, 2, 0, 3, false);
    set(9, 1, 1, 1, true);
    set(10, 1, 1, 3, false);

    // Makes a stage with the same transition times each time, so stages differ only in who gets
    // green and for how long. The list of greens is taken by value because it is lengthened below.
    auto stage = [](const char *toggles, QVector<int> greens) {
        SignalCycle::Stage s;
        s.tpr = 2;
        s.tpy = 1;
        s.tya = 3;
        // Each character stands for one direction, in the order vehicle 1, vehicle 2, pedestrians
        // 1. So "101" gives green to vehicle 1 and the pedestrians, and "010" to vehicle 2; the
        // padding leaves the other places without green.
        s.greenToggle = QByteArray(toggles).leftJustified(32, '0');
        // One entry per program, 12 in all. The new entries are zero, and index 4 holds the green
        // of program 5.
        greens.resize(12);
        s.programTimes = greens;
        return s;
    };
    // Program 1 and program 5 (green 15, 25, 35).
    QVector<SignalCycle::Stage> stages { stage("101", { 20, 0, 0, 0, 15 }), stage("010", { 0, 0, 0, 0, 25 }),
        stage("010", { 30, 0, 0, 0, 35 }) };
    // Has to be set before the cycle is computed below: the report is given no stages, so the flag
    // can reach it only through the rows.
    stages[2].kvpp = callFlag;
    for (const SignalCycle::Stage &s : qAsConst(stages))
        in.programTimes << s.programTimes;
    // Fills the rows for program 1. Its greens are 20, 0 and 30, so only stages 1 and 3 yield a
    // row.
    SignalCycle(outputs, stages, { 3, 2, 4 }).cycleTable(p.rows, true, 0);

    // Indexes 0 to 3 are the special modes and 4 to 15 are programs 1 to 12, so program 5 sits at
    // index 8. Entries not set below keep null times.
    in.schedule = QVector<ScheduleItem>(16);
    in.schedule[0] = { QTime(22, 0), QTime(6, 0), 0x7F, QStringLiteral("Ночь <1>"), 3 };
    // In the day mask bit 0 is Monday and bit 6 is Sunday, so this entry runs on Monday and
    // Sunday. Its mode code 4 has a fixed label, which lets a test check that the name given here
    // is not shown.
    in.schedule[1] = { QTime(6, 0), QTime(7, 30), 0x01 | 0x40, QStringLiteral("Утро"), 4 };
    // Program 2 is not in use (no period), program 5 is (Monday 8:00-10:00).
    in.schedule[5] = { QTime(9, 0), QTime(9, 0), 0x1F, QStringLiteral("ПРГ2"), 0 };
    // The name holds both an ampersand and angle brackets, so that escaping is also tested on a
    // program name and not just on the special modes.
    in.schedule[8] = { QTime(8, 0), QTime(10, 0), 0x01, QStringLiteral("Час пик & <б>"), 0 };
    return p;
}

// Returns the text from the first marker, which is included, up to the next second marker, which
// is not. The search for the end starts behind the first marker, so a match inside it doesn't
// count. If either marker is missing the result is a null string.
QString between(const QString &html, const QString &from, const QString &to)
{
    const int s = html.indexOf(from);
    const int e = html.indexOf(to, s + from.size());
    return s < 0 || e < 0 ? QString() : html.mid(s, e - s);
}

// The whole table cell around a picture, not just the image tag. Joined cells can then be compared
// as one run, which also proves that nothing stands between them.
QString img(const char *name)
{
    return QStringLiteral("<td align='center' valign='middle'><img src=':/img/%1.png' height='16'></td>")
        .arg(QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. The slot ending in _data is not a
// test itself: it supplies the rows for the slot of the same name without that ending, so the two
// must be renamed together.
class TestLightsReport : public QObject
{
    Q_OBJECT

private slots:
    void report_hasFourSectionsInOrderEachAfterTheHeader();
    void report_escapesTextsFromTheDocument();
    void phaseTimes_stageWithoutGreenInProgram1_keepsItsColumn();
    void schedule_rowsNumbersDaysAndTypes();
    void directionKeys_listOutputsAndControls();
    void cycleTable_cellsShowWhatEachDirectionShows();
    void cycleTable_splitsAtPageWidth_data();
    void cycleTable_splitsAtPageWidth();
    void cycleTable_callFlagColoursTheHead();
    void noDirections_giveHeadsOnlyAndOneTable();
    void a4Landscape_laysOutOneSectionAPageAndPrintsToPdf();
};

// Uses a width at which the cycle section stays in one table. That is why exactly three breaks are
// expected: one between each pair of neighbouring sections.
void TestLightsReport::report_hasFourSectionsInOrderEachAfterTheHeader()
{
    Project p = knownProject();
    LightsReport report(p.input, p.rows);
    const QString html = report.htmlReport(842, 595);
    QVERIFY(html.startsWith(QStringLiteral("<html><body><h1>")));
    QVERIFY(html.endsWith(QStringLiteral("</table></body></html>")));
    const QString header = report.reportHeader();
    QCOMPARE(html.count(header), 4);
    QCOMPARE(html.count(pageBreak), 3);
    int at = 0;
    for (const QString &section : { QStringLiteral("<h3>1. "), QStringLiteral("<h3>2. "), QStringLiteral("<h3>3. "),
             QStringLiteral("<h3>4. ") }) {
        const int next = html.indexOf(section, at);
        // Covers both a missing heading, where the index is -1, and one that comes too early. The
        // search for each heading starts at the one before it.
        QVERIFY2(next > at, qPrintable(section));
        // The nearest header before this heading must start no earlier than the previous heading.
        // For section 2 that means a header between headings 1 and 2, so the four headers can't
        // all stand at the top.
        QVERIFY(html.lastIndexOf(header, next) > at - 1);
        at = next;
    }
    // The heads of the tables as the sheet lays them out.
    const QStringList heads {
        "<h3>1. Таблица времени выполнения фаз/программ</h3><p>Мин. время фазы – 7 сек,     время в РУ – 99 "
        "сек,</p><table cellspacing=0 cellpadding = 2 style='border-width: 4px; border-style: solid; border-color: "
        "#0000EE'><tr><td>Программа</td><td>Цикл, сек</td><td>Ф1</td><td>Ф2</td><td>Ф3</td></tr>",
        "<h3>2. Таблица расписаний</h3><p> </p><table cellspacing=0 cellpadding=2 style='border-width: 4px; "
        "border-style: solid; border-color: #0000EE'><tr><td colspan = 11>Специальные режимы</td></tr><tr><td "
        "rowspan = 2 align=center valign=middle>№</td><td rowspan = 2 align=center valign=middle>Начало "
        "события</td><td rowspan = 2 align=center valign=middle>Конец события</td><td colspan = 7 align=center "
        "valign=middle>Выполнять в дни</td><td rowspan = 2 align=center valign=middle>Тип</td></tr><tr><td>ПН</td> "
        "<td>ВТ</td> <td>СР</td> <td>ЧТ</td> <td>ПТ</td> <td style='background-color: #FF0000; color: "
        "#FFFFFF'>СБ</td> <td style='background-color: #FF0000; color: #FFFFFF'>ВС</td> </tr>",
        "<tr><td colspan = 11>Программы временные</td></tr><tr><td align=center>№</td><td align=center>Начало "
        "события</td><td align=center>Конец события</td><td colspan = 7  align=center>Выполнять в "
        "дни</td><td>Названия</td></tr>",
        "<h3>3. Таблица ключей направлений</h3><p> </p><table cellspacing=0 cellpadding=2 style='border-width: 4px; "
        "border-style: solid; border-color: #0000EE;'><tr><td rowspan = 2 align=center "
        "valign=middle>Направление</td><td colspan = 5 align=center valign=middle>Выход контроллера</td></tr><tr><td "
        "style='background-color: #FF0000;color: #FFFFFF;' align=center valign=middle>Красный</td><td align=center "
        "valign=middle>Контроль</td><td style='background-color: #FFFF00;color: #000000;' align=center "
        "valign=middle>Желтый</td><td style='background-color: #00FF00;color: #000000;' align=center "
        "valign=middle>Зеленый</td><td align=center valign=middle>Контроль</td></tr>",
        "<h3>4. Таблица направлений в цикле</h3><p></p><table cellspacing=0 cellpadding=2 style='border-width: 4px; "
        "border-style: solid; border-color: #0000EE'><tr><td rowspan = 2 align='center' valign='middle' "
        "width='80'>Направление/<br>фаза</td>",
    };
    for (const QString &head : heads)
        QVERIFY2(html.contains(head), qPrintable(head.left(60)));
}

// Three sources of text are checked: the project name, a special mode's name and a program's name.
// The expected form also fixes the order of replacement: the ampersand goes first, or "&lt;" would
// turn into "&amp;lt;".
void TestLightsReport::report_escapesTextsFromTheDocument()
{
    Project p = knownProject();
    const QString html = LightsReport(p.input, p.rows).htmlReport(842, 595);
    QVERIFY(html.contains(QStringLiteral("<h1>Ленина &amp; Мира &lt;перекрёсток&gt;</h1>")));
    QVERIFY(html.contains(QStringLiteral("<td align=center>Ночь &lt;1&gt;</td>")));
    QVERIFY(html.contains(QStringLiteral("<td align=center>Час пик &amp; &lt;б&gt;</td>")));
    QVERIFY(!html.contains(QStringLiteral("<перекрёсток>")));
    QVERIFY(!html.contains(QStringLiteral("<б>")));
}

// A phase's time is its green plus its transitions. Program 1 gives 20 + 10 = 30, then 0, then 30
// + 8 = 38, a cycle of 68. Program 5 gives 15 + 10 = 25, then 25 with nothing added because stage
// 2 has no cycle row, then 35 + 8 = 43, a cycle of 93. Program 1 is listed although its schedule
// entry has no period.
void TestLightsReport::phaseTimes_stageWithoutGreenInProgram1_keepsItsColumn()
{
    Project p = knownProject();
    QCOMPARE(p.rows.size(), 2); // the cycle of program 1 leaves stage 2 out
    const QString section = LightsReport(p.input, p.rows).phaseTimesReport();
    // Stage 1 and 3 take their cycle rows (transitions 10 and 8), stage 2 has none.
    // Program 2's schedule row has no period: no row for it; program 5's has one.
    QVERIFY2(section.endsWith(QStringLiteral("<tr><td>1</td><td>68</td><td>30</td><td>0</td><td>38</td></tr>"
                                             "<tr><td>5</td><td>93</td><td>25</td><td>25</td><td>43</td></tr>"
                                             "</table>")),
        qPrintable(section));
}

void TestLightsReport::schedule_rowsNumbersDaysAndTypes()
{
    Project p = knownProject();
    LightsReport report(p.input, p.rows);
    // Expects the cells in their final form, so names passed in must already be escaped. The cells
    // are number, start, end, seven days from Monday to Sunday, and the type or name.
    auto row = [](const QStringList &cells) {
        QString html = QStringLiteral("<tr style='text-align:center'>");
        for (const QString &c : cells)
            html += QStringLiteral("<td align=center>") + c + QStringLiteral("</td>");
        return html + QStringLiteral("</tr>");
    };
    // A special row of mode code 3 shows its name; code 4 is "К1".
    QCOMPARE(report.scheduleRowsHtml(p.input.schedule.at(0), 1, 0),
        row({ "1", "22:00", "06:00", "X", "X", "X", "X", "X", "X", "X", "Ночь &lt;1&gt;" }));
    // The last argument is subtracted from the number and also decides the last cell. With 0 the
    // cell shows the type of the special mode; with 4 it shows the name, and item 9 is numbered 9
    // - 4 = 5.
    QCOMPARE(report.scheduleRowsHtml(p.input.schedule.at(1), 2, 0),
        row({ "2", "06:00", "07:30", "X", "", "", "", "", "", "X", "К1" }));
    // Temporary rows count from 1 and show their names; an empty row has empty times.
    QCOMPARE(report.scheduleRowsHtml(p.input.schedule.at(8), 9, 4),
        row({ "5", "08:00", "10:00", "X", "", "", "", "", "", "", "Час пик &amp; &lt;б&gt;" }));
    QCOMPARE(report.scheduleRowsHtml(ScheduleItem(), 16, 4), row({ "12", "", "", "", "", "", "", "", "", "", "" }));

    const QStringList types { "пусто", "ЖМ", "ОС", "name", "К1", "name", "name", "name", "К2", "name" };
    // Codes 0, 1, 2, 4 and 8 have fixed labels; the others up to 9 fall back to the item's own
    // name. Giving every item the same name makes the two cases easy to tell apart.
    for (int code = 0; code < types.size(); ++code) {
        ScheduleItem item;
        item.program = uchar(code);
        item.name = QStringLiteral("name");
        QCOMPARE(LightsReport::scheduleTypeText(item), types.at(code));
    }
    const QString section = report.scheduleReport();
    // Four special rows and twelve program rows, including the empty ones. The rows of the table
    // heads don't carry this style and so aren't counted.
    QCOMPARE(section.count(QStringLiteral("<tr style='text-align:center'>")), 16);
}

// The five cells are red outputs, their control, yellow outputs, green outputs and their control.
// Several outputs of one colour are joined by commas, and the control cell has one mark for each
// in the same order: outputs 1 and 12 give "1,12" and "!-", since only output 1 is controlled.
// Pedestrians have no yellow output, so that cell is empty.
void TestLightsReport::directionKeys_listOutputsAndControls()
{
    Project p = knownProject();
    const QString section = LightsReport(p.input, p.rows).directionKeysReport();
    // Closes the table row that the caller's text has opened, so its result is only valid markup
    // behind such a prefix.
    auto cells = [](const QStringList &texts) {
        QString html;
        for (const QString &t : texts)
            html += QStringLiteral("<td align=center valign=middle width='100'>") + t + QStringLiteral("</td>");
        return html + QStringLiteral("</tr>");
    };
    const QString car1 = QStringLiteral("<tr><td align=center valign=middle> <img src='img/type_car.png' "
                                        "height='20'>  1ТР </td>")
        + cells({ "1,12", "!-", "2", "3", "!" });
    const QString car2
        = QStringLiteral("<tr><td align=center valign=middle> <img src='img/type_car.png' height='20'>  2ТР </td>")
        + cells({ "4", "-", "5", "6", "-" });
    const QString ped
        = QStringLiteral("<tr><td align=center valign=middle> <img src='img/type_ped.png' height='20'>  1П </td>")
        + cells({ "9", "!", "", "10", "-" });
    QVERIFY2(section.endsWith(car1 + car2 + ped + QStringLiteral("</table>")), qPrintable(section));
}

// Every phase takes four columns. In phase 1 vehicle 1 and the pedestrians go green while vehicle
// 2 stays red; in phase 3 it is the other way round. Pedestrians without yellow show red in the
// columns where a vehicle shows yellow or yellow with red.
void TestLightsReport::cycleTable_cellsShowWhatEachDirectionShows()
{
    Project p = knownProject();
    LightsReport report(p.input, p.rows);
    const QString section = report.cycleTablesReport(842);
    QCOMPARE(report.texts(),
        (QStringList { "<img src='img/type_car.png' height='20'>  1ТР", "<img src='img/type_car.png' height='20'>  2ТР",
            "<img src='img/type_ped.png' height='20'>  1П" }));
    // Phase 1: PR, PY, AG, YA; phase 3 (phase 2 has no green) the same.
    const QString car1 = img("red") + img("yellowred") + img("greenblink") + img("yellow") + img("red") + img("red")
        + img("redlong") + img("red");
    const QString car2 = img("red") + img("red") + img("redlong") + img("red") + img("red") + img("yellowred")
        + img("greenblink") + img("yellow");
    const QString ped = img("red") + img("red") + img("greenblink") + img("red") + img("red") + img("red")
        + img("redlong") + img("red");
    const QString cellOpen = QStringLiteral("<td align='center' valign='middle'>");
    QVERIFY(section.contains(QStringLiteral("<tr>") + cellOpen + report.texts().at(0) + QStringLiteral("</td>") + car1
        + QStringLiteral("</tr>\n")));
    QVERIFY(section.contains(QStringLiteral("<tr>") + cellOpen + report.texts().at(1) + QStringLiteral("</td>") + car2
        + QStringLiteral("</tr>\n")));
    QVERIFY(section.contains(QStringLiteral("<tr>") + cellOpen + report.texts().at(2) + QStringLiteral("</td>") + ped
        + QStringLiteral("</tr>\n")));
    // Checked as one piece so that the three rows must follow each other directly. Columns are
    // numbered on through both phases, 1 to 8. The four times of a phase add up to the time in its
    // head: 2 + 1 + 24 + 3 = 30 and 2 + 1 + 32 + 3 = 38.
    QVERIFY(
        section.contains(QStringLiteral("<td colspan = 4 align='center' valign='middle' >Фаза1/30 сек</td>"
                                        "<td colspan = 4 align='center' valign='middle' >Фаза3/38 сек</td></tr>\n<tr>")
            + cellOpen + "1</td>" + cellOpen + "2</td>" + cellOpen + "3</td>" + cellOpen + "4</td>" + cellOpen
            + "5</td>" + cellOpen + "6</td>" + cellOpen + "7</td>" + cellOpen + "8</td></tr>\n<tr>" + cellOpen
            + "Время, сек</td>" + cellOpen + "2</td>" + cellOpen + "1</td>" + cellOpen + "24</td>" + cellOpen + "3</td>"
            + cellOpen + "2</td>" + cellOpen + "1</td>" + cellOpen + "32</td>" + cellOpen + "3</td></tr>\n"));
    // Each cycle row holds one entry per direction, here two for vehicles and one for pedestrians.
    QCOMPARE(report.rows().at(0).directionCells.size(), 3);
}

// Two phases take 2 * 245 = 490, and the rows for 610 and 609 fix the limit to the unit: 120 must
// remain beside the phases. A table takes its first phase even if that is too wide, so a width of
// 100 still gives two tables and no empty one. A continuation gets the next section number.
void TestLightsReport::cycleTable_splitsAtPageWidth_data()
{
    QTest::addColumn<double>("pageWidth");
    QTest::addColumn<QStringList>("headings");
    // Each phase of the known project takes 245 on the sheet: PR, PY and YA
    // 47, AG 104 (the pictures with the cells' padding and borders).
    QTest::newRow("A4 landscape: both phases fit")
        << 842.0 << QStringList { "<h3>4. Таблица направлений в цикле</h3>" };
    QTest::newRow("room for one phase") << 300.0
                                        << QStringList { "<h3>4. Таблица направлений в цикле</h3>",
                                               "<h3>5. Таблица направлений в цикле(продолжение)</h3>" };
    QTest::newRow("narrower than a phase: each alone") << 100.0
                                                       << QStringList { "<h3>4. Таблица направлений в цикле</h3>",
                                                              "<h3>5. Таблица направлений в цикле(продолжение)</h3>" };
    QTest::newRow("exactly both") << 610.0 << QStringList { "<h3>4. Таблица направлений в цикле</h3>" };
    QTest::newRow("one short of both") << 609.0
                                       << QStringList { "<h3>4. Таблица направлений в цикле</h3>",
                                              "<h3>5. Таблица направлений в цикле(продолжение)</h3>" };
}

void TestLightsReport::cycleTable_splitsAtPageWidth()
{
    QFETCH(double, pageWidth);
    QFETCH(QStringList, headings);
    Project p = knownProject();
    LightsReport report(p.input, p.rows);
    const QString section = report.cycleTablesReport(pageWidth);
    QStringList found;
    // Collects the headings in order with their tags. The 5 is the length of the closing tag, and
    // starting one character further on keeps the search from finding the same heading again.
    for (int at = section.indexOf(QStringLiteral("<h3>")); at >= 0;
         at = section.indexOf(QStringLiteral("<h3>"), at + 1))
        found << section.mid(at, section.indexOf(QStringLiteral("</h3>"), at) + 5 - at);
    QCOMPARE(found, headings);
    QCOMPARE(section.count(pageBreak), headings.size() - 1);
    QCOMPARE(section.count(QStringLiteral("<table")), headings.size());
    // A phase is never split: every table holds whole phases.
    QCOMPARE(section.count(QStringLiteral("<td colspan = 4 ")), 2);
}

// The flag adds both a background colour and a suffix to the head of phase 3. The head of phase 1
// must stay as it is, which shows that the mark belongs to a single phase.
void TestLightsReport::cycleTable_callFlagColoursTheHead()
{
    Project p = knownProject(true);
    const QString section = LightsReport(p.input, p.rows).cycleTablesReport(842);
    QVERIFY(section.contains(QStringLiteral("<td colspan = 4 align='center' valign='middle' >Фаза1/30 сек</td>")));
    QVERIFY(section.contains(QStringLiteral(
        "<td colspan = 4 align='center' valign='middle' style='background-color: #0095B6'>Фаза3/38 сек КВ</td>")));
}

void TestLightsReport::noDirections_giveHeadsOnlyAndOneTable()
{
    Project p = knownProject();
    // Type 3 marks an output as unused even though it now has a colour, so no direction may come
    // out of these outputs. The cycle rows are still those of the full project.
    p.input.outputs = QVector<PowerOutInfo>(32, PowerOutInfo { 1, 3, 1, false });
    LightsReport report(p.input, p.rows);
    const QString keys = report.directionKeysReport();
    QVERIFY(keys.endsWith(QStringLiteral("Контроль</td></tr></table>")));
    // At this width the full project needs two tables. Without directions there is nothing to
    // split, so one table without a break is expected.
    const QString cycle = report.cycleTablesReport(100);
    QCOMPARE(cycle.count(QStringLiteral("<table")), 1);
    QCOMPARE(cycle.count(pageBreak), 0);
    QVERIFY(report.texts().isEmpty());
    QVERIFY(
        between(cycle, QStringLiteral("Время, сек"), QStringLiteral("</table>")).count(QStringLiteral("<tr>")) == 0);
}

void TestLightsReport::a4Landscape_laysOutOneSectionAPageAndPrintsToPdf()
{
    Project p = knownProject();
    // A sheet of A4 landscape in points; section 4 split into two tables.
    const QSizeF sheet(842, 595);
    TextDocument document;
    document.setDocumentMargin(0);
    // The page size is set before the text goes in and matches the landscape sheet of the PDF
    // below. With no margins on either side, document pages and printed pages cover the same area.
    document.setPageSize(sheet);
    document.setHtml(LightsReport(p.input, p.rows).htmlReport(300, sheet.height()));
    // Four sections and a continuation, each on a page of its own; a long
    // table may take a second page, depending on the fonts at hand.
    QVERIFY2(document.pageCount() >= 5, qPrintable(QString::number(document.pageCount())));

    QPdfWriter pdf(QStringLiteral("report.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    document.print(&pdf);
    // The writer still exists at this point, so reading the file back relies on print() having
    // completed it. The relative name puts the file in the working directory, which must be
    // writable.
    QFile file(QStringLiteral("report.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The first pattern also matches the page tree nodes, whose type begins with the same letters,
    // so those are subtracted. Five pages under a single node would count as 6 - 1 = 5.
    QCOMPARE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), document.pageCount());
}

// Laying out text needs fonts and therefore a GUI application object, which this macro creates
// when the test is built with Qt's GUI module. The moc file has to be included after it because
// the test class is declared in a source file, not in a header.
QTEST_MAIN(TestLightsReport)
#include "tst_lightsreport.moc"
