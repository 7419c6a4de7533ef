// The device roads of the main window against the simulated device over TCP:
// connect, disconnect, read, write, the EEPROM commands, kind mismatches and
// the check after a reconnection.

#include "boxanswerer.h"
#include "globals.h"
#include "projectkinds.h"
#include "recordingproject.h"
#include "recordingsink.h"
#include "simdevice.h"
#include "testkinds.h"
#include "testlog.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QAction>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::RecordingSink;
using testsupport::SimDevice;
using testsupport::SimRequest;
using testsupport::TestParameters;
using testsupport::WindowRig;

namespace {

// Report Slave ID data: the type byte, a spare byte, firmware 4.11.
QByteArray identity(quint8 typeByte)
{
    // The first byte is a placeholder that the next line replaces; 0004 and 000b are the 4 and the
    // 11 of the version.
    QByteArray bytes = QByteArray::fromHex("00ff0004000b");
    bytes[0] = static_cast<char>(typeByte);
    return bytes;
}

quint8 typeByteOf(int kind)
{
    switch (kind) {
    case 1:
        return 0x57;
    case 2:
        return 0x56;
    case 4:
        return 0x58;
    case 5:
        return 0x59;
    case 6:
        return 0x55;
    // A byte the program does not know. The tests pass kind 0 to get here.
    default:
        return 0x41;
    }
}

// The cast is unchecked. It holds because registerTestKinds() makes the window build
// RecordingProject objects, and it needs a window that has a project.
RecordingProject *recording(Velkorn &window)
{
    return static_cast<RecordingProject *>(window.project);
}

} // namespace

class TestVelkornDevice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connect_sameKindKeepsTheProjectAndReadsNothing();
    void connect_otherKindReplacesAndReadsUnderTheWaitDialog_data();
    void connect_otherKindReplacesAndReadsUnderTheWaitDialog();
    void connect_cancelToTheSaveQuestionClosesTheLink();
    void connect_unservedKindsAreRefused_data();
    void connect_unservedKindsAreRefused();
    void connect_failureWarnsAndLeavesThePageSaved();
    void disconnect_keepsTheProject();

    void deviceActions_withoutProjectDoNothing_data();
    void deviceActions_withoutProjectDoNothing();
    void deviceActions_withoutLinkShowTheLinksWarning_data();
    void deviceActions_withoutLinkShowTheLinksWarning();
    void deviceActions_refuseAProjectOfAnotherKind_data();
    void deviceActions_refuseAProjectOfAnotherKind();
    void readAndWrite_mainKindsDriveTheVisiblePage_data();
    void readAndWrite_mainKindsDriveTheVisiblePage();
    void write_refusedByTheProjectSendsNothing();
    void eepromStore_asksAndNoSendsNothing_data();
    void eepromStore_asksAndNoSendsNothing();
    void eepromStore_refusedByTheProjectAsksNothing();
    void eepromStore_notSentForAProjectThatReplacedTheConfirmedOne();
    void eepromRestore_sendsWithoutAQuestion();

    void checkConnectedKind_closesALinkToAnotherKind_data();
    void checkConnectedKind_closesALinkToAnotherKind();
    void open_refusesADocumentOfAnotherKindWhileConnected_data();
    void open_refusesADocumentOfAnotherKindWhileConnected();

private:
    // Connects the window to the simulated device of the kind, answering the
    // success box; the device's log is cleared afterwards.
    void connectTo(Velkorn &window, int kind);
    // Leaves out function 17, Report Slave ID, which the connection uses to learn the kind. What
    // remains is the register traffic a test is about.
    QVector<SimRequest> requestsBut17() const;
    // The rig's window, its link set to the device.
    Velkorn &rigWindow() { return *m_rig->window; }

    QScopedPointer<WindowRig> m_rig;
    SimDevice *m_device = nullptr;
};

