// Values that no page shows, and values that would change on their way to the
// file or the controller: from a document and from the simulated controller,
// each is named when it is read, or held exactly as it came without a word.
// Either way the page's save writes what the page shows, and reading that
// again is silent.

#include "lightsdocument.h"
#include "lightsfixture.h"
#include "lightsoutputs.h"
#include "lightspages.h"
#include "lightsregistermap.h"

#include <QtTest>

using lightstest::LightsWindow;
namespace Map = LightsRegisterMap;

namespace {

// The default document with occurrence `n` (1 on) of element `tag` replaced
// by `element`.
QString withElement(QString text, const QString &tag, int n, const QString &element)
{
    // Each search starts one character past the last hit, so the loop steps from the first
    // occurrence to the n-th. The space after the tag keeps longer tag names with the same
    // beginning out of the count. The text must hold at least n such elements, as the result of
    // the search is used unchecked.
    int at = -1;
    for (int i = 0; i < n; ++i)
        at = text.indexOf(QLatin1Char('<') + tag + QLatin1Char(' '), at + 1);
    // The element has to be self-closing with no "/>" inside an attribute; the 2 takes that ending
    // into the replaced span.
    const int end = text.indexOf(QStringLiteral("/>"), at) + 2;
    return text.replace(at, end - at, element);
}

// Outputs are counted by their place in the document: output 5 is the fifth powerOut element,
// whatever its attributes say.
QString withOutput(const QString &text, int output, const QString &attributes)
{
    return withElement(text, QStringLiteral("powerOut"), output, QStringLiteral("<powerOut %1/>").arg(attributes));
}

// The children of the first element `tag` replaced by `children`.
QString withChildren(QString text, const QString &tag, const QString &children)
{
    // The opening tag is matched without attributes, so in a document of several stages this lands
    // in the first stage that has the list.
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const int at = text.indexOf(open) + open.size();
    // The search for the closing tag starts behind the opening one, so both tags stay and just
    // what lies between them is replaced.
    const int end = text.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), at);
    return text.replace(at, end - at, children);
}

// States go in exactly as given, without a check, so a row can plant text such as "1.5" or an
// empty state.
QString toggles(const QStringList &states)
{
    QString text;
    for (const QString &s : states)
        text += QStringLiteral("<toggle>%1</toggle>").arg(s);
    return text;
}

// 32 green toggles: the first `first`, the second `second`, the others red.
QString greens(const QString &first, const QString &second = QStringLiteral("0"))
{
    // The list is filled up to 32 because a list of another length is refused as a whole, and the
    // row would then test the length instead of the state.
    QStringList states { first, second };
    while (states.size() < 32)
        states << QStringLiteral("0");
    return toggles(states);
}

// Places past the end of `first` get 40, which differs from the 30 s of a new stage. With { "x" }
// the list is x, 40, 40 and so on, and "30,40" then proves that the refused first time fell back
// while the second was taken.
QString programs(const QStringList &first, int count = 12)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<program>%1</program>").arg(first.value(i, QStringLiteral("40")));
    return text;
}

QString base()
{
    // The text is built anew from the defaults at each call, so document() can compare a row's
    // text with an untouched one.
    return LightsDocument::toXml(LightsConfig::defaults());
}

