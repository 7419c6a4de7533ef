// Every rule of the lights kind walked once: its label is on its page, its
// editor's range is its own, and the document reader and the device read
// both refuse the value just past each bound with the rule's reason; a value
// within the range is held exactly as the file or the register gave it.

#include "lightsdocument.h"
#include "lightsfixture.h"
#include "lightsregistermap.h"
#include "lightsrules.h"
#include "parseddocument.h"
#include "powerout.h"
#include "programm.h"
#include "stagewidget.h"
#include "direction.h"
#include "synchronization.h"
#include "weekplane.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QDomDocument>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>

using lightstest::LightsWindow;
namespace Map = LightsRegisterMap;

Q_DECLARE_METATYPE(const FieldRule *)

namespace {

// Where a field's register lies: block kind and index, register, and which
// part of it (8 the high byte, 0 the low byte, -1 the whole register, 32 the
// register with the next one as a 32-bit value, high half first).
struct DeviceField
{
    int kind = -1;
    int index = 0;
    int reg = 0;
    int part = -1;
};

// The element that carries a field in a document: "project", a section, the
// first "powerOut", "currentOut", "stage" or "program", or "row:N".
QDomElement locate(const QDomDocument &doc, const QString &path)
{
    const QDomElement root = doc.documentElement();
    if (path == QLatin1String("project"))
        return root;
    if (path == QLatin1String("powerOut") || path == QLatin1String("currentOut"))
        return root.firstChildElement(path + QLatin1Char('s')).firstChildElement(path);
    if (path == QLatin1String("stage"))
        return root.firstChildElement(QStringLiteral("stages")).firstChildElement(path);
    if (path == QLatin1String("program") || path == QLatin1String("toggle")) {
        const QString list
            = path == QLatin1String("toggle") ? QStringLiteral("greenToggle") : QStringLiteral("timePrograms");
        return locate(doc, QStringLiteral("stage")).firstChildElement(list).firstChildElement(path);
    }
    if (path.startsWith(QLatin1String("row:"))) {
        QDomElement row = root.firstChildElement(QStringLiteral("schedule")).firstChildElement(QStringLiteral("row"));
        for (int n = path.mid(4).toInt(); n > 1; --n)
            row = row.nextSiblingElement(QStringLiteral("row"));
        return row;
    }
    return root.firstChildElement(path);
}

// The field's text in a document: an attribute, the text of a `program`
// element, or the first value of the blinking list.
QString fieldText(const QDomDocument &doc, const QString &path, const FieldRule &rule)
{
    const QDomElement e = locate(doc, path);
    if (&rule == &LightsRules::programTime || &rule == &LightsRules::toggle)
        return e.text();
    if (&rule == &LightsRules::blinkTime)
        return e.attribute(rule.attributeName()).section(QLatin1Char(';'), 0, 0);
    return e.attribute(rule.attributeName());
}

// The default document with the field's text replaced.
QString documentWith(const QString &path, const FieldRule &rule, const QString &text)
{
    QDomDocument doc = parsedDocument(LightsDocument::toXml(LightsConfig::defaults()));
    QDomElement e = locate(doc, path);
    if (&rule == &LightsRules::programTime || &rule == &LightsRules::toggle) {
        e.firstChild().setNodeValue(text);
    } else if (&rule == &LightsRules::blinkTime) {
        QStringList list = e.attribute(rule.attributeName()).split(QLatin1Char(';'));
        list[0] = text;
        e.setAttribute(rule.attributeName(), list.join(QLatin1Char(';')));
    } else {
        e.setAttribute(rule.attributeName(), text);
    }
    return doc.toString(1);
}

// The text just past a bound; empty when no text lies there.
QString pastBound(const FieldRule &rule, bool above)
{
    switch (rule.form) {
    case FieldRule::DayMinutes:
        return above ? QStringLiteral("25:61:00") : QStringLiteral("-1:00");
    case FieldRule::Hundredths:
        return FieldRule::decimalLocale().toString((above ? rule.max + 1 : rule.min - 1) / 100.0, 'f', 2);
    default:
        return QString::number(above ? rule.max + 1 : rule.min - 1);
    }
}

QString withinText(const FieldRule &rule)
{
    if (rule.form == FieldRule::DayMinutes)
        return FieldRule::dayMinutesText(rule.max);
    if (rule.form == FieldRule::Hundredths)
        return FieldRule::decimalLocale().toString(rule.max / 100.0, 'f', 2);
    return QString::number(rule.max);
}

// The field's value in the registers of its block.
qint64 registerValue(const QVector<quint16> &regs, const DeviceField &f)
{
    const quint16 reg = regs.value(f.reg);
    if (f.part == 8)
        return reg >> 8;
    if (f.part == 0)
        return reg & 0xFF;
    if (f.part == 32)
        return qint64(reg) << 16 | regs.value(f.reg + 1);
    return reg;
}

void setRegisterValue(QVector<quint16> *regs, const DeviceField &f, qint64 value)
{
    quint16 &reg = (*regs)[f.reg];
    if (f.part == 8)
        reg = quint16((reg & 0xFF) | (value & 0xFF) << 8);
    else if (f.part == 0)
        reg = quint16((reg & 0xFF00) | (value & 0xFF));
    else if (f.part == 32)
        *regs = regs->mid(0, f.reg) + QVector<quint16> { quint16(value >> 16), quint16(value & 0xFFFF) }
            + regs->mid(f.reg + 2);
    else
        reg = quint16(value);
}

// The largest value the register part can carry.
qint64 partMaximum(const DeviceField &f)
{
    return f.part == 8 || f.part == 0 ? 0xFF : f.part == 32 ? 0xFFFFFFFFLL : 0xFFFF;
}

// The page the field is on, and whether some widget there shows the label
// as its text or its tooltip.
bool labelOnPage(QWidget *page, const QString &label)
{
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    widgets.prepend(page);
    for (const QWidget *w : qAsConst(widgets)) {
        QString text = w->toolTip();
        if (const auto *l = qobject_cast<const QLabel *>(w))
            text += QLatin1Char('\n') + l->text();
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            text += QLatin1Char('\n') + b->text();
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.endsWith(QLatin1Char(':')))
                line.chop(1);
            if (line == label || (line.startsWith(label) && label.endsWith(QLatin1Char('.'))))
                return true;
        }
    }
    return false;
}

