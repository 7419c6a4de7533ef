// What a main controller's configuration holds that no page shows is named
// when it is read, from a document and from the controller, and the project
// keeps it or takes what the page shows; what the engineer switched off stays
// as it is without a word.

#include "boxanswerer.h"
#include "documentopen.h"
#include "ostreldocument.h"
#include "ostreldocumentvalue.h"
#include "projectostrel.h"
#include "projectostrel2.h"
#include "sim_ostrel.h"
#include "simdevice.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QDomDocument>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

// Kind 5 gives ProjectOstrel2, any other number the base ProjectOstrel. A caller that passes a
// parent has to release the pointer, as the tests with a window do, or the unique_ptr would delete
// the project at the end of the statement while the rig still uses it.
std::unique_ptr<ProjectOstrel> newProject(int kind, QObject *parent = nullptr)
{
    std::unique_ptr<ProjectOstrel> p(kind == 5 ? new ProjectOstrel2(parent) : new ProjectOstrel(parent));
    p->setDefaults();
    return p;
}

// "tag index attribute value": the attribute of the index-th element of the tag.
struct Place
{
    QString tag;
    int index = 0;
    QString attribute;
    QString value;
};

// Splits on single spaces: the first three words are tag, index and attribute, and the rest is
// joined again, so that a value may hold spaces. "project 0 name A B" gives the value "A B". The
// index counts from 0, while the reasons count from 1: "powerOut 1" is output 2.
Place placeOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    return { parts.value(0), parts.value(1).toInt(), parts.value(2), parts.mid(3).join(QLatin1Char(' ')) };
}

// Takes elements in document order by tag alone, whatever their parent. An index past the last one
// gives a null element, on which setting an attribute does nothing.
QDomElement elementAt(const QDomDocument &dom, const Place &place)
{
    return dom.elementsByTagName(place.tag).at(place.index).toElement();
}

// The attributes that the project's document holds where the places say.
void compareHeld(ProjectOstrel &project, const QStringList &held)
{
    // Judges by the text the project writes, so a value has to survive both the reading and the
    // writing. A failed check leaves this helper but not the test that called it, so the call
    // belongs at the end of a test.
    QDomDocument dom;
    QVERIFY(dom.setContent(project.toXml()));
    for (const QString &text : held) {
        const Place place = placeOf(text);
        QCOMPARE(elementAt(dom, place).attribute(place.attribute), place.value);
    }
}

} // namespace

// Each test runs once per row of the _data slot that bears its name. The first two pairs compare
// the exact list of reasons, order included; the last pair demands that there be none.
class TestOstrelUnseen : public QObject
{
    Q_OBJECT

private slots:
    void document_namesWhatNoPageShows_data();
    void document_namesWhatNoPageShows();
    void controller_namesWhatNoPageShows_data();
    void controller_namesWhatNoPageShows();
    void quiet_asEitherProgramWrites_data();
    void quiet_asEitherProgramWrites();
};

