// Every rule of the main controller's fields names its field by a label its
// page shows: a reason must name a field the engineer can find on the page,
// so a label renamed on one side and not on the other fails here. The board
// and phase counts are named by their pages' titles; a field no page shows
// has no label, and its reason names its attribute.

#include "general.h"
#include "ostreldocument.h"
#include "ostreldocumentvalue.h"
#include "ostrelrules.h"
#include "projectostrel2.h"
#include "ostrelpagerig.h"
#include "programmpage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStyledItemDelegate>

namespace {

// What the page shows: labels, buttons, tool tips, table headers and page
// titles, each by its first line without the trailing colon.
QSet<QString> shownTexts(const QWidget *root)
{
    QSet<QString> texts;
    const auto add = [&texts](const QString &text) {
        QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (line.endsWith(QLatin1Char(':')))
            line.chop(1);
        if (!line.isEmpty())
            texts.insert(line);
    };
    QList<const QWidget *> widgets { root };
    for (const QWidget *w : root->findChildren<QWidget *>())
        widgets << w;
    for (const QWidget *w : widgets) {
        add(w->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            add(label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            add(button->text());
        if (const auto *page = qobject_cast<const StackWidget *>(w))
            add(page->title());
        if (const auto *table = qobject_cast<const QTableWidget *>(w)) {
            for (const QString &header : headerTexts(table, Qt::Horizontal) + headerTexts(table, Qt::Vertical))
                add(header);
        }
    }
    return texts;
}

template <typename Record> QStringList labelsOf()
{
    QStringList labels;
    Record record;
    Record::fields(record, [&labels](const FieldRule &rule, const auto &) { labels << rule.labelText(); });
    return labels;
}

QStringList labelsOf(const FieldRule *rules, int count)
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << rules[i].labelText();
    return labels;
}

// Where a rule's field sits: its page (its class), its editor (a spin box's
// name; "" none, a combo box or a text; "*cell" the phase table's cell,
// "*delegate" the year table's cell editor), and one of its values in the
// document (element, its index among those of its tag, attribute, and the
// part of a "/"-joined list, -1 none) with the words its reason uses.
struct RuleRow
{
    const FieldRule *rule;
    int kind;
    const char *page;
    const char *editor;
    const char *tag;
    int index;
    int part;
    const char *where;
};

const QList<RuleRow> &ruleRows()
{
    using namespace OstrelRules;
    static const QList<RuleRow> rows {
        { &serialNumber, 4, "General", "", "project", 0, -1, "" },
        { &mbAddress, 4, "General", "mbAddress", "project", 0, -1, "" },
        { &maxStageTime, 4, "General", "maxStageTime", "project", 0, -1, "" },
        { &timeRU, 4, "General", "timeRU", "project", 0, -1, "" },
        { &OstrelRules::timezone, 4, "General", "timezone", "project", 0, -1, "" },
        { &toovType, 4, "General", "", "project", 0, -1, "" },
        { &toovSource, 4, "General", "", "project", 0, -1, "" },
        { &toovLight, 4, "General", "spinBox_light", "project", 0, -1, "" },
        { &timeoutKZ, 4, "General", "spinBox_timeoutKZ", "project", 0, -1, "" },
        { &use32, 5, "PowerOutPage2", "", "project", 0, -1, "" },
        { &documentVersion, 4, "", "", "project", 0, -1, "" },
        { &documentBuild, 4, "", "", "project", 0, -1, "" },
        // The counts are the rows of their pages.
        { &boardCount, 4, "PowerOutPage", "", "powerOuts", 0, -1, "" },
        { &phaseCount, 4, "PhasePage", "", "phases", 0, -1, "" },
        { &outputDirection, 4, "PowerOutPage", "", "powerOut", 2, -1, "выхода 3" },
        { &outputColor, 4, "PowerOutPage", "", "powerOut", 2, -1, "выхода 3" },
        { &unusedOutputColor, 4, "", "", "powerOut", 20, -1, "выхода 21" },
        { &faultControl, 4, "PowerOutPage", "", "powerOut", 2, -1, "выхода 3" },
        { &current, 4, "PowerOutPage", "", "powerOut", 4, -1, "выхода 5" },
        { &directionType, 4, "DirectionsPage", "", "direction", 1, -1, "направления 2" },
        { &greenBlinkTime, 4, "DirectionsPage", "spinBox_BlinkGreen", "direction", 1, -1, "направления 2" },
        { &yellowTime, 4, "DirectionsPage", "spinBox_Yellow", "direction", 1, -1, "направления 2" },
        { &redTime, 4, "DirectionsPage", "spinBox_Red", "direction", 1, -1, "направления 2" },
        { &yellowRedTime, 4, "DirectionsPage", "spinBox_RedYellow", "direction", 1, -1, "направления 2" },
        { &directionMode, 4, "DirectionsPage", "", "direction", 1, -1, "направления 2" },
        { &phaseDirections, 4, "PhasePage", "", "phase", 3, -1, "фазы 4" },
        { &phaseMinTime, 4, "PhasePage", "*cell", "phase", 3, -1, "фазы 4" },
        { &planType, 4, "CoordinationPage", "", "PlanCoordination", 1, -1, "ПК2" },
        { &cicleTime, 4, "CoordinationPage", "spinBox_fullTime", "PlanCoordination", 1, -1, "ПК2" },
        { &shiftCicle, 4, "CoordinationPage", "spinBox_shiftTime", "PlanCoordination", 24, -1, "ЛПУ" },
        { &stageNumber, 4, "CoordinationPage", "spinBox_phaseNum", "Stage", 25, -1, "этапа 2 ПК2" },
        { &stageType, 4, "CoordinationPage", "", "Stage", 25, -1, "этапа 2 ПК2" },
        { &stageStart, 4, "CoordinationPage", "spinBox_start", "Stage", 25, -1, "этапа 2 ПК2" },
        { &stageFinish, 4, "CoordinationPage", "spinBox_stop", "Stage", 24 * 24 + 3, -1, "этапа 4 ЛПУ" },
        { &dayPlanStart, 5, "DayPlanePage", "", "DayPlane", 13, -1, "строки 2 суточного плана 2" },
        { &dayPlanFinish, 5, "DayPlanePage", "", "DayPlane", 13, -1, "строки 2 суточного плана 2" },
        { &dayPlanNumber, 5, "DayPlanePage", "spinBox", "DayPlane", 13, -1, "строки 2 суточного плана 2" },
        { &conflict, 4, "ConflictPage", "", "conflicts", 0, 2, "направления 3" },
        { &weekPlanDay[0], 4, "WeekPlanePage", "spinBox_1", "weekPlanes", 0, 7, "недельного плана 2" },
        { &weekPlanDay[1], 4, "WeekPlanePage", "spinBox_2", "weekPlanes", 0, 8, "недельного плана 2" },
        { &weekPlanDay[2], 4, "WeekPlanePage", "spinBox_3", "weekPlanes", 0, 9, "недельного плана 2" },
        { &weekPlanDay[3], 4, "WeekPlanePage", "spinBox_4", "weekPlanes", 0, 10, "недельного плана 2" },
        { &weekPlanDay[4], 4, "WeekPlanePage", "spinBox_5", "weekPlanes", 0, 11, "недельного плана 2" },
        { &weekPlanDay[5], 4, "WeekPlanePage", "spinBox_6", "weekPlanes", 0, 12, "недельного плана 2" },
        { &weekPlanDay[6], 4, "WeekPlanePage", "spinBox_7", "weekPlanes", 0, 83, "недельного плана 12" },
        { &yearPlanDay, 4, "YearPlanePage", "*delegate", "yearPlanes", 0, 40, "месяц 2, день 10" },
    };
    return rows;
}

// The ranges the pages' editors allow (the forms' ranges before the rules
// held them), written out: a rule's bound changed by mistake moves its
// editor and its readers alike, and only this list notices.
QPair<qint64, qint64> expectedRange(const FieldRule *rule)
{
    using namespace OstrelRules;
    const qint64 max32 = 0xFFFFFFFFll;
    const QHash<const FieldRule *, QPair<qint64, qint64>> ranges {
        { &serialNumber, { 0, max32 } },
        { &mbAddress, { 1, 247 } },
        { &maxStageTime, { 0, 999 } },
        { &timeRU, { 0, 999 } },
        { &OstrelRules::timezone, { -12, 12 } },
        { &toovType, { 0, 1 } },
        { &toovSource, { 0, 1 } },
        { &toovLight, { 0, 100 } },
        { &timeoutKZ, { 0, 999 } },
        { &use32, { 0, 1 } },
        { &documentVersion, { 0, 0x7FFFFFFF } },
        { &documentBuild, { 0, 0x7FFFFFFF } },
        { &boardCount, { 0, 6 } },
        { &phaseCount, { 1, 32 } },
        { &outputDirection, { 0, 32 } },
        { &outputColor, { 1, 5 } },
        { &unusedOutputColor, { 0, 5 } },
        { &faultControl, { 0, 1 } },
        { &current, { 0, 200 } },
        { &directionType, { 0, 3 } },
        { &greenBlinkTime, { 0, 99 } },
        { &yellowTime, { 0, 99 } },
        { &redTime, { 0, 99 } },
        { &yellowRedTime, { 0, 99 } },
        { &directionMode, { 0, 2 } },
        { &phaseDirections, { 0, max32 } },
        { &phaseMinTime, { 0, 99 } },
        { &planType, { 0, 1 } },
        { &cicleTime, { 0, 65535 } },
        { &shiftCicle, { 0, 65535 } },
        { &stageNumber, { 0, 255 } },
        { &stageType, { 0, 7 } },
        { &stageStart, { 0, 999 } },
        { &stageFinish, { 0, 999 } },
        { &dayPlanStart, { 0, 24 << 8 } },
        { &dayPlanFinish, { 0, 24 << 8 } },
        { &dayPlanNumber, { 0, 24 } },
        { &conflict, { 0, max32 } },
        { &yearPlanDay, { 1, 12 } },
    };
    for (const FieldRule &day : weekPlanDay) {
        if (rule == &day)
            return { 1, 12 };
    }
    return ranges.value(rule, { -1, -1 });
}

// What a refused value becomes, written out: the rules not listed keep the
// value the field held.
FieldRule::Refusal expectedRefusal(const FieldRule *rule)
{
    using namespace OstrelRules;
    const QSet<const FieldRule *> nearestBound { &boardCount, &phaseCount, &outputColor, &weekPlanDay[0],
        &weekPlanDay[1], &weekPlanDay[2], &weekPlanDay[3], &weekPlanDay[4], &weekPlanDay[5], &weekPlanDay[6],
        &yearPlanDay };
    const QSet<const FieldRule *> missing { &use32, &documentVersion, &documentBuild };
    if (nearestBound.contains(rule))
        return FieldRule::TakesNearestBound;
    return missing.contains(rule) ? FieldRule::TakesMissing : FieldRule::KeepsValue;
}

// The value at the row's place in a document.
QString valueAt(const QString &document, const RuleRow &row)
{
    QDomDocument dom;
    dom.setContent(document);
    const QString value
        = dom.elementsByTagName(QLatin1String(row.tag)).at(row.index).toElement().attribute(row.rule->attributeName());
    return row.part < 0 ? value : value.split(QLatin1Char('/')).value(row.part);
}

// The document of a new project of the kind with one value changed.
QString documentWith(int kind, const RuleRow &row, const QString &text)
{
    OstrelConfig config(kind == 5 ? 32 : OstrelConfig::OutputCount);
    config.applyDefaults();
    QDomDocument dom;
    dom.setContent(OstrelDocument::write(config, QStringLiteral("ostrel"), 4, 15));
    QDomElement e = dom.elementsByTagName(QLatin1String(row.tag)).at(row.index).toElement();
    const QString attribute = row.rule->attributeName();
    if (row.part < 0) {
        e.setAttribute(attribute, text);
    } else {
        QStringList parts = e.attribute(attribute).split(QLatin1Char('/'));
        parts[row.part] = text;
        e.setAttribute(attribute, parts.join(QLatin1Char('/')));
    }
    return dom.toString(1);
}

// The reasons a document reader of the kind gives for the text, and what
// the project that takes it then holds at the row's place.
struct ReadBack
{
    QStringList reasons;
    QString held;
};

ReadBack readBack(int kind, const QString &text, const RuleRow &row)
{
    QDomDocument dom;
    dom.setContent(text);
    // Read as the open road reads, over a new project of the kind.
    const std::unique_ptr<DocumentValue> value = OstrelDocumentValue::read(dom, kind);
    std::unique_ptr<ProjectOstrel> project(kind == 5 ? new ProjectOstrel2(nullptr) : new ProjectOstrel(nullptr));
    project->setDefaults();
    project->applyDocument(*value);
    // The document frame is written by this program's version: the value read holds the document's.
    if (row.rule == &OstrelRules::documentVersion)
        return { value->problems, QString::number(value->version) };
    if (row.rule == &OstrelRules::documentBuild)
        return { value->problems, QString::number(value->build) };
    return { value->problems, valueAt(project->toXml(), row) };
}

// The editor of the field on the shown page, null when it has none.
std::unique_ptr<QSpinBox> cellEditor(QWidget *page)
{
    auto *table = page->findChild<QTableWidget *>();
    QStyleOptionViewItem option;
    QWidget *editor = table->itemDelegate()->createEditor(table->viewport(), option, table->model()->index(1, 9));
    return std::unique_ptr<QSpinBox>(qobject_cast<QSpinBox *>(editor));
}

} // namespace

class TestOstrelFieldLabels : public QObject
{
    Q_OBJECT

private slots:
    void everyRule_namesItsFieldAsThePageShowsIt_data();
    void everyRule_namesItsFieldAsThePageShowsIt();
    void everyRule_isWalked();
    void everyRule_pageEditorAndDocumentAgree_data();
    void everyRule_pageEditorAndDocumentAgree();
    void tooltips_takeNoStyleOfTheirWidgets_data() { everyRule_namesItsFieldAsThePageShowsIt_data(); }
    void tooltips_takeNoStyleOfTheirWidgets();
};

void TestOstrelFieldLabels::everyRule_namesItsFieldAsThePageShowsIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("page"); // the page's class
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("general") << 4 << QByteArray("General") << labelsOf<OstrelConfig>();
    QTest::newRow("outputs") << 4 << QByteArray("PowerOutPage") << labelsOf<PowerOutEntry>();
    QTest::newRow("32 outputs") << 5 << QByteArray("PowerOutPage2") << labelsOf<PowerOutEntry>();
    QTest::newRow("directions") << 4 << QByteArray("DirectionsPage") << labelsOf<DirectionEntry>();
    QTest::newRow("conflicts") << 4 << QByteArray("ConflictPage") << labelsOf(&OstrelRules::conflict, 1);
    QTest::newRow("phases") << 4 << QByteArray("PhasePage") << labelsOf<PhaseEntry>();
    QTest::newRow("coordination plans") << 4 << QByteArray("CoordinationPage")
                                        << labelsOf<CoordinationPlan>() + labelsOf<CoordinationStage>();
    QTest::newRow("day plans") << 5 << QByteArray("DayPlanePage") << labelsOf<DayPlanEntry>();
    QTest::newRow("week plans") << 4 << QByteArray("WeekPlanePage") << labelsOf(OstrelRules::weekPlanDay, 7);
    QTest::newRow("year plan") << 4 << QByteArray("YearPlanePage") << labelsOf(&OstrelRules::yearPlanDay, 1);
}