QWidget *pageOf(LightsWindow &w, const QString &page)
{
    if (page.isEmpty())
        return nullptr;
    if (page == QLatin1String("sync"))
        return w.sync();
    if (page == QLatin1String("program"))
        return w.program();
    if (page == QLatin1String("stage"))
        return w.stage(0);
    if (page == QLatin1String("tile"))
        return w.tile(1);
    if (page == QLatin1String("schedule"))
        return w.window()->lightsSchedulePage;
    return w.direction();
}

// One row of the walk: the rule, its label and range as the pages have
// them, the page and the field's spin box there (none: no range to compare;
// no page: none shows it), where the field sits in a document (none: not in
// one) and how a reason names its place, and its register (none: no block).
struct WalkRow
{
    const char *name;
    const FieldRule *rule;
    const char *label;
    qint64 min;
    qint64 max;
    const char *page;
    const char *editor;
    const char *path;
    QString where;
    DeviceField device;
};

QVector<WalkRow> walkRows()
{
    using namespace LightsRules;
    const auto block = [](Map::BlockKind kind, int index, int reg, int part = -1) {
        return DeviceField { int(kind), index, reg, part };
    };
    const DeviceField none;
    const QString stage1 = stageWhere(1);
    const QString out1 = outputWhere(1);
    const QString row1 = scheduleWhere(1);
    const QString row5 = scheduleWhere(5);
    // Output 1 is bit 16; the green output of direction column 1 is output 17, bit 0.
    const int bit1 = 16;
    return {
        { "Tpr", &tpr, "Время красного", 0, 9, "stage", "redTime", "stage", stage1,
            block(Map::BlockKind::Phases, 1, 0, 0) },
        { "Tpy", &tpy, "Время красного с желтым", 0, 9, "stage", "redYTime", "stage", stage1,
            block(Map::BlockKind::Phases, 1, 1, 0) },
        { "Tya", &tya, "Время желтого", 0, 9, "stage", "yellowTime", "stage", stage1,
            block(Map::BlockKind::Phases, 1, 2, 0) },
        { "kvpp1", &kvpp1, "K1", 0, 1, "stage", "", "stage", stage1, none },
        { "kvpp2", &kvpp2, "K2", 0, 1, "stage", "", "stage", stage1, none },
        { "kvpp", &kvpp, "K", 0, 1, "stage", "", "stage", stage1, none },
        { "program time", &programTime, "Время зеленого", 0, 9999, "stage", "greenTime", "program", programWhere(1, 1),
            block(Map::BlockKind::Programs, 0, 1) },
        { "blink time", &blinkTime, "Время зеленого мигания", 0, 99, "stage", "stageTime_blink", "stages",
            columnWhere(1), block(Map::BlockKind::BlinkTimes, 0, 0) },
        { "min stage time", &minStageTime, "Мин. время фазы", 0, 99, "program", "minStageTime", "stages", QString(),
            block(Map::BlockKind::Programs, 2, 0) },
        { "time RU", &timeRU, "Время в РУ", 0, 999, "program", "timeRU", "stages", QString(),
            block(Map::BlockKind::Programs, 1, 0) },
        { "delay PP", &delayPP, "Задержка вызова ПП", 0, 99, "program", "delayPP", "stages", QString(),
            block(Map::BlockKind::CallRegisters, 0, 0) },
        { "call mode", &callMode, "Вызов", 0, 1, "program", "", "stages", QString(),
            block(Map::BlockKind::CallRegisters, 0, 1) },
        { "direction", &direction, "Направление", 0, 32, "tile", "outNumber", "powerOut", out1,
            block(Map::BlockKind::Outputs, bit1, 0, 8) },
        { "output type", &outputType, "Тип выхода", 0, 4, "tile", "", "powerOut", out1,
            block(Map::BlockKind::Outputs, bit1, 0, 0) },
        { "colour", &color, "Цвет", 1, 3, "tile", "", "powerOut", out1, block(Map::BlockKind::Outputs, bit1, 1, 8) },
        { "control", &control, "Контроль выхода", 0, 1, "tile", "", "powerOut", out1,
            block(Map::BlockKind::Outputs, bit1, 1, 0) },
        { "32 keys", &additionalKeys, "32 ключа", 0, 1, "direction", "", "project", QString(),
            block(Map::BlockKind::Programs, 4, 0) },
        { "set-point", &setPoint, "Уставка тока КК", 2, 200, "direction", "", "currentOut", out1,
            block(Map::BlockKind::SetPoints, 0, 0) },
        // A row without a place is named by its row in the section, with what it held.
        { "schedule pos", &schedulePos, "№", 1, 16, "schedule", "", "row:1", "строки 1 раздела schedule", none },
        { "schedule start", &scheduleStart, "Начало события", 0, 1439, "schedule", "", "row:1", row1, none },
        { "schedule end", &scheduleEnd, "Конец события", 0, 1439, "schedule", "", "row:1", row1, none },
        { "schedule days", &scheduleDays, "Выполнять в дни", 0, 127, "schedule", "", "row:1", row1,
            block(Map::BlockKind::ScheduleRows, 0, 2, 8) },
        { "schedule mode", &scheduleMode, "Тип", 0, 8, "schedule", "", "row:1", row1,
            block(Map::BlockKind::ScheduleRows, 0, 2, 0) },
        // No page shows it: any other value is taken as 0, in the unseen values' table.
        { "temporary row mode", &scheduleNoMode, "type", 0, 0, "", "", "", row5, none },
        { "sync mode", &syncMode, "Режимы работы", 0, 4, "sync", "", "sync", QString(),
            block(Map::BlockKind::SyncMode, 0, 0) },
        { "set-point number", &ustNumber, "Уставка синхр.", 0, 4, "sync", "", "sync", QString(),
            block(Map::BlockKind::SyncMode, 0, 6) },
        { "delay 1", &delay1, "Задержка", 0, 999, "sync", "sync1delay", "sync", setPointWhere(1),
            block(Map::BlockKind::SyncMode, 0, 1) },
        { "delay 2", &delay2, "Задержка", 0, 999, "sync", "sync2delay", "sync", setPointWhere(2),
            block(Map::BlockKind::SyncMode, 0, 2) },
        { "delay 3", &delay3, "Задержка", 0, 999, "sync", "sync3delay", "sync", setPointWhere(3),
            block(Map::BlockKind::SyncMode, 0, 3) },
        { "delay 4", &delay4, "Задержка", 0, 999, "sync", "sync4delay", "sync", setPointWhere(4),
            block(Map::BlockKind::SyncMode, 0, 4) },
        { "subnet", &subNet, "Номер подсети", 0, 255, "sync", "masterNumber", "sync", QString(),
            block(Map::BlockKind::SyncMode, 0, 5) },
        { "time-mode mask", &timeModeMask, "Смена уставки по времени", 0, 31, "sync", "", "sync", QString(),
            block(Map::BlockKind::TimeModes, 0, 4) },
        { "time 1", &syncTime1, "Время смены уставки", 0, 9049, "sync", "", "sync", numberWhere(1),
            block(Map::BlockKind::TimeModes, 0, 0) },
        { "time 2", &syncTime2, "Время смены уставки", 0, 9049, "sync", "", "sync", numberWhere(2),
            block(Map::BlockKind::TimeModes, 0, 1) },
        { "time 3", &syncTime3, "Время смены уставки", 0, 9049, "sync", "", "sync", numberWhere(3),
            block(Map::BlockKind::TimeModes, 0, 2) },
        { "time 4", &syncTime4, "Время смены уставки", 0, 9049, "sync", "", "sync", numberWhere(4),
            block(Map::BlockKind::TimeModes, 0, 3) },
        { "time sync", &timeSync, "Синхронизация по времени", 0, 41817, "sync", "", "sync", QString(),
            block(Map::BlockKind::TimeSync, 0, 0) },
        { "factor", &factor, "Множитель", 0, 65535, "sync", "spinBox_factor", "sync", QString(),
            block(Map::BlockKind::SyncParameters, 0, 0) },
        { "divider", &divider, "Делитель", 0, 65535, "sync", "spinBox_divider", "sync", QString(),
            block(Map::BlockKind::SyncParameters, 0, 1) },
        { "filter", &filter, "Фильтр", 0, 65535, "sync", "spinBox_filter", "sync", QString(),
            block(Map::BlockKind::SyncParameters, 0, 2) },
        { "counter", &counter, "Счетчик", 0, 2147483647, "sync", "spinBox_counter", "sync", QString(),
            block(Map::BlockKind::SyncParameters, 0, 3, 32) },
        { "time zone", &timeZone, "Часовой пояс", -12, 12, "sync", "timezone", "sync", QString(), none },
        // A stage's green toggles: each state, and the list's length (its
        // refusals are in the unseen values' table).
        { "toggle", &toggle, "Состояние направления", 0, 1, "stage", "", "toggle", toggleWhere(1, 1), none },
        { "green toggle count", &greenToggleCount, "Состояние направления", 32, 32, "stage", "", "", stage1, none },
        { "program count", &programCount, "Время зеленого", 12, 12, "stage", "", "", stage1, none },
        // Read and written by their page alone, in tenths of a volt.
        { "flashing voltage", &voltageFlashing, "U перехода в ЖМ", 95, 135, "direction", "spinBox_U1", "", QString(),
            none },
        { "control off voltage", &voltageControlOff, "U откл. контр.", 95, 135, "direction", "spinBox_U2", "",
            QString(), none },
        { "control on voltage", &voltageControlOn, "U вкл. контр.", 95, 135, "direction", "spinBox_U3", "", QString(),
            none },
        { "description", &descriptionBytes, "Название программы", 0, 127, "direction", "", "", QString(), none },
        // No page shows them; the version warning names them so.
        { "version", &version, "Версия программы", 0, 999, "", "", "project", QString(), none },
        { "build", &build, "Сборка программы", 0, 9999, "", "", "project", QString(), none },
    };
}

} // namespace

