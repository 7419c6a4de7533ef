/*
 * Checks the text and the on/off image that ConnectWidget shows for a controller link. The
 * table-driven test fills the widget's public fields by hand and calls updateArrearance, so it
 * covers formatting alone. The two link tests open and close a real Connection through a WindowRig
 * and read the main window's own widget, covering the path from link to indicator. Both set up the
 * rig's device and parameters first, then enter them on the connection page, then connect.
 */
#include "connection.h"
#include "connectionsetup.h"
#include "connectwidget.h"
#include "globals.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QHostAddress>
#include <QLabel>
#include <QtTest>

using testsupport::WindowRig;

namespace {

const QString imageOff = QStringLiteral(":/img/powerout0.png");
const QString imageOn = QStringLiteral(":/img/powerout3.png");

// Gives null when the widget has no such child, so callers verify the result before using it.
QLabel *statusLabel(ConnectWidget *indicator)
{
    return indicator->findChild<QLabel *>(QStringLiteral("connectionStatus"));
}

// The image shown is the one named; when the resources are built in, the
// label really holds that image.
void verifyImage(ConnectWidget *indicator, const QString &path)
{
    // A failed check here returns from this helper only; the calling test is marked failed but
    // runs on.
    QCOMPARE(indicator->imagePath(), path);
    const QPixmap expected(path);
    if (!expected.isNull()) {
        QLabel *label = statusLabel(indicator);
        QVERIFY(label);
        // Equal cache keys mean both pixmaps share the same image data, so no pixel comparison is
        // needed.
        QCOMPARE(label->pixmap(Qt::ReturnByValue).cacheKey(), expected.cacheKey());
    }
}

// Both link tests expect this reply to appear as "v 3.12", so changing the bytes means changing
// those texts too.
const QByteArray mainController312 = QByteArray::fromHex("58ff0003000c");

} // namespace

class TestConnectWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void neverConnected_showsPlaceholder();
    // Qt Test pairs this with text() by the _data suffix and runs text() once per row.
    void text_data();
    void text();
    void tcpLink_showsGatewayAndKeepsItAfterDisconnect();
    void serialLink_showsPortAddressAndVersion();
};

void TestConnectWidget::init()
{
    // Qt Test calls init before each test function and each data row, so settings stored by one
    // cannot reach the next.
    appSettings().clear();
}

void TestConnectWidget::neverConnected_showsPlaceholder()
{
    ConnectWidget indicator;
    QCOMPARE(indicator.objectName(), QStringLiteral("Connecting"));
    QCOMPARE(indicator.text(), QStringLiteral("COM#"));
    QCOMPARE(indicator.findChild<QLabel *>(QStringLiteral("label_Port"))->text(), QStringLiteral("COM#"));
    QVERIFY(statusLabel(&indicator));
    verifyImage(&indicator, imageOff);

    // Without a link nothing is described, so no serial number either.
    indicator.serialNumber = 42;
    indicator.updateArrearance(true);
    QCOMPARE(indicator.text(), QStringLiteral("COM#"));
    indicator.connected(false);
    QCOMPARE(indicator.text(), QStringLiteral("COM#"));
    verifyImage(&indicator, imageOff);
}

void TestConnectWidget::text_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<int>("gatewayPort");
    QTest::addColumn<bool>("linkUp");
    // Streamed values must have exactly the column's type, hence the qint64(...) casts in the
    // rows.
    QTest::addColumn<qint64>("serialNumber");
    QTest::addColumn<bool>("useSN");
    QTest::addColumn<QString>("expected");

    QTest::newRow("serial") << "COM3" << 1 << "v 2.5" << QString() << 0 << true << qint64(0) << false
                            << "COM3/Адр.1/v 2.5";
    QTest::newRow("serial with serial number")
        << "COM3" << 1 << "v 2.5" << QString() << 0 << true << qint64(1234567) << true << "COM3/Адр.1/v 2.5 /sn1234567";
    QTest::newRow("serial number not asked")
        << "COM4" << 5 << "v 3.12" << QString() << 0 << true << qint64(1234567) << false << "COM4/Адр.5/v 3.12";
    QTest::newRow("port wins over gateway") << "COM4" << 5 << "v 3.12"
                                            << "10.0.0.7" << 502 << true << qint64(0) << false << "COM4/Адр.5/v 3.12";
    QTest::newRow("gateway") << QString() << 1 << "v 2.5"
                             << "192.168.0.10" << 502 << true << qint64(0) << false << "192.168.0.10:502/v 2.5";
    // 4294967295 is the largest unsigned 32-bit value; held in a signed 32-bit int it would not
    // print as this number.
    QTest::newRow("largest serial number")
        << QString() << 1 << "v 2.5"
        << "192.168.0.10" << 502 << true << qint64(4294967295LL) << true << "192.168.0.10:502/v 2.5 /sn4294967295";
    QTest::newRow("gateway after disconnect")
        << QString() << -1 << QString() << "10.0.0.7" << 502 << false << qint64(0) << false << "10.0.0.7:502/";
}

