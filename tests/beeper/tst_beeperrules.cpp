// Every rule of the sound-signal kind against the page that shows its field
// and against both readers: the label is the page's, the editor allows what
// the rule allows, and a document or a device that gives one value outside a
// field leaves the project as it was and names that field.

#include "beepercodec.h"
#include "beeperconfig.h"
#include "beeperdocument.h"
#include "beeperregistermap.h"
#include "beeperrules.h"
#include "beeperschedule.h"
#include "beepersettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

namespace {

// One value put into a block of a device read: bytes from a byte offset, and
// how the reason shows the value.
struct DeviceValue
{
    int block; // 0 settings, 1 clock, 2 schedule
    int offset;
    QVector<quint8> bytes;
    QString shown;
};

} // namespace

Q_DECLARE_METATYPE(const FieldRule *)
Q_DECLARE_METATYPE(DeviceValue)
Q_DECLARE_METATYPE(QVector<DeviceValue>)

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

// A new project's document with one attribute of the first `tag` element set.
QDomDocument documentWith(const QString &tag, const QString &attribute, const QString &text)
{
    QDomDocument document;
    document.setContent(BeeperDocument::write(BeeperSettings()));
    document.elementsByTagName(tag).at(0).toElement().setAttribute(attribute, text);
    return document;
}

// A device that holds a new project's values, with bytes put into one block.
BeeperRegisterMap::DeviceRead deviceWith(const QVector<DeviceValue> &values)
{
    const BeeperSettings settings;
    QVector<QVector<quint16>> blocks { BeeperCodec::encodeSettings(settings) << 0, QVector<quint16>(5, 0),
        BeeperCodec::encodeSchedule(settings.schedule) };
    for (const DeviceValue &value : values) {
        QVector<quint16> &block = blocks[value.block];
        for (int i = 0; i < value.bytes.size(); ++i) {
            const int byte = value.offset + i;
            quint16 &reg = block[byte / 2];
            reg = byte % 2 ? quint16((reg & 0xFF00) | value.bytes.at(i))
                           : quint16((reg & 0x00FF) | value.bytes.at(i) << 8);
        }
    }
    BeeperRegisterMap::DeviceRead read;
    for (int i = 0; i < BeeperRegisterMap::blockKindCount; ++i)
        read.blocks[i] = blocks.at(i);
    return read;
}

DeviceValue reg(int block, int index, int value, const QString &shown)
{
    return { block, 2 * index, { quint8(quint16(value) >> 8), quint8(value & 0xFF) }, shown };
}

DeviceValue rowBytes(int offset, QVector<quint8> bytes, const QString &shown)
{
    return { 2, offset, std::move(bytes), shown };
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
    void rule_holdsOnPageEditorAndBothReaders_data();
    void rule_holdsOnPageEditorAndBothReaders();
    void documentValue_isHeldAsWrittenOrNamed_data();
    void documentValue_isHeldAsWrittenOrNamed();
    void deviceValue_isHeldAsReadOrNamed_data();
    void deviceValue_isHeldAsReadOrNamed();
};

void TestBeeperRules::rule_holdsOnPageEditorAndBothReaders_data()
{
    QTest::addColumn<const FieldRule *>("rule");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("label");
    // The first one on the page, the schedule's rows being alike; none for a
    // field of no editor of its own.
    QTest::addColumn<QString>("editor");
    // The document element that holds the field, and how a reason places it.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("where");
    // A device value just past each bound the device can hold; none for a
    // field that is not read from the device.
    QTest::addColumn<QVector<DeviceValue>>("device");

    const QString config;
    const QString row1 = BeeperCodec::rowName(1);
    const struct
    {
        const FieldRule *rule;
        const char *page;
        const char *label;
        const char *editor;
        const char *element;
        QString where;
        QVector<DeviceValue> device;
    } fields[] = {
        { &BeeperRules::mainVolume, "config", "label_volume", "mainVolume", "config", config,
            { reg(0, 0, 101, "101"), reg(0, 0, 0xFFFF, "65535") } },
        { &BeeperRules::beepTime, "config", "label_beepTime", "beepTime", "config", config,
            { reg(0, 1, 100, "100"), reg(0, 1, 0xFFFF, "65535") } },
        { &BeeperRules::ringtone, "config", "label_ringtone", "ringtoneSelect", "config", config,
            { reg(0, 2, 0, "0"), reg(0, 2, 4, "4") } },
        { &BeeperRules::timeZone, "config", "label_timezone", "timezone", "config", config,
            { reg(1, 4, -13, "-13"), reg(1, 4, 13, "13") } },
        // Whether a device row is active follows from its bytes.
        { &BeeperRules::activated, "schedule", "label_program", "enableElement", "element", row1, {} },
        { &BeeperRules::number, "schedule", "label_program", "", "element", row1, {} },
        // A device time cannot lie below 00:00.
        { &BeeperRules::start, "schedule", "label_start", "startTime", "element", row1,
            { rowBytes(0, { 0x24, 0x00 }, "24:00") } },
        { &BeeperRules::end, "schedule", "label_end", "endTime", "element", row1,
            { rowBytes(2, { 0x23, 0x60 }, "23:60") } },
        { &BeeperRules::rowVolume, "schedule", "label_volume", "volume", "element", row1,
            { rowBytes(5, { 101 }, "101") } },
        { &BeeperRules::week, "schedule", "label_days", "", "element", row1, { rowBytes(4, { 0x80 }, "128") } },
    };
    for (const auto &f : fields) {
        QTest::addRow("%s", f.rule->attribute)
            << f.rule << QString::fromLatin1(f.page) << QString::fromLatin1(f.label) << QString::fromLatin1(f.editor)
            << QString::fromLatin1(f.element) << f.where << f.device;
    }
}