void TestVelkornDevice::init()
{
    // The log, the settings and the registered kinds outlive a test, so each one starts by setting
    // them up afresh.
    testLog().clear();
    appSettings().clear();
    registerTestKinds();
    m_rig.reset(new WindowRig);
    QVERIFY(m_rig->ready());
    m_device = &m_rig->device;
    // Register 100 is the one the recording project reads and writes. A project that has read the
    // device therefore holds 0xBEEF in m_value.
    m_device->setHolding(100, 0xBEEF);
}

void TestVelkornDevice::cleanup()
{
    // The window goes before the kinds it may still hold a project of.
    m_rig.reset();
    m_device = nullptr;
    unregisterTestKinds();
}

// Leaves the window with a project of the device's kind: where it had none, connecting creates one
// and reads it. The checks inside return from this helper alone, so a failed connection marks the
// test as failed but does not stop it.
void TestVelkornDevice::connectTo(Velkorn &window, int kind)
{
    m_device->setReportSlaveId(identity(typeByteOf(kind)));
    BoxAnswerer answerer;
    window.on_Connect();
    QVERIFY(window.connection.isConnected(false));
    // Connecting sends requests and logs calls of its own; both records are emptied so that a test
    // sees what its own action caused.
    m_device->clearLog();
    testLog().clear();
}

QVector<SimRequest> TestVelkornDevice::requestsBut17() const
{
    QVector<SimRequest> list;
    for (const SimRequest &r : m_device->requestLog()) {
        if (r.function != 17)
            list << r;
    }
    return list;
}

void TestVelkornDevice::connect_sameKindKeepsTheProjectAndReadsNothing()
{
    Velkorn &window = rigWindow();
    QVERIFY(window.newProject(4));
    // The pointer turns null if the project is deleted, so the comparison below proves that the
    // same object survived, not that a new one took its address.
    QPointer<Project> project = window.project;
    // Makes the project modified: replacing it would bring up the save question and lose this
    // text.
    recording(window)->setData(QStringLiteral("edited"));
    m_device->setReportSlaveId(identity(0x58));
    testLog().clear();

    BoxAnswerer answerer;
    window.connectAct->trigger();

    // One box means that no save question was asked, although the project has unsaved changes.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Сообщение"));
    QCOMPARE(answerer.seen().first().text, QStringLiteral("Успешное подключение к контроллеру."));
    QCOMPARE(window.project, project.data());
    QCOMPARE(recording(window)->m_data, QStringLiteral("edited"));
    // The visible page was saved before and reloaded after; only the hook ran.
    QCOMPARE(testLog(),
        QStringList({ QStringLiteral("save:Общие настройки"), QStringLiteral("load:Общие настройки"),
            QStringLiteral("4:onConnected") }));
    QVERIFY(requestsBut17().isEmpty());
    QVERIFY(window.connection.isConnected(false));
    QVERIFY(!window.connectAct->isEnabled());
    QVERIFY(window.disconnectAct->isEnabled() && window.readAct->isEnabled() && window.writeAct->isEnabled());
    // The EEPROM commands belong to kind 1, so they stay disabled even with an open link.
    QVERIFY(!window.writeEEPROMAct->isEnabled());
}

void TestVelkornDevice::connect_otherKindReplacesAndReadsUnderTheWaitDialog_data()
{
    QTest::addColumn<int>("projectKind"); // 0: none
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("deviceKind");
    // What the log holds after the read: kinds 4 and 5 load the visible page again to show the new
    // values, kinds 1 and 2 log nothing more.
    QTest::addColumn<QStringList>("afterRead");

    QTest::newRow("none -> lights") << 0 << false << 1 << QStringList();
    QTest::newRow("none -> beeper") << 0 << false << 2 << QStringList();
    QTest::newRow("beeper -> main") << 2 << false << 4 << QStringList { QStringLiteral("load:Общие настройки") };
    QTest::newRow("modified main -> 32 outputs, No")
        << 4 << true << 5 << QStringList { QStringLiteral("load:Общие настройки") };
}

