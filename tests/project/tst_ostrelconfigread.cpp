// The main controller's configuration as a device read leaves it: the board
// count is that of the output colours the project keeps, the ones a write
// sends and the next read counts again; a field its rule refuses keeps what
// the project held, and the record's other fields are taken as read.

#include "ostrelconfig.h"
#include "ostrelregistermap.h"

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

// What a read of the output blocks that carry `sent` leaves in `config`.
void readOutputs(const OstrelConfig &sent, OstrelConfig *config, QStringList *problems)
{
    using namespace OstrelRegisterMap;
    const RegisterBlock &block = registerBlock(BlockKind::Outputs);
    for (int b = 0; b < block.instances; ++b) {
        QString refused;
        block.decode(block.encode(sent, b, &refused), b, config, problems);
    }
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
    void outputsRead_countTheBoardsOfTheColoursKept_data();
    void outputsRead_countTheBoardsOfTheColoursKept();
    void blockRead_refusedFieldCostsItselfAlone_data();
    void blockRead_refusedFieldCostsItselfAlone();
};

// An output on a board in use holds the colour its tile shows: 0 shows as
// red (1), a code above 5 as the last one; each such output is named. The
// boards follow the colours so held, which a write sends and the next read
// counts again.
void TestOstrelConfigRead::outputsRead_countTheBoardsOfTheColoursKept_data()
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

void TestOstrelConfigRead::outputsRead_countTheBoardsOfTheColoursKept()
{
    QFETCH(QVector<int>, read);
    QFETCH(QVector<int>, held);
    QFETCH(int, boards);
    QFETCH(int, named);

    OstrelConfig config = newProject();
    QStringList problems;
    readOutputs(withColours(newProject(), read), &config, &problems);
    QCOMPARE(config.boardCount, boards);
    for (int i = 0; i < config.powerOuts.size(); ++i)
        QCOMPARE(config.powerOuts.at(i).colorID, held.value(i));
    QCOMPARE(problems.filter(QStringLiteral("«Цвет» выхода")).size(), named);
    QCOMPARE(problems.size(), named);
}

template <typename Record> QVector<qint64> values(const Record &record)
{
    QVector<qint64> all;
    Record::fields(record, [&all](const FieldRule &, const auto &field) { all << qint64(field); });
    return all;
}

// The first output's registers (colour, fault control, current) or the first
// day plan's first row (start, finish, plan); the record after the read, in
// the order of its rules.
void TestOstrelConfigRead::blockRead_refusedFieldCostsItselfAlone_data()
{
    QTest::addColumn<bool>("dayPlan");
    QTest::addColumn<QVector<quint16>>("regs");
    QTest::addColumn<QVector<qint64>>("record");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("every field taken") << false << QVector<quint16> { 2, 1, 150 } << QVector<qint64> { 0, 2, 1, 150 }
                                       << QStringList();
    // The document's reader refuses "2" for the same field.
    QTest::newRow("fault control 2")
        << false << QVector<quint16> { 2, 2, 150 } << QVector<qint64> { 0, 2, 0, 150 }
        << QStringList { QStringLiteral(
               "«Контроль неисправности» выхода 1: неверное значение «2» (допустимо от 0 до 1; faultControl)") };
    QTest::newRow("fault control 0x100")
        << false << QVector<quint16> { 3, 0x100, 10 } << QVector<qint64> { 0, 3, 0, 10 }
        << QStringList { QStringLiteral(
               "«Контроль неисправности» выхода 1: неверное значение «256» (допустимо от 0 до 1; faultControl)") };
    QTest::newRow("current past its bound")
        << false << QVector<quint16> { 3, 1, 201 } << QVector<qint64> { 0, 3, 1, 30 }
        << QStringList { QStringLiteral(
               "«Уставка тока КК» выхода 1: неверное значение «2.01» (допустимо от 0.00 до 2.00; current)") };
    QTest::newRow("day plan row taken") << true << QVector<quint16> { 0x0730, 0x2400, 3 }
                                        << QVector<qint64> { 1822, 6144, 3 } << QStringList();
    // Bits 14-15 carry no part of a time: the word is named as it came.
    QTest::newRow("start with bits 14-15")
        << true << QVector<quint16> { 0xC730, 0x2400, 3 } << QVector<qint64> { 0, 6144, 3 }
        << QStringList { QStringLiteral("«Начало» строки 1 суточного плана 1: неверное время «C7:30» (допустимо от "
                                        "00:00 до 23:59 или 24:00; startTime)") };
    QTest::newRow("finish with bit 14")
        << true << QVector<quint16> { 0x0730, 0x4400, 3 } << QVector<qint64> { 1822, 6144, 3 }
        << QStringList { QStringLiteral("«Окончание» строки 1 суточного плана 1: неверное время «44:00» (допустимо "
                                        "от 00:00 до 23:59 или 24:00; finishTime)") };
}

void TestOstrelConfigRead::blockRead_refusedFieldCostsItselfAlone()
{
    QFETCH(bool, dayPlan);
    QFETCH(QVector<quint16>, regs);
    QFETCH(QVector<qint64>, record);
    QFETCH(QStringList, problems);

    using namespace OstrelRegisterMap;
    OstrelConfig config = newProject();
    const RegisterBlock &block = registerBlock(dayPlan ? BlockKind::DayPlans : BlockKind::Outputs);
    QVector<quint16> registers(block.count, 0);
    std::copy(regs.cbegin(), regs.cend(), registers.begin());
    // The rest of the block as the project holds it.
    QString refused;
    const QVector<quint16> held = block.encode(config, 0, &refused);
    std::copy(held.cbegin() + regs.size(), held.cend(), registers.begin() + regs.size());
    QStringList named;
    block.decode(registers, 0, &config, &named);
    QCOMPARE(named, problems);
    QCOMPARE(dayPlan ? values(config.dayPlans[0][0]) : values(config.powerOuts.at(0)), record);
}

QTEST_GUILESS_MAIN(TestOstrelConfigRead)
#include "tst_ostrelconfigread.moc"
