// Every rule of the sound-signal kind against the page that shows its field
// and against both readers: the label is the page's, the editor allows the
// range written out here, and a document or a device that gives one value
// outside a field leaves the project as it was and names that field.

#include "beepercodec.h"
#include "beeperconfig.h"
#include "beeperdocument.h"
#include "beeperregistermap.h"
#include "beeperrules.h"
#include "beeperschedule.h"
#include "beepersettings.h"
#include "registerimage.h"
#include "tablewalker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QLabel>
#include <QSet>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// One value put into a block of a device read: bytes from a byte offset, and
// how the reason shows the value.
struct DeviceValue
{
    BeeperRegisterMap::BlockKind block;
    int offset;
    QVector<quint8> bytes;
    QString shown;
};

} // namespace

Q_DECLARE_METATYPE(DeviceValue)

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

// What the project holds before a document or a device is read: every value
// differs from a new project's, from what a missing attribute reads as and
// from each bound, so a refused value that does not keep it shows. Row 1 is
// active, so that a device read takes its times; its number is its place,
// as a device read gives it.
BeeperSettings heldSettings()
{
    BeeperSettings s;
    s.mainVolume = 35;
    s.beepTime = 20;
    s.ringtone = 2;
    s.timeZone = -4;
    BeeperScheduleRecord &row = s.schedule[0];
    row.activated = true;
    row.start = QTime(7, 15);
    row.end = QTime(8, 45);
    row.week = 0x2A;
    row.volume = 65;
    return s;
}

// The document of `settings` with one attribute of the first `tag` element set.
QDomDocument documentWith(
    const QString &tag, const QString &attribute, const QString &text, const BeeperSettings &settings)
{
    QDomDocument document;
    document.setContent(BeeperDocument::write(settings));
    document.elementsByTagName(tag).at(0).toElement().setAttribute(attribute, text);
    return document;
}

// The registers of a device, block by block of the sound-signal table.
struct DeviceRead
{
    QVector<quint16> blocks[BeeperRegisterMap::blockKindCount];

    QVector<quint16> &of(BeeperRegisterMap::BlockKind kind) { return blocks[static_cast<int>(kind)]; }
    const QVector<quint16> &of(BeeperRegisterMap::BlockKind kind) const { return blocks[static_cast<int>(kind)]; }
};

// Walks the table's read over a device holding the blocks, as the program does.
void takeDeviceRead(const DeviceRead &read, BeeperSettings *settings, QStringList *problems)
{
    RegisterImage device;
    for (int kind = 0; kind < BeeperRegisterMap::blockKindCount; ++kind)
        device.put(BeeperRegisterMap::registerBlock(static_cast<BeeperRegisterMap::BlockKind>(kind)).start(0),
            read.blocks[kind]);
    QVERIFY(RegisterTable::read(device, BeeperRegisterMap::registerBlock, BeeperRegisterMap::readOrder(),
        RegisterTable::ReadTarget<BeeperRegisterMap::RegisterBlock>(settings, problems)));
}

// A device that holds `settings`, with bytes put into one block.
DeviceRead deviceWith(const QVector<DeviceValue> &values, const BeeperSettings &settings)
{
    using BeeperRegisterMap::BlockKind;
    DeviceRead read;
    read.of(BlockKind::Settings) = BeeperCodec::encodeSettings(settings) << 0;
    read.of(BlockKind::Clock) = { 0, 0, 0, 0, quint16(settings.timeZone) };
    read.of(BlockKind::Schedule) = BeeperCodec::encodeSchedule(settings.schedule);
    for (const DeviceValue &value : values) {
        QVector<quint16> &block = read.of(value.block);
        for (int i = 0; i < value.bytes.size(); ++i) {
            const int byte = value.offset + i;
            quint16 &reg = block[byte / 2];
            reg = byte % 2 ? quint16((reg & 0xFF00) | value.bytes.at(i))
                           : quint16((reg & 0x00FF) | value.bytes.at(i) << 8);
        }
    }
    return read;
}

DeviceValue reg(BeeperRegisterMap::BlockKind block, int index, int value, const QString &shown)
{
    return { block, 2 * index, { quint8(quint16(value) >> 8), quint8(value & 0xFF) }, shown };
}

// Register `index` of the settings block, and of the clock block.
DeviceValue setting(int index, int value, const QString &shown)
{
    return reg(BeeperRegisterMap::BlockKind::Settings, index, value, shown);
}

DeviceValue clock(int index, int value, const QString &shown)
{
    return reg(BeeperRegisterMap::BlockKind::Clock, index, value, shown);
}

DeviceValue rowBytes(int offset, QVector<quint8> bytes, const QString &shown)
{
    return { BeeperRegisterMap::BlockKind::Schedule, offset, std::move(bytes), shown };
}