void TestOstrelUnseen::document_namesWhatNoPageShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("edits"); // on a new project's document
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QStringList>("held"); // in the document the project then writes

    // Ends the reasons whose value stays in the project. The reasons without it say what was taken
    // instead, so there the held value differs from the edited one.
    const QString kept = QStringLiteral("; значение сохранено");
    QTest::newRow("output on a direction not in use")
        << 4 << QStringList { "powerOut 1 direction 5" }
        << QStringList { "«Направление» выхода 2: «5» не используется, плитка показывает «нет»" + kept }
        << QStringList { "powerOut 1 direction 5" };
    // Direction 1 is in use, so the colour alone hides it: code 4 is K1, a special output.
    QTest::newRow("direction on a special output")
        << 4 << QStringList { "powerOut 3 colorID 4", "powerOut 3 direction 1" }
        << QStringList { "«Направление» выхода 4: «1» не показано у выхода цвета «K1», плитка показывает «нет»" + kept }
        << QStringList { "powerOut 3 direction 1", "powerOut 3 colorID 4" };
    // Directions are shown as a run from the first one, which ends where a type is 0. Direction 2
    // ends it, so direction 3 is past the end in spite of its type 2.
    QTest::newRow("direction after one not in use")
        << 4 << QStringList { "direction 2 type 2" }
        << QStringList { "«Тип» направления 3: «2» после неиспользуемого направления 2 не показан" + kept }
        << QStringList { "direction 2 type 2" };
    // 21 is 16 + 4 + 1: directions 1, 3 and 5. Direction 1 is in use and has a column, so the
    // other two are named.
    QTest::newRow("phase of directions not in use")
        << 4 << QStringList { "phase 0 direction 21" }
        << QStringList { "«Направление в фазе» фазы 1: «3, 5» не используются, столбцов нет" + kept }
        << QStringList { "phase 0 direction 21" };
    // Three directions are in use. 35 is 32 + 2 + 1, directions 1, 2 and 6, of which 2 alone has a
    // cell in the row of direction 1. The 8 in the third part is direction 4 in the row of
    // direction 3. The project writes all 31 parts, hence the 28 zeros.
    QTest::newRow("conflicts without a cell")
        << 4 << QStringList { "direction 1 type 1", "direction 2 type 3", "conflicts 0 value 35/0/8" }
        << QStringList { "«Конфликт» направления 1: «1, 6» не показаны, ячеек нет" + kept,
               "«Конфликт» направления 3: «4» не показаны, ячеек нет" + kept }
        << QStringList { "conflicts 0 value " + QStringLiteral("35/0/8") + QStringLiteral("/0").repeated(28) };
    // Currents are in hundredths. Output 3 comes under the set-point of output 1, and 45 is
    // neither 0 nor that output's 30, the two values that pass without a word.
    QTest::newRow("current under another output's set-point")
        << 4 << QStringList { "powerOut 2 current 45" }
        << QStringList { "«Уставка тока КК» выхода 3: «0.45» не показана: выход под уставкой выхода 1 («0.30»)" + kept }
        << QStringList { "powerOut 2 current 45" };
    // Outputs 6 to 8 hold the same 1 as the set-point of output 5, so they agree with it and only
    // output 5 is named.
    QTest::newRow("set-point under 0.02")
        << 4
        << QStringList { "powerOut 4 current 1", "powerOut 5 current 1", "powerOut 6 current 1",
               "powerOut 7 current 1" }
        << QStringList { "«Уставка тока КК» выхода 5: «0.01» меньше 0.02: редактор уставки его не принимает" + kept }
        << QStringList { "powerOut 4 current 1" };
    // Nothing hides behind a count: what a board or a phase past it holds is
    // named and cleared, as removing the board or saving the phases does.
    QTest::newRow("board beyond the count")
        << 4
        << QStringList { "powerOut 20 direction 7", "powerOut 20 current 99", "powerOut 20 colorID 5",
               "powerOut 22 faultControl 1" }
        << QStringList { "«Выходы»: плата 3 за количеством плат (1) хранит значения (выход 21: цвет 5, направление 7, "
                         "уставка 0.99; выход 23: контроль исправности); принято: плата очищена, как при её удалении" }
        << QStringList { "powerOut 20 direction 0", "powerOut 20 current 0", "powerOut 20 colorID 0",
               "powerOut 22 faultControl 0" };
    QTest::newRow("boards beyond the count, output 9 in direction 1")
        << 4 << QStringList { "powerOut 8 direction 1" }
        << QStringList { "«Выходы»: плата 2 за количеством плат (1) хранит значения (выход 9: направление 1); принято: "
                         "плата очищена, как при её удалении" }
        << QStringList { "powerOut 8 direction 0" };
    // 12 is 8 + 4, directions 3 and 4. Phase 2 lies within the count and keeps its direction;
    // phase 5 loses both its mask and its time.
    QTest::newRow("phase beyond the count")
        << 4 << QStringList { "phases 0 size 2", "phase 1 direction 1", "phase 4 direction 12", "phase 4 minTime 9" }
        << QStringList { "«Фазы»: фаза 5 за количеством фаз (2) хранит значения (направления 3, 4, мин. время 9); "
                         "принято: фаза очищена, как при сохранении страницы «Фазы»" }
        << QStringList { "phases 0 size 2", "phase 1 direction 1", "phase 4 direction 0", "phase 4 minTime 0" };
    QTest::newRow("32 outputs: phase beyond the count")
        << 5 << QStringList { "phase 31 minTime 4" }
        << QStringList { "«Фазы»: фаза 32 за количеством фаз (1) хранит значения (мин. время 4); принято: фаза "
                         "очищена, как при сохранении страницы «Фазы»" }
        << QStringList { "phase 31 minTime 0" };
    // The page's save writes 0 under a board's set-point, an older save the set-point.
    QTest::newRow("currents under a set-point as the page saves them")
        << 4
        << QStringList { "powerOut 0 current 55", "powerOut 1 current 0", "powerOut 2 current 0",
               "powerOut 3 current 0", "powerOut 4 current 70", "powerOut 5 current 70", "powerOut 6 current 0",
               "powerOut 7 current 70" }
        << QStringList() << QStringList { "powerOut 1 current 0", "powerOut 5 current 70" };
    // Outputs 27 and 30 belong to the extension, and use32 is 0 in a new project. The same two
    // values are named in the next row, where it is 1.
    QTest::newRow("32 outputs: the extension switched off")
        << 5 << QStringList { "powerOut 26 direction 9", "powerOut 29 current 0" } << QStringList()
        << QStringList { "powerOut 26 direction 9", "powerOut 29 current 0" };
    // The current of 0 is named because output 30 has a set-point of its own, so 0 cannot mean
    // that it follows another output.
    QTest::newRow("32 outputs: the extension switched on")
        << 5 << QStringList { "project 0 use32 1", "powerOut 26 direction 9", "powerOut 29 current 0" }
        << QStringList { "«Направление» выхода 27: «9» не используется, плитка показывает «нет»" + kept,
               "«Уставка тока КК» выхода 30: «0.00» меньше 0.02: редактор уставки его не принимает" + kept }
        << QStringList { "powerOut 26 direction 9", "powerOut 29 current 0" };
    QTest::newRow("32 outputs: currents of outputs 9 to 28 are switched off")
        << 5 << QStringList { "powerOut 9 current 77", "powerOut 27 current 1" } << QStringList()
        << QStringList { "powerOut 9 current 77" };

    // 12 characters times 11 make 132, and CP1251 takes one byte for each, 5 more than fit. As
    // bytes and characters agree here, left(127) is the expected name; it ends within the eleventh
    // word.
    const QString longName = QStringLiteral("Перекрёсток ").repeated(11);
    QTest::newRow("program name longer than the controller holds")
        << 4 << QStringList { "project 0 name " + longName }
        << QStringList { "«Название программы»: «" + longName
               + "» 132 байт в CP1251, контроллер хранит не более 127, название сокращено; принято «"
               + longName.left(127) + "»" }
        << QStringList { "project 0 name " + longName.left(127) };
    // The euro sign has a place in CP1251 and stays. The other sign has none: both its uses become
    // a question mark, but the reason lists it once.
    QTest::newRow("program name outside CP1251")
        << 4 << QStringList { "project 0 name Перекрёсток ☺ ☺ €" }
        << QStringList { "«Название программы»: «Перекрёсток ☺ ☺ €» символов «☺» нет в кодировке CP1251, они "
                         "заменены на «?»; принято «Перекрёсток ? ? €»" }
        << QStringList { "project 0 name Перекрёсток ? ? €" };
}

