/*
 * Checks that a configuration is written as XML in a fixed form and read back whole, and that the
 * reader names what it does not take. Several tests put document text together from small string
 * helpers, read it into a configuration holding the defaults, and compare both the reasons and the
 * text written from the result. Another sets the reader against the register decoders, visiting
 * each record type through its field rules. The program also has a print mode, in which it runs as
 * the child process of one of its own tests.
 */
#include "ostreldocument.h"
#include "ostrelregistermap.h"
#include "parseddocument.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <QtTest>

// The main controller's document on the plain configuration, without a
// project or a window.
class TestOstrelDocument : public QObject
{
    Q_OBJECT

private slots:
    void read_commentsAndInstructionsInSections_areNoRows();
    void read_strayTextInASection_isNamed_data();
    void read_strayTextInASection_isNamed();
    void write_fixesTheAttributeOrder();
    void write_sameConfigurationGivesSameTextInEveryProcess();
    void roundTrip_keepsEveryField();
    void read_repeatedSectionsAndRowsBeyondTheTables_areNamed_data();
    void read_repeatedSectionsAndRowsBeyondTheTables_areNamed();
    void read_refusedValue_keepsTheFieldAndNamesItAsThePageDoes_data();
    void read_refusedValue_keepsTheFieldAndNamesItAsThePageDoes();
    void documentAndDeviceRead_refuseTheSameValues_data();
    void documentAndDeviceRead_refuseTheSameValues();
};

