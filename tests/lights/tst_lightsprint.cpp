#include "globals.h"
#include "lightslists.h"
#include "lightsfixture.h"
#include "reportsheet.h"
#include "stagewidget.h"
#include "textdocument.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPrinter>
#include <QRegularExpression>
#include <QtTest>

using lightstest::LightsWindow;

namespace {

using reportsheet::sheetHeight;
using reportsheet::sheetWidth;

int count(const QString &text, const QString &part)
{
    return text.count(part);
}

} // namespace

// The report of a lights project as the window prints it: built from the
// pages, escaped, shared with the cycle lists, and printed to a PDF.
class TestLightsPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_fromThePages();
    void report_stageWithoutGreenInProgramOne();
    void report_printsToPdfAndPages();
};

void TestLightsPrint::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.app.debug=false\n"
                                                    "velkorn.document.debug=false\n"
                                                    "velkorn.pages.debug=false"));
}

void TestLightsPrint::report_fromThePages()
{
    LightsWindow w(7, 11, false);
    lightstest::fillSample(w);
    ScheduleItem row = w.project->weekPlaneItem(6);
    row.name = QStringLiteral("<script>alert(1)</script>");
    w.project->setWeekPlaneItem(row, 6, true);

    const QString html = w.project->htmlReport(sheetWidth, sheetHeight);
    QVERIFY(html.startsWith("<html><body>"));
    QVERIFY(html.endsWith("</body></html>"));
    // The name opens each of the four sections, escaped.
    QCOMPARE(count(html, "<h1>Перекрёсток &lt;Ленина&gt; &amp; Мира</h1>"), 4);
    QVERIFY(!html.contains("<Ленина>"));
    QVERIFY(html.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    QVERIFY(!html.contains("<script>"));
    const QStringList sections { "<h3>1. Таблица времени выполнения фаз/программ</h3>",
        "<h3>2. Таблица расписаний</h3>", "<h3>3.", "<h3>4. Таблица направлений в цикле</h3>" };
    int at = 0;
    for (const QString &section : sections) {
        const int next = html.indexOf(section, at);
        QVERIFY2(next > at, qPrintable(section));
        at = next;
    }
    QVERIFY(count(html, "page-break-before:always") >= 3);
    QVERIFY(html.contains("Мин. время фазы – 5 сек,     время в РУ – 60 сек,"));
    // Programs 1 and 2 are in use (row type 6 has a period and days): phase
    // time = green + transition time of the stage's cycle row.
    int cycle = 0;
    for (int s = 0; s < 3; ++s)
        cycle += w.project->getProgram(s, 0).at(1) + lightsCycleRows.at(s).transitionTime;
    QVERIFY(html.contains(QStringLiteral("<tr><td>2</td><td>%1</td>").arg(cycle)));
    QVERIFY(!html.contains("<tr><td>3</td>"));

    // The shared lists: program 1's cycle with a cell list per direction.
    const int directions = w.project->directions().size();
    QCOMPARE(directions, 4);
    QCOMPARE(lightsCycleRows.size(), 3);
    QCOMPARE(lightsCycleTexts.size(), directions);
    for (const CycleRow &r : qAsConst(lightsCycleRows)) {
        QCOMPARE(r.directionCells.size(), directions);
        for (const QStringList &cells : r.directionCells)
            QCOMPARE(cells.size(), r.stepCount);
    }
    QVERIFY(lightsCycleTexts.at(0).contains("img/type_car.png"));
}

void TestLightsPrint::report_stageWithoutGreenInProgramOne()
{
    LightsWindow w(7, 11, false);
    lightstest::fillSample(w);
    StageWidget *last = w.project->stageWidget(2);
    last->setGreenTime(0, 1);
    w.program()->selectProgram(1);

    const QString html = w.project->htmlReport(sheetWidth, sheetHeight);
    // The stage has no row in the cycle, but keeps its column in the table.
    QCOMPARE(lightsCycleRows.size(), 2);
    QVERIFY(html.contains("<td>Ф3</td>"));
    const QRegularExpression programOne(QStringLiteral("<tr><td>1</td>((<td>\\d+</td>){4})</tr>"));
    QVERIFY2(programOne.match(html).hasMatch(), qPrintable(html.left(2000)));
}

void TestLightsPrint::report_printsToPdfAndPages()
{
    LightsWindow w(7, 11, false);
    lightstest::fillSample(w);
    // Enough stages for section 4 to continue on a second sheet.
    w.project->createStages(12);
    for (int s = 0; s < 12; ++s) {
        StageData d = w.project->defaultStage();
        d.tpr = 2;
        d.tpy = 1;
        d.tya = 3;
        d.greenToggle = lightstest::toggles(s % 2 ? "0110" : "1001");
        d.kvpp = s == 4;
        w.project->setStage(d, s);
    }

    const QString pdf = QDir::current().absoluteFilePath("report.pdf");
    QFile::remove(pdf);
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    w.window()->printSlot(&printer);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.startsWith("%PDF"));
    const int pages = data.count("/Type /Page\n") + data.count("/Type /Page ") + data.count("/Type /Page>");
    QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
    QVERIFY(lightsCycleTexts.size() == 4);

    // The sheets as pictures, as the preview shows them.
    TextDocument document;
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(sheetWidth, sheetHeight));
    document.setHtml(w.project->htmlReport(sheetWidth, sheetHeight));
    QCOMPARE(document.pageCount(), pages);
    QVERIFY(reportsheet::savePages(document, QStringLiteral("report")));
}

QTEST_MAIN(TestLightsPrint)
#include "tst_lightsprint.moc"
