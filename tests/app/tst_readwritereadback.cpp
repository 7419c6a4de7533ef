// Every kind read from its simulated device through the window, written back
// to the device after it was cleared and read again: whatever the device held,
// the second read gives the document of the first. A value the read keeps
// must be one the write sends and the next read takes as it was sent.

#include "beeperkind.h"
#include "boxanswerer.h"
#include "globals.h"
#include "kinddevice.h"
#include "lightsrules.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "project.h"
#include "recordingsink.h"
#include "sim_beeper.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QDomDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace testsupport;

namespace {

// What the device's configuration registers hold before the first read: a
// seeded random fill, or every register the same word.
struct Fill
{
    enum Kind { Random, Word };
    Kind kind = Word;
    quint32 seedOrWord = 0;
};

const QString readIncomplete = QStringLiteral("Конфигурация прочитана не полностью");

// Random words that hit the fields' ranges now and then: most fields take
// small numbers or a byte, and a byte of 0xFF or a whole word is refused.
quint16 randomWord(QRandomGenerator &random)
{
    switch (random.bounded(4)) {
    case 0:
        return quint16(random.bounded(8));
    case 1:
        return quint16(random.bounded(100));
    case 2:
        return quint16(random.bounded(256) << 8 | random.bounded(256));
    default:
        return quint16(random.bounded(65536));
    }
}

// Every register of the blocks takes a word of the fill.
void fillBlocks(KindDevice &device, const QVector<QPair<int, int>> &blocks, const Fill &fill)
{
    QRandomGenerator random(fill.seedOrWord);
    for (const auto &block : blocks) {
        QVector<quint16> values(block.second, quint16(fill.seedOrWord));
        if (fill.kind == Fill::Random) {
            for (quint16 &value : values)
                value = randomWord(random);
        }
        device.rig().device.setHoldings(block.first, values);
    }
}

// What a read says of the registers the device keeps: a sound-signal
// device's time zone out of range.
QStringList clockWarnings(KindDevice &device)
{
    if (!device.isBeeper())
        return {};
    const int zone = qint16(device.rig().device.holding(SimBeeper::timeZoneRegister));
    if (zone >= -12 && zone <= 12)
        return {};
    return { readIncomplete
        + QStringLiteral(": недопустимые значения не приняты, проверьте проект перед сохранением. «Часовой "
                         "пояс»: неверное значение «%1» (допустимо от -12 до 12; timezone)")
              .arg(zone) };
}

// The lights controller's register map sends the first stage's transition
// times in every stage block: a stage's own times do not come back.
QString withFirstStageTimes(const QString &text)
{
    QDomDocument document;
    if (!document.setContent(text))
        return text;
    QStringList times;
    for (const FieldRule *rule : { &LightsRules::tpr, &LightsRules::tpy, &LightsRules::tya })
        times << rule->attributeName();
    const QDomNodeList stages = document.elementsByTagName(QStringLiteral("stage"));
    for (int s = 1; s < stages.size(); ++s) {
        QDomElement stage = stages.at(s).toElement();
        for (const QString &time : times)
            stage.setAttribute(time, stages.at(0).toElement().attribute(time));
    }
    return document.toString();
}

// The first line where two documents differ, with its neighbours, for the failure message.
QString firstDifference(const QString &expected, const QString &actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1\nfirst read:  %2\nsecond read: %3").arg(i + 1).arg(a.value(i), b.value(i));
    }
    return QString();
}

} // namespace

class TestReadWriteReadBack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readWriteRead_givesTheSameDocument_data();
    void readWriteRead_givesTheSameDocument();
};

void TestReadWriteReadBack::initTestCase()
{
    // The link's frames and the documents' readers trace every step of a
    // whole configuration; the test asserts on documents, not on traces.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.link.debug=false\nvelkorn.document.debug=false"));
    appSettings().clear();
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
}

void TestReadWriteReadBack::readWriteRead_givesTheSameDocument_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fillKind");
    QTest::addColumn<quint32>("seedOrWord");
    const QList<QPair<int, const char *>> kinds
        = { { 1, "lights" }, { 2, "beeper" }, { 4, "main" }, { 5, "main 32 outputs" } };
    for (const auto &kind : kinds) {
        for (quint32 seed : { 1u, 2u, 3u, 4u })
            QTest::addRow("%s, random fill %u", kind.second, seed) << kind.first << int(Fill::Random) << seed;
        QTest::addRow("%s, every register 0", kind.second) << kind.first << int(Fill::Word) << 0x0000u;
        QTest::addRow("%s, every register 0xFFFF", kind.second) << kind.first << int(Fill::Word) << 0xFFFFu;
    }
}

void TestReadWriteReadBack::readWriteRead_givesTheSameDocument()
{
    QFETCH(int, kind);
    QFETCH(int, fillKind);
    QFETCH(quint32, seedOrWord);
    RecordingSink sink;
    // Every message goes to the sink; a box that shows all the same is answered.
    BoxAnswerer boxes;
    KindDevice device(kind);
    QVERIFY(device.rig().ready());
    Velkorn *window = device.rig().window.get();

    QVERIFY(window->newProject(kind));
    device.rig().connectWindow();
    QVERIFY(window->connection.isConnected(false));
    fillBlocks(device, device.configurationBlocks() + device.keptBlocks(), { Fill::Kind(fillKind), seedOrWord });

    sink.clear();
    window->on_ReadFromDevice();
    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), kind);
    // Refused values are expected: the read keeps the new project's there.
    for (const RecordingSink::Message &message : sink.messages())
        QVERIFY2(message.text.startsWith(readIncomplete), qPrintable(message.text));
    const QString first = window->project->toXml();

    fillBlocks(device, device.configurationBlocks(), { Fill::Word, 0 });
    sink.clear();
    window->on_WriteToDevice();
    QVERIFY2(sink.lines().isEmpty(), qPrintable(sink.lines().join(QLatin1Char('\n'))));

    window->on_ReadFromDevice();
    // What the program wrote it reads without refusing a value; only the
    // device's own clock may still hold a time zone out of range. A main
    // controller names again the values no page shows, which it keeps.
    QStringList texts = sink.texts();
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                    [](const QString &text) {
                        return text.startsWith(readIncomplete) && !text.contains(QStringLiteral("неверное"));
                    }),
        texts.end());
    QVERIFY2(texts == clockWarnings(device), qPrintable(sink.lines().join(QLatin1Char('\n'))));
    QCOMPARE(window->project->kind(), kind);
    const QString second = window->project->toXml();
    QVERIFY(boxes.seen().isEmpty());

    const QString expected = kind == 1 ? withFirstStageTimes(first) : first;
    const QString actual = kind == 1 ? withFirstStageTimes(second) : second;
    QVERIFY2(actual == expected, qPrintable(firstDifference(expected, actual)));
}

QTEST_MAIN(TestReadWriteReadBack)
#include "tst_readwritereadback.moc"