namespace {

// Several tests and the child process build this configuration separately and compare the text it
// gives, so it must depend on nothing that varies between calls or processes. Many entries sit in
// the last slot of their table, where a loop that ends one short would lose them.
OstrelConfig sample()
{
    OstrelConfig c;
    c.applyDefaults();
    // The ampersand, the angle brackets and the Cyrillic letters make the text pass through XML
    // escaping and encoding.
    c.programDescription = QStringLiteral("Перекрёсток & <пр. Мира>");
    // The number is above 2147483647, so a step that went through a signed 32-bit integer would
    // change it.
    c.serialNumber = 4000000000u;
    c.mbAddress = 17;
    c.timezone = -5;
    c.timeRU = 99;
    c.maxStageTime = 120;
    c.toovType = 1;
    c.toovSource = 1;
    c.toovLight = 40;
    c.timeoutKZ = 7;
    // Three boards in use, every output on them with a colour its tile shows.
    c.boardCount = 3;
    // The remainder plus one stays within 1 to 5, so no output here is left without a colour:
    // output 9 (i = 8) gets 8 % 5 + 1 = 4.
    for (int i = 8; i < 24; ++i)
        c.powerOuts[i].colorID = i % 5 + 1;
    // Replaces the colour the loop gave output 21 and points it at direction 5, which the next
    // line fills. The attribute order test looks for this row literally, so its numbers must
    // change together with the text there.
    c.powerOuts[20] = PowerOutEntry { 5, 3, true, 113 };
    c.directions[4] = DirectionEntry { 2, 4, 5, 6, 7, 0, 2 };
    // Bits 0 and 31 are the two ends of the mask; bit 31 is lost if the mask is handled as a
    // positive signed number.
    c.conflicts[30] = 0x80000001u;
    c.phases[31] = PhaseEntry { 0xFFFFFFFFu, 99 };
    c.phaseCount = 32;
    c.yearPlan[11][30] = 12;
    c.weekPlans[11][6] = 9;
    // A time word has the hour in its high byte and the minute in its low byte: 0x0102 is 01:02
    // and 0x1800 is 24:00, the latest time the rule takes.
    c.dayPlans[11][11] = DayPlanEntry { 0x0102, 0x1800, 24 };
    c.coordinationPlans[23].type = 1;
    c.coordinationPlans[23].cicleTime = 65535;
    // The attribute order test also looks for this stage as literal text, and the round trip
    // checks its finish time of 200.
    c.coordinationPlans[23].stages[23] = CoordinationStage { 255, 1, 100, 200 };
    c.localPlan.shiftCicle = 33;
    return c;
}

// `count` copies of a row; "%1" in it is the row's 1-based number.
QString rows(const QString &row, int count, int first = 1)
{
    // The reserve covers a row with one "%1": the two characters give way to at most six digits in
    // these tests, four more than before. This keeps the rows of 200000 copies from reallocating
    // over and over.
    QString text;
    text.reserve(count * (row.size() + 4));
    // `replace` changes the string it is called on, so each turn works on a fresh copy of the row.
    // With `first` = 50 and `count` = 9 the rows are numbered 50 to 58; a row without "%1" is
    // simply repeated.
    for (int i = 0; i < count; ++i)
        text += QString(row).replace(QLatin1String("%1"), QString::number(first + i));
    return text;
}

// `count` "/"-joined copies of a value.
QString parts(const QString &value, int count)
{
    // Three copies of "9" give "9/9/9". There is no slash at either end, so a caller that adds one
    // more value must bring its own, as in "/13".
    return QStringList(QVector<QString>(count, value).toList()).join(QLatin1Char('/'));
}

QString section(const QString &tag, const QString &rowText)
{
    // The two-argument `arg` fills both places in one pass, so a "%1" inside the rows would not be
    // taken for the tag.
    return QStringLiteral("<%1>%2</%1>").arg(tag, rowText);
}

QString valueSection(const QString &tag, const QString &value)
{
    // For the sections that keep their whole table in one `value` attribute, such as `conflicts`,
    // instead of in child rows.
    return QStringLiteral("<%1 value=\"%2\"/>").arg(tag, value);
}

QString plan(int cicleTime, int stages)
{
    // `arg` binds tighter than `+`, so the cycle time goes into the opening tag only, and `rows`
    // fills the "%1" of the stages with 1, 2 and so on. The finished text has no "%1" left, which
    // is why `rows` can repeat a whole plan unchanged.
    return QStringLiteral("<PlanCoordination type=\"1\" cicleTime=\"%1\">").arg(cicleTime)
        + rows(QStringLiteral("<Stage number=\"%1\" type=\"1\"/>"), stages) + QStringLiteral("</PlanCoordination>");
}

QString document(const QString &body, const QString &rootAttributes = QString())
{
    // `rootAttributes` follows the type attribute directly, so it must begin with a space, as in `
    // mbAddress="0"`. The body is added after `arg` has run, and percent signs in it are left
    // alone.
    return QStringLiteral("<!DOCTYPE xml>\n<project name=\"x\" type=\"ostrel\"%1>").arg(rootAttributes) + body
        + QStringLiteral("</project>\n");
}

// Calls each(index, rule, field) for the record's fields in the order of its rules.
template <typename Record, typename Each> void eachField(Record &record, Each &&each)
{
    // The index follows the order in which the record visits its rules. `agreeOnEveryField`
    // depends on that order being the same for every record of a type, because it finds a field
    // again by index alone. The field arrives by reference, so the callback can change it.
    int k = 0;
    Record::fields(record, [&](const FieldRule &rule, auto &field) { each(k++, rule, field); });
}

template <typename Record> QVector<qint64> values(const Record &record)
{
    // A 64-bit signed number holds quint32 masks and negative values alike, so records compare
    // field by field whatever their types. Only what `fields` visits is compared.
    QVector<qint64> all;
    Record::fields(record, [&all](const FieldRule &, const auto &field) { all << qint64(field); });
    return all;
}

// The element the writer gives for a record, and for the configuration its root.
template <typename Record> QDomElement written(const Record &record)
{
    QString text;
    QXmlStreamWriter xml(&text);
    record.toXml(xml);
    QDomDocument document;
    document.setContent(text);
    return document.documentElement();
}

// The general fields are attributes of the root element, so the whole document is written and its
// root handed back in place of a single row.
template <> QDomElement written(const OstrelConfig &config)
{
    return parsedDocument(OstrelDocument::write(config, QStringLiteral("ostrel"), 4, 15)).documentElement();
}

// Where a record sits in the register map: its blocks and its place in a
// configuration.
template <typename Record> struct Place;
// The general fields are spread over two register blocks, and both have to be decoded before the
// configuration can be compared.
template <> struct Place<OstrelConfig>
{
    static QVector<OstrelRegisterMap::BlockKind> kinds()
    {
        return { OstrelRegisterMap::BlockKind::MainParameters, OstrelRegisterMap::BlockKind::Display };
    }
    static OstrelConfig &in(OstrelConfig &c) { return c; }
};
// `in` picks the first entry because `deviceRead` encodes and decodes instance 0 of the block. A
// different entry here would need a matching instance there.
template <> struct Place<PowerOutEntry>
{
    static QVector<OstrelRegisterMap::BlockKind> kinds() { return { OstrelRegisterMap::BlockKind::Outputs }; }
    static PowerOutEntry &in(OstrelConfig &c) { return c.powerOuts[0]; }
};
template <> struct Place<DirectionEntry>
{
    static QVector<OstrelRegisterMap::BlockKind> kinds() { return { OstrelRegisterMap::BlockKind::Directions }; }
    static DirectionEntry &in(OstrelConfig &c) { return c.directions[0]; }
};
template <> struct Place<PhaseEntry>
{
    static QVector<OstrelRegisterMap::BlockKind> kinds() { return { OstrelRegisterMap::BlockKind::Phases }; }
    static PhaseEntry &in(OstrelConfig &c) { return c.phases[0]; }
};
// The local plan stands for all coordination plans: it has the same type, so it is visited by the
// same rules, and it needs one block only.
template <> struct Place<CoordinationPlan>
{
    static QVector<OstrelRegisterMap::BlockKind> kinds() { return { OstrelRegisterMap::BlockKind::LocalPlan }; }
    static CoordinationPlan &in(OstrelConfig &c) { return c.localPlan; }
};
// Uses the block of the local plan too, since the stages are part of the plan. The stage tested is
// the first one.
template <> struct Place<CoordinationStage>
{
    static QVector<OstrelRegisterMap::BlockKind> kinds() { return { OstrelRegisterMap::BlockKind::LocalPlan }; }
    static CoordinationStage &in(OstrelConfig &c) { return c.localPlan.stages[0]; }
};
template <> struct Place<DayPlanEntry>
{
    static QVector<OstrelRegisterMap::BlockKind> kinds() { return { OstrelRegisterMap::BlockKind::DayPlans }; }
    static DayPlanEntry &in(OstrelConfig &c) { return c.dayPlans[0][0]; }
};

// The device read of a record: the registers a write sends for it, taken back
// by the read's decoders into a blank record. Nothing when a field travels in
// no register as it is (a value no register holds, or the output's direction,
// which the directions' masks carry), so that no controller can send it.
template <typename Record> std::optional<Record> deviceRead(const Record &sent, QStringList *problems)
{
    // The other outputs of the record's block hold what their rule takes.
    OstrelConfig source;
    // Without a colour, the outputs beside the tested one could bring reasons of their own into
    // `problems`, and the count compared with the document's would be wrong.
    for (PowerOutEntry &out : source.powerOuts)
        out.colorID = 1;
    // Has to come after the loop, or a tested output would have its colour overwritten with 1.
    Place<Record>::in(source) = sent;
    OstrelConfig plain;
    // The read must start from the same blank record as the document's reader does, because a
    // refused field keeps what was there before.
    Place<Record>::in(plain) = Record();
    // Copied before any decoding, so `plain` and `checked` start out equal and differ afterwards
    // only by how they were decoded.
    OstrelConfig checked = plain;
    for (const OstrelRegisterMap::BlockKind kind : Place<Record>::kinds()) {
        const OstrelRegisterMap::RegisterBlock &block = OstrelRegisterMap::registerBlock(kind);
        QString refused;
        // The reason in `refused` is not looked at; whether the value travelled is decided by
        // comparing records after the loop. Both decodes below get the same registers, one without
        // a list for reasons and one with it.
        const QVector<quint16> regs = block.encode(source, 0, &refused);
        block.decode(regs, 0, &plain, nullptr);
        block.decode(regs, 0, &checked, problems);
    }
    // Compared only after every block is decoded, since after the first of two the fields of the
    // second would still be blank. A difference means the registers did not bring the value back,
    // so there is nothing to hold against the document.
    if (values(Place<Record>::in(plain)) != values(sent))
        return std::nullopt;
    // This may differ from `sent`: where the decoder refused a value, the field still has its
    // blank one.
    return Place<Record>::in(checked);
}

// Every field of the record at the edges of its rule's range and past them:
// the document's reader and the device read take and refuse the same values,
// and leave the same record. The disagreement, if any; `tried` counts the
// values tried.
template <typename Record> QString agreeOnEveryField(int *tried)
{
    // Serves only to visit the rules. They are collected first because the loop below then builds
    // a new record for each value it tries.
    Record blank;
    QVector<FieldRule> rules;
    eachField(blank, [&rules](int, const FieldRule &rule, const auto &) { rules << rule; });
    for (int k = 0; k < rules.size(); ++k) {
        const FieldRule &rule = rules.at(k);
        // A range of 1 to 247 gives 0, 1, 247 and 248. The 64-bit type leaves room to step past
        // the edge of an unsigned 32-bit field.
        QVector<qint64> candidates { rule.min - 1, rule.min, rule.max, rule.max + 1 };
        // These words are 12:60, 25:00 and 23:59. The first is 3132, below the 6144 of 24:00 yet
        // no time of day, so the edges of the range alone would not test the minutes.
        if (rule.form == FieldRule::TimeWord)
            candidates << (12 << 8 | 60) << (25 << 8) << (23 << 8 | 59);
        for (qint64 v : candidates) {
            // A new record for each value, so that only field `k` differs from its initial value
            // and any disagreement belongs to that field.
            Record record;
            bool fits = false;
            eachField(record, [&](int i, const FieldRule &, auto &field) {
                if (i != k)
                    return;
                // The cast can cut the value, and comparing it back tells: -1 put into a quint8
                // reads as 255, so `fits` stays false.
                field = static_cast<std::decay_t<decltype(field)>>(v);
                fits = qint64(field) == v;
            });
            // The range's own edges must fit the field, or a value the rule
            // takes would change on its way in.
            if (!fits && (v == rule.min || v == rule.max))
                return QStringLiteral("%1: %2 does not fit its field").arg(QLatin1String(rule.attribute)).arg(v);
            // Reached only by a value that is not an edge of the range. The field cannot hold it,
            // so neither path could be given it through a record.
            if (!fits)
                continue;
            // Blank like the target in `deviceRead`, so a refused field ends with the same value
            // on both sides.
            Record fromDocument;
            QStringList documentProblems;
            OstrelXml::readFields(fromDocument, written(record), QString(), &documentProblems);
            QStringList deviceProblems;
            const std::optional<Record> fromDevice = deviceRead(record, &deviceProblems);
            if (!fromDevice)
                continue;
            // The number of reasons and the resulting values are compared, but not the wording.
            // Both are needed: a refused value that equals the blank one would leave equal
            // records, and a changed value might come without a reason.
            if (documentProblems.size() != deviceProblems.size() || values(fromDocument) != values(*fromDevice)) {
                return QStringLiteral("%1 = %2: the document gives [%3], the device [%4]")
                    .arg(QLatin1String(rule.attribute))
                    .arg(v)
                    .arg(documentProblems.join(QLatin1Char('|')), deviceProblems.join(QLatin1Char('|')));
            }
            // Counts only values that both paths have judged. Those skipped above do not count, so
            // the caller can tell agreement from having compared nothing.
            ++*tried;
        }
    }
    // An empty string means agreement; the test takes anything else as the text of its failure.
    return QString();
}

} // namespace

