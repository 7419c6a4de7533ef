/*
 * Checks how a BeeperSettings value becomes its XML document and comes back, and what the reader
 * does with fields and nodes that do not fit. Most tests write a value, in some cases edit the
 * text, then parse it and read it into a second value, comparing the result and the list of
 * problems. Single schedule rows take a shorter way through recordAttributes and
 * recordFromElement. The reader works on a value that already holds something, so each test picks
 * that earlier value with care: it decides how a refused or skipped field shows up in the
 * comparison.
 */
#include "beepercodec.h"
#include "beeperdocument.h"
#include "beeperrows.h"
#include "parseddocument.h"
#include "tracecapture.h"

#include <QDomDocument>
#include <QLoggingCategory>
#include <QtTest>

#include <limits>

// addColumn and QFETCH carry test data by metatype, so a type used as a column must be declared
// here, at global scope and before its first use.
Q_DECLARE_METATYPE(BeeperScheduleRecord)
Q_DECLARE_METATYPE(BeeperSettings)

using namespace beeperrows;

namespace {

// The XML has to be well formed. QDom handles share their nodes by reference count, so the
// returned element can still be read after the local document has gone.
QDomElement parseElement(const QString &xml)
{
    QDomDocument doc;
    doc.setContent(xml);
    return doc.documentElement();
}

// The reader's defaults with one field of keptRow().
BeeperScheduleRecord defaultsKeeping(const QString &field)
{
    // Arguments are activated, start, end, week, volume, number. These are the values a row gets
    // for absent attributes. The kept value comes in only for an attribute that is present but
    // refused. An empty or unknown field name matches no branch, so defaultsKeeping(QString())
    // gives the plain defaults.
    BeeperScheduleRecord r = row(false, QTime(0, 0), QTime(0, 0), 0, 50, 0);
    const BeeperScheduleRecord kept = keptRow();
    if (field == QLatin1String("activated"))
        r.activated = kept.activated;
    else if (field == QLatin1String("number"))
        r.number = kept.number;
    else if (field == QLatin1String("start"))
        r.start = kept.start;
    else if (field == QLatin1String("end"))
        r.end = kept.end;
    else if (field == QLatin1String("volume"))
        r.volume = kept.volume;
    else if (field == QLatin1String("week"))
        r.week = kept.week;
    return r;
}

// The value a document is read into, unlike those of writeThenRead_givesTheSameValue_data.
BeeperSettings settingsBefore()
{
    // The settings and the number, week, volume and times of the rows match none of the written
    // values at the same place, so a field left unread cannot pass by chance. For example,
    // beepTime is 20 here against 8, 0, 99 and 15 in the test data. A new data row should keep
    // that up.
    BeeperSettings s;
    s.mainVolume = 35;
    s.beepTime = 20;
    s.ringtone = 2;
    s.timeZone = -4;
    // Row 3, counted from 0, is off, 00:04 to 01:03, week 0x43, volume 96, number 73. Only the
    // on/off flag, with its two values, can coincide with a written one.
    for (int i = 0; i < BeeperCodec::scheduleRows; ++i)
        s.schedule[i] = row(i % 2 == 0, QTime(0, i + 1), QTime(1, i), quint8(0x40 | i), 99 - i, 70 + i);
    return s;
}

// Twelve rows that differ from each other and from a new project's.
BeeperSettings distinctRows()
{
    // Also the base of documentWith() and documentWithConfig(), so their tests compare the rows
    // read with these.
    BeeperSettings s;
    s.mainVolume = 65;
    s.beepTime = 15;
    s.ringtone = 3;
    s.timeZone = -7;
    // Row 5, counted from 0, is on, 05:54 to 18:05, week 0x7F >> 5 = 0x03, volume 25, number 7.
    // The numbers run down from 12 to 1, so a reader that numbered rows by their place would be
    // caught.
    for (int i = 0; i < BeeperCodec::scheduleRows; ++i)
        s.schedule[i] = row(i % 3 != 0, QTime(i, 59 - i), QTime(23 - i, i), quint8(0x7F >> (i % 7)), 5 * i, 12 - i);
    return s;
}

// The document of distinctRows() with `rows` of its rows (a thirteenth a copy
// of the twelfth) and `extra` put before row `at` (12 after the last).
QString documentWith(int at, const QString &extra, int rows = BeeperCodec::scheduleRows)
{
    // Works on whole lines and so relies on the writer putting each row on a line of its own, with
    // at least one row present.
    QStringList lines = BeeperDocument::write(distinctRows()).split(QLatin1Char('\n'));
    // In the written text the doctype, project, config and schedule lines come first, so the
    // search stops at index 4 and the twelfth row is at index 15.
    int first = 0;
    while (!lines.at(first).contains(QLatin1String("<element")))
        ++first;
    const int last = first + BeeperCodec::scheduleRows - 1;
    // Removing at a fixed index works because the later lines move up each time. With rows = 11
    // the loop runs once and takes out the twelfth row.
    for (int i = rows; i < BeeperCodec::scheduleRows; ++i)
        lines.removeAt(first + rows);
    if (rows > BeeperCodec::scheduleRows)
        lines.insert(last + 1, lines.at(last));
    // Done last, since the row indexes above hold only while nothing else has been inserted. `at`
    // counts rows: 0 is before the first, and 11 in a document of eleven rows is after the last.
    lines.insert(first + at, extra);
    return lines.join(QLatin1Char('\n'));
}

// The same with `extra` inside the config element or before it.
QString documentWithConfig(const QString &extra, bool inside)
{
    // The leading space of the search text belongs to the indentation, so an insertion outside
    // lands at the start of the config line, directly under the project element.
    QString text = BeeperDocument::write(distinctRows());
    const int config = text.indexOf(QLatin1String(" <config"));
    if (!inside)
        return text.insert(config, extra);
    // Searching from the config element on finds its own end and not that of a row. The empty
    // element is opened up there, so that `extra` becomes its content.
    const int end = text.indexOf(QLatin1String("/>"), config);
    return text.replace(end, 2, QStringLiteral(">%1</config>").arg(extra));
}

} // namespace