// Read as the open road reads, over a new project of the kind: the reasons
// make the road open the project modified.
void TestOstrelUnseen::document_namesWhatNoPageShows()
{
    QFETCH(int, kind);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, reasons);
    QFETCH(QStringList, held);

    std::unique_ptr<ProjectOstrel> project = newProject(kind);
    QDomDocument dom;
    QVERIFY(dom.setContent(project->toXml()));
    for (const QString &edit : edits) {
        const Place place = placeOf(edit);
        QDomElement e = elementAt(dom, place);
        // Without this check an edit of a missing element would change nothing, and the row would
        // test the unedited text.
        QVERIFY2(!e.isNull(), qPrintable(edit));
        e.setAttribute(place.attribute, place.value);
    }

    // The reader gets the document and the kind, not the project, which takes the value in
    // applyDocument. So the reasons can be compared before the project changes.
    const std::unique_ptr<DocumentValue> value = OstrelDocumentValue::read(dom, kind);
    QCOMPARE(value->problems, reasons);
    QVERIFY(project->applyDocument(*value));
    compareHeld(*project, held);
}

// A line sets consecutive registers from its first number on. Nine values from 10270 thus run
// through direction 2's type up to the end of its mask, 10275 to 10278. With the 2 in direction
// 1's mask both directions claim output 2, and the later one is taken.
void TestOstrelUnseen::controller_namesWhatNoPageShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("registers"); // "register value value ..."
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QStringList>("held");

    const QString kept = QStringLiteral("; значение сохранено");
    QTest::newRow("the controller as a new project") << 4 << QStringList() << QStringList() << QStringList();
    QTest::newRow("32 outputs as a new project") << 5 << QStringList() << QStringList() << QStringList();
    // Direction k's mask: registers 10265 + 10k on, bits 63-48 first.
    QTest::newRow("two directions claim an output")
        << 4 << QStringList { "10265 0 0 0 2", "10270 1 3 3 1 2 0 0 0 2" }
        << QStringList { "«Направление» выхода 2: «1, 2» выход в масках нескольких направлений; принято «2»" }
        << QStringList { "powerOut 1 direction 2" };
    // The 4 in the first register is bit 2 of bits 63-48, thus bit 50 and output 51. The 1 in the
    // last register is output 1, which is read as usual.
    QTest::newRow("outputs no kind has")
        << 4 << QStringList { "10265 4 0 0 1" }
        << QStringList { "«Направление» выхода 51: «1» такого выхода нет; записывается обратно в контроллер, в файл "
                         "проекта не сохраняется" }
        << QStringList { "powerOut 0 direction 1" };
    // Output 33's registers: 10006 + 3 * 32.
    QTest::newRow("32 outputs: the controller's outputs 33-48")
        << 5 << QStringList { "10102 2 1" }
        << QStringList { "Выходы 33–48: значения контроллера не показаны ни на одной странице; записываются обратно "
                         "в контроллер, в файл проекта не сохраняются" }
        << QStringList();
    QTest::newRow("a direction not in use holds outputs")
        << 4 << QStringList { "10285 0 0 0 4" }
        << QStringList { "«Направление» выхода 3: «3» не используется, плитка показывает «нет»" + kept }
        << QStringList { "powerOut 2 direction 3" };
    // 10015 is 10006 + 3 * 3, the colour of output 4, set to K1; the mask value 8 is bit 3, the
    // same output.
    QTest::newRow("a special output in a mask")
        << 4 << QStringList { "10015 4", "10265 0 0 0 8" }
        << QStringList { "«Направление» выхода 4: «1» не показано у выхода цвета «K1», плитка показывает «нет»" + kept }
        << QStringList { "powerOut 3 direction 1" };
    // A phase has its minimum time first, then its mask in two registers, high half first. 17 is
    // 16 + 1, directions 1 and 5, of which 1 has a column.
    QTest::newRow("phase of a direction not in use")
        << 4 << QStringList { "10580 0 0 17" }
        << QStringList { "«Направление в фазе» фазы 1: «5» не используются, столбцов нет" + kept }
        << QStringList { "phase 0 direction 17" };
    QTest::newRow("conflict without a cell")
        << 4 << QStringList { "10198 0 4" }
        << QStringList { "«Конфликт» направления 1: «3» не показаны, ячеек нет" + kept }
        << QStringList { "conflicts 0 value 4" + QStringLiteral("/0").repeated(30) };
    // 10014 is 10006 + 3 * 2 + 2, the last of output 3's three registers, which holds its current.
    QTest::newRow("current under another output's set-point")
        << 4 << QStringList { "10014 45" }
        << QStringList { "«Уставка тока КК» выхода 3: «0.45» не показана: выход под уставкой выхода 1 («0.30»)" + kept }
        << QStringList { "powerOut 2 current 45" };
    QTest::newRow("set-point under 0.02")
        << 4 << QStringList { "10008 1", "10011 1", "10014 1", "10017 1" }
        << QStringList { "«Уставка тока КК» выхода 1: «0.01» меньше 0.02: редактор уставки его не принимает" + kept }
        << QStringList { "powerOut 0 current 1" };
    // Output 10's registers: 10006 + 3 * 9; board 2's first output has no colour.
    QTest::newRow("board beyond the count")
        << 4 << QStringList { "10033 3", "10265 0 0 0 0x201" }
        << QStringList { "«Выходы»: плата 2 за количеством плат (1) хранит значения (выход 10: цвет 3, направление 1); "
                         "принято: плата очищена, как при её удалении" }
        << QStringList { "powerOut 9 colorID 0", "powerOut 9 direction 0", "powerOut 0 direction 1" };
    // Phase 3's registers: 10580 + 3 * 2; a phase without directions ends the count.
    QTest::newRow("phase beyond the count")
        << 4 << QStringList { "10580 5 0 1", "10586 7" }
        << QStringList { "«Фазы»: фаза 3 за количеством фаз (1) хранит значения (мин. время 7); принято: фаза "
                         "очищена, как при сохранении страницы «Фазы»" }
        << QStringList { "phase 0 minTime 5", "phase 2 minTime 0" };
    // Both quiet forms in one row: outputs 2 to 4 hold 0 under 55, and output 7 repeats the 70 of
    // output 5 while 6 and 8 hold 0.
    QTest::newRow("currents under a set-point as the page saves them")
        << 4
        << QStringList { "10008 55", "10011 0", "10014 0", "10017 0", "10020 70", "10023 0", "10026 70", "10029 0" }
        << QStringList() << QStringList { "powerOut 1 current 0", "powerOut 4 current 70" };
    // Direction 1's mask, bits 63-48 first: outputs 33 and 48 of a 32-output kind.
    QTest::newRow("32 outputs: mask bits of outputs 33-48")
        << 5 << QStringList { "10265 0 0x8001 0 1" }
        << QStringList { "«Направление» выхода 33: «1» такого выхода нет; записывается обратно в контроллер, в файл "
                         "проекта не сохраняется",
               "«Направление» выхода 48: «1» такого выхода нет; записывается обратно в контроллер, в файл "
               "проекта не сохраняется" }
        << QStringList { "powerOut 0 direction 1" };
    // The name's bytes from 14039: "A", 0x01, a tab, "B", NUL.
    const QString controls = QStringLiteral("«Название программы»: «A\u2401\u2409B» управляющие символы (коды 1, 9) "
                                            "файл проекта не хранит, они удалены; принято «AB»");
    // Two characters to a register, high byte first: 0x4101 is "A" and code 1, 0x0942 a tab and
    // "B". The reason shows the two codes as visible symbols.
    QTest::newRow("program name with control characters")
        << 4 << QStringList { "14039 0x4101 0x0942 0" } << QStringList { controls }
        << QStringList { "project 0 name AB" };
    QTest::newRow("32 outputs: program name with control characters")
        << 5 << QStringList { "14039 0x4101 0x0942 0" } << QStringList { controls }
        << QStringList { "project 0 name AB" };
    // The third register holds bits 31-16, so 0x200 is bit 25, output 26, and 0x400 is bit 26,
    // output 27. With outputs of the extension in masks use32 reads as 1, and the unused direction
    // is named.
    QTest::newRow("32 outputs: the extension in use shows")
        << 5 << QStringList { "10265 0 0 0x200 0", "10285 0 0 0x400 0" }
        << QStringList { "«Направление» выхода 27: «3» не используется, плитка показывает «нет»" + kept }
        << QStringList { "powerOut 25 direction 1", "powerOut 26 direction 3", "project 0 use32 1" };
    // 10081 is 10006 + 3 * 25, so output 26 gets values of its own but is in no mask. use32 reads
    // as 0, and the current is kept without a word.
    QTest::newRow("32 outputs: the extension not in use is switched off")
        << 5 << QStringList { "10081 2 1 77" } << QStringList()
        << QStringList { "powerOut 25 current 77", "project 0 use32 0" };
}