// What the pages hold of one part, in one line: "out:N" an output's
// direction/type/colour/control, "toggles:S" the first three green toggles of
// stage S, "times:S" its transition times and call flags, "row:N" schedule row
// type N's period, days and mode, "programs:S" its first two green times, "name" the description's
// length and text, "version" the document's version and build, "blink" the
// first three blinking times, "stages" the number of stages.
QString look(LightsWindow &w, const QString &part)
{
    // The values are gathered from the pages, so a row checks what the user would see and not what
    // the reader stored on the way.
    const LightsConfig c = w.project->pages().gather();
    const QString key = part.section(QLatin1Char(':'), 0, 0);
    // A part without a colon gives 0 here, which does no harm as those parts do not use n. Numbers
    // in `part` count from 1, the containers from 0; value() returns a default for an index out of
    // range instead of failing.
    const int n = part.section(QLatin1Char(':'), 1, 1).toInt();
    if (key == QLatin1String("out")) {
        const PowerOutInfo o = c.outputs.value(n - 1);
        return QStringLiteral("%1/%2/%3/%4").arg(o.direction).arg(o.type).arg(o.color).arg(o.control ? 1 : 0);
    }
    if (key == QLatin1String("toggles"))
        return QString::fromLatin1(c.stages.value(n - 1).data.greenToggle.left(3));
    if (key == QLatin1String("programs")) {
        const QVector<int> times = c.stages.value(n - 1).programTimes;
        return QStringLiteral("%1,%2").arg(times.value(0)).arg(times.value(1));
    }
    if (key == QLatin1String("times")) {
        const StageData d = c.stages.value(n - 1).data;
        return QStringLiteral("%1/%2/%3 %4%5%6")
            .arg(d.tpr)
            .arg(d.tpy)
            .arg(d.tya)
            .arg(d.kvpp1 ? 1 : 0)
            .arg(d.kvpp2 ? 1 : 0)
            .arg(d.kvpp ? 1 : 0);
    }
    if (key == QLatin1String("row")) {
        const ScheduleItem r = c.schedule.value(n - 1);
        return QStringLiteral("%1-%2 %3 %4")
            .arg(r.start.toString(QStringLiteral("HH:mm")), r.end.toString(QStringLiteral("HH:mm")))
            .arg(r.days)
            .arg(r.program);
    }
    if (key == QLatin1String("name"))
        return QStringLiteral("%1 %2").arg(c.description.size()).arg(c.description.left(6));
    // The version and build come from the project itself, unlike the other parts, which come from
    // the gathered pages.
    if (key == QLatin1String("version"))
        return QStringLiteral("%1.%2").arg(w.project->fileVersion()).arg(w.project->fileBuild());
    if (key == QLatin1String("blink"))
        return QStringLiteral("%1,%2,%3")
            .arg(c.blinkTimes.value(0))
            .arg(c.blinkTimes.value(1))
            .arg(c.blinkTimes.value(2));
    // Meant for "stages", but a misspelt part ends here too and yields the stage count.
    return QString::number(c.stages.size());
}

// The box's reasons, or none when there was no box.
QStringList reasons(LightsWindow &w)
{
    // One box lists its reasons a line each. Just the last message is looked at, so the tests
    // compare the number of messages separately.
    if (w.sink.messages().isEmpty())
        return {};
    return w.sink.messages().constLast().details.split(QLatin1Char('\n'));
}

// The reasons are compared letter for letter with the box's text, so a change of wording in the
// program has to be repeated in these constants. %1 is the output's number.
const QString typeFour = QStringLiteral("«Тип выхода» выхода %1: «4» не показан: табло ожидания подключаются только к "
                                        "выходам 15 и 16, плитка показывает выход неназначенным; принято «3» (type)");
const QString controlOn = QStringLiteral(
    "«Контроль выхода» выхода %1: «1» не показан: контроль выходов 9–16 на странице отключен; принято «0» (control)");
// The reason names no accepted value, unlike the two above: a value out of range is refused, and
// the output holds its default.
const QString controlTwo
    = QStringLiteral("«Контроль выхода» выхода %1: неверное значение «2» (допустимо от 0 до 1; control)");
const QString direction40
    = QStringLiteral("«Направление» выхода %1: неверное значение «40» (допустимо от 0 до 32; number)");
// %1 is the stage and %2 the state as it was written; the direction is fixed at 1, where the rows
// put their bad states.
const QString badToggle = QStringLiteral(
    "«Состояние направления» фазы %1 направления 1: неверное значение «%2» (допустимо от 0 до 1; toggle)");
const QString twoToggle = QStringLiteral("«Состояние направления» фазы %1 направления %2: «2» кнопка фазы показывает "
                                         "красным; принято «0», красный (toggle)");
// The name's reason, as every kind words it: the name given, the bytes, the name held.
QString longName(const QString &given)
{
    // CP1251 takes one byte a character, so size() serves as the byte count for the names used
    // here: 130 letters give 130 bytes and a held name of 127 letters.
    return QStringLiteral("«Название программы»: «%1» %2 байт в CP1251, контроллер хранит не более 127, название "
                          "сокращено; принято «%3»")
        .arg(given)
        .arg(given.size())
        .arg(given.left(127));
}

} // namespace

// Each slot ending in _data fills the table for the test of the same name, which Qt Test runs once
// per row. Every run builds its own LightsWindow, so no row depends on what another one left
// behind.
class TestLightsUnseen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void document_data();
    void document();
    void controller_data();
    void controller();
    void laterStages_data();
    void laterStages();
    void quiet_data();
    void quiet();
};