// The document of the sound-signal device as a value and back, without a window.
class TestBeeperDocument : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the private slots in the order of declaration. A slot ending in _data is not a
    // test itself: it fills the table for the test of the same name without the ending.
    void newValue_isANewProjectsAndWritesItsDocument();
    void writeThenRead_givesTheSameValue_data();
    void writeThenRead_givesTheSameValue();
    void documentRecord_takesOnlyValuesInRange_data();
    void documentRecord_takesOnlyValuesInRange();
    void documentRecord_writerAndReaderAgree();
    void documentRecord_invalidTimeIsWrittenAsZero();
    void read_tracesEachSectionOnce();
    void read_commentsAndInstructionsTakeNoRow_data();
    void read_commentsAndInstructionsTakeNoRow();
};

void TestBeeperDocument::newValue_isANewProjectsAndWritesItsDocument()
{
    const BeeperSettings settings;
    QCOMPARE(settings.mainVolume, 50);
    QCOMPARE(settings.beepTime, 8);
    QCOMPARE(settings.ringtone, 1);
    QCOMPARE(settings.timeZone, 0);
    QCOMPARE(settings.schedule.size(), BeeperCodec::scheduleRows);
    // Rows count from 0 in the vector but their numbers start at 1.
    for (int i = 0; i < BeeperCodec::scheduleRows; ++i)
        QCOMPARE(settings.schedule.at(i), row(false, QTime(0, 0), QTime(0, 0), 0, 50, i + 1));

    // The whole text is compared, so the order of attributes, the indentation and the final line
    // break are part of what is fixed here. A change to any of them in the writer has to be made
    // here too.
    QString text
        = QStringLiteral("<!DOCTYPE xml>\n<project name=\"beeper\" version=\"4\" build=\"15\" type=\"beeper\">\n"
                         " <config beepTime=\"8\" timezone=\"0\" ringtone=\"1\" mainVolume=\"50\"/>\n <schedule>\n");
    for (int number = 1; number <= BeeperCodec::scheduleRows; ++number) {
        text += QStringLiteral(
            "  <element activated=\"0\" number=\"%1\" start=\"0\" end=\"0\" volume=\"50\" week=\"0\"/>\n")
                    .arg(number);
    }
    text += QStringLiteral(" </schedule>\n</project>\n");
    QCOMPARE(BeeperDocument::write(settings), text);
}