void TestVelkornDevice::connect_otherKindReplacesAndReadsUnderTheWaitDialog()
{
    QFETCH(int, projectKind);
    QFETCH(bool, modified);
    QFETCH(int, deviceKind);
    QFETCH(QStringList, afterRead);

    Velkorn &window = rigWindow();
    if (projectKind)
        QVERIFY(window.newProject(projectKind));
    if (modified)
        recording(window)->setData(QStringLiteral("edited"));
    m_device->setReportSlaveId(identity(typeByteOf(deviceKind)));

    BoxAnswerer answerer;
    // Answers are given in the order of the boxes: Ok to the success message, No to the save
    // question. Rows with an unmodified project never reach the second.
    answerer.button(QMessageBox::Ok);
    answerer.button(QMessageBox::No);
    window.on_Connect();

    QStringList expectedTexts { QStringLiteral("Успешное подключение к контроллеру.") };
    // The link is reported as open first; the question comes after that, when the device turns out
    // to be of another kind.
    if (modified)
        expectedTexts << QStringLiteral("Сохранить изменения в проекте перед закрытием?");
    QCOMPARE(answerer.texts(), expectedTexts);

    QVERIFY(window.project);
    QCOMPARE(window.project->kind(), deviceKind);
    QCOMPARE(window.windowTitle(), QStringLiteral("Velkorn [%1]").arg(Velkorn::projectKindTitle(deviceKind)));
    const QStringList log = testLog();
    // The hook must come before the read. A missing entry gives -1, which the check below refuses
    // for either of the two.
    const int hook = log.indexOf(QStringLiteral("%1:onConnected").arg(deviceKind));
    const int read = log.indexOf(QStringLiteral("%1:readFromDevice").arg(deviceKind));
    QVERIFY2(hook >= 0 && read > hook, qPrintable(log.join(QLatin1Char(' '))));
    QCOMPARE(log.mid(read + 1), afterRead);
    QCOMPARE(recording(window)->m_waitDialogs, QStringList { QStringLiteral("Чтение конфигурации") });
    // The whole configuration was read from the device.
    const QVector<SimRequest> requests = requestsBut17();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().function, 3);
    QCOMPARE(requests.first().start, 100);
    // The value init() put into register 100, so the read reached the new project and not the one
    // it replaced.
    QCOMPARE(recording(window)->m_value, quint16(0xBEEF));
    QCOMPARE(window.writeEEPROMAct->isEnabled(), deviceKind == 1);
    QCOMPARE(window.resetEEPROMAct->isEnabled(), deviceKind == 1);
}

void TestVelkornDevice::connect_cancelToTheSaveQuestionClosesTheLink()
{
    Velkorn &window = rigWindow();
    QVERIFY(window.newProject(4));
    QPointer<Project> project = window.project;
    recording(window)->setData(QStringLiteral("edited"));
    // The type byte of kind 2, so the open project of kind 4 would have to be replaced.
    m_device->setReportSlaveId(identity(0x56));

    BoxAnswerer answerer;
    answerer.button(QMessageBox::Ok);
    answerer.button(QMessageBox::Cancel);
    window.on_Connect();

    // The success message and the save question. Cancel to the second undoes the connection, not
    // just the replacement.
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(window.project, project.data());
    QCOMPARE(recording(window)->m_data, QStringLiteral("edited"));
    QVERIFY(!testLog().contains(QStringLiteral("4:readFromDevice")));
    QVERIFY(!testLog().contains(QStringLiteral("4:onConnected")));
    // The main controller's project must not be written into the beeper.
    QVERIFY(!window.connection.isConnected(false));
    QVERIFY(window.connectAct->isEnabled());
    QVERIFY(!window.writeAct->isEnabled());
    QVERIFY(requestsBut17().isEmpty());
}