// One field of the walk: its rule, the range written out as the page has
// it, where the page shows it, where a document holds it, and device values
// just past each bound the device can hold.
struct RuleRow
{
    const FieldRule *rule;
    qint64 min;
    qint64 max;
    const char *page;
    // The label the page shows the field under.
    const char *label;
    // The first one on the page, the schedule's rows being alike; none for a
    // field of no editor of its own.
    const char *editor;
    // The document element that holds the field, and how a reason places it.
    const char *element;
    QString where;
    // None for a field that is not read from the device.
    QVector<DeviceValue> device;
};

const QVector<RuleRow> &ruleRows()
{
    const QString config;
    const QString row1 = BeeperCodec::rowName(1);
    const qint64 intMin = std::numeric_limits<int>::min();
    const qint64 intMax = std::numeric_limits<int>::max();
    // 23:59, the last time of day a row's editor shows.
    const qint64 lastMinute = 86340000;
    static const QVector<RuleRow> rows {
        { &BeeperRules::mainVolume, 0, 100, "config", "label_volume", "mainVolume", "config", config,
            { setting(0, 101, "101"), setting(0, 0xFFFF, "65535") } },
        { &BeeperRules::beepTime, 0, 99, "config", "label_beepTime", "beepTime", "config", config,
            { setting(1, 100, "100"), setting(1, 0xFFFF, "65535") } },
        { &BeeperRules::ringtone, 1, 3, "config", "label_ringtone", "ringtoneSelect", "config", config,
            { setting(2, 0, "0"), setting(2, 4, "4") } },
        { &BeeperRules::timeZone, -12, 12, "config", "label_timezone", "timezone", "config", config,
            { clock(4, -13, "-13"), clock(4, 13, "13") } },
        // Whether a device row is active follows from its bytes.
        { &BeeperRules::activated, 0, 1, "schedule", "label_program", "enableElement", "element", row1, {} },
        { &BeeperRules::number, intMin, intMax, "schedule", "label_program", "", "element", row1, {} },
        // A device time cannot lie below 00:00.
        { &BeeperRules::start, 0, lastMinute, "schedule", "label_start", "startTime", "element", row1,
            { rowBytes(0, { 0x24, 0x00 }, "24:00") } },
        { &BeeperRules::end, 0, lastMinute, "schedule", "label_end", "endTime", "element", row1,
            { rowBytes(2, { 0x23, 0x60 }, "23:60") } },
        { &BeeperRules::rowVolume, 0, 100, "schedule", "label_volume", "volume", "element", row1,
            { rowBytes(5, { 101 }, "101") } },
        { &BeeperRules::week, 0, 127, "schedule", "label_days", "", "element", row1, { rowBytes(4, { 0x80 }, "128") } },
    };
    return rows;
}

// A value put into the two pages as the project puts it, and gathered back
// as it gathers it; false when an editor holds what it does not show.
bool throughPages(const BeeperSettings &settings, BeeperSettings *held)
{
    BeeperConfig config;
    BeeperSchedule schedule;
    config.setMainVolume(settings.mainVolume);
    config.setBeepTime(settings.beepTime);
    config.setRingtone(settings.ringtone);
    config.setTimeZone(settings.timeZone);
    schedule.setSchedule(settings.schedule);
    held->mainVolume = config.mainVolume();
    held->beepTime = config.beepTime();
    held->ringtone = config.ringtone();
    held->timeZone = config.timeZone();
    held->schedule = schedule.schedule();
    for (const QTimeEdit *edit : schedule.findChildren<QTimeEdit *>()) {
        if (QTime::fromString(edit->text(), edit->displayFormat()) != edit->time())
            return false;
    }
    return true;
}

} // namespace

class TestBeeperRules : public QObject
{
    Q_OBJECT

private slots:
    void everyRule_hasARowOfTheWalk();
    void rule_holdsOnPageEditorAndBothReaders_data();
    void rule_holdsOnPageEditorAndBothReaders();
    void documentValue_isHeldAsWrittenOrNamed_data();
    void documentValue_isHeldAsWrittenOrNamed();
    void deviceValue_isHeldAsReadOrNamed_data();
    void deviceValue_isHeldAsReadOrNamed();
    void writer_writesEveryRulesAttributeAndNoOther();
};

void TestBeeperRules::everyRule_hasARowOfTheWalk()
{
    QSet<const FieldRule *> walked;
    for (const RuleRow &row : ruleRows())
        walked.insert(row.rule);
    for (int i = 0; i < BeeperRules::everyRuleCount; ++i)
        QVERIFY2(walked.contains(BeeperRules::everyRule[i]), BeeperRules::everyRule[i]->attribute);
    QCOMPARE(walked.size(), BeeperRules::everyRuleCount);
    QCOMPARE(ruleRows().size(), BeeperRules::everyRuleCount);
}

