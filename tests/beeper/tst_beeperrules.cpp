// A reason names a field as its page does and allows what its editor allows:
// each rule of the sound-signal kind against the form that shows the field.

#include "beepercodec.h"
#include "beeperconfig.h"
#include "beeperschedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(const FieldRule *)

namespace {

// The page that shows a field, built as the window builds it.
std::unique_ptr<QWidget> page(const QString &name)
{
    if (name == QLatin1String("config"))
        return std::make_unique<BeeperConfig>();
    return std::make_unique<BeeperSchedule>();
}

// The range the editor takes, as the rule's values; false for no editor of a range.
bool editorRange(const QObject *editor, qint64 *min, qint64 *max)
{
    if (const auto *box = qobject_cast<const QSpinBox *>(editor)) {
        *min = box->minimum();
        *max = box->maximum();
    } else if (const auto *time = qobject_cast<const QTimeEdit *>(editor)) {
        *min = time->minimumTime().msecsSinceStartOfDay();
        *max = time->maximumTime().msecsSinceStartOfDay();
    } else if (const auto *list = qobject_cast<const QComboBox *>(editor)) {
        // The entries counted from 1.
        *min = 1;
        *max = list->count();
    } else if (qobject_cast<const QCheckBox *>(editor)) {
        *min = 0;
        *max = 1;
    } else {
        return false;
    }
    return true;
}

} // namespace

class TestBeeperFieldLabels : public QObject
{
    Q_OBJECT

private slots:
    void rule_namesTheFieldAsItsPageDoesAndTakesItsEditorsRange_data();
    void rule_namesTheFieldAsItsPageDoesAndTakesItsEditorsRange();
};

void TestBeeperFieldLabels::rule_namesTheFieldAsItsPageDoesAndTakesItsEditorsRange_data()
{
    QTest::addColumn<const FieldRule *>("rule");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("label");
    // The first one on the page, the schedule's rows being alike; none for a
    // field of no editor of its own.
    QTest::addColumn<QString>("editor");
    const struct
    {
        const FieldRule *rule;
        const char *page;
        const char *label;
        const char *editor;
    } fields[] = {
        { &BeeperCodec::mainVolumeRule, "config", "label_volume", "mainVolume" },
        { &BeeperCodec::beepTimeRule, "config", "label_beepTime", "beepTime" },
        { &BeeperCodec::ringtoneRule, "config", "label_ringtone", "ringtoneSelect" },
        { &BeeperCodec::timeZoneRule, "config", "label_timezone", "timezone" },
        { &BeeperCodec::activatedRule, "schedule", "label_program", "enableElement" },
        { &BeeperCodec::numberRule, "schedule", "label_program", "" },
        { &BeeperCodec::startRule, "schedule", "label_start", "startTime" },
        { &BeeperCodec::endRule, "schedule", "label_end", "endTime" },
        { &BeeperCodec::rowVolumeRule, "schedule", "label_volume", "volume" },
        { &BeeperCodec::weekRule, "schedule", "label_days", "" },
    };
    for (const auto &f : fields) {
        QTest::addRow("%s", f.rule->attribute)
            << f.rule << QString::fromLatin1(f.page) << QString::fromLatin1(f.label) << QString::fromLatin1(f.editor);
    }
}

void TestBeeperFieldLabels::rule_namesTheFieldAsItsPageDoesAndTakesItsEditorsRange()
{
    QFETCH(const FieldRule *, rule);
    QFETCH(QString, page);
    QFETCH(QString, label);
    QFETCH(QString, editor);
    const std::unique_ptr<QWidget> form = ::page(page);
    const QLabel *shown = form->findChild<QLabel *>(label);
    QVERIFY2(shown, qPrintable(label));
    // A label before its editor ends with a colon, which a reason leaves out.
    QString text = shown->text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    QCOMPARE(rule->labelText(), text);

    if (editor.isEmpty())
        return;
    const QObject *edited = form->findChild<QObject *>(editor);
    QVERIFY2(edited, qPrintable(editor));
    qint64 min = 0;
    qint64 max = 0;
    QVERIFY2(editorRange(edited, &min, &max), qPrintable(editor));
    QCOMPARE(rule->min, min);
    QCOMPARE(rule->max, max);
}

QTEST_MAIN(TestBeeperFieldLabels)
#include "tst_beeperfieldlabels.moc"