// A comment or a processing instruction before, between and after the rows
// of every section (and inside a coordination plan, among its stages) is no
// row: the document reads exactly as without them, and nothing is named.
void TestOstrelDocument::read_commentsAndInstructionsInSections_areNoRows()
{
    const QString clean = OstrelDocument::write(sample(), QStringLiteral("ostrel"), 4, 15);
    QString annotated = clean;
    // Two kinds of node, a comment and a processing instruction, because a reader that skips one
    // may still count the other as a row.
    const QString note = QStringLiteral("<!-- hand edit --><?editor note?>");
    // Inside every element that has children: after its start tag and before its end tag.
    annotated.replace(QRegularExpression(QStringLiteral("(<(powerOuts|directions|phases|dayPlanes|coordinationPlanes|"
                                                        "localPlanes|PlanCoordination)\\b[^>]*[^/]>)")),
        QStringLiteral("\\1") + note);
    // An end tag exists only where an element is written with content, so a self-closing section
    // gets no note here.
    annotated.replace(QRegularExpression(QStringLiteral("(</(powerOuts|directions|phases|dayPlanes|"
                                                        "coordinationPlanes|localPlanes|PlanCoordination)>)")),
        note + QStringLiteral("\\1"));
    // And between two rows.
    annotated.replace(QStringLiteral("/>\n  <DayPlane"), QStringLiteral("/>") + note + QStringLiteral("<DayPlane"));
    // The line break and indent are replaced along with the match, leaving the note directly
    // between two rows with no white space around it.
    annotated.replace(QStringLiteral("/>\n  <powerOut"), QStringLiteral("/>") + note + QStringLiteral("<powerOut"));
    // Guards against patterns that no longer match the written text, which would let the test pass
    // on an unchanged document. Six sections and 25 plans take at most two notes each, 62 in all,
    // so passing 200 needs the replacements between rows as well.
    QVERIFY(annotated.count(QStringLiteral("<!-- hand edit -->")) > 200);

    OstrelConfig read;
    read.applyDefaults();
    QStringList problems;
    OstrelDocument::read(read, parsedDocument(annotated), &problems);
    QCOMPARE(problems, QStringList());
    // Reading starts from the defaults, so a row skipped or shifted because of a note would show
    // as a difference from the clean text.
    QCOMPARE(OstrelDocument::write(read, QStringLiteral("ostrel"), 4, 15), clean);
}