Q_DECLARE_METATYPE(DeviceField)

class TestLightsRules : public QObject
{
    Q_OBJECT

private:
    void walkDocument(LightsWindow &w, const FieldRule &rule, const QString &path, const QString &where);
    void walkDevice(const FieldRule &rule, const QString &where, const DeviceField &device);

private slots:
    void initTestCase();
    void everyRule_data();
    void everyRule();
    void everyRule_isWalked();
    void setPoint_roundedIsNamed_data();
    void setPoint_roundedIsNamed();
    void comments_takeNoPlaceInAnySection();
    void strayText_isNamed_data();
    void strayText_isNamed();
    void factor_doesNotWrap();
    void styleSheets_leaveTooltipsAlone();
    void syncParameters_shownAsNotTakenByOldFirmware();
};

void TestLightsRules::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.*.debug=false"));
}

void TestLightsRules::everyRule_data()
{
    QTest::addColumn<const FieldRule *>("rule");
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("where");
    QTest::addColumn<DeviceField>("device");
    for (const WalkRow &r : walkRows()) {
        QTest::newRow(r.name) << r.rule << QString::fromUtf8(r.label) << r.min << r.max << QString::fromLatin1(r.page)
                              << QString::fromLatin1(r.editor) << QString::fromLatin1(r.path) << r.where << r.device;
    }
}

