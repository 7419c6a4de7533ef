/*
 * Checks Project's register text reader and its default answers against a simulated controller,
 * and pins the shell's constant strings. WindowRig supplies the window and its SimDevice: a test
 * fills holding registers, connects through the window's connection and then calls the project.
 * The simulator's request count shows whether a call reached the link at all. RecordingProject
 * serves the reading tests, while MinimalProject leaves the optional methods to the base class so
 * that their defaults can be seen.
 */
#include "globals.h"
#include "recordingproject.h"
#include "simdevice.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QDomDocument>
#include <QtTest>

using testsupport::SimDevice;
using testsupport::SimFault;
using testsupport::WindowRig;

// The readers that the kinds share and the shell's constants.
class TestProject : public QObject
{
    Q_OBJECT

private slots:
    void readTextRegisters_data();
    void readTextRegisters();
    void readTextRegisters_withoutLinkOrOnFailure_isEmpty();
    void constants();
    void baseOperations_answerTheDefaults();
};

namespace {

// A kind that implements only what every kind must.
class MinimalProject : public Project
{
public:
    using Project::Project;
    int kind() override { return 2; }
    QString title() override { return beeperTitle; }
    void setDefaults() override { }
    QString toXml() override { return QString(); }
    bool applyDocument(const DocumentValue &) override { return true; }
    void takeSavedState(const QString &) override { }
    bool isModified() override { return false; }
    int fileVersion() override { return 1; }
    int fileBuild() override { return 1; }
    void readFromDevice() override { }
    void writeToDevice() override { }
    // With this answer the last test can show that the kind overrules the window's
    // enableEEPROM(true).
    bool supportsEEPROM() override { return false; }
};

} // namespace

void TestProject::readTextRegisters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("word and NULs") << QByteArray("Test") << 64 << QStringLiteral("Test");
    // Sixteen registers hold exactly these 32 bytes, so the reader has to stop at the count and
    // not wait for a terminator.
    QTest::newRow("no NUL at all") << QByteArray(32, 'x') << 16 << QString(32, QLatin1Char('x'));
    QTest::newRow("CP1251") << QByteArray::fromHex("cff0e8e2e5f2") << 8 << QStringLiteral("Привет");
    // The last letter shares its register with a NUL, 0x6300, and only the letter may reach the
    // text.
    QTest::newRow("odd length") << QByteArray("abc") << 4 << QStringLiteral("abc");
}

void TestProject::readTextRegisters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QString, text);
    WindowRig rig;
    SimDevice &sim = rig.device;
    QByteArray padded = bytes;
    // Fills up the two bytes of each register: "Test" with a count of 64 gets 124 NULs. A row must
    // not give more than 2 * count bytes, since the loop below would drop the rest.
    padded.append(QByteArray(2 * count - bytes.size(), '\0'));
    QVector<quint16> regs;
    // The first character goes into the high byte, so "Te" becomes 0x5465. The quint8 casts matter
    // for CP1251 letters: where char is signed, a low byte of 0xF0 would widen to a negative
    // number and overwrite the high byte with ones.
    for (int i = 0; i < count; ++i)
        regs << quint16(quint8(padded.at(2 * i)) << 8 | quint8(padded.at(2 * i + 1)));
    sim.setHoldings(14039, regs);

    Velkorn &window = *rig.window;
    QCOMPARE(window.connection.connectToController(), QString());
    RecordingProject project(4, &window);
    QCOMPARE(project.readTextRegisters(14039, count), text);
    window.connection.close();
}

void TestProject::readTextRegisters_withoutLinkOrOnFailure_isEmpty()
{
    WindowRig rig;
    SimDevice &sim = rig.device;
    sim.setHoldings(100, { 0x4142 });
    Velkorn &window = *rig.window;
    RecordingProject project(4, &window);
    // Without a link the reader returns at once, and the zero count below proves that it did not
    // try to send.
    QCOMPARE(project.readTextRegisters(100, 1), QString());
    QCOMPARE(sim.requestCount(), 0);

    QCOMPARE(window.connection.connectToController(), QString());
    // Injected after the connection is made, so the one fault is spent on the project's read. The
    // second read then gives "AB" from 0x4142, which shows that a failure does not stick.
    sim.inject(SimFault::exception(2).onFunction(3).times(1));
    QCOMPARE(project.readTextRegisters(100, 1), QString());
    QCOMPARE(project.readTextRegisters(100, 1), QStringLiteral("AB"));
    window.connection.close();

    // A project may have no window; the reader must check for that before it reaches for the
    // connection.
    RecordingProject orphan(4, nullptr);
    QVERIFY(!orphan.mainWindow);
    QCOMPARE(orphan.readTextRegisters(100, 1), QString());
}

void TestProject::constants()
{
    QCOMPARE(labelStyleSheet.size(), 130);
    QCOMPARE(labelStyleSheet,
        QStringLiteral("QLabel{    color: rgb(200, 200, 200);    font-size: 14px;    padding: 0px;    "
                       "padding-right: 2px;    margin: 0px;    border: 0px;}"));
    QCOMPARE(ostrelTitle, QStringLiteral("Острель ЛОРВ"));
    QCOMPARE(ostrel2Title, QStringLiteral("ЖАРВ ЛОРВ"));
    QCOMPARE(beeperTitle, QStringLiteral("УЗС"));
    QCOMPARE(lightsTitle, QStringLiteral("ЖАРВ"));
    QCOMPARE(projectExtension, QStringLiteral("vlk"));
}

void TestProject::baseOperations_answerTheDefaults()
{
    WindowRig rig;
    SimDevice &sim = rig.device;
    Velkorn &window = *rig.window;
    QCOMPARE(window.connection.connectToController(), QString());
    // Taken after connecting, as the baseline: the EEPROM calls below must leave the count
    // unchanged.
    const int identifying = sim.requestCount();

    MinimalProject project(&window);
    QCOMPARE(project.mainWindow, &window);
    QVERIFY(!project.supportsEEPROM());
    QVERIFY(project.supportsAddressChange());
    QVERIFY(project.checkBeforeWrite());
    QVERIFY(project.onConnected());
    QVERIFY(!project.hasSerialNumber());
    QCOMPARE(project.deviceSerialNumber(), quint64(0));
    QCOMPARE(project.htmlReport(842, 595), QString());
    // The EEPROM commands of a kind without them send nothing.
    project.writeToEEPROM();
    project.restoreFromEEPROM();
    QCOMPARE(sim.requestCount(), identifying);

    // Connected to such a kind, the window keeps its EEPROM actions off.
    window.project = &project;
    window.enableEEPROM(true);
    QVERIFY(!window.writeEEPROMAct->isEnabled());
    QVERIFY(!window.resetEEPROMAct->isEnabled());
    // The project lives on the stack and dies before the rig, so the window must let go of it
    // first or it would keep a pointer to a destroyed object.
    window.project = nullptr;
    window.connection.close();
}

QTEST_MAIN(TestProject)
#include "tst_project.moc"