void TestOstrelDocument::read_strayTextInASection_isNamed_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("problem");
    // Only the place varies between the rows below; the quoted text must be the word that each
    // body contains.
    const QString stray = QStringLiteral("%1: посторонний текст «лишнее» не прочитан");
    for (const char *tag : { "powerOuts", "directions", "phases", "dayPlanes", "coordinationPlanes", "localPlanes" }) {
        QTest::newRow(tag) << QStringLiteral("<%1>лишнее</%1>").arg(QLatin1String(tag))
                           << stray.arg(QStringLiteral("Раздел %1").arg(QLatin1String(tag)));
    }
    // This section keeps its table in an attribute, so the text has to be noticed even though
    // there are no child rows to walk through. The value itself is accepted and adds no reason.
    QTest::newRow("weekPlanes") << QStringLiteral("<weekPlanes value=\"1\">лишнее</weekPlanes>")
                                << stray.arg(QStringLiteral("Раздел weekPlanes"));
    QTest::newRow("a plan's stages") << QStringLiteral("<coordinationPlanes><PlanCoordination>лишнее"
                                                       "</PlanCoordination></coordinationPlanes>")
                                     << stray.arg(QStringLiteral("ПК1"));
    // In a row, and at the root, the text is named as it is in a section.
    QTest::newRow("a direction") << QStringLiteral("<directions><direction>лишнее</direction></directions>")
                                 << stray.arg(QStringLiteral("Раздел directions, строка 1"));
    // The empty first row is there to show that the reason counts rows: the text is in the second
    // one, and "строка 2" is expected.
    QTest::newRow("a day plan's row") << QStringLiteral("<dayPlanes><DayPlane/><DayPlane>лишнее</DayPlane></dayPlanes>")
                                      << stray.arg(QStringLiteral("Раздел dayPlanes, строка 2"));
    // Both numbers are tested here: the text is in the first stage of the second plan, hence "ПК2,
    // строка 1".
    QTest::newRow("a plan's stage") << QStringLiteral("<coordinationPlanes><PlanCoordination/><PlanCoordination><Stage>"
                                                      "лишнее</Stage></PlanCoordination></coordinationPlanes>")
                                    << stray.arg(QStringLiteral("ПК2, строка 1"));
    // The body goes straight into the root element, so this text lies outside every section.
    QTest::newRow("the root") << QStringLiteral("лишнее") << stray.arg(QStringLiteral("Проект"));
}

// Text where rows belong is named, and takes no row either.
void TestOstrelDocument::read_strayTextInASection_isNamed()
{
    QFETCH(QString, body);
    QFETCH(QString, problem);
    OstrelConfig read;
    read.applyDefaults();
    QStringList problems;
    OstrelDocument::read(read, parsedDocument(document(body)), &problems);
    // The whole list is compared, so the text must be named exactly once and nothing else may be
    // reported.
    QCOMPARE(problems, QStringList { problem });
}

void TestOstrelDocument::write_fixesTheAttributeOrder()
{
    // The callback adds an attribute of the caller's own to the root. The list below expects it
    // last, after all the attributes the writer gives itself.
    const QString text = OstrelDocument::write(sample(), QStringLiteral("ostrel_zharv"), 4, 15,
        [](QXmlStreamWriter &root) { root.writeAttribute(QStringLiteral("use32"), QStringLiteral("1")); });
    QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE xml>\n<project name=")));
    const QStringList order { QStringLiteral("name="), QStringLiteral("serialnumber="), QStringLiteral("version="),
        QStringLiteral("build="), QStringLiteral("mbAddress="), QStringLiteral("type="),
        QStringLiteral("maxStageTime="), QStringLiteral("timeRU="), QStringLiteral("timezone="),
        QStringLiteral("toovType="), QStringLiteral("toovSource="), QStringLiteral("toovLight="),
        QStringLiteral("timeoutKZ="), QStringLiteral("use32=") };
    // Part 0 ends with the DOCTYPE and part 1 holds the root's start tag. This works although the
    // description contains ">", because the XML writer escapes it inside an attribute.
    const QString rootTag = text.section(QLatin1Char('>'), 1, 1);
    int at = 0;
    // Each search begins at the front of the tag, so the first match of a name has to be the
    // attribute itself. Matching is case-sensitive, and "type=" does not hit "toovType=". A
    // missing attribute gives -1 and fails the check.
    for (const QString &attribute : order) {
        const int found = rootTag.indexOf(attribute);
        QVERIFY2(found > at || (at == 0 && found > 0), qPrintable(attribute));
        at = found;
    }
    QVERIFY(
        text.contains(QStringLiteral("<powerOut direction=\"5\" colorID=\"3\" faultControl=\"1\" current=\"113\"/>")));
    QVERIFY(text.contains(QStringLiteral("<Stage number=\"255\" type=\"1\" startTime=\"100\" finishTime=\"200\"/>")));
}

void TestOstrelDocument::write_sameConfigurationGivesSameTextInEveryProcess()
{
    // The hash seed differs from process to process; ask a second process for
    // the same document and compare byte for byte.
    const QString here = OstrelDocument::write(sample(), QStringLiteral("ostrel"), 4, 15);
    QProcess child;
    // Starts from the parent's environment, so the child keeps settings such as library paths and
    // differs only in the hash seed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("12345"));
    child.setProcessEnvironment(env);
    // Runs this same program again; `main` sees `-print`, writes the document of `sample()` and
    // leaves without running tests, so the child does not start a child of its own.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("-print") });
    // Fails as well when the child could not be started, not only when it takes longer than 30
    // seconds.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), here);
}