void TestBeeperRules::rule_holdsOnPageEditorAndBothReaders_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < ruleRows().size(); ++i)
        QTest::addRow("%s", ruleRows().at(i).rule->attribute) << i;
}

void TestBeeperRules::rule_holdsOnPageEditorAndBothReaders()
{
    QFETCH(int, row);
    const RuleRow &r = ruleRows().at(row);
    const FieldRule &rule = *r.rule;
    const QString element = QString::fromLatin1(r.element);
    QCOMPARE(rule.min, r.min);
    QCOMPARE(rule.max, r.max);

    const std::unique_ptr<QWidget> form = ::page(QString::fromLatin1(r.page));
    const QLabel *shown = form->findChild<QLabel *>(QLatin1String(r.label));
    QVERIFY2(shown, r.label);
    // A label before its editor ends with a colon, which a reason leaves out.
    QString text = shown->text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    QCOMPARE(rule.labelText(), text);

    if (*r.editor) {
        const QObject *edited = form->findChild<QObject *>(QLatin1String(r.editor));
        QVERIFY2(edited, r.editor);
        qint64 min = 0;
        qint64 max = 0;
        QVERIFY2(editorRange(edited, &min, &max), r.editor);
        QCOMPARE(min, r.min);
        QCOMPARE(max, r.max);
    }

    // The document: each bound is held as written; just past it is refused
    // with the rule's reason, and the project keeps exactly what it held.
    const BeeperSettings before = heldSettings();
    for (const qint64 bound : { r.min, r.max }) {
        const QString value = QString::number(bound);
        BeeperSettings settings = before;
        QStringList problems;
        BeeperDocument::read(settings, documentWith(element, rule.attributeName(), value, before), &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(value + QLatin1String(": ") + problems.join('\n')));
        QDomDocument saved;
        QVERIFY(saved.setContent(BeeperDocument::write(settings)));
        QCOMPARE(saved.elementsByTagName(element).at(0).toElement().attribute(rule.attributeName()), value);
    }
    for (const qint64 past : { r.min - 1, r.max + 1 }) {
        const QString value = QString::number(past);
        BeeperSettings settings = before;
        QStringList problems;
        BeeperDocument::read(settings, documentWith(element, rule.attributeName(), value, before), &problems);
        QCOMPARE(problems, QStringList { rule.problem(r.where, value) });
        QCOMPARE(settings, before);
    }

    // The device the same.
    for (const DeviceValue &value : r.device) {
        BeeperSettings settings = before;
        QStringList problems;
        takeDeviceRead(deviceWith({ value }, before), &settings, &problems);
        QCOMPARE(problems, QStringList { rule.problem(r.where, value.shown) });
        QCOMPARE(settings, before);
    }
}

void TestBeeperRules::documentValue_isHeldAsWrittenOrNamed_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    const struct
    {
        const char *element;
        const FieldRule *rule;
        QStringList texts;
    } fields[] = {
        { "config", &BeeperRules::beepTime, { "0", "99", "100", "-1", "250" } },
        { "config", &BeeperRules::timeZone, { "-12", "12", "13", "-13", "99" } },
        { "config", &BeeperRules::ringtone, { "1", "3", "0", "4" } },
        { "config", &BeeperRules::mainVolume, { "0", "47", "100", "101" } },
        { "element", &BeeperRules::activated, { "0", "1", "2" } },
        { "element", &BeeperRules::number, { "0", "13", "-5", "99999999999" } },
        { "element", &BeeperRules::start, { "0", "60000", "86340000", "61000", "59999", "86399999", "-1" } },
        { "element", &BeeperRules::end, { "30600000", "86340001", "86400000" } },
        { "element", &BeeperRules::rowVolume, { "0", "47", "100", "101" } },
        { "element", &BeeperRules::week, { "0", "85", "127", "128", "255" } },
    };
    for (const auto &f : fields) {
        for (const QString &text : f.texts) {
            QTest::addRow("%s %s", f.rule->attribute, qPrintable(text))
                << QString::fromLatin1(f.element) << f.rule->attributeName() << text << f.rule->labelText();
        }
    }
}

// A document that differs from what the project held in one value: the pages
// then hold and show exactly that value, or the reason names the field and
// the pages keep what they held.
void TestBeeperRules::documentValue_isHeldAsWrittenOrNamed()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, text);
    QFETCH(QString, label);
    const BeeperSettings before = heldSettings();
    BeeperSettings settings = before;
    QStringList problems;
    BeeperDocument::read(settings, documentWith(element, attribute, text, before), &problems);
    BeeperSettings held;
    QVERIFY(throughPages(settings, &held));
    if (problems.isEmpty()) {
        QDomDocument saved;
        QVERIFY(saved.setContent(BeeperDocument::write(held)));
        QCOMPARE(saved.elementsByTagName(element).at(0).toElement().attribute(attribute), text);
        return;
    }
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.constFirst().startsWith(QStringLiteral("«%1»").arg(label)), qPrintable(problems.constFirst()));
    QCOMPARE(held, before);
}

