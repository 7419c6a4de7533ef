// Edits the configuration pages make, as operations of the configuration
// itself: taking a direction out of use, and a mask edited through the
// toggles a page shows for some of its bits.

#include "maskedit.h"
#include "ostrelconfig.h"

#include <QtTest>

using Toggles = QVector<QPair<int, bool>>;

// Each `_data` slot fills a table, and Qt Test then runs the slot of the same name once per row. A
// column name passed to `QFETCH` must match the one given to `addColumn`.
class TestOstrelConfigEdits : public QObject
{
    Q_OBJECT

private slots:
    void removeDirection_freesItsOutputsAndKeepsItsTimes_data();
    void removeDirection_freesItsOutputsAndKeepsItsTimes();
    void maskEdit_keepsTheBitsWithoutAToggle_data();
    void maskEdit_keepsTheBitsWithoutAToggle();
};

void TestOstrelConfigEdits::removeDirection_freesItsOutputsAndKeepsItsTimes_data()
{
    QTest::addColumn<int>("index"); // 0-based
    QTest::addColumn<QVector<int>>("outputs"); // the direction of outputs 1, 2, ... before
    QTest::addColumn<QVector<int>>("after");
    QTest::addColumn<int>("used"); // directions in use after

    // Outputs name their direction from 1, with 0 for none, while `index` counts from 0. Removing
    // index 2 therefore clears the 3 held by outputs 3, 4 and 8.
    const QVector<int> outputs { 1, 2, 3, 3, 0, 2, 4, 3 };
    QTest::newRow("the last of four") << 3 << outputs << QVector<int> { 1, 2, 3, 3, 0, 2, 0, 3 } << 3;
    QTest::newRow("one driving three outputs") << 2 << outputs << QVector<int> { 1, 2, 0, 0, 0, 2, 4, 0 } << 2;
    // The count of directions in use is 0 here, although directions 2 to 4 keep their type: it
    // ends at the first direction whose type is 0.
    QTest::newRow("the first") << 0 << outputs << QVector<int> { 0, 2, 3, 3, 0, 2, 4, 3 } << 0;
    QTest::newRow("none drives it") << 3 << QVector<int> { 1, 2 } << QVector<int> { 1, 2 } << 3;
    QTest::newRow("past the directions") << 32 << outputs << outputs << 4;
    QTest::newRow("negative") << -1 << outputs << outputs << 4;
}

void TestOstrelConfigEdits::removeDirection_freesItsOutputsAndKeepsItsTimes()
{
    QFETCH(int, index);
    QFETCH(QVector<int>, outputs);
    QFETCH(QVector<int>, after);
    QFETCH(int, used);

    OstrelConfig config;
    config.applyDefaults();
    // The values 4, 5, 6 and 7 differ, so times that changed places would show.
    for (int d = 0; d < 4; ++d)
        config.directions[d] = DirectionEntry { 2, 4, 5, 6, 7, 0, 1 };
    for (int i = 0; i < outputs.size(); ++i)
        config.powerOuts[i].direction = outputs.at(i);
    const OstrelConfig before = config;

    config.removeDirection(index);

    // `value(i)` gives 0 past the end of `after`, so the outputs a row does not list must have no
    // direction.
    for (int i = 0; i < config.powerOuts.size(); ++i) {
        QCOMPARE(config.powerOuts.at(i).direction, after.value(i));
        QCOMPARE(config.powerOuts.at(i).colorID, before.powerOuts.at(i).colorID);
    }
    int inUse = 0;
    while (inUse < config.directions.size() && config.directions.at(inUse).type != 0)
        ++inUse;
    QCOMPARE(inUse, used);
    for (int d = 0; d < config.directions.size(); ++d) {
        const DirectionEntry &e = config.directions.at(d);
        const DirectionEntry &b = before.directions.at(d);
        // An index of -1 or 32 equals no `d`, so every direction must then keep its type.
        QCOMPARE(e.type, d == index ? 0 : b.type);
        // A direction added there again starts from the times it had.
        QCOMPARE(QVector<int>({ e.greenBlinkTime, e.yellowTime, e.redTime, e.yellowRedTime, e.mode }),
            QVector<int>({ b.greenBlinkTime, b.yellowTime, b.redTime, b.yellowRedTime, b.mode }));
    }
}

void TestOstrelConfigEdits::maskEdit_keepsTheBitsWithoutAToggle_data()
{
    QTest::addColumn<quint32>("held");
    QTest::addColumn<Toggles>("toggles"); // bit, checked
    QTest::addColumn<quint32>("result");

    QTest::newRow("no toggles") << 0xA5A5A5A5u << Toggles() << 0xA5A5A5A5u;
    QTest::newRow("toggles set and clear")
        << 0x0000000Fu << Toggles { { 0, false }, { 1, true }, { 4, true } } << 0x0000001Eu;
    // Setting bit 0 and clearing bit 16 turns 0xFFFF0000 into 0xFFFE0001; bits 17 to 31 have no
    // toggle and stay.
    QTest::newRow("bits past the toggles stay") << 0xFFFF0000u << Toggles { { 0, true }, { 16, false } } << 0xFFFE0001u;
    QTest::newRow("bit 31") << 0x80000000u << Toggles { { 31, false } } << 0u;
    QTest::newRow("bit 31 set") << 0u << Toggles { { 31, true } } << 0x80000000u;
    QTest::newRow("the last state of a toggle counts") << 0u << Toggles { { 3, true }, { 3, false } } << 0u;
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined in C++, so such
    // bits must be dropped before any shift.
    QTest::newRow("no bits beyond 31 or below 0")
        << 0x1u << Toggles { { 32, true }, { -1, false }, { 40, false } } << 0x1u;
    // The conflict table's upper triangle: row 1 shows bits 1 to 3 of four directions.
    QTest::newRow("conflict row") << 0xF0000001u << Toggles { { 3, true }, { 2, false }, { 1, true } } << 0xF000000Bu;
}

void TestOstrelConfigEdits::maskEdit_keepsTheBitsWithoutAToggle()
{
    QFETCH(quint32, held);
    QFETCH(Toggles, toggles);
    QFETCH(quint32, result);
    // The toggles are recorded before the edit is given the held mask, so it has to remember which
    // bits were shown as well as their states.
    MaskEdit edit;
    for (const auto &toggle : toggles)
        edit.setShown(toggle.first, toggle.second);
    QCOMPARE(edit.appliedTo(held), result);
}

QTEST_GUILESS_MAIN(TestOstrelConfigEdits)
#include "tst_ostrelconfigedits.moc"