void TestVelkornDevice::connect_unservedKindsAreRefused_data()
{
    QTest::addColumn<int>("projectKind");
    QTest::addColumn<int>("deviceKind");
    // A kind to take out of the registry before connecting; 0 removes none.
    QTest::addColumn<int>("unregister");
    QTest::addColumn<QString>("message");
    const QString unsupported = QStringLiteral("Обнаружен неподдерживаемый тип контроллера. Для работы с ним "
                                               "необходимо использовать старую версию программы.");
    const QString unknown = QStringLiteral("Обнаружен контроллер неизвестного типа.");
    // Two messages are told apart: kind 6 is recognised but not supported, while a type byte
    // without a known kind, or a known kind that is not registered, counts as unknown.
    QTest::newRow("kind 6, no project") << 0 << 6 << 0 << unsupported;
    QTest::newRow("kind 6, main project") << 4 << 6 << 0 << unsupported;
    QTest::newRow("unknown type byte") << 4 << 0 << 0 << unknown;
    QTest::newRow("lights not built") << 2 << 1 << 1 << unknown;
}

void TestVelkornDevice::connect_unservedKindsAreRefused()
{
    QFETCH(int, projectKind);
    QFETCH(int, deviceKind);
    QFETCH(int, unregister);
    QFETCH(QString, message);
    // Removed before the window connects, so the device reports a kind that nothing can build a
    // project for. init() registers the kinds again for the next test.
    if (unregister)
        ProjectKinds::remove(unregister);

    Velkorn &window = rigWindow();
    if (projectKind)
        QVERIFY(window.newProject(projectKind));
    QPointer<Project> project = window.project;
    m_device->setReportSlaveId(identity(typeByteOf(deviceKind)));

    BoxAnswerer answerer;
    window.on_Connect();

    // The link itself succeeds, so the success message comes first; the refusal follows once the
    // kind is known.
    QCOMPARE(answerer.texts(), QStringList({ QStringLiteral("Успешное подключение к контроллеру."), message }));
    QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Сообщение"));
    QCOMPARE(answerer.seen().at(1).icon, QMessageBox::Information);
    // The open project stays. In the row without one both sides are null, and the check below
    // makes sure that none was created.
    QCOMPARE(window.project, project.data());
    if (!projectKind)
        QVERIFY(!window.project);
    QVERIFY(!window.connection.isConnected(false));
    QVERIFY(window.connectAct->isEnabled());
    QVERIFY(requestsBut17().isEmpty());
}

void TestVelkornDevice::connect_failureWarnsAndLeavesThePageSaved()
{
    // A port on which nobody listens any more.
    QTcpServer server;
    // Listening without a port number lets the system pick a free one. It has to be read before
    // the server closes, as serverPort() is 0 afterwards.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    TestParameters nowhere(server.serverPort());
    server.close();

    Velkorn &window = rigWindow();
    window.connection.setParameters(&nowhere);
    QVERIFY(window.newProject(4));
    QPointer<Project> project = window.project;
    // Drops the entries made by creating the project, so that the log below shows the connection
    // attempt alone.
    testLog().clear();

    BoxAnswerer answerer;
    window.on_Connect();

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QVERIFY2(answerer.seen().first().text.startsWith(QStringLiteral("Ошибка подключения к контроллеру 127.0.0.1. ")),
        qPrintable(answerer.seen().first().text));
    // The page is saved before the attempt. After a failure it is not loaded again and the hook
    // does not run.
    QCOMPARE(testLog(), QStringList { QStringLiteral("save:Общие настройки") });
    QCOMPARE(window.project, project.data());
    QVERIFY(!window.connection.isConnected(false));
    QVERIFY(window.connectAct->isEnabled());
}

void TestVelkornDevice::disconnect_keepsTheProject()
{
    Velkorn &window = rigWindow();
    // Kind 1 is chosen because it enables the EEPROM commands; with another kind their being
    // disabled at the end would prove nothing.
    connectTo(window, 1);
    QPointer<Project> project = window.project;
    QVERIFY(window.writeEEPROMAct->isEnabled());
    window.disconnectAct->trigger();
    QVERIFY(!window.connection.isConnected(false));
    QCOMPARE(window.project, project.data());
    QVERIFY(window.connectAct->isEnabled());
    for (QAction *a :
        { window.disconnectAct, window.writeAct, window.readAct, window.writeEEPROMAct, window.resetEEPROMAct })
        QVERIFY(!a->isEnabled());
}