void TestBeeperDocument::writeThenRead_givesTheSameValue_data()
{
    QTest::addColumn<BeeperSettings>("settings");
    QTest::newRow("a new project's") << BeeperSettings();

    // The lowest value each field may have and still be read back without a problem. The ringtone
    // starts at 1, not 0.
    BeeperSettings lower;
    lower.mainVolume = 0;
    lower.beepTime = 0;
    lower.ringtone = 1;
    lower.timeZone = -12;
    // These rows have to be off: an active row with neither a time nor a day is switched off by
    // the reader and reported, and the test expects no problems.
    for (BeeperScheduleRecord &r : lower.schedule)
        r = row(false, QTime(0, 0), QTime(0, 0), 0, 0, std::numeric_limits<int>::min());
    QTest::newRow("lower bounds") << lower;

    // The highest accepted values. The latest time is 23:59, since a time with seconds or
    // milliseconds is refused.
    BeeperSettings upper;
    upper.mainVolume = 100;
    upper.beepTime = 99;
    upper.ringtone = 3;
    upper.timeZone = 12;
    for (BeeperScheduleRecord &r : upper.schedule)
        r = row(true, QTime(23, 59), QTime(23, 59), 0x7F, 100, std::numeric_limits<int>::max());
    QTest::newRow("upper bounds") << upper;

    // The same value as distinctRows(), with both active and inactive rows and numbers that run
    // against the row order.
    BeeperSettings mixed;
    mixed.mainVolume = 65;
    mixed.beepTime = 15;
    mixed.ringtone = 3;
    mixed.timeZone = -7;
    for (int i = 0; i < BeeperCodec::scheduleRows; ++i)
        mixed.schedule[i] = row(i % 3 != 0, QTime(i, 59 - i), QTime(23 - i, i), quint8(0x7F >> (i % 7)), 5 * i, 12 - i);
    QTest::newRow("mixed rows") << mixed;
}

// Read into another value, so that a field the reader skips shows.
void TestBeeperDocument::writeThenRead_givesTheSameValue()
{
    QFETCH(BeeperSettings, settings);
    const QString text = BeeperDocument::write(settings);
    // Starting from a default value would hide a skipped field in the new project's row, where the
    // two are equal.
    BeeperSettings read = settingsBefore();
    QStringList problems;
    BeeperDocument::read(read, parsedDocument(text), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(" | ")));
    // Comparing field by field lets a failure name the setting that was lost.
    QCOMPARE(read.mainVolume, settings.mainVolume);
    QCOMPARE(read.beepTime, settings.beepTime);
    QCOMPARE(read.ringtone, settings.ringtone);
    QCOMPARE(read.timeZone, settings.timeZone);
    QCOMPARE(read.schedule, settings.schedule);
    // Writing what was read must give the same text again, so a load and save without an edit
    // leaves the document unchanged.
    QCOMPARE(BeeperDocument::write(read), text);
}