// The kind's every rule has its row, and no rule two.
void TestLightsRules::everyRule_isWalked()
{
    QSet<const FieldRule *> walked;
    for (const WalkRow &row : walkRows())
        walked.insert(row.rule);
    for (int i = 0; i < LightsRules::everyRuleCount; ++i)
        QVERIFY2(walked.contains(LightsRules::everyRule[i]), LightsRules::everyRule[i]->attribute);
    QCOMPARE(walked.size(), LightsRules::everyRuleCount);
    QCOMPARE(walkRows().size(), LightsRules::everyRuleCount);
}

void TestLightsRules::everyRule()
{
    QFETCH(const FieldRule *, rule);
    QFETCH(QString, label);
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(QString, page);
    QFETCH(QString, editor);
    QFETCH(QString, path);
    QFETCH(QString, where);
    QFETCH(DeviceField, device);

    // The rule is the page's: its label is on the page, its range is the
    // editor's, and the editor takes its range from it.
    QCOMPARE(rule->labelText(), label);
    QCOMPARE(rule->min, min);
    QCOMPARE(rule->max, max);
    LightsWindow w(7, 11, false);
    QWidget *shown = pageOf(w, page);
    QVERIFY(shown || page.isEmpty());
    if (shown)
        QVERIFY2(labelOnPage(shown, rule->labelText()), qPrintable(rule->labelText()));
    if (!editor.isEmpty()) {
        QVERIFY(shown);
        if (const auto *box = shown->findChild<QSpinBox *>(editor)) {
            QCOMPARE(qint64(box->minimum()), rule->min);
            QCOMPARE(qint64(box->maximum()), rule->max);
        } else {
            const auto *tenths = shown->findChild<QDoubleSpinBox *>(editor);
            QVERIFY2(tenths && rule->form == FieldRule::WholeTenths, qPrintable(editor));
            QCOMPARE(qRound64(tenths->minimum() * 10), rule->min);
            QCOMPARE(qRound64(tenths->maximum() * 10), rule->max);
        }
    }
    if (!path.isEmpty())
        walkDocument(w, *rule, path, where);
    if (QTest::currentTestFailed())
        return;
    if (device.kind >= 0)
        walkDevice(*rule, where, device);
}