void TestOstrelDocument::roundTrip_keepsEveryField()
{
    const OstrelConfig original = sample();
    const QString text = OstrelDocument::write(original, QStringLiteral("ostrel"), 4, 15);
    // Left without `applyDefaults()`, unlike in the other reading tests, so that a default cannot
    // stand in for a field the document failed to carry.
    OstrelConfig read;
    const QDomElement root = OstrelDocument::read(read, parsedDocument(text));
    QCOMPARE(root.attribute(QStringLiteral("type")), QStringLiteral("ostrel"));
    QCOMPARE(read.loadedVersion, 4);
    QCOMPARE(read.loadedBuild, 15);
    // Written again, the read configuration gives the same document.
    QCOMPARE(OstrelDocument::write(read, QStringLiteral("ostrel"), 4, 15), text);
    // Equal texts alone would not reveal a field that the writer leaves out, since it would be
    // absent from both. These checks compare some of the values themselves with the original.
    QCOMPARE(read.programDescription, original.programDescription);
    QCOMPARE(read.serialNumber, original.serialNumber);
    QCOMPARE(read.timezone, original.timezone);
    QCOMPARE(read.powerOuts.at(20).current, 113);
    QCOMPARE(read.dayPlans[11][11].number, quint8(24));
    QCOMPARE(read.coordinationPlans.at(23).stages[23].finishTime, quint16(200));
}

