// Every rule of the main controller's fields names its field by a label its
// page shows: a reason must name a field the engineer can find on the page,
// so a label renamed on one side and not on the other fails here. The board
// and phase counts are named by their pages' warnings at the limit, which the
// phase and outputs page tests pin.

#include "general.h"
#include "ostrelpagerig.h"
#include "programmpage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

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

} // namespace

class TestOstrelFieldLabels : public QObject
{
    Q_OBJECT

private slots:
    void everyRule_namesItsFieldAsThePageShowsIt_data();
    void everyRule_namesItsFieldAsThePageShowsIt();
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