// Each label is a text of its own page, or of the program page's menu above
// it (a phase row's toggles are the directions).
void TestOstrelFieldLabels::everyRule_namesItsFieldAsThePageShowsIt()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, labels);

    OstrelPageRig rig(kind);
    rig.useDirections(3);
    General general(&rig.window);
    ProgrammPage programs(kind, &rig.window);
    StackWidget *shown = page == "General" ? static_cast<StackWidget *>(&general) : nullptr;
    for (StackWidget *sub : programs.findChildren<StackWidget *>()) {
        if (page == sub->metaObject()->className())
            shown = sub;
    }
    QVERIFY(shown);
    shown->loadPage();

    QSet<QString> texts = shownTexts(shown);
    if (shown != &general) {
        for (int n = 1; n <= 8; ++n)
            texts << childOf<QPushButton>(&programs, qPrintable(QStringLiteral("pushButton_%1").arg(n)))->text();
    }
    for (const QString &label : labels)
        QVERIFY2(texts.contains(label), qPrintable(QStringLiteral("«%1» is not on the page").arg(label)));
}

void TestOstrelFieldLabels::everyRule_isWalked()
{
    QSet<const FieldRule *> walked;
    for (const RuleRow &row : ruleRows())
        walked.insert(row.rule);
    for (int i = 0; i < OstrelRules::everyRuleCount; ++i)
        QVERIFY2(walked.contains(OstrelRules::everyRule[i]), OstrelRules::everyRule[i]->attribute);
    QCOMPARE(walked.size(), OstrelRules::everyRuleCount);
}

