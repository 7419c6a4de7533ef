#include "deviceaccess.h"
#include "sim_lights.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QtTest>

using testsupport::SimLights;
using testsupport::WindowRig;

// The simulated lights controller as the device tests rely on it: its
// identity and the EEPROM command register, reached over the window's link.
class TestSimLights : public QObject
{
    Q_OBJECT

private slots:
    void identity_reportsKindAndFirmware_data();
    void identity_reportsKindAndFirmware();
    void eeprom_storeSnapshotsRestoreBringsBack();
    void eeprom_otherWordsAndUnsetCommandsDoNothing();
};

void TestSimLights::identity_reportsKindAndFirmware_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::newRow("4.10") << 4 << 10;
    QTest::newRow("7.11") << 7 << 11;
    QTest::newRow("5.300") << 5 << 300;
}

void TestSimLights::identity_reportsKindAndFirmware()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    WindowRig rig;
    SimLights sim(&rig.device, major, minor);
    QVERIFY(rig.connectLink());
    QCOMPARE(rig.window->connection.controllerKind(), 1);
    QCOMPARE(rig.window->connection.m_versionMajor, major);
    QCOMPARE(rig.window->connection.m_versionMinor, minor);
}

void TestSimLights::eeprom_storeSnapshotsRestoreBringsBack()
{
    WindowRig rig;
    SimLights sim(&rig.device);
    sim.setEepromCommands(0x5A01, 0x5A02);
    QVERIFY(rig.connectLink());
    const DeviceAccess device(rig.window->connection);

    // A configuration in every block of the map, and live registers beside it.
    for (const auto &block : SimLights::configurationBlocks())
        rig.device.setHolding(block.first + block.second - 1, quint16(block.first));
    sim.setOutputWord(0x00010000);
    const QVector<quint16> stored = sim.configurationImage();

    QCOMPARE(device.writeHoldingRegisters(SimLights::EepromRegister, { 0x5A01 }), QString());
    for (const auto &block : SimLights::configurationBlocks())
        rig.device.setHoldings(block.first, QVector<quint16>(block.second, 0x7777));
    QVERIFY(sim.configurationImage() != stored);
    sim.setOutputWord(0x00020000);

    QCOMPARE(device.writeHoldingRegisters(SimLights::EepromRegister, { 0x5A02 }), QString());
    QCOMPARE(sim.configurationImage(), stored);
    QCOMPARE(rig.device.holdings(0, 2), (QVector<quint16> { 2, 0 })); // live state is not configuration
    QCOMPARE(sim.eepromCommandLog(), (QVector<quint16> { 0x5A01, 0x5A02 }));
}

void TestSimLights::eeprom_otherWordsAndUnsetCommandsDoNothing()
{
    WindowRig rig;
    SimLights sim(&rig.device);
    QVERIFY(rig.connectLink());
    const DeviceAccess device(rig.window->connection);
    rig.device.setHolding(1024, 0x0102);
    // Before the firmware's words are known every word only lands in the register.
    QCOMPARE(device.writeHoldingRegisters(SimLights::EepromRegister, { 0x5A02 }), QString());
    QCOMPARE(rig.device.holding(1024), quint16(0x0102));

    sim.setEepromCommands(0x5A01, 0x5A02);
    QCOMPARE(device.writeHoldingRegisters(SimLights::EepromRegister, { 0x1234 }), QString());
    QCOMPARE(rig.device.holding(1024), quint16(0x0102));
    // Restoring without a store brings back the configuration the device started with.
    QCOMPARE(device.writeHoldingRegisters(SimLights::EepromRegister, { 0x5A02 }), QString());
    QCOMPARE(rig.device.holding(1024), quint16(0));
    QCOMPARE(sim.eepromCommandLog(), (QVector<quint16> { 0x5A02, 0x1234, 0x5A02 }));
}

QTEST_MAIN(TestSimLights)
#include "tst_simlights.moc"