// The document reader refuses the text just past each bound with the rule's
// reason, and the field then holds what the rule leaves (the default
// document's value, kept, or the missing text's); a value within the range
// is held by the pages exactly as written.
void TestLightsRules::walkDocument(LightsWindow &w, const FieldRule &rule, const QString &path, const QString &where)
{
    const QDomDocument base = parsedDocument(LightsDocument::toXml(LightsConfig::defaults()));
    QVERIFY2(!locate(base, path).isNull(), qPrintable(path));
    const bool fileValue = &rule == &LightsRules::version || &rule == &LightsRules::build;
    qint64 held = 0;
    if (fileValue)
        held = &rule == &LightsRules::version ? LightsDocument::ReadResult().version
                                              : LightsDocument::ReadResult().build;
    else
        QVERIFY(rule.read(fieldText(base, path, rule), where, nullptr, &held));
    for (const bool above : { false, true }) {
        const QString text = pastBound(rule, above);
        LightsConfig config = LightsConfig::defaults();
        const LightsDocument::ReadResult result
            = LightsDocument::read(parsedDocument(documentWith(path, rule, text)), &config);
        // A '2', which the stage's button shows red, is taken as red: the
        // unseen values' table has it.
        if (&rule == &LightsRules::toggle && above)
            continue;
        const QString reason = rule.problem(where, text);
        const bool named = std::any_of(result.problems.cbegin(), result.problems.cend(), [&](const QString &p) {
            return p == reason || (&rule == &LightsRules::schedulePos && p.startsWith(reason + QLatin1String("; ")));
        });
        QVERIFY2(named, qPrintable(text + QLatin1String(": ") + result.problems.join('\n')));
        // A row's place is no value: the row has none to hold.
        if (&rule == &LightsRules::schedulePos)
            continue;
        qint64 after = -1;
        if (fileValue)
            after = &rule == &LightsRules::version ? result.version : result.build;
        else
            QVERIFY(rule.read(
                fieldText(parsedDocument(LightsDocument::toXml(config)), path, rule), where, nullptr, &after));
        QCOMPARE(after, rule.refusedValue(held, text));
    }
    // The version and build a document names are not saved: a save writes
    // the program's own.
    if (&rule == &LightsRules::schedulePos || fileValue)
        return;
    // A wait display board (4) shows only on outputs 15 and 16, not on the
    // first output, which the walk edits.
    const QString text = &rule == &LightsRules::outputType ? QStringLiteral("2") : withinText(rule);
    w.sink.clear();
    QVERIFY(testsupport::openDocumentText(*w.project, documentWith(path, rule, text)));
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    qint64 written = 0;
    qint64 saved = -1;
    QVERIFY(rule.read(text, where, nullptr, &written));
    QVERIFY(rule.read(fieldText(parsedDocument(w.project->toXml()), path, rule), where, nullptr, &saved));
    QCOMPARE(saved, written);
}