// A controller that holds what a new project holds, but for the registers
// given, read into a project of its kind.
void TestOstrelUnseen::controller_namesWhatNoPageShows()
{
    QFETCH(int, kind);
    QFETCH(QStringList, registers);
    QFETCH(QStringList, reasons);
    QFETCH(QStringList, held);

    WindowRig rig;
    QVERIFY(rig.ready());
    SimDevice &sim = rig.device;
    SimOstrel controller(&sim, kind);
    sim.setHolding(10002, 1);
    // Twelve rows of 31 cells and twelve of 7, all 1, as a new project's year and week plans hold.
    // The second block starts right after the first: 13151 + 372 is 13523.
    sim.setHoldings(13151, QVector<quint16>(12 * 31, 1));
    sim.setHoldings(13523, QVector<quint16>(12 * 7, 1));
    const int outputs = kind == 5 ? 32 : 8;
    // Three registers to an output, the colour first and the current last. For kind 4 the outputs
    // past the first eight are left alone, so the read counts one board.
    for (int i = 0; i < outputs; ++i)
        sim.setHoldings(10006 + 3 * i, { 1, 0, 30 });
    sim.setHolding(10260, 1); // direction 1 "Тр"
    for (const QString &line : registers) {
        const QStringList words = line.split(QLatin1Char(' '));
        QVector<quint16> values;
        // Base 0 takes the base from the prefix: 0x8001 is hexadecimal, 10 is decimal, and a
        // leading zero would make a number octal.
        for (const QString &word : words.mid(1))
            values << quint16(word.toUInt(nullptr, 0));
        sim.setHoldings(words.at(0).toInt(), values);
    }

    auto *project = newProject(kind, rig.window.get()).release();
    rig.setProject(project);
    QVERIFY(rig.connectLink());
    // Set up before the read, so that a box would be recorded; the reasons have to come through
    // takeReadProblems instead.
    BoxAnswerer boxes(rig.window.get());
    project->readFromDevice();
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(project->takeReadProblems(), reasons);
    compareHeld(*project, held);
}