void TestBeeperDocument::documentRecord_takesOnlyValuesInRange_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<BeeperScheduleRecord>("expected");
    QTest::addColumn<QStringList>("problems");
    // An empty name keeps nothing, which leaves the reader's defaults.
    const BeeperScheduleRecord defaults = defaultsKeeping(QString());
    const BeeperScheduleRecord kept = keptRow();
    const QString unusedRow = QStringLiteral("«Программа» строки расписания 3: строка включена, но у неё нет ни "
                                             "времени, ни дней, и устройство не будет её использовать; строка "
                                             "выключена");
    // Takes the record by value, so `defaults` and `kept` stay as they are for the rows that
    // follow.
    auto with = [](BeeperScheduleRecord r, std::function<void(BeeperScheduleRecord &)> change) {
        change(r);
        return r;
    };
    // A missing attribute is the reader's default, not the row's value.
    QTest::newRow("no attributes") << "<element/>" << defaults << QStringList();
    QTest::newRow("any tag") << "<row/>" << defaults << QStringList();

    // `below` and `above` lie one step outside the range. For the times the last accepted value is
    // 23:59, or 86340000 ms, so 86340001 is the first one above it. For number the limits are
    // those of a 32-bit int.
    const struct
    {
        const char *field;
        const char *min; // none for a time
        const char *max;
        const char *below;
        const char *above;
    } fields[] = {
        { "activated", "0", "1", "-1", "2" },
        { "number", "-2147483648", "2147483647", "-2147483649", "2147483648" },
        { "start", nullptr, nullptr, "-1", "86340001" },
        { "end", nullptr, nullptr, "-1", "86340001" },
        { "volume", "0", "100", "-1", "101" },
        { "week", "0", "127", "-1", "128" },
    };
    for (const auto &f : fields) {
        const QString field = QString::fromLatin1(f.field);
        // The empty text stands for an attribute that is present but blank. It is refused like any
        // bad value and keeps the earlier field, whereas a missing attribute gives the default.
        const QStringList texts { QStringLiteral("abc"), QString(), QString::fromLatin1(f.below),
            QString::fromLatin1(f.above) };
        for (const QString &text : texts) {
            // A range problem names both limits; a time problem has none to name, which is what a
            // null `min` selects.
            const QString problem = f.min
                ? rangeText(3, field, text, QString::fromLatin1(f.min), QString::fromLatin1(f.max))
                : timeText(3, field, text);
            // The row then keeps being active, with no time and no day: the
            // device would take it as unused, and so it is shown.
            const bool active = field == QLatin1String("activated");
            // For volume="101" the row expected is the defaults with the volume of keptRow(), and
            // one problem. Switching the row off matters for the activated field alone, since the
            // defaults are off already.
            QTest::addRow("%s «%s»", f.field, qPrintable(text))
                << QStringLiteral("<element %1=\"%2\"/>").arg(field, text)
                << with(defaultsKeeping(field), [](auto &r) { r.activated = false; })
                << (active ? QStringList { problem, unusedRow } : QStringList { problem });
        }
    }

    // A well-formed value can still be overruled: with no time and no day the row ends up off, and
    // the problem says why.
    QTest::newRow("activated 1") << "<element activated=\"1\"/>" << defaults << QStringList { unusedRow };
    // One day is enough to keep a row on, even with both times at 00:00. Here 64 is bit 6 of the
    // week.
    QTest::newRow("activated 1 on a day") << "<element activated=\"1\" week=\"64\"/>" << with(defaults, [](auto &r) {
        r.activated = true;
        r.week = 0x40;
    }) << QStringList();
    // One time other than 00:00 is enough too, without any day: 60000 ms is 00:01.
    QTest::newRow("activated 1 from 00:00 to 00:01") << "<element activated=\"1\" end=\"60000\"/>"
                                                     << with(defaults,
                                                            [](auto &r) {
                                                                r.activated = true;
                                                                r.end = QTime(0, 1);
                                                            })
                                                     << QStringList();
    // Blanks around the number are accepted, and so is a leading plus sign in the row with week
    // 127 further down.
    QTest::newRow("number at the int bounds")
        << "<element number=\" -2147483648 \"/>"
        << with(defaults, [](auto &r) { r.number = std::numeric_limits<int>::min(); }) << QStringList();
    // 30600000 ms is 8.5 hours of 3600000 ms each.
    QTest::newRow("start in ms") << "<element start=\"30600000\"/>"
                                 << with(defaults, [](auto &r) { r.start = QTime(8, 30); }) << QStringList();
    QTest::newRow("end 23:59") << "<element end=\"86340000\"/>"
                               << with(defaults, [](auto &r) { r.end = QTime(23, 59); }) << QStringList();
    // The editors show no seconds: a time with them is refused, not shown cut.
    QTest::newRow("end last ms") << "<element end=\"86399999\"/>" << defaultsKeeping("end")
                                 << QStringList { timeText(3, "end", "86399999") };
    QTest::newRow("start one second") << "<element start=\"1000\"/>" << defaultsKeeping("start")
                                      << QStringList { timeText(3, "start", "1000") };
    QTest::newRow("volume 100, week 127") << "<element volume=\"100\" week=\"+127\"/>" << with(defaults, [](auto &r) {
        r.volume = 100;
        r.week = 0x7F;
    }) << QStringList();
    // Good and bad fields are judged one by one: number and end are taken, while the other four
    // keep the values of keptRow(). The row has an end time, so no problem about an unused row is
    // added.
    QTest::newRow("each bad field named in document order")
        << "<element activated=\"yes\" number=\"3\" start=\"-5\" end=\"60000\" volume=\"300\" week=\"511\"/>"
        << with(kept,
               [](auto &r) {
                   r.number = 3;
                   r.end = QTime(0, 1);
               })
        << QStringList { rangeText(3, "activated", "yes", "0", "1"), timeText(3, "start", "-5"),
               rangeText(3, "volume", "300", "0", "100"), rangeText(3, "week", "511", "0", "127") };
}

