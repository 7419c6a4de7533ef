#include "lightsreport.h"
#include "reportsheet.h"
#include "signalcycle.h"
#include "textdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

// The report as the window lays it out on an A4 landscape sheet in points:
// every table must fit the width of the sheet, however many phases, stages,
// outputs or names the project has.
namespace {

using reportsheet::savePages;
using reportsheet::sheetHeight;
using reportsheet::sheetWidth;

struct Project
{
    LightsReport::Input input;
    QVector<CycleRow> rows;
};

// Four vehicle directions (red, yellow, green), three pedestrian directions
// (red, green) and two sections (green): every output in use. With
// transitions every phase has its four steps; without, only its green.
Project crossing(int stageCount, bool transitions, bool callFlags)
{
    Project p;
    LightsReport::Input &in = p.input;
    in.projectName = QStringLiteral("Перекрёсток проспекта Ленина и улицы Мира");
    in.minStageTime = 7;
    in.timeRU = 120;

    QVector<SignalCycle::Output> outputs;
    auto add = [&](int direction, int type, int color) {
        outputs.append({ direction, type, color });
        in.outputs.append({ direction, type, color, outputs.size() % 2 == 1 });
    };
    for (int d = 1; d <= 4; ++d) {
        add(d, 0, 1);
        add(d, 0, 2);
        add(d, 0, 3);
        add(d, 0, 1);
    }
    for (int d = 1; d <= 3; ++d) {
        add(d, 1, 1);
        add(d, 1, 3);
    }
    for (int d = 1; d <= 2; ++d) {
        add(d, 2, 3);
        add(d, 2, 3);
    }
    add(4, 1, 1);
    add(4, 1, 3);

    QVector<SignalCycle::Stage> stages;
    for (int s = 0; s < stageCount; ++s) {
        SignalCycle::Stage st;
        st.tpr = transitions ? 2 : 0;
        st.tpy = transitions ? 1 : 0;
        st.tya = transitions ? 3 : 0;
        // Vehicles 1 and 3 against 2 and 4, pedestrians and sections in turn.
        st.greenToggle = QByteArray(s % 2 ? "0101101001" : "1010010110").leftJustified(32, '0');
        st.kvpp = callFlags && s % 3 == 0;
        st.kvpp1 = callFlags && s % 3 == 1;
        st.kvpp2 = callFlags;
        st.programTimes = QVector<int>(12, 100 + s);
        stages.append(st);
        in.programTimes.append(st.programTimes);
    }
    SignalCycle(outputs, stages, QVector<int>(10, 3)).cycleTable(p.rows, true, 0);

    // Every program in use, every schedule row filled with a long name.
    in.schedule = QVector<ScheduleItem>(16);
    for (int i = 0; i < 16; ++i) {
        in.schedule[i] = { QTime(i, 15), QTime(i + 1, 45), 0x7F,
            QStringLiteral("Программа часа пик для перекрёстка номер %1").arg(i + 1), uchar(i < 4 ? 3 : 0) };
    }
    return p;
}

// One direction with almost every output: long lists in the keys table.
Project oneBigDirection()
{
    Project p = crossing(2, true, false);
    QVector<SignalCycle::Output> outputs;
    p.input.outputs.clear();
    for (int i = 0; i < 32; ++i) {
        const int color = i < 28 ? 1 : i < 30 ? 2 : 3;
        outputs.append({ 1, 0, color });
        p.input.outputs.append({ 1, 0, color, i % 3 == 0 });
    }
    QVector<SignalCycle::Stage> stages(2);
    for (int s = 0; s < 2; ++s) {
        stages[s].tpr = 2;
        stages[s].greenToggle = QByteArray(s ? "0" : "1").leftJustified(32, '0');
        stages[s].programTimes = p.input.programTimes.at(s);
    }
    SignalCycle(outputs, stages, { 3 }).cycleTable(p.rows, true, 0);
    p.input.schedule[3].name = QStringLiteral("Н").repeated(80);
    return p;
}

// The phase labels of each table of section 4, in order.
QVector<QStringList> cycleTableLabels(const QString &html)
{
    QVector<QStringList> tables;
    const int section = html.indexOf(QStringLiteral("<h3>4. "));
    const QRegularExpression label(
        QStringLiteral("<td colspan = \\d+ align='center' valign='middle' [^>]*>([^<]*)</td>"));
    for (int at = html.indexOf(QStringLiteral("<table"), section); at >= 0;
         at = html.indexOf(QStringLiteral("<table"), at + 1)) {
        const QString table = html.mid(at, html.indexOf(QStringLiteral("</table>"), at) - at);
        QStringList labels;
        for (auto it = label.globalMatch(table); it.hasNext();)
            labels << it.next().captured(1);
        tables << labels;
    }
    return tables;
}

void layOut(TextDocument &document, const QString &html)
{
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(sheetWidth, sheetHeight));
    document.setHtml(html);
}

