// The main controller's configuration as a device read leaves it: the board
// count is that of the output colours the project keeps, the ones a write
// sends and the next read counts again.

#include "ostrelconfig.h"

#include <QtTest>

namespace {

// A new project's configuration: the first eight outputs coloured.
OstrelConfig newProject()
{
    OstrelConfig config;
    config.applyDefaults();
    return config;
}

// The colours of the outputs from the first on; the others have none.
OstrelConfig withColours(const OstrelConfig &base, const QVector<int> &colours)
{
    OstrelConfig config = base;
    for (int i = 0; i < config.powerOuts.size(); ++i)
        config.powerOuts[i].colorID = colours.value(i);
    return config;
}

QVector<int> repeated(int count, int colour)
{
    return QVector<int>(count, colour);
}

} // namespace

class TestOstrelConfigRead : public QObject
{
    Q_OBJECT

private slots:
    void keepRefused_countsTheBoardsOfTheColoursKept_data();
    void keepRefused_countsTheBoardsOfTheColoursKept();
};

// An output on a board in use holds the colour its tile shows: 0 shows as
// red (1), a code above 5 as the last one; each such output is named. The
// boards follow the colours so held, which a write sends and the next read
// counts again.
void TestOstrelConfigRead::keepRefused_countsTheBoardsOfTheColoursKept_data()
{
    QTest::addColumn<QVector<int>>("read");
    QTest::addColumn<QVector<int>>("held"); // the colours after the read
    QTest::addColumn<int>("boards");
    QTest::addColumn<int>("named");

    QTest::newRow("in range, the last board filled") << repeated(20, 2) << repeated(20, 2) + repeated(4, 1) << 3 << 4;
    QTest::newRow("no colour") << QVector<int>() << repeated(8, 1) << 1 << 8;
    QTest::newRow("all 48 outputs") << repeated(48, 5) << repeated(48, 5) << 6 << 0;
    QTest::newRow("every colour past 5") << repeated(48, 0xFFFF) << repeated(48, 5) << 6 << 48;
    QTest::newRow("colour 6 past the first board")
        << repeated(8, 1) + repeated(40, 6) << repeated(8, 1) + repeated(40, 5) << 6 << 40;
    // Filling the gap puts the outputs behind it on a board in use too.
    QTest::newRow("a gap on the last board")
        << repeated(9, 1) + QVector<int> { 0 } + repeated(10, 3)
        << repeated(9, 1) + QVector<int> { 1 } + repeated(10, 3) + repeated(4, 1) << 3 << 5;
    // Outputs past the boards in use are on no tile: their colour stays as read.
    QTest::newRow("past the boards") << repeated(8, 2) + QVector<int> { 0, 4 } << repeated(8, 2) + QVector<int> { 0, 4 }
                                     << 1 << 0;
}

void TestOstrelConfigRead::keepRefused_countsTheBoardsOfTheColoursKept()
{
    QFETCH(QVector<int>, read);
    QFETCH(QVector<int>, held);
    QFETCH(int, boards);
    QFETCH(int, named);

    const OstrelConfig project = newProject();
    OstrelConfig config = withColours(newProject(), read);
    QStringList problems;
    config.keepRefused(project, &problems);
    QCOMPARE(config.boardCount, boards);
    for (int i = 0; i < config.powerOuts.size(); ++i)
        QCOMPARE(config.powerOuts.at(i).colorID, held.value(i));
    QCOMPARE(problems.filter(QStringLiteral("«Цвет» выхода")).size(), named);
    QCOMPARE(problems.size(), named);
}

QTEST_GUILESS_MAIN(TestOstrelConfigRead)
#include "tst_ostrelconfigread.moc"