void TestLightsUnseen::initTestCase()
{
    // Debug messages of these categories are switched off for the whole run, which keeps the test
    // output readable; warnings still come through.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.*.debug=false"));
}

void TestLightsUnseen::document_data()
{
    // The values streamed into each row must follow the order and the types of these columns.
    QTest::addColumn<QString>("text");
    // The part of the pages looked at, and what it holds after the open.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("held");
    // The reasons, in order; none: the document opens silently and unmodified.
    QTest::addColumn<QStringList>("named");

    const QString doc = base();
    // The attribute `number` is the direction an output serves, not the output's own number. In
    // output(5, 1, 4, 1, "0") the fifth output gets direction 1, type 4, colour 1 and no control,
    // and look() reports the same order.
    const QString out = QStringLiteral("number=\"%1\" type=\"%2\" color=\"%3\" control=\"%4\"");
    auto output = [&](int n, int number, int type, int color, const QString &control) {
        return withOutput(doc, n, out.arg(number).arg(type).arg(color).arg(control));
    };

    // Values no page shows.
    QTest::newRow("wait board on output 5") << output(5, 1, 4, 1, "0") << "out:5"
                                            << "1/3/1/0" << QStringList { typeFour.arg(5) };
    // Two refusals from different places in one document: both have to be named, the sync
    // attribute first, since the list of reasons is compared in order.
    QTest::newRow("wait board on output 5, then a sync attribute refused")
        << QString(output(5, 1, 4, 1, "0")).replace("mode=\"0\"", "mode=\"\"") << "out:5"
        << "1/3/1/0"
        << QStringList { "«Режимы работы»: неверное значение «» (допустимо от 0 до 4; mode)", typeFour.arg(5) };
    // The counterpart of the rows above: output 15 may carry a wait board, so type 4 stays and
    // nothing is said.
    QTest::newRow("wait board on output 15") << output(15, 1, 4, 2, "0") << "out:15"
                                             << "1/4/2/0" << QStringList();
    QTest::newRow("control on output 10") << output(10, 1, 3, 2, "1") << "out:10"
                                          << "1/3/2/0" << QStringList { controlOn.arg(10) };
    QTest::newRow("control on output 3") << output(3, 1, 3, 1, "1") << "out:3"
                                         << "1/3/1/1" << QStringList();
    // What the engineer switched off stays as it is, without a word.
    QTest::newRow("wait board on output 26, 32 keys off") << output(26, 1, 4, 3, "0") << "out:26"
                                                          << "1/4/3/0" << QStringList();
    // The same output 26 as in the row before, but with the 32 keys on its tile is in use, so type
    // 4 is named and becomes 3.
    QTest::newRow("wait board on output 26, 32 keys on")
        << QString(output(26, 1, 4, 3, "0")).replace("use32=\"0\"", "use32=\"1\"") << "out:26"
        << "1/3/3/0" << QStringList { typeFour.arg(26) };
    // The green toggles stay "000" here: the yellow list has no page of its own, so its loss shows
    // in the reason alone.
    QTest::newRow("yellow list with a yellow")
        << withChildren(doc, "yellowToggle", toggles({ "0", "1" })) << "toggles:1"
        << "000"
        << QStringList { "Фаза 1: список yellowToggle «0 1» не показан ни на одной странице и не сохраняется" };
    QTest::newRow("yellow list all red") << withChildren(doc, "yellowToggle", toggles({ "0", "0" })) << "toggles:1"
                                         << "000" << QStringList();
    // A new project has one direction, so a green for direction 2 has no button that could show
    // it.
    QTest::newRow("green for a direction not placed")
        << withChildren(doc, "greenToggle", greens("0", "1")) << "toggles:1"
        << "000"
        << QStringList { "«Состояние направления» фазы 1 направления 2: «1» не показано: страница «Направления» "
                         "задает направлений: 1; принято «0» (toggle)" };

    // Values that would change on their way: a refusal costs only itself.
    QTest::newRow("control 2") << output(3, 1, 3, 1, "2") << "out:3"
                               << "1/3/1/1" << QStringList { controlTwo.arg(3) };
    // The direction falls back to 1 while type 0, colour 1 and control 0 are kept as the text gave
    // them.
    QTest::newRow("direction 40, type 0, red") << output(17, 40, 0, 1, "0") << "out:17"
                                               << "1/0/1/0" << QStringList { direction40.arg(17) };
    // A '2', which the button shows red, is taken as red.
    QTest::newRow("toggle «2»") << withChildren(doc, "greenToggle", greens("2")) << "toggles:1"
                                << "000" << QStringList { twoToggle.arg(1).arg(1) };
    // Each of these could slip through a loose conversion: "10" by its first digit, "0x10" as
    // hexadecimal, "1.5" by cutting the fraction, the empty one as zero. All are refused and the
    // direction stays red.
    for (const char *state : { "10", "0x10", "1.5", "" }) {
        QTest::newRow(qPrintable(QStringLiteral("toggle «%1»").arg(state)))
            << withChildren(doc, "greenToggle", greens(state)) << "toggles:1"
            << "000" << QStringList { badToggle.arg(1).arg(state) };
    }
    // A valid green arrives as "100", which proves that the "000" of the rows around it is not
    // just what look() gives for any document.
    QTest::newRow("green toggle 1") << withChildren(doc, "greenToggle", greens("1")) << "toggles:1"
                                    << "100" << QStringList();
    // Splitting at an empty separator gives single characters plus empty ends, which are skipped,
    // so this is 31 times "1". All of them are green, yet the stage holds "000": a list of the
    // wrong length is dropped whole, not filled up.
    QTest::newRow("31 toggles")
        << withChildren(doc, "greenToggle", toggles(QString("1").repeated(31).split(QString(), Qt::SkipEmptyParts)))
        << "toggles:1"
        << "000"
        << QStringList { "«Состояние направления» фазы 1: значений 31, должно быть 32; список не принят, все "
                         "направления фазы красные (greenToggle)" };
    // All eleven times are 40, so the held "30,30" shows that none of them was taken. The row
    // after this one does the same with one program too many.
    QTest::newRow("11 programs") << withChildren(doc, "timePrograms", programs({}, 11)) << "programs:1"
                                 << "30,30"
                                 << QStringList {
                                        "«Время зеленого» фазы 1: значений 11, должно быть 12; список не принят, "
                                        "во всех программах время новой фазы, 30 с (timePrograms)"
                                    };
    QTest::newRow("13 programs") << withChildren(doc, "timePrograms", programs({}, 13)) << "programs:1"
                                 << "30,30"
                                 << QStringList {
                                        "«Время зеленого» фазы 1: значений 13, должно быть 12; список не принят, "
                                        "во всех программах время новой фазы, 30 с (timePrograms)"
                                    };
    QTest::newRow("program not a number")
        << withChildren(doc, "timePrograms", programs({ "x" })) << "programs:1"
        << "30,40"
        << QStringList {
               "«Время зеленого» фазы 1 программы 1: неверное значение «x» (допустимо от 0 до 9999; program)"
           };
    // One stage's bad list leaves every other stage as it is.
    QString twoStages = doc;
    // The space in "<stage " keeps a longer tag such as a "<stages>" from matching; the 8 added in
    // the next line is the length of "</stage>".
    const int stageAt = twoStages.indexOf(QStringLiteral("<stage "));
    const int stageEnd = twoStages.indexOf(QStringLiteral("</stage>")) + 8;
    const QString stage = twoStages.mid(stageAt, stageEnd - stageAt);
    // The copy goes in right behind its original while both are still alike. The first stage is
    // given its green afterwards, so the second one does not inherit it.
    twoStages.insert(stageEnd, stage);
    twoStages = withChildren(twoStages, "greenToggle", greens("1"));
    // The search starts at the first closing stage tag, so the list found belongs to the second
    // stage.
    const int second
        = twoStages.indexOf(QStringLiteral("<greenToggle>"), twoStages.indexOf(QStringLiteral("</stage>")));
    const QString red = QStringLiteral("<toggle>0</toggle>");
    // From there the first red toggle is direction 1 of stage 2, which is what
    // twoToggle.arg(2).arg(1) names.
    twoStages.replace(twoStages.indexOf(red, second), red.size(), QStringLiteral("<toggle>2</toggle>"));
    QTest::newRow("second stage's '2' keeps the first") << twoStages << "toggles:1"
                                                        << "100" << QStringList { twoToggle.arg(2).arg(1) };

    const QString name = QStringLiteral("name=\"\"");
    QTest::newRow("name of 130 bytes") << QString(doc).replace(name, "name=\"" + QString(130, QChar(0x436)) + "\"")
                                       << "name"
                                       << "127 жжжжжж" << QStringList { longName(QString(130, QChar(0x436))) };
    // 127 bytes is the longest name the controller holds, so this one passes whole and silently;
    // the row before is cut to the same length.
    QTest::newRow("name of 127 bytes") << QString(doc).replace(name, "name=\"" + QString(127, QChar(0x436)) + "\"")
                                       << "name"
                                       << "127 жжжжжж" << QStringList();
    // The tick is replaced by one question mark, so the length stays at 6: four letters, the space
    // and "?".
    QTest::newRow("name with a character CP1251 lacks")
        << QString(doc).replace(name, QStringLiteral("name=\"Узел \u2713\"")) << "name"
        << "6 Узел ?"
        << QStringList { "«Название программы»: «Узел \u2713» символов «\u2713» нет в кодировке CP1251, они "
                         "заменены на «?»; принято «Узел ?»" };
    QTest::newRow("version 4x") << QString(doc).replace("version=\"4\"", "version=\"4x\"") << "version"
                                << "1.15"
                                << QStringList { "«Версия программы»: неверное значение «4x» (допустимо от 0 до 999; "
                                                 "version)" };
    // Row 5 is the first temporary program. [^>]* keeps the match inside that row's own tag, and
    // the captured part is put back before the new mode 3.
    QString modeThree = doc;
    modeThree.replace(
        QRegularExpression(QStringLiteral("(<row pos=\"5\"[^>]* type=)\"0\"")), QStringLiteral("\\1\"3\""));
    QTest::newRow("temporary program's mode")
        << modeThree << "row:5"
        << "00:00-00:00 0 0"
        << QStringList { "«type» временной программы 1: «3» не показан: у временных программ нет столбца «Тип»; "
                         "принято «0» (type)" };
    // The empty second cell keeps its place: direction 2 falls back to 3 s and the 7 still goes to
    // direction 3. Skipping the empty cell would shift 7 to direction 2.
    QTest::newRow("empty blinking cell")
        << QString(doc).replace("blinkTime=\"3;3;3;", "blinkTime=\"5;;7;") << "blink"
        << "5,3,7"
        << QStringList { "«Время зеленого мигания» направления 2: неверное значение «» (допустимо от 0 до 99; "
                         "blinkTime)" };
}