void TestOstrelFieldLabels::everyRule_pageEditorAndDocumentAgree_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < ruleRows().size(); ++i) {
        const RuleRow &r = ruleRows().at(i);
        QTest::addRow("%s %s %s", r.tag, r.rule->attribute, r.where) << i;
    }
}

// The label is on the field's page, its editor allows exactly the rule's
// range, and the document reader refuses the values just past each bound
// with the rule's reason.
void TestOstrelFieldLabels::everyRule_pageEditorAndDocumentAgree()
{
    QFETCH(int, row);
    const RuleRow &r = ruleRows().at(row);
    const FieldRule &rule = *r.rule;
    QCOMPARE(qMakePair(rule.min, rule.max), expectedRange(r.rule));
    QCOMPARE(rule.refusal, expectedRefusal(r.rule));
    // A field no page shows has no label to name it by.
    QCOMPARE(rule.label == nullptr, !*r.page);

    if (*r.page) {
        OstrelPageRig rig(r.kind);
        rig.useDirections(3);
        General general(&rig.window);
        ProgrammPage programs(r.kind, &rig.window);
        StackWidget *shown = qstrcmp(r.page, "General") == 0 ? static_cast<StackWidget *>(&general) : nullptr;
        for (StackWidget *sub : programs.findChildren<StackWidget *>()) {
            if (qstrcmp(r.page, sub->metaObject()->className()) == 0)
                shown = sub;
        }
        QVERIFY(shown);
        shown->loadPage();
        QSet<QString> texts = shownTexts(shown);
        for (const QWidget *w : programs.findChildren<QWidget *>())
            texts += shownTexts(w);
        QVERIFY2(texts.contains(rule.labelText()), qPrintable(rule.labelText()));

        std::unique_ptr<QSpinBox> owned;
        QSpinBox *editor = nullptr;
        if (qstrcmp(r.editor, "*delegate") == 0) {
            owned = cellEditor(shown);
            editor = owned.get();
        } else if (qstrcmp(r.editor, "*cell") == 0) {
            editor = shown->findChild<QTableWidget *>()->findChild<QSpinBox *>();
        } else if (*r.editor) {
            editor = shown->findChild<QSpinBox *>(QLatin1String(r.editor));
        }
        if (*r.editor) {
            QVERIFY2(editor, r.editor);
            QCOMPARE(qint64(editor->minimum()), rule.min);
            QCOMPARE(qint64(editor->maximum()), rule.max);
        }
    }

    // What a new project of the kind holds there: the field a refusal keeps.
    std::unique_ptr<ProjectOstrel> fresh(r.kind == 5 ? new ProjectOstrel2(nullptr) : new ProjectOstrel(nullptr));
    fresh->setDefaults();
    const QString original = valueAt(fresh->toXml(), r);
    for (const qint64 past : { rule.min - 1, rule.max + 1 }) {
        const QString text = QString::number(past);
        const ReadBack read = readBack(r.kind, documentWith(r.kind, r, text), r);
        QVERIFY2(
            read.reasons.contains(rule.problem(QString::fromUtf8(r.where), text)), qPrintable(read.reasons.join('|')));
        // What the field holds after the refusal.
        const QString held = expectedRefusal(r.rule) == FieldRule::TakesNearestBound
            ? QString::number(qBound(rule.min, past, rule.max))
            : expectedRefusal(r.rule) == FieldRule::TakesMissing ? QString::fromLatin1(rule.missing)
                                                                 : original;
        QCOMPARE(read.held, held);
    }
}