// A row has to be a state that a controller can give back whole, because the test compares the
// text before the write with the text after the read.
void TestOstrelUnseen::quiet_asEitherProgramWrites_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("edits"); // on a new project's document

    QTest::newRow("new project") << 4 << QStringList();
    QTest::newRow("set-points edited") << 4 << QStringList { "powerOut 0 current 55", "powerOut 4 current 70" };
    // The other program's new project holds 30 under the set-points too.
    QTest::newRow("new project, 30 under the set-points")
        << 4
        << QStringList { "powerOut 1 current 30", "powerOut 2 current 30", "powerOut 3 current 30",
               "powerOut 5 current 30", "powerOut 6 current 30", "powerOut 7 current 30" };
    QTest::newRow("two boards, saved by the page")
        << 4
        << QStringList { "powerOuts 0 count 2", "powerOut 8 colorID 1", "powerOut 9 colorID 2", "powerOut 10 colorID 3",
               "powerOut 11 colorID 3", "powerOut 12 colorID 1", "powerOut 13 colorID 2", "powerOut 14 colorID 3",
               "powerOut 15 colorID 3", "powerOut 8 current 45", "powerOut 12 current 45", "powerOut 9 direction 1" };
    // All three phases have a direction, because a phase without one ends the count when the
    // controller is read.
    QTest::newRow("three phases") << 4
                                  << QStringList { "phases 0 size 3", "phase 0 direction 1", "phase 1 direction 1",
                                         "phase 2 direction 1", "phase 1 minTime 5" };
    QTest::newRow("32 outputs: new project") << 5 << QStringList();
    // Output 28 is given a direction so that the extension is in use in a mask and use32 can come
    // back from the controller as 1.
    QTest::newRow("32 outputs: 32 keys and set-points")
        << 5
        << QStringList { "project 0 use32 1", "powerOut 0 current 120", "powerOut 28 current 45",
               "powerOut 27 direction 1", "phases 0 size 2", "phase 1 direction 1" };
}