void TestOstrelDocument::read_repeatedSectionsAndRowsBeyondTheTables_areNamed_data()
{
    QTest::addColumn<int>("outputs"); // 48 for kind 4, 32 for kind 5
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("kept"); // the same document as the reader takes it
    QTest::addColumn<QStringList>("problems");

    // The two kinds of output row differ in direction and colour, so a row taken from the wrong
    // part of a document changes the written result.
    const QString out = QStringLiteral("<powerOut direction=\"4\" colorID=\"3\" faultControl=\"1\" current=\"99\"/>");
    const QString out2 = QStringLiteral("<powerOut direction=\"2\" colorID=\"1\"/>");
    const QString direction = QStringLiteral("<direction type=\"2\" yellowTime=\"%1\"/>");
    const QString phase = QStringLiteral("<phase direction=\"%1\" minTime=\"7\"/>");
    // 256 is 01:00 and 6144 is 24:00, both valid times. A refused time would add a reason of its
    // own to the list a row expects.
    const QString dayRow = QStringLiteral("<DayPlane startTime=\"256\" finishTime=\"6144\" number=\"2\"/>");
    const QString dayRow2 = QStringLiteral("<DayPlane startTime=\"10\" finishTime=\"6144\" number=\"9\"/>");
    const QString repeated = QStringLiteral("Раздел %1 повторяется, прочитан первый");
    // The places are the section, the table's size and the number of rows left over. Chained `arg`
    // calls fill the lowest number first, so they must be given in that order.
    const QString beyondRows = QStringLiteral("Раздел %1: строк сверх %2 не прочитано: %3");
    const QString beyondValues = QStringLiteral("Раздел %1: значений сверх %2 не прочитано: %3");

    // A second section of each kind: the first one stays whole, the second is not read at all.
    const QList<QPair<QString, QPair<QString, QString>>> twice {
        { QStringLiteral("powerOuts"),
            { section(QStringLiteral("powerOuts"), rows(out, 3)),
                section(QStringLiteral("powerOuts"), rows(out2, 5)) } },
        { QStringLiteral("directions"),
            { section(QStringLiteral("directions"), rows(direction, 2)),
                section(QStringLiteral("directions"), rows(direction, 9, 50)) } },
        { QStringLiteral("phases"),
            { QStringLiteral("<phases size=\"2\">") + rows(phase, 2) + QStringLiteral("</phases>"),
                QStringLiteral("<phases size=\"9\">") + rows(phase, 9, 40) + QStringLiteral("</phases>") } },
        { QStringLiteral("conflicts"),
            { valueSection(QStringLiteral("conflicts"), QStringLiteral("1/2/3")),
                valueSection(QStringLiteral("conflicts"), parts(QStringLiteral("9"), 31)) } },
        { QStringLiteral("dayPlanes"),
            { section(QStringLiteral("dayPlanes"), rows(dayRow, 2)),
                section(QStringLiteral("dayPlanes"), rows(dayRow2, 20)) } },
        { QStringLiteral("weekPlanes"),
            { valueSection(QStringLiteral("weekPlanes"), QStringLiteral("2/3")),
                valueSection(QStringLiteral("weekPlanes"), parts(QStringLiteral("5"), 84)) } },
        { QStringLiteral("yearPlanes"),
            { valueSection(QStringLiteral("yearPlanes"), QStringLiteral("4/5")),
                valueSection(QStringLiteral("yearPlanes"), parts(QStringLiteral("6"), 372)) } },
        { QStringLiteral("coordinationPlanes"),
            { section(QStringLiteral("coordinationPlanes"), plan(90, 3)),
                section(QStringLiteral("coordinationPlanes"), plan(60, 24) + plan(61, 24)) } },
        { QStringLiteral("localPlanes"),
            { section(QStringLiteral("localPlanes"), plan(80, 2)),
                section(QStringLiteral("localPlanes"), plan(70, 24)) } },
    };
    // In every pair the second copy is longer than the first and has other values. A reader that
    // merged the copies, or let the last one win, would leave rows that the kept document does not
    // have.
    for (const auto &entry : twice) {
        const QString &tag = entry.first;
        const QString &first = entry.second.first;
        const QString &second = entry.second.second;
        QTest::addRow("%s twice", qPrintable(tag))
            << 48 << first + second << first << QStringList { repeated.arg(tag) };
        // Between the copies another section reads as usual.
        const QString other = valueSection(
            tag == QLatin1String("weekPlanes") ? QStringLiteral("yearPlanes") : QStringLiteral("weekPlanes"),
            QStringLiteral("7"));
        // Each further copy is named by itself, so three copies give two reasons. The section
        // between them must still be read, which is why it also stands in the kept document; for
        // `weekPlanes` it is `yearPlanes`, to avoid a further repeat.
        QTest::addRow("%s three times", qPrintable(tag)) << 48 << first + other + second + first << first + other
                                                         << QStringList { repeated.arg(tag), repeated.arg(tag) };
    }

    // Rows past a table: the rows within it are read, the rest named in one reason.
    QTest::newRow("49 outputs of 48") << 48 << section(QStringLiteral("powerOuts"), rows(out, 48) + out2)
                                      << section(QStringLiteral("powerOuts"), rows(out, 48))
                                      << QStringList { beyondRows.arg(QStringLiteral("powerOuts")).arg(48).arg(1) };
    // The limit comes from the configuration and not from a constant: built with 32 outputs, it
    // leaves 48 - 32 = 16 rows unread.
    QTest::newRow("48 outputs of 32 (kind 5)")
        << 32 << section(QStringLiteral("powerOuts"), rows(out, 32) + rows(out2, 16))
        << section(QStringLiteral("powerOuts"), rows(out, 32))
        << QStringList { beyondRows.arg(QStringLiteral("powerOuts")).arg(32).arg(16) };
    QTest::newRow("35 directions") << 48 << section(QStringLiteral("directions"), rows(direction, 35))
                                   << section(QStringLiteral("directions"), rows(direction, 32))
                                   << QStringList { beyondRows.arg(QStringLiteral("directions")).arg(32).arg(3) };
    // `size` stays at 32, within its own range, so the only reason is the one for the surplus row.
    QTest::newRow("33 phases") << 48
                               << QStringLiteral("<phases size=\"32\">") + rows(phase, 33) + QStringLiteral("</phases>")
                               << QStringLiteral("<phases size=\"32\">") + rows(phase, 32) + QStringLiteral("</phases>")
                               << QStringList { beyondRows.arg(QStringLiteral("phases")).arg(32).arg(1) };
    // Named once however many there are, in time linear in the document.
    QTest::newRow("200000 phases") << 48
                                   << QStringLiteral("<phases size=\"32\">") + rows(phase, 200000)
            + QStringLiteral(
                "</phases>") << QStringLiteral("<phases size=\"32\">") + rows(phase, 32) + QStringLiteral("</phases>")
                                   << QStringList { beyondRows.arg(QStringLiteral("phases")).arg(32).arg(199968) };
    // The table is 12 day plans of 12 rows, 144 in all. The surplus row has other values, so it
    // would show if it replaced an earlier one.
    QTest::newRow("145 day plan rows") << 48 << section(QStringLiteral("dayPlanes"), rows(dayRow, 144) + dayRow2)
                                       << section(QStringLiteral("dayPlanes"), rows(dayRow, 144))
                                       << QStringList { beyondRows.arg(QStringLiteral("dayPlanes")).arg(144).arg(1) };
    QTest::newRow("25 coordination plans")
        << 48 << section(QStringLiteral("coordinationPlanes"), rows(plan(50, 1), 25))
        << section(QStringLiteral("coordinationPlanes"), rows(plan(50, 1), 24))
        << QStringList { beyondRows.arg(QStringLiteral("coordinationPlanes")).arg(24).arg(1) };
    // The first plan has two stages only, so the reason must name the plan that is overfull, ПК2,
    // and count its stages alone: 26 - 24 = 2.
    QTest::newRow("26 stages of a coordination plan")
        << 48 << section(QStringLiteral("coordinationPlanes"), plan(50, 2) + plan(50, 26))
        << section(QStringLiteral("coordinationPlanes"), plan(50, 2) + plan(50, 24))
        << QStringList { QStringLiteral("Этапы ПК2: строк сверх 24 не прочитано: 2") };
    // The local plan is a single one, so the second `PlanCoordination` is surplus. Its cycle time
    // of 81 would appear in the text if it overwrote the 80.
    QTest::newRow("2 local plans") << 48 << section(QStringLiteral("localPlanes"), plan(80, 1) + plan(81, 2))
                                   << section(QStringLiteral("localPlanes"), plan(80, 1))
                                   << QStringList { beyondRows.arg(QStringLiteral("localPlanes")).arg(1).arg(1) };
    QTest::newRow("25 stages of the local plan")
        << 48 << section(QStringLiteral("localPlanes"), plan(80, 25))
        << section(QStringLiteral("localPlanes"), plan(80, 24))
        << QStringList { QStringLiteral("Этапы ЛПУ: строк сверх 24 не прочитано: 1") };
    // There are 31 masks for 32 directions, as the table is an upper triangle and the last
    // direction has none after it.
    QTest::newRow("32 conflicts") << 48 << valueSection(QStringLiteral("conflicts"), parts(QStringLiteral("3"), 32))
                                  << valueSection(QStringLiteral("conflicts"), parts(QStringLiteral("3"), 31))
                                  << QStringList { beyondValues.arg(QStringLiteral("conflicts")).arg(31).arg(1) };
    // Twelve week plans of seven days make 84 values, so 90 leave 6 unread.
    QTest::newRow("90 week plan days") << 48
                                       << valueSection(QStringLiteral("weekPlanes"), parts(QStringLiteral("2"), 90))
                                       << valueSection(QStringLiteral("weekPlanes"), parts(QStringLiteral("2"), 84))
                                       << QStringList { beyondValues.arg(QStringLiteral("weekPlanes")).arg(84).arg(6) };
    // Every month takes 31 places whatever its length, which makes 12 * 31 = 372, and 200000 - 372
    // = 199628 remain.
    QTest::newRow("200000 year plan days")
        << 48 << valueSection(QStringLiteral("yearPlanes"), parts(QStringLiteral("3"), 200000))
        << valueSection(QStringLiteral("yearPlanes"), parts(QStringLiteral("3"), 372))
        << QStringList { beyondValues.arg(QStringLiteral("yearPlanes")).arg(372).arg(199628) };
    // Rows and values that fill their tables exactly are no problem.
    QTest::newRow("full tables") << 48
                                 << section(QStringLiteral("powerOuts"), rows(out, 48))
            + section(QStringLiteral("dayPlanes"), rows(dayRow, 144))
            + valueSection(QStringLiteral("yearPlanes"), parts(QStringLiteral("3"), 372))
                                 << section(QStringLiteral("powerOuts"), rows(out, 48))
            + section(QStringLiteral("dayPlanes"), rows(dayRow, 144))
            + valueSection(QStringLiteral("yearPlanes"), parts(QStringLiteral("3"), 372))
                                 << QStringList();
}