void TestLightsUnseen::document()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(QString, held);
    QFETCH(QStringList, named);

    LightsWindow w(7, 11, false);
    // The rows edit the text by search and replace, which changes nothing when the pattern is not
    // found. Without this check a silent row would then pass on the untouched document.
    QVERIFY(text != base());
    QVERIFY(testsupport::openDocumentText(*w.project, text));
    QCOMPARE(reasons(w), named);
    // However many reasons there are, they share a single box.
    QCOMPARE(w.sink.messages().size(), named.isEmpty() ? 0 : 1);
    QCOMPARE(look(w, part), held);
    // A named value means the pages now differ from the file, so the project has to count as
    // modified; a silent open must leave it unmodified.
    QCOMPARE(w.project->isModified(), !named.isEmpty());

    // The save holds what the page shows, and opens again without a word.
    const QString saved = w.project->toXml();
    // The defaults wipe the pages first, so what look() finds afterwards can come from the saved
    // text alone and not from the first open.
    w.project->setDefaults();
    w.sink.clear();
    QVERIFY(testsupport::openDocumentText(*w.project, saved));
    QCOMPARE(reasons(w), QStringList());
    // The version belongs to the file that was opened and not to the pages, so the 1 held for a
    // refused version is not expected back from the saved text.
    if (part != QLatin1String("version"))
        QCOMPARE(look(w, part), held);
}