// A document as either program writes it opens without a box and
// unmodified; written to a controller, it reads back the same, again without
// a box or a reason.
void TestOstrelUnseen::quiet_asEitherProgramWrites()
{
    QFETCH(int, kind);
    QFETCH(QStringList, edits);

    WindowRig rig;
    QVERIFY(rig.ready());
    SimOstrel controller(&rig.device, kind);
    auto *opened = newProject(kind, rig.window.get()).release();
    rig.setProject(opened);
    QDomDocument dom;
    QVERIFY(dom.setContent(opened->toXml()));
    for (const QString &edit : edits) {
        const Place place = placeOf(edit);
        QDomElement e = elementAt(dom, place);
        QVERIFY2(!e.isNull(), qPrintable(edit));
        e.setAttribute(place.attribute, place.value);
    }
    BoxAnswerer boxes(rig.window.get());
    QVERIFY(openDocumentText(
        *opened, dom.toString(1), [kind](const QDomDocument &d) { return OstrelDocumentValue::read(d, kind); }));
    QCOMPARE(boxes.texts(), QStringList());
    QVERIFY(!opened->isModified());

    QVERIFY(rig.connectLink());
    // Has to come before the write: it builds the direction masks from the outputs' directions,
    // and the masks are what the controller holds.
    opened->checkBeforeWrite();
    opened->writeToDevice();
    QCOMPARE(boxes.texts(), QStringList());
    const QString written = opened->toXml();
    // The second project starts from defaults, so an edited value can match at the end only if it
    // came through the controller.
    auto *read = newProject(kind, rig.window.get()).release();
    rig.setProject(read);
    read->readFromDevice();
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(read->takeReadProblems(), QStringList());
    // The 32-output kind's count is that of its coloured outputs on a read.
    QString expected = written;
    if (kind == 5)
        expected.replace(QRegularExpression(QStringLiteral("<powerOuts count=\"\\d+\">")),
            QStringLiteral("<powerOuts count=\"%1\">").arg(read->boardCount));
    QCOMPARE(read->toXml(), expected);
}

QTEST_MAIN(TestOstrelUnseen)
#include "tst_ostrelunseen.moc"