void TestVelkornDevice::deviceActions_withoutProjectDoNothing_data()
{
    QTest::addColumn<QString>("slot");
    QTest::newRow("read") << "on_ReadFromDevice";
    QTest::newRow("write") << "on_WriteToDevice";
    QTest::newRow("eeprom store") << "on_WriteToEEPROM";
    QTest::newRow("eeprom restore") << "on_ResetFromEEPROM";
}

void TestVelkornDevice::deviceActions_withoutProjectDoNothing()
{
    QFETCH(QString, slot);
    Velkorn &window = rigWindow();
    BoxAnswerer answerer;
    // The slot is looked up by its name; invokeMethod() returns false for a name that does not
    // exist, so a renamed slot fails here and does not pass in silence.
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));
    QVERIFY(answerer.seen().isEmpty());
}

void TestVelkornDevice::deviceActions_withoutLinkShowTheLinksWarning_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("agree"); // checkBeforeWrite
    QTest::addColumn<bool>("warned");
    QTest::newRow("read") << "on_ReadFromDevice" << true << true;
    QTest::newRow("write") << "on_WriteToDevice" << true << true;
    // The write checks the link before it asks the project, so the warning comes even if the
    // project would refuse.
    QTest::newRow("write, project refuses") << "on_WriteToDevice" << false << true;
    QTest::newRow("eeprom store") << "on_WriteToEEPROM" << true << true;
    // The store asks the project before the link.
    QTest::newRow("eeprom store, project refuses") << "on_WriteToEEPROM" << false << false;
    QTest::newRow("eeprom restore") << "on_ResetFromEEPROM" << true << true;
}

void TestVelkornDevice::deviceActions_withoutLinkShowTheLinksWarning()
{
    QFETCH(QString, slot);
    QFETCH(bool, agree);
    QFETCH(bool, warned);
    Velkorn &window = rigWindow();
    QVERIFY(window.newProject(1));
    recording(window)->m_agreeToWrite = agree;
    testLog().clear();
    BoxAnswerer answerer;
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));
    if (warned) {
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
        QCOMPARE(answerer.seen().first().text, QStringLiteral("Необходимо подключиться к контроллеру."));
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
    } else {
        QVERIFY(answerer.seen().isEmpty());
    }
    // No call that reaches for the device may be logged. checkBeforeWrite is allowed, since the
    // EEPROM store makes that call before it looks at the link.
    for (const QString &entry : testLog())
        QVERIFY2(
            !entry.contains(QStringLiteral("Device")) && !entry.contains(QStringLiteral("EEPROM")), qPrintable(entry));
}

void TestVelkornDevice::deviceActions_refuseAProjectOfAnotherKind_data()
{
    QTest::addColumn<QString>("slot");
    QTest::newRow("read") << "on_ReadFromDevice";
    QTest::newRow("write") << "on_WriteToDevice";
    QTest::newRow("eeprom store") << "on_WriteToEEPROM";
    QTest::newRow("eeprom restore") << "on_ResetFromEEPROM";
}

void TestVelkornDevice::deviceActions_refuseAProjectOfAnotherKind()
{
    QFETCH(QString, slot);
    Velkorn &window = rigWindow();
    connectTo(window, 1);
    // "Новый" while connected gives a project the device is not.
    QVERIFY(window.newProject(4));
    // The commands follow the open project and not the connected device, which is still of kind 1.
    QVERIFY(!window.writeEEPROMAct->isEnabled());
    testLog().clear();

    BoxAnswerer answerer;
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
    QCOMPARE(answerer.seen().first().text,
        QStringLiteral("Проект Острель ЛОРВ не соответствует подключенному контроллеру ЖАРВ."));
    // connectTo() emptied the device's log, so this covers all four commands. The two checks below
    // add that the project was not even asked to read or write.
    QVERIFY(m_device->requestLog().isEmpty());
    QVERIFY(!testLog().contains(QStringLiteral("4:readFromDevice")));
    QVERIFY(!testLog().contains(QStringLiteral("4:writeToDevice")));
    // The command is refused but the link is kept, unlike in checkConnectedKind(), which closes
    // it.
    QVERIFY(window.connection.isConnected(false));
}