// The device read refuses the register just past each bound that it can
// carry, leaves what the rule leaves, and holds one within the range exactly.
void TestLightsRules::walkDevice(const FieldRule &rule, const QString &where, const DeviceField &device)
{
    const Map::RegisterBlock &block = Map::registerBlock(static_cast<Map::BlockKind>(device.kind));
    const LightsConfig defaults = LightsConfig::defaults();
    const Map::WriteSource source(defaults);
    QString refused;
    const qint64 held = registerValue(block.encode(source, device.index, &refused), device);
    qint64 bounds[] = { rule.min - 1, rule.max + 1 };
    if (rule.form == FieldRule::BcdTime)
        bounds[1] = rule.max == 0x2359 ? 0x2360 : 0xA360;
    for (qint64 value : bounds) {
        if (value < 0 || value > partMaximum(device))
            continue;
        QVector<quint16> regs = block.encode(source, device.index, &refused);
        setRegisterValue(&regs, device, value);
        LightsConfig config = defaults;
        QStringList problems;
        block.decode(regs, device.index, &config, &problems);
        QVERIFY2(problems.contains(rule.problem(where, rule.shownValue(value))), qPrintable(problems.join('\n')));
        QCOMPARE(registerValue(block.encode(Map::WriteSource(config), device.index, &refused), device),
            rule.refusedNumber(held, value));
    }
    QVector<quint16> regs = block.encode(source, device.index, &refused);
    const qint64 within = rule.form == FieldRule::Hundredths ? rule.max : qMin(rule.max, partMaximum(device));
    setRegisterValue(&regs, device, within);
    LightsConfig config = defaults;
    QStringList problems;
    block.decode(regs, device.index, &config, &problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(registerValue(block.encode(Map::WriteSource(config), device.index, &refused), device), within);
}

void TestLightsRules::setPoint_roundedIsNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("held");
    QTest::addColumn<QString>("problem");
    const QString rounded
        = QStringLiteral("«Уставка тока КК» выхода 1: значение «%1» округлено до «%2» (хранятся сотые; value)");
    QTest::newRow("0.123") << "0.123" << 0.12 << rounded.arg("0.123", "0.12");
    QTest::newRow("0.015") << "0.015" << 0.02 << rounded.arg("0.015", "0.02");
    QTest::newRow("2.004") << "2.004" << 2.0 << rounded.arg("2.004", "2.00");
    QTest::newRow("2.005") << "2.005" << 0.3
                           << "«Уставка тока КК» выхода 1: неверное значение «2.005» (допустимо от 0.02 до 2.00; "
                              "value)";
    QTest::newRow("0.120 is exact") << "0.120" << 0.12 << QString();
}

