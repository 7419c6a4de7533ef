/*
 * Turns a lights configuration and its computed cycle rows into one HTML text for printing.
 * htmlReport joins four sections: stage times per program, the schedule, the outputs of each
 * direction, and the directions through the cycle. Tables too wide for the sheet are split between
 * columns, by widths estimated from the application font, the pictures and the cell frames, so the
 * constants below must agree with the inline styles in the HTML. Section 4 works in two passes:
 * cycleTablesReport fills m_texts and the directionCells of m_rows, and cycleTableHtml then only
 * reads them, so it must run second.
 */
#include "lightsreport.h"

#include "globals.h"
#include "lightsconfig.h"
#include "lightslists.h"
#include "lightsoutputs.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>

#include <cmath>

namespace {

// The empty paragraph carries the break, so it goes in front of the content that has to start the
// new page.
const char pageBreak[] = "<p style='overflow:hidden;page-break-before:always;'></p>";
// Width units of a step column in section 4, and what the page keeps for the first column.
constexpr int agStepWidth = 80;
constexpr int otherStepWidth = 30;
// cycleTableHtml asks for 80 units for this column; the remaining 40 leave room for its frame and
// for wider content.
constexpr int firstColumnWidth = 120;
// What every table cell draws around its content: the tables are laid out
// with cellpadding 2 and a 4px border, which the layout draws on both sides
// of every cell as well as around the table.
constexpr int cellPadding = 2;
// Repeats the border-width of the inline table styles; a change in one place needs the same change
// in the other, or the split positions drift.
constexpr int tableBorder = 4;
// 2 * 2 + 2 * 4 = 12 units on top of the content of a cell.
constexpr int cellFrame = 2 * cellPadding + 2 * tableBorder;
// Must equal the height='16' that reportCellImage writes, since pictureWidth scales by it; the
// direction icons have a height of their own, 20.
constexpr int pictureHeight = 16;

QString tr(const char *text)
{
    // The report's texts are the project's and share its translation context.
    return QCoreApplication::translate("Project", text);
}

// The text goes in as markup, unescaped, so a caller with user text must escape it first.
QString cell(const QString &text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

// Unescaped like cell(): the direction texts passed here contain an img tag, which escaping would
// print as text.
QString centeredCell(const QString &text)
{
    return QStringLiteral("<td align='center' valign='middle'>") + text + QStringLiteral("</td>");
}

// The width a picture of section 4 takes at the height the cells give it.
int pictureWidth(const QString &name, int fallback)
{
    const QSize size = QImageReader(name).size();
    // An unreadable picture gives an invalid size, which counts as empty; leaving here also keeps
    // a zero height out of the division below.
    if (size.isEmpty())
        return fallback;
    // A picture of 40 by 20 takes 16 * 40 / 20 = 32 units; a fraction is rounded up so that the
    // estimate does not fall short.
    return int(std::ceil(double(pictureHeight) * size.width() / size.height()));
}

// The width a step column of section 4 takes on the sheet: its unit width,
// widened to the picture it shows (the long pictures of the green step, the
// short ones of the others), plus the padding and borders of its cell.
int stepColumnWidth(int kind)
{
    // Both widths are worked out once, at the first call, so the picture resources must be
    // available by then: a fallback taken at that moment stays for the whole run.
    static const int longPicture = pictureWidth(QStringLiteral(":/img/redlong.png"), agStepWidth);
    static const int shortPicture = pictureWidth(QStringLiteral(":/img/red.png"), otherStepWidth);
    // A green step takes at least 80 + 12 = 92 units and any other at least 30 + 12 = 42; only a
    // picture wider than the step's own width raises that.
    const int content = kind == AG ? qMax(agStepWidth, longPicture) : qMax(otherStepWidth, shortPicture);
    return content + cellFrame;
}

// The width a cell takes on the sheet for the widest of the texts, in the
// report's font (the application font, as the document uses).
int textWidth(const QStringList &texts)
{
    // A default QFont is the application font. The braces matter: with parentheses the line would
    // declare a function.
    const QFontMetricsF metrics { QFont() };
    qreal widest = 0;
    for (const QString &text : texts)
        widest = qMax(widest, metrics.horizontalAdvance(text));
    return int(std::ceil(widest)) + cellFrame;
}

// An unset time gives an empty cell.
QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

} // namespace

LightsReport::LightsReport(const Input &input, const QVector<CycleRow> &rows)
    : m_input(input)
    , m_rows(rows)
{
    // Fixes the length of the report's own copy, so that directionKeysReport can index all output
    // numbers with at(); entries added here are default ones.
    m_input.outputs.resize(LightsOutputs::outputCount);
}

QString LightsReport::typeName(int type)
{
    return directionTypeNames.value(type);
}

QString LightsReport::typeIcon(int type)
{
    return directionTypeIcons.value(type);
}

// The step masks of the cycle count controller bits while m_input.outputs is ordered by tile, so a
// bit must be translated before the lookup. A tile outside the list gives a default entry.
PowerOutInfo LightsReport::outputOfBit(int bit) const
{
    return m_input.outputs.value(LightsOutputs::tileOfBit(bit));
}

QVector<DirectionEntry> LightsReport::directions() const
{
    return LightsOutputs::directions(m_input.outputs);
}

// Not const, because section 4 stores its rendered cells in the object. A pageWidth of zero or
// less keeps section 1 in one table but gives each phase of section 4 a table of its own, since no
// room is left there.
QString LightsReport::htmlReport(double pageWidth, double pageHeight)
{
    Q_UNUSED(pageHeight);
    QString html = QStringLiteral("<html><body>");
    html += reportHeader() + phaseTimesReport(pageWidth);
    html += QLatin1String(pageBreak) + reportHeader() + scheduleReport();
    html += QLatin1String(pageBreak) + reportHeader() + directionKeysReport();
    html += QLatin1String(pageBreak) + reportHeader() + cycleTablesReport(pageWidth);
    html += QStringLiteral("</body></html>");
    return html;
}

QString LightsReport::reportHeader() const
{
    return QStringLiteral("<h1>") + m_input.projectName.toHtmlEscaped() + QStringLiteral("</h1>");
}

// Matches a stage to its cycle row by counting, so m_rows must come from the same configuration
// and keep the stage order. A stage out of range reads as one without green and gives 0.
int LightsReport::stageTransitionTime(int stage) const
{
    // The cycle leaves out the stages without green in program 1, so the
    // rows are matched to the stages that have one, in order.
    if (m_input.programTimes.value(stage).value(0) == 0)
        return 0;
    // With program 1 greens of 20, 0 and 15, stage index 2 has one green stage before it and takes
    // row 1, while index 1 has already returned 0.
    int row = 0;
    for (int h = 0; h < stage; ++h) {
        if (m_input.programTimes.at(h).value(0) != 0)
            ++row;
    }
    return row < m_rows.size() ? m_rows.at(row).transitionTime : 0;
}

// Collects the table by columns first and writes it by rows afterwards, because the split needs
// the widest text of a column before any HTML exists.
QString LightsReport::phaseTimesReport(double pageWidth) const
{
    QString html = QStringLiteral("<h3>") + tr("1. Таблица времени выполнения фаз/программ")
        + QStringLiteral("</h3><p>") + tr("Мин. время фазы – ") + QString::number(m_input.minStageTime)
        + tr(" сек,     время в РУ – ") + QString::number(m_input.timeRU) + tr(" сек,") + QStringLiteral("</p>");

    // Program 1 is listed whatever the schedule holds; the others only when their schedule item
    // has days and differing start and end times.
    QVector<int> programs { 1 };
    for (int k = 2; k <= LightsConfig::programCount; ++k) {
        // Program k sits at index k + 3, after the four special modes and program 1: program 2 is
        // at index 5, which section 2 prints as type 6 with the number 2.
        const ScheduleItem item = m_input.schedule.value(k + 4 - 1);
        if (item.start != item.end && item.days != 0)
            programs.append(k);
    }

    // The table's columns, each its head text and one text per program.
    const int n = stageCount();
    // Column 0 is the program, column 1 the cycle and column h + 2 the stage with index h. All
    // columns must get one head text and then one text per program in the same order, as the rows
    // are read across them by line number.
    QVector<QStringList> columns(n + 2);
    columns[0] << tr("Программа");
    columns[1] << tr("Цикл, сек");
    for (int i = 1; i <= n; ++i)
        columns[i + 1] << tr("Ф") + QString::number(i);
    for (int p : qAsConst(programs)) {
        int cycle = 0;
        for (int h = 0; h < n; ++h) {
            // The transition time is the same for all programs: 20 s of green with a transition of
            // 6 s shows 26 and adds 26 to the cycle. programTimes must hold at least stageCount()
            // entries for at().
            const int time = m_input.programTimes.at(h).value(p - 1) + stageTransitionTime(h);
            columns[h + 2] << QString::number(time);
            cycle += time;
        }
        columns[0] << QString::number(p);
        columns[1] << QString::number(cycle);
    }

    // Many stages do not fit the sheet in one table: the stage columns go on
    // in further tables below, each with the program and cycle columns again.
    QVector<int> starts { 2 };
    if (pageWidth > 0) {
        // The outer border and the two repeated columns take their share in each of the tables, so
        // only the rest is open to stages.
        const int available = int(pageWidth) - 2 * tableBorder - textWidth(columns.at(0)) - textWidth(columns.at(1));
        int used = 0;
        for (int c = 2; c < columns.size(); ++c) {
            const int w = textWidth(columns.at(c));
            used += w;
            // With 100 units available and columns of 40, the third brings the sum to 120 and
            // opens a new table with 40 used. The second condition keeps a column that alone
            // exceeds the sheet from leaving an empty table before it.
            if (used > available && c != starts.last()) {
                starts.append(c);
                used = w;
            }
        }
    }
    // The end mark lets table k run from starts[k] up to, not including, starts[k + 1]. Without
    // stages the list is 2, 2, which still prints one table with the program and cycle columns.
    starts.append(columns.size());

    for (int k = 0; k + 1 < starts.size(); ++k) {
        if (k > 0)
            html += QStringLiteral("<p></p>");
        html += QStringLiteral("<table cellspacing=0 cellpadding = 2 style='border-width: 4px; border-style: solid; "
                               "border-color: #0000EE'>");
        for (int line = 0; line <= programs.size(); ++line) {
            html += QStringLiteral("<tr>") + cell(columns.at(0).at(line)) + cell(columns.at(1).at(line));
            for (int c = starts.at(k); c < starts.at(k + 1); ++c)
                html += cell(columns.at(c).at(line));
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    return html;
}

// The table has 11 columns: number, start, end, seven days and the type or name. The colspans of
// the title rows and the cells of scheduleRowsHtml must keep to that sum.
QString LightsReport::scheduleReport() const
{
    QString html = QStringLiteral("<h3>") + tr("2. Таблица расписаний") + QStringLiteral("</h3>")
        + QStringLiteral("<p> </p>")
        + QStringLiteral("<table cellspacing=0 cellpadding=2 style='border-width: 4px; border-style: solid; "
                         "border-color: #0000EE'><tr><td colspan = 11>")
        + tr("Специальные режимы")
        + QStringLiteral("</td></tr><tr><td rowspan = 2 align=center valign=middle>№</td>"
                         "<td rowspan = 2 align=center valign=middle>")
        + tr("Начало события") + QStringLiteral("</td><td rowspan = 2 align=center valign=middle>")
        + tr("Конец события") + QStringLiteral("</td><td colspan = 7 align=center valign=middle>")
        + tr("Выполнять в дни") + QStringLiteral("</td><td rowspan = 2 align=center valign=middle>") + tr("Тип")
        + QStringLiteral("</td></tr><tr><td>") + tr("ПН") + QStringLiteral("</td> <td>") + tr("ВТ")
        + QStringLiteral("</td> <td>") + tr("СР") + QStringLiteral("</td> <td>") + tr("ЧТ")
        + QStringLiteral("</td> <td>") + tr("ПТ")
        + QStringLiteral("</td> <td style='background-color: #FF0000; color: #FFFFFF'>") + tr("СБ")
        + QStringLiteral("</td> <td style='background-color: #FF0000; color: #FFFFFF'>") + tr("ВС")
        + QStringLiteral("</td> </tr>");
    for (int type = 1; type <= 4; ++type)
        html += scheduleRowsHtml(m_input.schedule.value(type - 1), type, 0);
    html += QStringLiteral("<tr><td colspan = 11>") + tr("Программы временные")
        + QStringLiteral("</td></tr><tr><td align=center>№</td><td align=center>") + tr("Начало события")
        + QStringLiteral("</td><td align=center>") + tr("Конец события")
        + QStringLiteral("</td><td colspan = 7  align=center>") + tr("Выполнять в дни") + QStringLiteral("</td><td>")
        + tr("Названия") + QStringLiteral("</td></tr>");
    // The offset of 4 restarts the numbering, so type 5 is printed as 1. A schedule shorter than
    // the table still gives its numbered rows, from default items.
    for (int type = 5; type <= LightsConfig::scheduleRows; ++type)
        html += scheduleRowsHtml(m_input.schedule.value(type - 1), type, 4);
    html += QStringLiteral("</table>");
    return html;
}

QString LightsReport::scheduleRowsHtml(const ScheduleItem &item, int type, int offset) const
{
    QStringList cells;
    cells << QString::number(type - offset) << timeText(item.start) << timeText(item.end);
    // Bit 0 is Monday and bit 6 Sunday, in the order of the head cells: a mask of 0x1F marks
    // Monday to Friday.
    for (int day = 0; day < 7; ++day)
        cells << ((item.days >> day) & 1 ? QStringLiteral("X") : QString());
    cells << (type < 5 ? scheduleTypeText(item) : item.name.toHtmlEscaped());
    QString html = QStringLiteral("<tr style='text-align:center'>");
    for (const QString &text : qAsConst(cells))
        html += QStringLiteral("<td align=center>") + text + QStringLiteral("</td>");
    return html + QStringLiteral("</tr>");
}

// The codes are single bits, so 1, 2, 4 and 8 become the name indexes 1 to 4. A combination such
// as 3, or any other value, falls back to the item's own name, escaped because it is free text.
QString LightsReport::scheduleTypeText(const ScheduleItem &item)
{
    switch (item.program) {
    case 0:
        return modeNames.value(0);
    case 1:
        return modeNames.value(1);
    case 2:
        return modeNames.value(2);
    case 4:
        return modeNames.value(3);
    case 8:
        return modeNames.value(4);
    default:
        return item.name.toHtmlEscaped();
    }
}

QString LightsReport::directionKeysReport() const
{
    QString html = QStringLiteral("<h3>") + tr("3. Таблица ключей направлений") + QStringLiteral("</h3>")
        + QStringLiteral("<p> </p>")
        + QStringLiteral("<table cellspacing=0 cellpadding=2 style='border-width: 4px; border-style: solid; "
                         "border-color: #0000EE;'><tr><td rowspan = 2 align=center valign=middle>")
        + tr("Направление") + QStringLiteral("</td><td colspan = 5 align=center valign=middle>")
        + tr("Выход контроллера")
        + QStringLiteral("</td></tr><tr><td style='background-color: #FF0000;color: #FFFFFF;' align=center "
                         "valign=middle>")
        + tr("Красный") + QStringLiteral("</td><td align=center valign=middle>") + tr("Контроль")
        + QStringLiteral("</td><td style='background-color: #FFFF00;color: #000000;' align=center valign=middle>")
        + tr("Желтый")
        + QStringLiteral("</td><td style='background-color: #00FF00;color: #000000;' align=center valign=middle>")
        + tr("Зеленый") + QStringLiteral("</td><td align=center valign=middle>") + tr("Контроль")
        + QStringLiteral("</td></tr>");

    for (const DirectionEntry &d : directions()) {
        html += QStringLiteral("<tr><td align=center valign=middle> <img src='") + typeIcon(d.second)
            + QStringLiteral("' height='20'>  ") + QString::number(d.first) + typeName(d.second)
            + QStringLiteral(" </td>");
        QString red, redControl, yellow, green, greenControl;
        // Puts the comma before all but the first number, giving for example 3,17.
        auto add = [](QString &list, int output) {
            if (!list.isEmpty())
                list += QLatin1Char(',');
            list += QString::number(output);
        };
        // The numbers printed are tile positions counted from 1, so no bit translation is made
        // here, unlike in reportCellImage.
        for (int i = 1; i <= LightsOutputs::outputCount; ++i) {
            const PowerOutInfo &info = m_input.outputs.at(i - 1);
            // Outputs of type 3 are passed over even when the direction itself has that type,
            // whose row then keeps empty cells.
            if (info.type == 3 || info.direction != d.first || info.type != d.second)
                continue;
            // One mark per output in the order of its numbers: red outputs 3,17 with control on
            // the first only show as !- in the next column. Yellow outputs have no such column.
            const QChar control = info.control ? QLatin1Char('!') : QLatin1Char('-');
            if (info.color == 1) {
                add(red, i);
                redControl += control;
            } else if (info.color == 2) {
                add(yellow, i);
            } else if (info.color == 3) {
                add(green, i);
                greenControl += control;
            }
        }
        // The order must follow the five head cells above.
        for (const QString &text : { red, redControl, yellow, green, greenControl })
            html += QStringLiteral("<td align=center valign=middle width='100'>") + text + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

QString LightsReport::cycleTablesReport(double pageWidth)
{
    const QVector<DirectionEntry> d = directions();
    const int available = int(pageWidth - firstColumnWidth);
    QVector<int> starts { 0 };

    // Clearing both first lets the report be built again without doubled directions. Afterwards
    // entry d of m_texts and entry d of each row's directionCells belong to the same direction.
    m_texts.clear();
    for (CycleRow &row : m_rows)
        row.directionCells.clear();
    for (const DirectionEntry &entry : d) {
        m_texts << QStringLiteral("<img src='") + typeIcon(entry.second) + QStringLiteral("' height='20'>  ")
                + QString::number(entry.first) + typeName(entry.second);
        for (CycleRow &row : m_rows) {
            QStringList cells;
            for (int s = 0; s < row.stepCount; ++s)
                cells << reportCellImage(entry.first, entry.second, row, s);
            row.directionCells.append(cells);
        }
    }

    // Without directions there is no split, and a single table with only its head rows is printed.
    if (!d.isEmpty()) {
        // A phase is never split; one wider than the page stands alone.
        int width = 0;
        for (int r = 0; r < m_rows.size(); ++r) {
            int w = 0;
            for (int s = 0; s < m_rows.at(r).stepCount; ++s)
                w += stepColumnWidth(m_rows.at(r).stepKinds.value(s));
            // The head cell wraps its label at blanks, but no narrower than its longest word.
            w = qMax(w, textWidth(m_rows.at(r).label.split(QLatin1Char(' '))));
            width += w;
            // With 500 units available and three phases of 200, the third makes 600 and starts the
            // second table. Row 0 is left out because starts already holds it.
            if (width > available && r != 0) {
                starts.append(r);
                width = w;
            }
        }
    }

    QString html;
    for (int k = 0; k < starts.size(); ++k) {
        if (k > 0)
            html += QLatin1String(pageBreak);
        // The section number goes up with the tables: the first is 4, the second 5 with the
        // continuation mark.
        html += QStringLiteral("<h3>") + QString::number(4 + k) + tr(". Таблица направлений в цикле")
            + (k > 0 ? tr("(продолжение)") : QString()) + QStringLiteral("</h3><p></p>");
        html += cycleTableHtml(starts.at(k), k + 1 < starts.size() ? starts.at(k + 1) : -1);
    }
    return html;
}

// Writes the phases from first up to, not including, end; a negative end means up to the last one.
// All rows grow side by side in one pass over the steps, which keeps their columns aligned.
QString LightsReport::cycleTableHtml(int first, int end) const
{
    const int last = end < 0 ? m_rows.size() : qMin(end, m_rows.size());
    QString h1 = QStringLiteral("<table cellspacing=0 cellpadding=2 style='border-width: 4px; border-style: solid; "
                                "border-color: #0000EE'><tr><td rowspan = 2 align='center' valign='middle' "
                                "width='80'>")
        + tr("Направление/<br>фаза") + QStringLiteral("</td>");
    // This row gets no first cell, because the head cell of the row above spans both; the row of
    // times below needs its own.
    QString h2 = QStringLiteral("<tr>");
    QString h3 = QStringLiteral("<tr>") + centeredCell(tr("Время, сек"));
    QStringList directionTexts;
    for (int i = 0; i < m_texts.size(); ++i)
        directionTexts << QString();

    for (int r = qMax(first, 0); r < last; ++r) {
        const CycleRow &row = m_rows.at(r);
        const QString style = row.label.contains(QStringLiteral("КВ"))
            ? QStringLiteral("style='background-color: #0095B6'")
            : QString();
        h1 += QStringLiteral("<td colspan = %1 align='center' valign='middle' ").arg(row.stepCount) + style
            + QStringLiteral(">") + row.label.toHtmlEscaped() + QStringLiteral("</td>");
        for (int s = 0; s < row.stepCount; ++s) {
            h2 += centeredCell(QString::number(row.stepNumbers.value(s)));
            h3 += centeredCell(QString::number(row.stepTimes.value(s)));
            // The stored cells already carry their td tags, so they are joined as they are.
            for (int d = 0; d < directionTexts.size(); ++d)
                directionTexts[d] += row.directionCells.value(d).value(s);
        }
    }
    const QString rowEnd = QStringLiteral("</tr>\n");
    QString html = h1 + rowEnd + h2 + rowEnd + h3 + rowEnd;
    for (int d = 0; d < directionTexts.size(); ++d)
        html += QStringLiteral("<tr>") + centeredCell(m_texts.at(d)) + directionTexts.at(d) + rowEnd;
    return html + QStringLiteral("</table>");
}

// Counts the direction's outputs lit in the step by colour, then picks the picture by the kind of
// step. Several lit colours are settled by the order of the tests, in which red comes before
// green.
QString LightsReport::reportCellImage(int number, int type, const CycleRow &row, int step) const
{
    int red = 0, yellow = 0, green = 0, blink = 0;
    // A step outside the list reads as no lit outputs, and its kind as -1, so it ends in an empty
    // cell.
    const quint32 keys = row.stepKeys.value(step);
    const quint32 blinking = row.blinkKeys.value(step);
    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        if (!((keys >> b) & 1u))
            continue;
        const PowerOutInfo info = outputOfBit(b);
        if (info.direction != number || info.type != type)
            continue;
        red += info.color == 1;
        yellow += info.color == 2;
        green += info.color == 3;
        // Reached only for lit outputs: keys 0x5 with blinking 0x6 count bit 2 but not bit 1. Only
        // the AG step uses the count.
        blink += (blinking >> b) & 1u;
    }

    QString picture;
    switch (row.stepKinds.value(step, -1)) {
    case PR:
        picture = red ? QStringLiteral(":/img/red.png") : green ? QStringLiteral(":/img/greenshort.png") : QString();
        break;
    // The one kind where red and yellow lit together have a picture of their own.
    case PY:
        if (red)
            picture = yellow ? QStringLiteral(":/img/yellowred.png") : QStringLiteral(":/img/red.png");
        else if (green)
            picture = QStringLiteral(":/img/greenshort.png");
        else if (yellow)
            picture = QStringLiteral(":/img/yellow.png");
        break;
    case AG:
        if (red)
            picture = QStringLiteral(":/img/redlong.png");
        else if (green)
            picture = blink ? QStringLiteral(":/img/greenblink.png") : QStringLiteral(":/img/green.png");
        break;
    case YA:
        picture = red ? QStringLiteral(":/img/red.png")
            : green   ? QStringLiteral(":/img/greenshort.png")
            : yellow  ? QStringLiteral(":/img/yellow.png")
                      : QString();
        break;
    default:
        break;
    }
    // The empty cell is still written, as leaving it out would shift the later steps of the
    // direction to the left.
    if (picture.isEmpty())
        return QStringLiteral("<td align='center' valign='middle'></td>");
    return QStringLiteral("<td align='center' valign='middle'><img src='") + picture
        + QStringLiteral("' height='16'></td>");
}