void TestVelkornDevice::readAndWrite_mainKindsDriveTheVisiblePage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("function");

    // The order matters: the device is read first and the page loaded after it, or the page would
    // show the old values.
    QTest::newRow("read main") << 4 << "read"
                               << QStringList { QStringLiteral("4:readFromDevice"),
                                      QStringLiteral("load:Общие настройки") }
                               << QStringLiteral("Чтение конфигурации") << 3;
    // Here the page is saved between the project's consent and the write, so that edits still in
    // its fields reach the device.
    QTest::newRow("write main") << 5 << "write"
                                << QStringList { QStringLiteral("5:checkBeforeWrite"),
                                       QStringLiteral("save:Общие настройки"), QStringLiteral("5:writeToDevice") }
                                << QStringLiteral("Запись конфигурации") << 16;
    // For kinds 1 and 2 no page is loaded or saved, so the project's own calls are the whole log.
    QTest::newRow("read lights") << 1 << "read" << QStringList { QStringLiteral("1:readFromDevice") }
                                 << QStringLiteral("Чтение конфигурации") << 3;
    QTest::newRow("write beeper") << 2 << "write"
                                  << QStringList { QStringLiteral("2:checkBeforeWrite"),
                                         QStringLiteral("2:writeToDevice") }
                                  << QStringLiteral("Запись конфигурации") << 16;
}

void TestVelkornDevice::readAndWrite_mainKindsDriveTheVisiblePage()
{
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(QStringList, log);
    QFETCH(QString, dialog);
    QFETCH(int, function);

    Velkorn &window = rigWindow();
    connectTo(window, kind);
    QCOMPARE(window.project->kind(), kind);
    // Connecting has already read the device under a wait dialog, so that record is dropped.
    recording(window)->m_waitDialogs.clear();
    // Differs from the 0xBEEF in the device, so that after a write the register shows whether the
    // project's value arrived.
    recording(window)->m_value = 0x4242;

    BoxAnswerer answerer;
    (action == QLatin1String("read") ? window.readAct : window.writeAct)->trigger();

    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(testLog(), log);
    QCOMPARE(recording(window)->m_waitDialogs, QStringList { dialog });
    // The dialog is gone when the road returns.
    QVERIFY(window.findChildren<QDialog *>().isEmpty());
    const QVector<SimRequest> requests = m_device->requestLog();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().function, function);
    QCOMPARE(requests.first().start, 100);
    if (function == 16)
        QCOMPARE(m_device->holding(100), quint16(0x4242));
}

void TestVelkornDevice::write_refusedByTheProjectSendsNothing()
{
    Velkorn &window = rigWindow();
    connectTo(window, 4);
    recording(window)->m_agreeToWrite = false;
    BoxAnswerer answerer;
    window.on_WriteToDevice();
    QVERIFY(answerer.seen().isEmpty());
    // The refusal stops the write before the page is saved: there is no save entry after the
    // question to the project.
    QCOMPARE(testLog(), QStringList { QStringLiteral("4:checkBeforeWrite") });
    QVERIFY(m_device->requestLog().isEmpty());
}

void TestVelkornDevice::eepromStore_asksAndNoSendsNothing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("no") << int(QMessageBox::No) << false;
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
}