void TestConnectWidget::text()
{
    QFETCH(QString, portName);
    QFETCH(int, address);
    QFETCH(QString, version);
    QFETCH(QString, gateway);
    QFETCH(int, gatewayPort);
    QFETCH(bool, linkUp);
    QFETCH(qint64, serialNumber);
    QFETCH(bool, useSN);
    QFETCH(QString, expected);

    ConnectWidget indicator;
    indicator.portName = portName;
    indicator.slaveAddress = address;
    indicator.versionText = version;
    indicator.gatewayIp = gateway.isEmpty() ? 0 : QHostAddress(gateway).toIPv4Address();
    indicator.gatewayPort = gatewayPort;
    indicator.linkUp = linkUp;
    indicator.serialNumber = serialNumber;
    indicator.updateArrearance(useSN);
    QCOMPARE(indicator.text(), expected);
    // The image follows linkUp and not the text: the disconnected gateway row has a description
    // but the off image.
    verifyImage(&indicator, linkUp ? imageOn : imageOff);
}

void TestConnectWidget::tcpLink_showsGatewayAndKeepsItAfterDisconnect()
{
    WindowRig rig;
    QVERIFY(rig.ready());
    rig.device.setSlaveAddress(5);
    rig.device.setReportSlaveId(mainController312);
    rig.parameters.slave = 5;
    // The link reads the entries of the connection page, as the indicator does.
    rig.enterOnConnectionPage();
    Connection &link = rig.window->connection;
    ConnectWidget *indicator = rig.window->connectWidget;
    // Ends in the slash so that it is both the prefix while connected and the whole text after
    // closing.
    const QString gateway = QStringLiteral("127.0.0.1:%1/").arg(rig.parameters.port);

    // An empty string is the success result; otherwise the comparison prints the returned text.
    QCOMPARE(link.connectToController(), QString());
    QCOMPARE(indicator->text(), gateway + QStringLiteral("v 3.12"));
    QVERIFY(indicator->linkUp);
    verifyImage(indicator, imageOn);

    // The model adds the serial number; a reconnect drops it again.
    indicator->serialNumber = 1234567;
    indicator->updateArrearance(true);
    QCOMPARE(indicator->text(), gateway + QStringLiteral("v 3.12 /sn1234567"));
    QCOMPARE(link.connectToController(), QString());
    QCOMPARE(indicator->text(), gateway + QStringLiteral("v 3.12"));

    link.close();
    QCOMPARE(indicator->text(), gateway);
    QVERIFY(!indicator->linkUp);
    QCOMPARE(indicator->slaveAddress, -1);
    verifyImage(indicator, imageOff);
}

void TestConnectWidget::serialLink_showsPortAddressAndVersion()
{
    WindowRig rig(WindowRig::Serial);
    // Without a pseudo-terminal the test is reported as skipped, whereas the TCP test fails if its
    // rig is not ready.
    if (!rig.ready())
        QSKIP("no pseudo-terminal available");
    rig.device.setSlaveAddress(5);
    rig.device.setReportSlaveId(mainController312);
    rig.parameters.slave = 5;
    rig.enterOnConnectionPage();
    const QString line = rig.parameters.serialPath;
    // Confirms that the page holds the rig's path before connecting, so a wrong entry shows up
    // here and not as a link error.
    QCOMPARE(rig.window->connectionSetup->portName(), line);
    ConnectWidget *indicator = rig.window->connectWidget;

    QCOMPARE(rig.window->connection.connectToController(), QString());
    QCOMPARE(indicator->text(), line + QStringLiteral("/Адр.5/v 3.12"));
    verifyImage(indicator, imageOn);

    rig.window->connection.close();
    // Unlike a gateway, a serial port is not kept after closing: the placeholder returns.
    QCOMPARE(indicator->text(), QStringLiteral("COM#"));
    verifyImage(indicator, imageOff);
}

// The moc output is included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestConnectWidget)
#include "tst_connectwidget.moc"