void TestLightsUnseen::controller_data()
{
    // Registers set on the controller after a write of a new project.
    QTest::addColumn<int>("start");
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QStringList>("named");

    // Each output takes two registers, and their order follows bitOfTile(), not the tile numbers;
    // the tile counts from 1 here and from 0 there.
    auto output = [](int n) { return Map::outputsRegister + 2 * LightsOutputs::bitOfTile(n - 1); };
    // Two bytes share a register, the first in the high half. An output is word(direction, type),
    // then word(colour, control), so word(1, 4) is 0x0104: direction 1, type 4.
    auto word = [](int high, int low) { return quint16(high << 8 | low); };
    QTest::newRow("wait board on output 5") << output(5) << QVector<quint16> { word(1, 4), word(1, 0) } << "out:5"
                                            << "1/3/1/0" << QStringList { typeFour.arg(5) };
    QTest::newRow("wait board on output 16") << output(16) << QVector<quint16> { word(1, 4), word(2, 0) } << "out:16"
                                             << "1/4/2/0" << QStringList();
    QTest::newRow("control on output 10") << output(10) << QVector<quint16> { word(1, 3), word(2, 1) } << "out:10"
                                          << "1/3/2/0" << QStringList { controlOn.arg(10) };
    // The reason is the document's own with the number exchanged. A byte of 2, 6 or 255 is refused
    // and not taken as "on", though the held control is 1 as well, the value output 3 falls back
    // to.
    for (int control : { 2, 6, 255 }) {
        QTest::newRow(qPrintable(QStringLiteral("control byte %1").arg(control)))
            << output(3) << QVector<quint16> { word(1, 3), word(1, control) } << "out:3"
            << "1/3/1/1"
            << QStringList { QString(controlTwo).replace("«2»", QStringLiteral("«%1»").arg(control)).arg(3) };
    }
    QTest::newRow("direction 40, type 0, red") << output(17) << QVector<quint16> { word(40, 0), word(1, 0) } << "out:17"
                                               << "1/0/1/0" << QStringList { direction40.arg(17) };
    QTest::newRow("wait board on output 26, 32 keys off")
        << output(26) << QVector<quint16> { word(1, 4), word(3, 0) } << "out:26"
        << "1/4/3/0" << QStringList();
    // Program blocks count from 0, and the register at offset n inside one belongs to stage n. The
    // refused time gives 30, the time of a new stage, and not the 77 that controller() puts into
    // the project before the read.
    QTest::newRow("green time 20019, the stage's own 77")
        << Map::programBlockStart(0) + 1 << QVector<quint16> { 20019 } << "programs:1"
        << "30,30"
        << QStringList { "«Время зеленого» фазы 1 программы 1: неверное значение «20019» (допустимо от 0 до 9999; "
                         "program)" };
    // Words the read would change on their way: each is named.
    const int stage1 = Map::phaseBlockStart(1);
    // 0x0102 is 258. Reading just the low byte would give 2, which is within 0 to 9 and would pass
    // unnoticed.
    QTest::newRow("red time with a high byte")
        << stage1 << QVector<quint16> { 0x0102 } << "times:1"
        << "0/0/0 000" << QStringList { "«Время красного» фазы 1: неверное значение «258» (допустимо от 0 до 9; Tpr)" };
    // 0x00F5 ends in binary 101, so the first and third flags are kept and the four bits above are
    // named and dropped, leaving 0x0005.
    QTest::newRow("call flags beyond bits 0-2")
        << stage1 + 13 << QVector<quint16> { 0x00F5 } << "times:1"
        << "0/0/0 101"
        << QStringList { "Фаза 1: регистр флагов вызова «0x00F5»: биты, кроме 0–2 (кнопок «K1», «K2», «K»), не "
                         "показаны ни на одной странице; принято «0x0005»" };
    // Block 2 with offset 3 is program 3 of stage 3, while the controller holds one stage; the 25
    // has no stage to go to, and stage 1 is untouched.
    QTest::newRow("green time of a stage past the count")
        << Map::programBlockStart(2) + 3 << QVector<quint16> { 25 } << "programs:1"
        << "30,30"
        << QStringList { "«Время зеленого» фазы 3 программы 3: «25» не показано: контроллер передал фаз: 1; не "
                         "сохраняется, запись передаст «0» (program)" };
    QString refused;
    // The third register of row 5 as a new project writes it. The row below sets the mode in its
    // low bits and leaves the rest as written, so the mode is the one thing that differs.
    const quint16 row5Days = Map::registerBlock(Map::BlockKind::ScheduleRows)
                                 .encode(Map::WriteSource(LightsConfig::defaults()), 4, &refused)
                                 .at(2);
    // Times are stored a decimal digit per four bits, so 0x000A has A as its last minute digit and
    // reads as "00:0A", which is no time.
    QTest::newRow("schedule time with a digit over 9")
        << Map::scheduleRowStart(4) << QVector<quint16> { 0x000A } << "row:5"
        << "00:00-00:00 0 0"
        << QStringList { "«Начало события» временной программы 1: неверное время «00:0A» (допустимо от 00:00 до "
                         "23:59; start)" };
    QTest::newRow("temporary program's mode byte")
        << Map::scheduleRowStart(4) + 2 << QVector<quint16> { quint16(row5Days | 3) } << "row:5"
        << "00:00-00:00 0 0"
        << QStringList { "«type» временной программы 1: «3» не показан: у временных программ нет столбца «Тип»; "
                         "принято «0» (type)" };
    // 64 registers of two letters each make 128 bytes with no closing zero, one more than the name
    // may have.
    QTest::newRow("description of 128 bytes")
        << Map::descriptionRegister << QVector<quint16>(64, 0x4141) << "name"
        << "127 AAAAAA" << QStringList { longName(QString(128, QLatin1Char('A'))) };
    // The bytes are 0x41, 0x01, 0x42 and 0x00: "A", a control character, "B" and the end of the
    // text. The reason shows the control character by its visible symbol U+2401.
    QTest::newRow("description with a control character")
        << Map::descriptionRegister << QVector<quint16> { 0x4101, 0x4200 } << "name"
        << "2 AB"
        << QStringList { "«Название программы»: «A\u2401B» управляющие символы (коды 1) файл проекта не хранит, они "
                         "удалены; принято «AB»" };
}