void TestBeeperDocument::documentRecord_takesOnlyValuesInRange()
{
    QFETCH(QString, xml);
    QFETCH(BeeperScheduleRecord, expected);
    QFETCH(QStringList, problems);
    QStringList got;
    // keptRow() is the row as it was before reading, and the row name for 3 goes into the front of
    // each problem text.
    const BeeperScheduleRecord taken
        = BeeperDocument::recordFromElement(parseElement(xml), keptRow(), BeeperCodec::rowName(3), &got);
    QCOMPARE(got, problems);
    QCOMPARE(taken.activated, expected.activated);
    QCOMPARE(taken.number, expected.number);
    QCOMPARE(taken.start, expected.start);
    QCOMPARE(taken.end, expected.end);
    // As int, a mismatch is printed as a number and not as a character.
    QCOMPARE(int(taken.week), int(expected.week));
    QCOMPARE(taken.volume, expected.volume);
}

void TestBeeperDocument::documentRecord_writerAndReaderAgree()
{
    // 08:30 is 30600000 ms, 17:05 is 61500000 ms, and the week 0x11, bits 0 and 4, is written in
    // decimal as 17.
    const BeeperScheduleRecord r = row(true, QTime(8, 30), QTime(17, 5), 0x11, 45, 3);
    const QVector<QPair<QString, QString>> attributes = BeeperDocument::recordAttributes(r);
    const QVector<QPair<QString, QString>> expected { { "activated", "1" }, { "number", "3" }, { "start", "30600000" },
        { "end", "61500000" }, { "volume", "45" }, { "week", "17" } };
    QCOMPARE(attributes, expected);
    // The element is built straight from the attributes, so this checks the two row functions
    // against each other without any XML text between them.
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("element"));
    for (const auto &a : attributes)
        e.setAttribute(a.first, a.second);
    QStringList problems;
    // The row name says 1 while the record says 3: the number must come from the attribute.
    QCOMPARE(BeeperDocument::recordFromElement(e, keptRow(), BeeperCodec::rowName(1), &problems), r);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(" | ")));
}

void TestBeeperDocument::documentRecord_invalidTimeIsWrittenAsZero()
{
    // QTime() is an invalid time, not midnight, yet the document needs a number there. The indexes
    // below follow the attribute order fixed in documentRecord_writerAndReaderAgree().
    const QVector<QPair<QString, QString>> attributes
        = BeeperDocument::recordAttributes(row(false, QTime(), QTime(), 0, 50, 1));
    QCOMPARE(attributes.at(0).second, QStringLiteral("0"));
    QCOMPARE(attributes.at(2), qMakePair(QStringLiteral("start"), QStringLiteral("0")));
    QCOMPARE(attributes.at(3), qMakePair(QStringLiteral("end"), QStringLiteral("0")));
}