// A set-point with more decimals than kept is rounded first, checked after,
// and named either way; the page holds what the project holds.
void TestLightsRules::setPoint_roundedIsNamed()
{
    QFETCH(QString, text);
    QFETCH(double, held);
    QFETCH(QString, problem);

    LightsWindow w(7, 11, false);
    w.project->currentWidgets.at(0)->setValue(1.25);
    QVERIFY(testsupport::openDocumentText(
        *w.project, documentWith(QStringLiteral("currentOut"), LightsRules::setPoint, text)));
    QCOMPARE(w.project->currentWidgets.at(0)->value(), held);
    if (problem.isEmpty()) {
        QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
        return;
    }
    QCOMPARE(w.sink.messages().size(), 1);
    QCOMPARE(w.sink.messages().at(0).details, problem);
    QVERIFY(w.project->isModified());
}

// A comment or a processing instruction in any section is no row, no stage
// and no output: the document reads as it does without them, silently.
void TestLightsRules::comments_takeNoPlaceInAnySection()
{
    LightsConfig sample = LightsConfig::defaults();
    sample.stages.append(sample.stages.first());
    sample.stages[1].data.tpr = 5;
    sample.stages[1].programTimes[2] = 44;
    sample.outputs[1].direction = 7;
    sample.setPoints[1] = 150;
    sample.schedule[1].days = 9;
    const QString plain = LightsDocument::toXml(sample);
    QString commented = plain;
    const QString noise = QStringLiteral("<!-- x --><?pi y?>");
    for (const char *open : { "<powerOuts>", "<currentOuts>", "<schedule>", "<timePrograms>", "<greenToggle>",
             "<yellowToggle>", "<blinkToggle>", "<redyellowToggle>" })
        commented.replace(QString::fromLatin1(open), QString::fromLatin1(open) + noise);
    // Before, between and after the stages.
    commented.replace(QStringLiteral("<stage "), noise + QStringLiteral("<stage "));
    commented.replace(QStringLiteral("</stages>"), noise + QStringLiteral("</stages>"));
    QVERIFY(commented.count(noise) > 10);

    LightsConfig fromPlain = LightsConfig::defaults();
    LightsConfig fromCommented = LightsConfig::defaults();
    QVERIFY(LightsDocument::read(parsedDocument(plain), &fromPlain).problems.isEmpty());
    const LightsDocument::ReadResult result = LightsDocument::read(parsedDocument(commented), &fromCommented);
    QCOMPARE(result.problems, QStringList());
    QCOMPARE(fromCommented.stages.size(), 2);
    QCOMPARE(LightsDocument::toXml(fromCommented), LightsDocument::toXml(fromPlain));
}

void TestLightsRules::strayText_isNamed_data()
{
    // The element the text goes into (its first), and how the reason names it.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    for (const char *s : { "powerOuts", "currentOuts", "stages", "schedule", "timePrograms", "greenToggle" })
        QTest::newRow(s) << QString::fromLatin1(s) << QStringLiteral("Раздел %1").arg(QLatin1String(s));
    // In a row, and at the root, the text is named as it is in a section.
    QTest::newRow("an output") << "powerOut"
                               << "Раздел powerOuts, строка 1";
    QTest::newRow("a set-point") << "currentOut"
                                 << "Раздел currentOuts, строка 1";
    QTest::newRow("the root") << "project"
                              << "Проект";
}