void TestLightsUnseen::controller()
{
    QFETCH(int, start);
    QFETCH(QVector<quint16>, values);
    QFETCH(QString, part);
    QFETCH(QString, held);
    QFETCH(QStringList, named);

    LightsWindow w(7, 11);
    // The full write comes first, so that the controller holds a valid project and the registers
    // set next are the sole cause of any reason.
    w.project->writeToDevice();
    w.rig().device.setHoldings(start, values);
    // The stage's own green time, which a refused one does not keep.
    QVector<int> times = w.project->getProgram(0, 0);
    // Changed after the write, so 77 exists in the project alone. If a refused time left the old
    // value standing, the held time would be 77 instead of 30.
    times[0] = 77;
    w.project->setStageProgramTimes(times, 0);
    // Anything the write reported is dropped here, since reasons() takes the last message it
    // finds.
    w.sink.clear();
    w.window()->on_ReadFromDevice();
    QCOMPARE(reasons(w), named);
    QCOMPARE(w.sink.messages().size(), named.isEmpty() ? 0 : 1);
    QCOMPARE(look(w, part), held);
    if (!named.isEmpty())
        QVERIFY(w.project->isModified());

    // The save holds what the page shows, and opens again without a word.
    const QString saved = w.project->toXml();
    w.project->setDefaults();
    w.sink.clear();
    QVERIFY(testsupport::openDocumentText(*w.project, saved));
    QCOMPARE(reasons(w), QStringList());
    QCOMPARE(look(w, part), held);
}

