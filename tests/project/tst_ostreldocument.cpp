#include "ostreldocument.h"

#include <QXmlStreamWriter>
#include <QtTest>

// The main controller's document on the plain configuration, without a
// project or a window.
class TestOstrelDocument : public QObject
{
    Q_OBJECT

private slots:
    void write_fixesTheAttributeOrder();
    void write_sameConfigurationGivesSameTextInEveryProcess();
    void roundTrip_keepsEveryField();
};

namespace {

OstrelConfig sample()
{
    OstrelConfig c;
    c.applyDefaults();
    c.programDescription = QStringLiteral("Перекрёсток & <пр. Мира>");
    c.serialNumber = 4000000000u;
    c.mbAddress = 17;
    c.timezone = -5;
    c.timeRU = 99;
    c.maxStageTime = 120;
    c.toovType = 1;
    c.toovSource = 1;
    c.toovLight = 40;
    c.timeoutKZ = 7;
    c.boardCount = 3;
    c.powerOuts[20] = PowerOutEntry { 5, 3, true, 113 };
    c.directions[4] = DirectionEntry { 2, 4, 5, 6, 7, 0, 2 };
    c.conflicts[30] = 0x80000001u;
    c.phases[31] = PhaseEntry { 0xFFFFFFFFu, 99 };
    c.phaseCount = 32;
    c.yearPlan[11][30] = 12;
    c.weekPlans[11][6] = 9;
    c.dayPlans[11][11] = DayPlanEntry { 0x0102, 0x1800, 24 };
    c.coordinationPlans[23].type = 1;
    c.coordinationPlans[23].cicleTime = 65535;
    c.coordinationPlans[23].stages[23] = CoordinationStage { 255, 1, 100, 200 };
    c.localPlan.shiftCicle = 33;
    return c;
}

} // namespace

void TestOstrelDocument::write_fixesTheAttributeOrder()
{
    const QString text = OstrelDocument::write(sample(), QStringLiteral("ostrel_zharv"), 4, 15,
        [](QXmlStreamWriter &root) { root.writeAttribute(QStringLiteral("use32"), QStringLiteral("1")); });
    QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE xml>\n<project name=")));
    const QStringList order { QStringLiteral("name="), QStringLiteral("serialnumber="), QStringLiteral("version="),
        QStringLiteral("build="), QStringLiteral("mbAddress="), QStringLiteral("type="),
        QStringLiteral("maxStageTime="), QStringLiteral("timeRU="), QStringLiteral("timezone="),
        QStringLiteral("toovType="), QStringLiteral("toovSource="), QStringLiteral("toovLight="),
        QStringLiteral("timeoutKZ="), QStringLiteral("use32=") };
    const QString rootTag = text.section(QLatin1Char('>'), 1, 1);
    int at = 0;
    for (const QString &attribute : order) {
        const int found = rootTag.indexOf(attribute);
        QVERIFY2(found > at || (at == 0 && found > 0), qPrintable(attribute));
        at = found;
    }
    QVERIFY(
        text.contains(QStringLiteral("<powerOut direction=\"5\" colorID=\"3\" faultControl=\"1\" current=\"113\"/>")));
    QVERIFY(text.contains(QStringLiteral("<Stage number=\"255\" type=\"1\" startTime=\"100\" finishTime=\"200\"/>")));
}

void TestOstrelDocument::write_sameConfigurationGivesSameTextInEveryProcess()
{
    // The hash seed differs from process to process; ask a second process for
    // the same document and compare byte for byte.
    const QString here = OstrelDocument::write(sample(), QStringLiteral("ostrel"), 4, 15);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("12345"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("-print") });
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), here);
}

void TestOstrelDocument::roundTrip_keepsEveryField()
{
    const OstrelConfig original = sample();
    const QString text = OstrelDocument::write(original, QStringLiteral("ostrel"), 4, 15);
    OstrelConfig read;
    const QDomElement root = OstrelDocument::read(read, text);
    QCOMPARE(root.attribute(QStringLiteral("type")), QStringLiteral("ostrel"));
    QCOMPARE(read.loadedVersion, 4);
    QCOMPARE(read.loadedBuild, 15);
    // Written again, the read configuration gives the same document.
    QCOMPARE(OstrelDocument::write(read, QStringLiteral("ostrel"), 4, 15), text);
    QCOMPARE(read.programDescription, original.programDescription);
    QCOMPARE(read.serialNumber, original.serialNumber);
    QCOMPARE(read.timezone, original.timezone);
    QCOMPARE(read.powerOuts.at(20).current, 113);
    QCOMPARE(read.dayPlans[11][11].number, quint8(24));
    QCOMPARE(read.coordinationPlans.at(23).stages[23].finishTime, quint16(200));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The child run of the order test prints the document and ends.
    if (app.arguments().contains(QStringLiteral("-print"))) {
        QTextStream(stdout) << OstrelDocument::write(sample(), QStringLiteral("ostrel"), 4, 15);
        return 0;
    }
    TestOstrelDocument test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ostreldocument.moc"