// A document within the bounds may hold thousands of sections and other
// elements: the trace names each section once and counts the rest.
void TestBeeperDocument::read_tracesEachSectionOnce()
{
    // The volume differs from the 50 of a new value, so the check below shows that the config was
    // really read.
    const QString config = QStringLiteral("<config mainVolume=\"20\"/>");
    const QString text = QStringLiteral("<!DOCTYPE xml><project type=\"beeper\">%1%2%3</project>")
                             .arg(config.repeated(2000), QStringLiteral("<other/>").repeated(2000),
                                 QStringLiteral("<schedule/>").repeated(3));
    // The rule must be set before reading, because debug messages of a category that is off are
    // dropped at the call.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=true"));
    QStringList lines;
    BeeperSettings read;
    QStringList problems;
    {
        // The capture lasts for this block, so its texts are copied out before the block ends.
        TraceCapture traces;
        BeeperDocument::read(read, parsedDocument(text), &problems);
        lines = traces.textsOf(QStringLiteral("velkorn.document"));
    }
    // Filter rules are global to the process, so the category is switched off again for the tests
    // that follow.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=false"));
    QCOMPARE(read.mainVolume, 20);
    // The document holds 4003 sections and other elements; one line for each would far exceed the
    // limit of six. The next check wants the count of repeated elements in the text.
    QVERIFY2(lines.size() <= 6, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.join(QLatin1Char(' ')).contains(QStringLiteral("2000")), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestBeeperDocument::read_commentsAndInstructionsTakeNoRow_data()
{
    // `rows` is how many rows of distinctRows() are expected in the result; the others must stay
    // as they were.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("problems");
    const QString comment = QStringLiteral("<!-- строка 1 -->");
    const QString instruction = QStringLiteral("<?editor note?>");
    const int all = BeeperCodec::scheduleRows;
    QTest::newRow("comment before row 1") << documentWith(0, comment) << all << QStringList();
    QTest::newRow("comment between rows") << documentWith(5, comment) << all << QStringList();
    QTest::newRow("comment after row 12") << documentWith(12, comment) << all << QStringList();
    QTest::newRow("instruction between rows") << documentWith(3, instruction) << all << QStringList();
    QTest::newRow("comment and instruction") << documentWith(1, comment + instruction) << all << QStringList();
    QTest::newRow("comment in config") << documentWithConfig(comment, true) << all << QStringList();
    QTest::newRow("comment before config") << documentWithConfig(comment, false) << all << QStringList();
    // Blank text is no stray text: it gives no warning, like the indentation between the rows.
    QTest::newRow("blank text between rows") << documentWith(4, QStringLiteral("   \t ")) << all << QStringList();
    // The counts are of rows, not of what stands among them.
    QTest::newRow("13 rows and a comment") << documentWith(
        2, comment, 13) << all << QStringList { QStringLiteral("Расписание: строк сверх 12 не прочитано: 1") };
    // Among the rows stand two comments, so there are 13 nodes but 11 rows. Counting nodes would
    // report one too many and miss the row that is absent.
    QTest::newRow("11 rows and comments") << documentWith(11, comment + comment,
        11) << 11 << QStringList { QStringLiteral("Расписание: прочитано строк 11 из 12, остальные не изменены") };
    // Text where rows belong is warned, and takes no row either.
    QTest::newRow("text between rows") << documentWith(6, QStringLiteral("строка 7")) << all
                                       << QStringList { QStringLiteral(
                                              "Расписание: посторонний текст «строка 7» не прочитан") };
    // CDATA counts as text, and its content is quoted without the markup.
    QTest::newRow("CDATA between rows") << documentWith(6, QStringLiteral("<![CDATA[x]]>")) << all
                                        << QStringList { QStringLiteral(
                                               "Расписание: посторонний текст «x» не прочитан") };
    // Of the 30 characters the first 20 are quoted, followed by an ellipsis.
    QTest::newRow("long text") << documentWith(0, QString(30, QLatin1Char('z'))) << all
                               << QStringList { QStringLiteral("Расписание: посторонний текст «%1…» не прочитан")
                                                    .arg(QString(20, QLatin1Char('z'))) };
    QTest::newRow("text in config") << documentWithConfig(QStringLiteral("громко"),
        true) << all << QStringList { QStringLiteral("Конфигурация: посторонний текст «громко» не прочитан") };
    // In a row, and at the root, the text is named as it is in a section.
    QString inRow = documentWith(0, QString());
    // The inner search finds the first row; starting one character later finds the second. That is
    // row 2 in the problem, which counts from 1.
    const int row = inRow.indexOf(QLatin1String("<element"), inRow.indexOf(QLatin1String("<element")) + 1);
    const int rowEnd = inRow.indexOf(QLatin1String("/>"), row);
    inRow.replace(rowEnd, 2, QStringLiteral(">громко</element>"));
    QTest::newRow("text in a row") << inRow << all
                                   << QStringList { QStringLiteral(
                                          "Расписание, строка 2: посторонний текст «громко» не прочитан") };
    // Put before the config element, the text is a direct child of the project, so the problem
    // names the project and not a section.
    QTest::newRow("text at the root") << documentWithConfig(QStringLiteral("громко"),
        false) << all << QStringList { QStringLiteral("Проект: посторонний текст «громко» не прочитан") };
}

// Read into a new project's value: the rows given are distinctRows()' in
// order, the rest a new project's; the settings are taken whatever stands
// among them.
void TestBeeperDocument::read_commentsAndInstructionsTakeNoRow()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QStringList, problems);
    BeeperSettings expected = distinctRows();
    // With 11 rows only the twelfth is replaced, by the one numbered 12 of a new project; with 12
    // rows the loop does nothing.
    for (int i = rows; i < BeeperCodec::scheduleRows; ++i)
        expected.schedule[i] = BeeperSettings().schedule.at(i);

    BeeperSettings read;
    QStringList got;
    BeeperDocument::read(read, parsedDocument(text), &got);
    QCOMPARE(got, problems);
    QCOMPARE(read, expected);
}

// The tests create no widgets, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestBeeperDocument)

#include "tst_beeperdocument.moc"