void TestVelkornDevice::eepromStore_asksAndNoSendsNothing()
{
    QFETCH(int, answer);
    QFETCH(bool, sent);
    Velkorn &window = rigWindow();
    connectTo(window, 1);
    BoxAnswerer answerer;
    answerer.button(QMessageBox::StandardButton(answer));
    window.writeEEPROMAct->trigger();

    // The question, then, once the controller took the command, its message.
    QCOMPARE(answerer.seen().size(), sent ? 2 : 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Сохранение в ПЗУ"));
    QCOMPARE(answerer.seen().first().text,
        QStringLiteral("Сейчас будет производится запись конфигурации в ПЗУ контроллера. Все предыдущие настройки "
                       "будут утеряны. Продолжать?"));
    // After Yes a single write goes out: the value 1 in register 3840 tells the controller to
    // store. Restoring uses the same register with the value 2.
    if (sent) {
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Сообщение"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Конфигурация записана в ПЗУ контроллера."));
        QCOMPARE(m_device->requestLog().size(), 1);
        QCOMPARE(m_device->requestLog().first().start, 3840);
        QCOMPARE(m_device->holding(3840), quint16(1));
    } else {
        QVERIFY(m_device->requestLog().isEmpty());
    }
}

void TestVelkornDevice::eepromStore_refusedByTheProjectAsksNothing()
{
    Velkorn &window = rigWindow();
    connectTo(window, 1);
    // The project is asked before the user, so its refusal leaves no question to answer.
    recording(window)->m_agreeToWrite = false;
    BoxAnswerer answerer;
    window.on_WriteToEEPROM();
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(m_device->requestLog().isEmpty());
}

void TestVelkornDevice::eepromStore_notSentForAProjectThatReplacedTheConfirmedOne()
{
    Velkorn &window = rigWindow();
    connectTo(window, 1);
    // Turns null when the project is deleted, which the test uses below to prove that the
    // confirmed one is gone.
    QPointer<Project> confirmed = window.project;
    QPointer<RecordingProject> replacement;
    // Used here in place of BoxAnswerer because the test has to run code of its own while the
    // question is open.
    RecordingSink sink;
    sink.answer(QMessageBox::Yes);
    // While the question is open, the project is replaced by another of the same kind.
    sink.onMessage([&](const RecordingSink::Message &) {
        // The replacement is made once, at the first message; a further message would find it set
        // and change nothing.
        if (!replacement) {
            replacement = new RecordingProject(1, &window);
            m_rig->setProject(replacement);
        }
    });
    window.writeEEPROMAct->trigger();

    // The question alone. The answer was Yes, but it was given for the old project, so no command
    // is sent and no success message follows, even though the new project is of the same kind.
    QCOMPARE(sink.texts().size(), 1);
    QVERIFY(!confirmed);
    QCOMPARE(window.project, replacement.data());
    QVERIFY(!testLog().contains(QStringLiteral("1:writeToEEPROM")));
    QVERIFY(m_device->requestLog().isEmpty());
}

void TestVelkornDevice::eepromRestore_sendsWithoutAQuestion()
{
    Velkorn &window = rigWindow();
    connectTo(window, 1);
    BoxAnswerer answerer;
    window.resetEEPROMAct->trigger();
    // No question; once the controller took the command, a message that the
    // pages still show the project.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Сообщение"));
    QCOMPARE(answerer.seen().first().text,
        QStringLiteral("Конфигурация контроллера восстановлена из ПЗУ. Чтобы увидеть ее в проекте, выполните "
                       "«Считать»."));
    // The project is not asked for its consent, and the device is not read afterwards; that is why
    // the message tells the user to do so.
    QCOMPARE(testLog(), QStringList { QStringLiteral("1:restoreFromEEPROM") });
    QCOMPARE(m_device->requestLog().size(), 1);
    QCOMPARE(m_device->holding(3840), quint16(2));
}