// A document with a section given again or more rows than a table holds:
// what the reader keeps is the document without them, and each repeat and
// each overfull list is named once.
void TestOstrelDocument::read_repeatedSectionsAndRowsBeyondTheTables_areNamed()
{
    QFETCH(int, outputs);
    QFETCH(QString, body);
    QFETCH(QString, kept);
    QFETCH(QStringList, problems);

    // Both configurations must be built with the same number of outputs, or the texts compared at
    // the end would differ for that reason alone.
    OstrelConfig expected(outputs);
    expected.applyDefaults();
    QStringList none;
    // The kept document has to read without a reason; otherwise it would be no sound measure for
    // the other one.
    OstrelDocument::read(expected, parsedDocument(document(kept)), &none);
    QCOMPARE(none, QStringList());

    OstrelConfig read(outputs);
    read.applyDefaults();
    QStringList found;
    OstrelDocument::read(read, parsedDocument(document(body)), &found);
    QCOMPARE(found, problems);
    // Comparing the written text covers every table at once, including those the row does not
    // mention, which must still hold their defaults.
    QCOMPARE(OstrelDocument::write(read, QStringLiteral("ostrel"), 4, 15),
        OstrelDocument::write(expected, QStringLiteral("ostrel"), 4, 15));
}

void TestOstrelDocument::read_refusedValue_keepsTheFieldAndNamesItAsThePageDoes_data()
{
    // `root` and `keptRoot` are extra attributes for the root element and begin with a space,
    // while `body` and `kept` are its content. The kept pair spells out the value that the refused
    // field is expected to hold.
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("keptRoot");
    QTest::addColumn<QString>("kept"); // the field as a new project holds it
    QTest::addColumn<QString>("problem");

    const QString out = QStringLiteral("<powerOut/>");
    const QString direction = QStringLiteral("<direction type=\"1\"/>");
    QTest::newRow("modbus address 0") << " mbAddress=\"0\""
                                      << ""
                                      << " mbAddress=\"1\""
                                      << ""
                                      << "«Адрес MODBUS»: неверное значение «0» (допустимо от 1 до 247; mbAddress)";
    QTest::newRow("time zone not a number")
        << " timezone=\"+3x\""
        << ""
        << " timezone=\"3\""
        << ""
        << "«Часовой пояс»: неверное значение «+3x» (допустимо от -12 до 12; timezone)";
    // Four plain outputs come first, so the reason must name output 5, counted from 1. The colour
    // stays 1, the default of an output on the first board.
    QTest::newRow("colour of output 5")
        << "" << section(QStringLiteral("powerOuts"), rows(out, 4) + QStringLiteral("<powerOut colorID=\"6\"/>")) << ""
        << section(QStringLiteral("powerOuts"), rows(out, 4) + QStringLiteral("<powerOut colorID=\"1\"/>"))
        << "«colorID» выхода 5: неверное значение «6» (допустимо от 0 до 5; colorID)";
    QTest::newRow("fault control 2")
        << "" << section(QStringLiteral("powerOuts"), QStringLiteral("<powerOut faultControl=\"2\"/>")) << ""
        << section(QStringLiteral("powerOuts"), QStringLiteral("<powerOut faultControl=\"0\"/>"))
        << "«Контроль неисправности» выхода 1: неверное значение «2» (допустимо от 0 до 1; faultControl)";
    // Both versions give the direction a type, so the kept document differs from the refused one
    // in the yellow time alone: 120 is past 99, and the default 3 stays.
    QTest::newRow("yellow of direction 3")
        << ""
        << section(QStringLiteral("directions"),
               rows(direction, 2) + QStringLiteral("<direction type=\"1\" yellowTime=\"120\"/>"))
        << ""
        << section(QStringLiteral("directions"),
               rows(direction, 2) + QStringLiteral("<direction type=\"1\" yellowTime=\"3\"/>"))
        << "«Время желтого» направления 3: неверное значение «120» (допустимо от 0 до 99; yellowTime)";
    QTest::newRow("minimum time of phase 2")
        << "" << QStringLiteral("<phases size=\"2\"><phase/><phase minTime=\"-1\"/></phases>") << ""
        << QStringLiteral("<phases size=\"2\"><phase/><phase minTime=\"0\"/></phases>")
        << "«Мин. время» фазы 2: неверное значение «-1» (допустимо от 0 до 99; minTime)";
    QTest::newRow("phase count not a number")
        << "" << QStringLiteral("<phases size=\"x\"/>") << "" << QStringLiteral("<phases size=\"1\"/>")
        << "«Фазы»: неверное значение «x» (допустимо от 1 до 32; size)";
    // Unlike most rows here, the count does not keep its former value but moves to the nearest
    // bound: 9 becomes 6. The reason is still given.
    QTest::newRow("nine boards, bounded")
        << "" << QStringLiteral("<powerOuts count=\"9\"/>") << "" << QStringLiteral("<powerOuts count=\"6\"/>")
        << "«Выходы»: неверное значение «9» (допустимо от 0 до 6; count)";
    // 256 is one past the largest phase number. Cut to eight bits it would quietly become 0, the
    // same as the kept value, so only the expected reason tells a refusal from a cut.
    QTest::newRow("phase of a stage of ПК2")
        << ""
        << section(QStringLiteral("coordinationPlanes"),
               QStringLiteral("<PlanCoordination/><PlanCoordination><Stage number=\"256\"/></PlanCoordination>"))
        << ""
        << section(QStringLiteral("coordinationPlanes"),
               QStringLiteral("<PlanCoordination/><PlanCoordination><Stage number=\"0\"/></PlanCoordination>"))
        << "«Номер фазы» этапа 1 ПК2: неверное значение «256» (допустимо от 0 до 255; number)";
    QTest::newRow("cycle of the local plan")
        << "" << section(QStringLiteral("localPlanes"), QStringLiteral("<PlanCoordination cicleTime=\"65536\"/>")) << ""
        << section(QStringLiteral("localPlanes"), QStringLiteral("<PlanCoordination cicleTime=\"1\"/>"))
        << "«Время цикла» ЛПУ: неверное значение «65536» (допустимо от 0 до 65535; cicleTime)";
    // 3132 is 12 * 256 + 60, or 12:60. It lies below 24:00, so it must be refused for its minutes.
    QTest::newRow("day plan start 12:60")
        << "" << section(QStringLiteral("dayPlanes"), QStringLiteral("<DayPlane startTime=\"3132\"/>")) << ""
        << section(QStringLiteral("dayPlanes"), QStringLiteral("<DayPlane startTime=\"0\"/>"))
        << "«Начало» строки 1 суточного плана 1: неверное время «3132» (допустимо от 00:00 до 23:59 или 24:00; "
           "startTime)";
    // The first value is still taken although the second is refused: one bad part does not cost
    // the whole list.
    QTest::newRow("conflict not a number")
        << "" << valueSection(QStringLiteral("conflicts"), QStringLiteral("1/x")) << ""
        << valueSection(QStringLiteral("conflicts"), QStringLiteral("1/0"))
        << "«Конфликт» направления 2: неверное значение «x» (допустимо от 0 до 4294967295; value)";
    // A plan cell holds what its editor shows: the nearest bound.
    QTest::newRow("Sunday of week plan 2")
        << "" << valueSection(QStringLiteral("weekPlanes"), parts(QStringLiteral("1"), 13) + QStringLiteral("/13"))
        << "" << valueSection(QStringLiteral("weekPlanes"), parts(QStringLiteral("1"), 13) + QStringLiteral("/12"))
        << "«ВС» недельного плана 2: неверное значение «13» (допустимо от 1 до 12; value)";
    // January fills the first 31 places, so the 32nd value is day 1 of month 2. The refused -1
    // moves to the nearest bound, 1, and the result equals 32 ones.
    QTest::newRow("February 1st")
        << "" << valueSection(QStringLiteral("yearPlanes"), parts(QStringLiteral("1"), 31) + QStringLiteral("/-1"))
        << "" << valueSection(QStringLiteral("yearPlanes"), parts(QStringLiteral("1"), 32))
        << "«Годовой план» месяц 2, день 1: неверное значение «-1» (допустимо от 1 до 12; value)";
}