// A tooltip is drawn with the style sheets of its widget and the widget's
// ancestors, and its label is a QLabel: a sheet without a selector, or one
// that styles every QLabel, would draw it (on an X server without a
// compositor, as a black box). Every sheet on the way names what it styles.
void TestOstrelFieldLabels::tooltips_takeNoStyleOfTheirWidgets()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, page);

    OstrelPageRig rig(kind);
    rig.useDirections(3);
    General general(&rig.window);
    ProgrammPage programs(kind, &rig.window);
    QWidget *shown = page == "General" ? static_cast<QWidget *>(&general) : nullptr;
    for (StackWidget *sub : programs.findChildren<StackWidget *>()) {
        if (page == sub->metaObject()->className())
            shown = sub;
    }
    QVERIFY(shown);
    static_cast<StackWidget *>(shown)->loadPage();
    const QRegularExpression everyLabel(QStringLiteral("(^|[\\s,}])QLabel\\s*[{,:]"));
    for (const QWidget *w : shown->findChildren<QWidget *>()) {
        if (w->toolTip().isEmpty())
            continue;
        for (const QWidget *a = w; a; a = a->parentWidget()) {
            const QString sheet = a->styleSheet().trimmed();
            const QString where = QStringLiteral("%1 (tooltip of %2)").arg(a->objectName(), w->objectName());
            QVERIFY2(sheet.isEmpty() || sheet.contains(QLatin1Char('{')), qPrintable(where));
            QVERIFY2(!everyLabel.match(sheet).hasMatch(), qPrintable(where));
        }
    }
}

QTEST_MAIN(TestOstrelFieldLabels)
#include "tst_ostrelfieldlabels.moc"