void TestBeeperRules::deviceValue_isHeldAsReadOrNamed_data()
{
    QTest::addColumn<DeviceValue>("value");
    QTest::addColumn<QString>("label");
    const struct
    {
        const FieldRule *rule;
        QVector<DeviceValue> values;
    } fields[] = {
        { &BeeperRules::mainVolume,
            { setting(0, 0, ""), setting(0, 100, ""), setting(0, 101, ""), setting(0, 300, "") } },
        { &BeeperRules::beepTime, { setting(1, 99, ""), setting(1, 100, ""), setting(1, 5000, "") } },
        { &BeeperRules::ringtone, { setting(2, 3, ""), setting(2, 0, ""), setting(2, 4, "") } },
        { &BeeperRules::timeZone, { clock(4, -12, ""), clock(4, 12, ""), clock(4, 13, ""), clock(4, 200, "") } },
        { &BeeperRules::start,
            { rowBytes(0, { 0x08, 0x30 }, ""), rowBytes(0, { 0x23, 0x59 }, ""), rowBytes(0, { 0x24, 0x00 }, ""),
                rowBytes(0, { 0x0A, 0x00 }, ""), rowBytes(0, { 0x40, 0x00 }, ""), rowBytes(0, { 0x12, 0x1F }, "") } },
        { &BeeperRules::end, { rowBytes(2, { 0x17, 0x05 }, ""), rowBytes(2, { 0x12, 0x60 }, "") } },
        { &BeeperRules::week, { rowBytes(4, { 0x55 }, ""), rowBytes(4, { 0x7F }, ""), rowBytes(4, { 0x80 }, "") } },
        { &BeeperRules::rowVolume, { rowBytes(5, { 45 }, ""), rowBytes(5, { 101 }, ""), rowBytes(5, { 255 }, "") } },
    };
    for (const auto &f : fields) {
        for (const DeviceValue &value : f.values) {
            QString bytes;
            for (const quint8 b : value.bytes)
                bytes += QStringLiteral("%1").arg(int(b), 2, 16, QLatin1Char('0'));
            QTest::addRow("%s %s", f.rule->attribute, qPrintable(bytes)) << value << f.rule->labelText();
        }
    }
}

// A device that holds what the project held but one value: the pages then
// hold exactly what the device holds (written back, the same registers), or
// the reason names the field and the pages keep what they held.
void TestBeeperRules::deviceValue_isHeldAsReadOrNamed()
{
    QFETCH(DeviceValue, value);
    QFETCH(QString, label);
    const BeeperSettings before = heldSettings();
    const DeviceRead read = deviceWith({ value }, before);
    BeeperSettings settings = before;
    QStringList problems;
    takeDeviceRead(read, &settings, &problems);
    BeeperSettings held;
    QVERIFY(throughPages(settings, &held));
    if (problems.isEmpty()) {
        using BeeperRegisterMap::BlockKind;
        QCOMPARE(BeeperCodec::encodeSettings(held), read.of(BlockKind::Settings).mid(0, 3));
        QCOMPARE(held.timeZone, BeeperCodec::timeZoneFromRegister(read.of(BlockKind::Clock).at(4)));
        QCOMPARE(BeeperCodec::encodeSchedule(held.schedule), read.of(BlockKind::Schedule));
        return;
    }
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.constFirst().startsWith(QStringLiteral("«%1»").arg(label)), qPrintable(problems.constFirst()));
    QCOMPARE(held, before);
}

// The writer spells no attribute of its own: every attribute of the written
// sections is a rule's, and every rule's is written.
void TestBeeperRules::writer_writesEveryRulesAttributeAndNoOther()
{
    QDomDocument written;
    QVERIFY(written.setContent(BeeperDocument::write(heldSettings())));
    QSet<QString> attributes;
    for (const char *tag : { "config", "element" }) {
        const QDomNodeList elements = written.elementsByTagName(QLatin1String(tag));
        QVERIFY2(!elements.isEmpty(), tag);
        for (int i = 0; i < elements.size(); ++i) {
            const QDomNamedNodeMap map = elements.at(i).attributes();
            for (int a = 0; a < map.size(); ++a)
                attributes.insert(map.item(a).nodeName());
        }
    }
    QSet<QString> ruled;
    for (int i = 0; i < BeeperRules::everyRuleCount; ++i)
        ruled.insert(BeeperRules::everyRule[i]->attributeName());
    QCOMPARE(attributes, ruled);
}

QTEST_MAIN(TestBeeperRules)
#include "tst_beeperrules.moc"