void TestLightsUnseen::laterStages_data()
{
    // Phase blocks filled on the controller after a write of a new project,
    // whose one stage leaves block 2 empty.
    QTest::addColumn<QVector<int>>("blocks");
    QTest::addColumn<QStringList>("named");

    // %1 is the block and %2 its register 8 in hexadecimal. The fixed values 3 and 5 must match
    // what laterStages() puts into registers 0 and 13.
    const QString line = QStringLiteral("Блок фазы %1 после пустого блока не принят: число фаз задаёт первый пустой "
                                        "блок; в блоке регистр 0 «0x0003», регистр 8 «0x%2», регистр 13 «0x0005»; "
                                        "запись очистит блок");
    auto named = [&line](const QVector<int> &blocks) {
        QStringList lines;
        // Upper case is applied to the digits alone, so the "0x" of the template stays small:
        // block 26 gives 0x001A.
        for (int b : blocks)
            lines << line.arg(b).arg(QStringLiteral("%1").arg(b, 4, 16, QLatin1Char('0')).toUpper());
        return lines;
    };
    // The blocks of a case are listed in rising order, as the reasons are expected in that order.
    // All lie past the empty block 2.
    const QVector<QVector<int>> cases { { 3 }, { 10 }, { 17 }, { 18 }, { 32 }, { 3, 11, 12, 19, 26, 27 } };
    for (const QVector<int> &blocks : cases) {
        QStringList numbers;
        for (int b : blocks)
            numbers << QString::number(b);
        QTest::newRow(qPrintable(QStringLiteral("blocks %1").arg(numbers.join(QLatin1Char(',')))))
            << blocks << named(blocks);
    }
}