void TestBeeperRules::rule_holdsOnPageEditorAndBothReaders()
{
    QFETCH(const FieldRule *, rule);
    QFETCH(QString, page);
    QFETCH(QString, label);
    QFETCH(QString, editor);
    QFETCH(QString, element);
    QFETCH(QString, where);
    QFETCH(QVector<DeviceValue>, device);

    const std::unique_ptr<QWidget> form = ::page(page);
    const QLabel *shown = form->findChild<QLabel *>(label);
    QVERIFY2(shown, qPrintable(label));
    // A label before its editor ends with a colon, which a reason leaves out.
    QString text = shown->text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    QCOMPARE(rule->labelText(), text);

    if (!editor.isEmpty()) {
        const QObject *edited = form->findChild<QObject *>(editor);
        QVERIFY2(edited, qPrintable(editor));
        qint64 min = 0;
        qint64 max = 0;
        QVERIFY2(editorRange(edited, &min, &max), qPrintable(editor));
        QCOMPARE(min, rule->min);
        QCOMPARE(max, rule->max);
    }

    // The document: just past each bound is refused with the rule's reason,
    // and the project keeps what it held.
    for (const qint64 past : { rule->min - 1, rule->max + 1 }) {
        const QString value = QString::number(past);
        BeeperSettings settings;
        QStringList problems;
        BeeperDocument::read(settings, documentWith(element, rule->attributeName(), value), &problems);
        QCOMPARE(problems, QStringList { rule->problem(where, value) });
        QCOMPARE(settings, BeeperSettings());
    }

    // The device the same.
    for (const DeviceValue &value : qAsConst(device)) {
        BeeperSettings settings;
        QStringList problems;
        BeeperRegisterMap::takeDeviceRead(deviceWith({ value }), &settings, &problems);
        QCOMPARE(problems, QStringList { rule->problem(where, value.shown) });
        QCOMPARE(settings, BeeperSettings());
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

// A document that differs from a new project's in one value: the pages then
// hold and show exactly that value, or the reason names the field and the
// pages keep what they held.
void TestBeeperRules::documentValue_isHeldAsWrittenOrNamed()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, text);
    QFETCH(QString, label);
    BeeperSettings settings;
    QStringList problems;
    BeeperDocument::read(settings, documentWith(element, attribute, text), &problems);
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
    QCOMPARE(held, BeeperSettings());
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
        { &BeeperRules::mainVolume, { reg(0, 0, 0, ""), reg(0, 0, 100, ""), reg(0, 0, 101, ""), reg(0, 0, 300, "") } },
        { &BeeperRules::beepTime, { reg(0, 1, 99, ""), reg(0, 1, 100, ""), reg(0, 1, 5000, "") } },
        { &BeeperRules::ringtone, { reg(0, 2, 3, ""), reg(0, 2, 0, ""), reg(0, 2, 4, "") } },
        { &BeeperRules::timeZone, { reg(1, 4, -12, ""), reg(1, 4, 12, ""), reg(1, 4, 13, ""), reg(1, 4, 200, "") } },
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

// A device that holds a new project's values but one: the pages then hold
// exactly what the device holds (written back, the same registers), or the
// reason names the field and the pages keep what they held.
void TestBeeperRules::deviceValue_isHeldAsReadOrNamed()
{
    QFETCH(DeviceValue, value);
    QFETCH(QString, label);
    const BeeperRegisterMap::DeviceRead read = deviceWith({ value });
    BeeperSettings settings;
    QStringList problems;
    BeeperRegisterMap::takeDeviceRead(read, &settings, &problems);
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
    QCOMPARE(held, BeeperSettings());
}

QTEST_MAIN(TestBeeperRules)
#include "tst_beeperrules.moc"