// Text where elements belong is named, and takes no place either.
void TestLightsRules::strayText_isNamed()
{
    QFETCH(QString, section);
    QFETCH(QString, name);
    const QString plain = LightsDocument::toXml(LightsConfig::defaults());
    QString stray = plain;
    const int start = stray.indexOf(QRegularExpression(QStringLiteral("<%1[\\s/>]").arg(section)));
    int open = stray.indexOf(QLatin1Char('>'), start);
    // An empty element is opened to hold the text.
    if (stray.at(open - 1) == QLatin1Char('/')) {
        stray.replace(open - 1, 2, QStringLiteral("></%1>").arg(section));
        --open;
    }
    stray.insert(open + 1, QStringLiteral("лишнее"));
    QVERIFY(stray != plain);
    LightsConfig config = LightsConfig::defaults();
    const LightsDocument::ReadResult result = LightsDocument::read(parsedDocument(stray), &config);
    QCOMPARE(result.problems, QStringList { QStringLiteral("%1: посторонний текст «лишнее» не прочитан").arg(name) });
    QCOMPARE(LightsDocument::toXml(config), plain);
}

// A factor too wide for its field is named, not wrapped (70000 is 4464 in 16 bits).
void TestLightsRules::factor_doesNotWrap()
{
    LightsWindow w(7, 11, false);
    QVERIFY(testsupport::openDocumentText(
        *w.project, documentWith(QStringLiteral("sync"), LightsRules::factor, QStringLiteral("70000"))));
    quint16 factor = 0, divider = 0, filter = 0;
    uint counter = 0;
    w.project->syncParameters(factor, divider, filter, counter);
    QCOMPARE(factor, quint16(1));
    QCOMPARE(w.sink.messages().size(), 1);
    QCOMPARE(w.sink.messages().at(0).details,
        QStringLiteral("«Множитель»: неверное значение «70000» (допустимо от 0 до 65535; factor)"));
}

// A style sheet without a selector styles the widget's tooltip too, which
// then draws as a black box without a compositor: every style on the pages
// names what it styles, and never a label (a tooltip is one).
void TestLightsRules::styleSheets_leaveTooltipsAlone()
{
    LightsWindow w(7, 11, false);
    QList<QWidget *> pages { w.direction(), w.program(), w.window()->lightsSchedulePage, w.sync() };
    int styled = 0;
    for (QWidget *page : pages) {
        QList<QWidget *> widgets = page->findChildren<QWidget *>();
        widgets.prepend(page);
        for (const QWidget *widget : qAsConst(widgets)) {
            const QString style = widget->styleSheet().trimmed();
            if (style.isEmpty())
                continue;
            ++styled;
            QVERIFY2(style.startsWith(QLatin1Char('#')) || style.startsWith(QLatin1String("QPushButton"))
                    || style.startsWith(QLatin1String("QListWidget")),
                qPrintable(widget->objectName() + QLatin1String(": ") + style));
        }
    }
    QVERIFY(styled > 20);
}

// While a controller of firmware 7.10 or older is connected, the four
// synchronisation parameters, which it never gets, say so; they are still
// edited and saved.
void TestLightsRules::syncParameters_shownAsNotTakenByOldFirmware()
{
    LightsWindow old(7, 10);
    QVERIFY(old.sync()->syncParametersRefused());
    auto *note = old.sync()->findChild<QLabel *>(QStringLiteral("syncParametersNote"));
    QVERIFY(note);
    QCOMPARE(note->text(), QStringLiteral("не поддерживается прошивкой контроллера"));
    auto *factor = old.sync()->findChild<QSpinBox *>(QStringLiteral("spinBox_factor"));
    QCOMPARE(factor->toolTip(), note->text());
    QVERIFY(factor->isEnabled());
    QVERIFY(!old.sync()->findChild<QLabel *>(QStringLiteral("label_12"))->isEnabled());
    // Edited and saved all the same.
    factor->setValue(9);
    QVERIFY(old.project->toXml().contains(QStringLiteral("factor=\"9\"")));

    // Back to normal once the link is closed.
    old.window()->connection.close();
    QVERIFY(!old.sync()->syncParametersRefused());
    QVERIFY(factor->toolTip().isEmpty());
    QVERIFY(old.sync()->findChild<QLabel *>(QStringLiteral("label_12"))->isEnabled());

    // A newer firmware takes them.
    LightsWindow recent(7, 11);
    QVERIFY(!recent.sync()->syncParametersRefused());
}

QTEST_MAIN(TestLightsRules)
#include "tst_lightsrules.moc"