void TestVelkornDevice::checkConnectedKind_closesALinkToAnotherKind_data()
{
    QTest::addColumn<int>("newKind");
    QTest::addColumn<bool>("keeps");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("same kind") << 4 << true << QString() << QString();
    // A known kind is named in an error next to the project's own. Kind 6 and an unknown type get
    // the same messages as in a first connection.
    QTest::newRow("another kind") << 2 << false << QStringLiteral("Ошибка")
                                  << QStringLiteral(
                                         "Проект Острель ЛОРВ не соответствует подключенному контроллеру УЗС.");
    QTest::newRow("kind 6") << 6 << false << QStringLiteral("Сообщение")
                            << QStringLiteral("Обнаружен неподдерживаемый тип контроллера. Для работы с ним необходимо "
                                              "использовать старую версию программы.");
    QTest::newRow("unknown") << 0 << false << QStringLiteral("Сообщение")
                             << QStringLiteral("Обнаружен контроллер неизвестного типа.");
}

void TestVelkornDevice::checkConnectedKind_closesALinkToAnotherKind()
{
    QFETCH(int, newKind);
    QFETCH(bool, keeps);
    QFETCH(QString, title);
    QFETCH(QString, message);
    Velkorn &window = rigWindow();
    connectTo(window, 4);
    QPointer<Project> project = window.project;

    // The connection page reconnects after giving the device a new address;
    // another device may answer there.
    m_device->setReportSlaveId(identity(typeByteOf(newKind)));
    // Connects on the link itself and not through on_Connect(), so the window has not yet compared
    // the kinds. An empty string means success.
    QVERIFY(window.connection.connectToController().isEmpty());
    BoxAnswerer answerer;
    window.checkConnectedKind();

    QCOMPARE(window.connection.isConnected(false), keeps);
    // The project stays in all rows; a wrong device costs the link and not the user's work.
    QCOMPARE(window.project, project.data());
    if (keeps) {
        QVERIFY(answerer.seen().isEmpty());
    } else {
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, title);
        QCOMPARE(answerer.seen().first().text, message);
        QVERIFY(window.connectAct->isEnabled());
        QVERIFY(!window.writeAct->isEnabled());
    }
}

void TestVelkornDevice::open_refusesADocumentOfAnotherKindWhileConnected_data()
{
    QTest::addColumn<int>("documentKind");
    QTest::addColumn<bool>("opens");
    QTest::newRow("lights document") << 1 << false;
    QTest::newRow("main document") << 4 << true;
}

void TestVelkornDevice::open_refusesADocumentOfAnotherKindWhileConnected()
{
    QFETCH(int, documentKind);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.vlk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A root element without content is enough: the type attribute decides whether the file is
    // accepted.
    file.write(QStringLiteral("<project version=\"4\" build=\"15\" type=\"%1\"/>")
                   .arg(RecordingProject::typeName(documentKind))
                   .toUtf8());
    // Closed so that the text is on disk before openFile() reads it.
    file.close();

    Velkorn &window = rigWindow();
    connectTo(window, 4);
    // Connecting created this project of kind 4; a refused file must leave the same object in
    // place.
    QPointer<Project> project = window.project;
    BoxAnswerer answerer;
    window.openFile(path);
    if (opens) {
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(window.currentFileName(), path);
        QCOMPARE(window.project->kind(), documentKind);
    } else {
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Ошибка"));
        QCOMPARE(answerer.seen().first().text,
            QStringLiteral("Программа подключена к контроллеру Острель ЛОРВ, а в "
                           "открываевом файле содержится контроллер ЖАРВ."));
        QCOMPARE(window.project, project.data());
        // A refused file neither names the project nor enters the list of recent files.
        QVERIFY(window.currentFileName().isEmpty());
        QVERIFY(appSettings().value(QStringLiteral("recentFileList")).toStringList().isEmpty());
        // Only the directory of the dialogs moved.
        QCOMPARE(appSettings().value(QStringLiteral("lastPath")).toString(), dir.path());
    }
    // Opening a file leaves the link alone, whether the document was taken or refused.
    QVERIFY(window.connection.isConnected(false));
}

QTEST_MAIN(TestVelkornDevice)
#include "tst_velkorndevice.moc"