QVector<QTextTable *> tablesOf(const TextDocument &document)
{
    QVector<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    }
    return tables;
}

// The tables stand at the left edge; the layout reports a table's box
// shifted by the place of its first cell, so its width is what counts. A
// table that the layout narrows to the sheet (wrapping its texts) may come
// out one unit wider from its rounding; a cut-off column would be far more.
void verifyFitsTheSheet(const TextDocument &document)
{
    const double limit = sheetWidth + 1;
    const QVector<QTextTable *> tables = tablesOf(document);
    for (int t = 0; t < tables.size(); ++t) {
        const double width = document.documentLayout()->frameBoundingRect(tables.at(t)).width();
        QVERIFY2(width <= limit, qPrintable(QStringLiteral("table %1: %2").arg(t + 1).arg(width)));
    }
    const double width = document.documentLayout()->documentSize().width();
    QVERIFY2(width <= limit, qPrintable(QString::number(width)));
}

} // namespace

class TestLightsReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void everyTable_fitsTheSheet_data();
    void everyTable_fitsTheSheet();
    void longKeysAndNames_fitTheSheet();
};

void TestLightsReportLayout::everyTable_fitsTheSheet_data()
{
    QTest::addColumn<int>("stages");
    QTest::addColumn<bool>("transitions");
    QTest::addColumn<bool>("callFlags");
    QTest::addColumn<int>("minPhaseTables");
    QTest::addColumn<int>("minCycleTables");
    // Four steps a phase: two phases a sheet, twelve sheets.
    QTest::newRow("24 phases of four steps") << 24 << true << false << 2 << 8;
    // The most stages the programs page holds, green only, long call-flag labels.
    QTest::newRow("32 green-only phases") << 32 << false << true << 2 << 4;
    QTest::newRow("one phase") << 1 << true << false << 1 << 1;
}

void TestLightsReportLayout::everyTable_fitsTheSheet()
{
    QFETCH(int, stages);
    QFETCH(bool, transitions);
    QFETCH(bool, callFlags);
    QFETCH(int, minPhaseTables);
    QFETCH(int, minCycleTables);
    Project p = crossing(stages, transitions, callFlags);
    LightsReport report(p.input, p.rows);
    const QString html = report.htmlReport(sheetWidth, sheetHeight);

    TextDocument document;
    layOut(document, html);
    savePages(document, QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    verifyFitsTheSheet(document);
    if (QTest::currentTestFailed())
        return;
    const QVector<QTextTable *> tables = tablesOf(document);
    // Section 1 may take more than one table: every stage column once, in
    // order, each table with the program and cycle columns.
    const QString phaseTimes = html.left(html.indexOf(QStringLiteral("<h3>2. ")));
    const int phaseTables = phaseTimes.count(QStringLiteral("<table"));
    QVERIFY2(phaseTables >= minPhaseTables, qPrintable(QString::number(phaseTables)));
    QCOMPARE(phaseTimes.count(QStringLiteral("<tr><td>Программа</td><td>Цикл, сек</td>")), phaseTables);
    QStringList heads, expectedHeads;
    const QRegularExpression head(QStringLiteral("<td>(Ф\\d+)</td>"));
    for (auto it = head.globalMatch(phaseTimes); it.hasNext();)
        heads << it.next().captured(1);
    for (int i = 1; i <= stages; ++i)
        expectedHeads << QStringLiteral("Ф%1").arg(i);
    QCOMPARE(heads, expectedHeads);

    // Section 4: whole phases in order, none lost, each table on a sheet of its own.
    const QVector<QStringList> labels = cycleTableLabels(html);
    QCOMPARE(labels.size(), tables.size() - phaseTables - 2);
    QVERIFY(labels.size() >= minCycleTables);
    QStringList all;
    for (const QStringList &table : labels) {
        QVERIFY(!table.isEmpty());
        all << table;
    }
    QStringList expected;
    for (const CycleRow &row : qAsConst(p.rows))
        expected << row.label;
    QCOMPARE(all, expected);
    int lastPage = -1;
    for (int t = phaseTables + 2; t < tables.size(); ++t) {
        const int page = int(document.documentLayout()->frameBoundingRect(tables.at(t)).top() / sheetHeight);
        QVERIFY(page > lastPage);
        lastPage = page;
    }
}

void TestLightsReportLayout::longKeysAndNames_fitTheSheet()
{
    Project p = oneBigDirection();
    TextDocument document;
    layOut(document, LightsReport(p.input, p.rows).htmlReport(sheetWidth, sheetHeight));
    savePages(document, QStringLiteral("one-big-direction"));
    verifyFitsTheSheet(document);
    QCOMPARE(tablesOf(document).size(), 4);
}

QTEST_MAIN(TestLightsReportLayout)
#include "tst_lightsreportlayout.moc"
