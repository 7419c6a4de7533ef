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

void TestOstrelConfigRead::keepRefused_countsTheBoardsOfTheColoursKept_data()
{
    QTest::addColumn<QVector<int>>("read");
    QTest::addColumn<QVector<int>>("before");
    QTest::addColumn<int>("boards");

    const QVector<int> newColours { 1, 2, 3, 3, 1, 2, 3, 3 };
    QTest::newRow("in range") << repeated(20, 2) << newColours << 3;
    QTest::newRow("no colour") << QVector<int>() << newColours << 1;
    QTest::newRow("all 48 outputs") << repeated(48, 5) << QVector<int>() << 6;
    // Refused colours take the project's, which end the list where it has none.
    QTest::newRow("every colour refused") << repeated(48, 0xFFFF) << newColours << 1;
    QTest::newRow("colour 6 past the first board") << repeated(8, 1) + repeated(40, 6) << newColours << 1;
    QTest::newRow("refused where the project has a colour")
        << repeated(4, 1) + QVector<int> { 7 } + repeated(11, 1) << repeated(5, 2) << 2;
    QTest::newRow("refused where the project has none")
        << repeated(9, 1) + QVector<int> { 9 } + repeated(14, 1) << newColours << 2;
}

void TestOstrelConfigRead::keepRefused_countsTheBoardsOfTheColoursKept()
{
    QFETCH(QVector<int>, read);
    QFETCH(QVector<int>, before);
    QFETCH(int, boards);

    const OstrelConfig project = withColours(newProject(), before);
    OstrelConfig config = withColours(newProject(), read);
    QStringList problems;
    config.keepRefused(project, &problems);
    QCOMPARE(config.boardCount, boards);
    for (int i = 0; i < config.powerOuts.size(); ++i) {
        const int colour = read.value(i);
        QCOMPARE(config.powerOuts.at(i).colorID, colour <= 5 ? colour : before.value(i));
    }
}

QTEST_GUILESS_MAIN(TestOstrelConfigRead)
#include "tst_ostrelconfigread.moc"