// A value its field's rule refuses keeps the value the field held, and the
// reason names the field by its label on the page and its row there.
void TestOstrelDocument::read_refusedValue_keepsTheFieldAndNamesItAsThePageDoes()
{
    QFETCH(QString, root);
    QFETCH(QString, body);
    QFETCH(QString, keptRoot);
    QFETCH(QString, kept);
    QFETCH(QString, problem);

    OstrelConfig expected;
    expected.applyDefaults();
    QStringList none;
    OstrelDocument::read(expected, parsedDocument(document(kept, keptRoot)), &none);
    QCOMPARE(none, QStringList());

    // Starts from the same defaults as `expected`, because a field whose value is refused shows
    // what it held before the read.
    OstrelConfig read;
    read.applyDefaults();
    QStringList found;
    OstrelDocument::read(read, parsedDocument(document(body, root)), &found);
    // Exactly one reason is expected, so the fields around the refused one must be read without
    // complaint.
    QCOMPARE(found, QStringList { problem });
    QCOMPARE(OstrelDocument::write(read, QStringLiteral("ostrel"), 4, 15),
        OstrelDocument::write(expected, QStringLiteral("ostrel"), 4, 15));
}

void TestOstrelDocument::documentAndDeviceRead_refuseTheSameValues_data()
{
    // The record type is a template argument and cannot come from a data row, so a number stands
    // for it and the test's switch maps it back. A new type needs a row here and a case there.
    QTest::addColumn<int>("record");
    QTest::newRow("general fields") << 0;
    QTest::newRow("output") << 1;
    QTest::newRow("direction") << 2;
    QTest::newRow("phase") << 3;
    QTest::newRow("coordination plan") << 4;
    QTest::newRow("stage") << 5;
    QTest::newRow("day plan row") << 6;
}

// The document's reader and the device read pass every field through its one
// rule: at the edges of each range, and past them where the field holds such
// a value, they take and refuse alike.
void TestOstrelDocument::documentAndDeviceRead_refuseTheSameValues()
{
    QFETCH(int, record);
    // Starts at zero for each row, so every record type has to show by itself that values were
    // compared.
    int tried = 0;
    QString disagreement;
    switch (record) {
    case 0:
        disagreement = agreeOnEveryField<OstrelConfig>(&tried);
        break;
    case 1:
        disagreement = agreeOnEveryField<PowerOutEntry>(&tried);
        break;
    case 2:
        disagreement = agreeOnEveryField<DirectionEntry>(&tried);
        break;
    case 3:
        disagreement = agreeOnEveryField<PhaseEntry>(&tried);
        break;
    case 4:
        disagreement = agreeOnEveryField<CoordinationPlan>(&tried);
        break;
    case 5:
        disagreement = agreeOnEveryField<CoordinationStage>(&tried);
        break;
    // Takes 6, the day plan row, and also any number without a case of its own, so a new data row
    // without a case would test day plans again.
    default:
        disagreement = agreeOnEveryField<DayPlanEntry>(&tried);
        break;
    }
    QVERIFY2(disagreement.isEmpty(), qPrintable(disagreement));
    // `deviceRead` may skip every value of a field, and if it did so for all of them, no
    // disagreement could be found. This keeps such an empty run from passing.
    QVERIFY(tried > 0);
}

// Written out in place of a Qt Test main macro, because `-print` has to be handled before Qt Test
// parses the arguments.
int main(int argc, char *argv[])
{
    // Must exist before `arguments()` is asked, and the test that starts the child needs it for
    // `applicationFilePath()`.
    QCoreApplication app(argc, argv);
    // The child run of the order test prints the document and ends.
    if (app.arguments().contains(QStringLiteral("-print"))) {
        // The temporary stream is flushed when it is destroyed at the end of the statement, before
        // the return. Nothing else may go to standard output in this mode, since the parent
        // compares all of it with its own text.
        QTextStream(stdout) << OstrelDocument::write(sample(), QStringLiteral("ostrel"), 4, 15);
        return 0;
    }
    TestOstrelDocument test;
    // `qExec` returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ostreldocument.moc"