// A filled phase block past the first empty one is named with what it held;
// the stage count stays, and the next write clears the block.
void TestLightsUnseen::laterStages()
{
    QFETCH(QVector<int>, blocks);
    QFETCH(QStringList, named);

    LightsWindow w(7, 11);
    w.project->writeToDevice();
    for (int b : blocks) {
        QVector<quint16> regs(14, 0);
        regs[0] = 3;
        // The block's own number goes into register 8, so each reason can be told from the others
        // and a mix-up of blocks would show.
        regs[8] = quint16(b);
        regs[13] = 5;
        w.rig().device.setHoldings(Map::phaseBlockStart(b), regs);
    }
    w.sink.clear();
    w.window()->on_ReadFromDevice();
    QCOMPARE(reasons(w), named);
    QCOMPARE(w.sink.messages().size(), 1);
    // The filled blocks must not be counted as stages: the count stops at the first empty block,
    // after stage 1.
    QCOMPARE(look(w, QStringLiteral("stages")), QStringLiteral("1"));

    w.project->writeToDevice();
    // The write has to empty the later blocks as well. Otherwise they would be named again at each
    // read, which the last check of this test rules out.
    for (int b : blocks)
        QCOMPARE(w.rig().device.holdings(Map::phaseBlockStart(b), 14), QVector<quint16>(14, 0));
    w.sink.clear();
    w.window()->on_ReadFromDevice();
    QCOMPARE(reasons(w), QStringList());
}

// The document as earlier versions write it: the three toggle lists no
// page shows have no children.
QString earlierForm(QString text)
{
    for (const char *list : { "yellowToggle", "blinkToggle", "redyellowToggle" }) {
        // The lazy .*? stops at the nearest closing tag; a greedy one would swallow everything up
        // to the last stage's list. The dot has to match line breaks too, as the lists may run
        // over several lines.
        const QRegularExpression full(
            QStringLiteral("<%1>.*?</%1>").arg(QLatin1String(list)), QRegularExpression::DotMatchesEverythingOption);
        text.replace(full, QStringLiteral("<%1/>").arg(QLatin1String(list)));
    }
    return text;
}

void TestLightsUnseen::quiet_data()
{
    QTest::addColumn<bool>("controller");
    QTest::addColumn<bool>("sample");
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");

    // Eight rows in all: each project as a document in both forms, then the new project on three
    // firmwares and the sample on one.
    for (const bool sample : { false, true }) {
        const char *what = sample ? "sample" : "new project";
        for (const bool earlier : { false, true })
            QTest::newRow(qPrintable(QStringLiteral("%1, document as %2 writes it")
                                         .arg(what, earlier ? "an earlier version" : "this version")))
                << false << sample << earlier << 7 << 11;
        // Earlier versions write the registers in this version's layout.
        // An older firmware holds no call registers nor schedule rows 3 and
        // 4, which the sample sets: they read as a controller without them.
        QVector<QPair<int, int>> firmwares { { 7, 11 } };
        if (!sample)
            firmwares << qMakePair(5, 0) << qMakePair(4, 10);
        for (const auto &firmware : qAsConst(firmwares))
            QTest::newRow(
                qPrintable(QStringLiteral("%1, controller %2.%3").arg(what).arg(firmware.first).arg(firmware.second)))
                << true << sample << false << firmware.first << firmware.second;
    }
}

// A controller and a document as they are written read and open without a
// box, and leave the project as it was.
void TestLightsUnseen::quiet()
{
    QFETCH(bool, controller);
    QFETCH(bool, sample);
    QFETCH(bool, earlier);
    QFETCH(int, major);
    QFETCH(int, minor);

    LightsWindow w(major, minor);
    if (sample)
        lightstest::fillSample(w);
    // Filling the sample changes the project. The flag is cleared here so that the last check
    // tells what the read or the open did.
    w.project->markSaved();
    const QString written = w.project->toXml();
    w.sink.clear();
    if (controller) {
        w.project->writeToDevice();
        w.window()->on_ReadFromDevice();
    } else {
        // The shortened form is opened, but the result is compared with the full text below, so
        // the emptied lists must come back as they were written.
        QVERIFY(testsupport::openDocumentText(*w.project, earlier ? earlierForm(written) : written));
    }
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    // Split into lines, a mismatch is reported with the index of the first line that differs
    // instead of two whole documents.
    QCOMPARE(w.project->toXml().split(QLatin1Char('\n')), written.split(QLatin1Char('\n')));
    QVERIFY(!w.project->isModified());
}

// The class is declared in this .cpp, so the code moc generates for its slots has to be included
// below it.
QTEST_MAIN(TestLightsUnseen)
#include "tst_lightsunseen.moc"
