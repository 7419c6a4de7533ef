#include "lightsfixture.h"

#include <QtTest>

using lightstest::LightsWindow;

// A controller with fewer than two stages gets the first stage's times read
// once more, right after the stage blocks; with three stages that read never
// happens, so only a read of such a controller can show where it is sent.
class TestLightsReadOneStage : public QObject
{
    Q_OBJECT

private slots:
    void read_firmware711_sendsTheseRequests_data();
    void read_firmware711_sendsTheseRequests();
};

void TestLightsReadOneStage::read_firmware711_sendsTheseRequests_data()
{
    QTest::addColumn<bool>("emptyFirstBlock");
    QTest::addColumn<int>("stages");
    // The stage part of the read, one request per entry, separated by '|'.
    QTest::addColumn<QString>("stageReads");
    QTest::newRow("one stage") << false << 1 << "fc3 2574+14|fc3 2588+14|fc3 2574+3";
    QTest::newRow("no stage: the page keeps its stage") << true << 1 << "fc3 2574+14|fc3 2574+3";
}

void TestLightsReadOneStage::read_firmware711_sendsTheseRequests()
{
    QFETCH(bool, emptyFirstBlock);
    QFETCH(int, stages);
    QFETCH(QString, stageReads);

    LightsWindow w(7, 11);
    QVERIFY(w.connected);
    lightstest::fillSample(w);
    w.project->createStages(1);
    w.project->writeToDevice();
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    if (emptyFirstBlock)
        w.rig().device.setHoldings(2574, QVector<quint16>(14, 0));
    w.rig().device.clearLog();

    w.project->readFromDevice();
    QVERIFY2(w.sink.messages().isEmpty(), qPrintable(w.sink.lines().join('\n')));
    QCOMPARE(w.project->stageCount(), stages);
    const QStringList expected = QStringLiteral(
        // Outputs 1 to 32.
        "fc3 1024+2|fc3 1026+2|fc3 1028+2|fc3 1030+2|fc3 1032+2|fc3 1034+2|fc3 1036+2|fc3 1038+2|fc3 1040+2|"
        "fc3 1042+2|fc3 1044+2|fc3 1046+2|fc3 1048+2|fc3 1050+2|fc3 1052+2|fc3 1054+2|fc3 1056+2|fc3 1058+2|"
        "fc3 1060+2|fc3 1062+2|fc3 1064+2|fc3 1066+2|fc3 1068+2|fc3 1070+2|fc3 1072+2|fc3 1074+2|fc3 1076+2|"
        "fc3 1078+2|fc3 1080+2|fc3 1082+2|fc3 1084+2|fc3 1086+2|"
        // Stage blocks up to the first empty one, then the first stage's times again.
        "%1|"
        // Blinking-green times; call delay and mode.
        "fc3 1280+32|fc3 27+2|"
        // Programs 1 to 12.
        "fc3 3072+33|fc3 3105+33|fc3 3138+33|fc3 3171+33|fc3 3204+33|fc3 3237+33|fc3 3270+33|fc3 3328+33|fc3 3361+33|"
        "fc3 3394+33|fc3 3427+33|fc3 3460+33|"
        // Schedule rows 1 to 16.
        "fc3 512+3|fc3 515+3|fc3 518+3|fc3 521+3|fc3 768+3|fc3 771+3|fc3 774+3|fc3 777+3|fc3 780+3|fc3 783+3|"
        "fc3 786+3|fc3 789+3|fc3 792+3|fc3 795+3|fc3 798+3|fc3 801+3|"
        // Sync parameters, sync mode, time modes, time sync, description, GPS,
        // forced program, current set-points.
        "fc3 29+5|fc3 2048+7|fc3 2055+5|fc3 7+1|fc3 1792+64|fc3 2304+16|fc3 8+1|fc3 1088+8")
                                     .arg(stageReads)
                                     .split(QLatin1Char('|'));
    QCOMPARE(w.requests(), expected);
}

QTEST_MAIN(TestLightsReadOneStage)
#include "tst_lightsreadonestage.moc"
