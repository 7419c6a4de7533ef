/*
 * Drives the connection page as a user would and checks its form, its stored settings, the search
 * for controllers and the change of a device's address. Tests of the form build a bare page; those
 * that need a link build a main window, and those that talk to a device add a simulated one whose
 * request log shows what was sent and in which order. Message boxes and the wait dialog open
 * inside the calls under test, so answers and watchers are set up before the call. The kinds are
 * registered once for the whole run, while the settings are cleared before each test.
 */
#include "boxanswerer.h"
#include "connection.h"
#include "connectionsetup.h"
#include "globals.h"
#include "project.h"
#include "projectkinds.h"
#include "qmbsyncport.h"
#include "qwaitdialog.h"
#include "simdevice.h"
#include "testkinds.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <optional>

using testsupport::SimDevice;
using testsupport::SimFault;
using testsupport::SimRequest;
using testsupport::WindowRig;

namespace {

// A project that answers only what the connection page asks of it.
class FakeProject : public Project
{
public:
    FakeProject(QObject *parent, int kind, bool addressChange)
        : Project(parent)
        , m_kind(kind)
        , m_addressChange(addressChange)
    {
    }

    int kind() override { return m_kind; }
    // The title itself starts with "Проект", which is why the mismatch box expected further down
    // reads "Проект Проект 4 ...".
    QString title() override { return QStringLiteral("Проект %1").arg(m_kind); }
    void setDefaults() override { }
    QString toXml() override { return QString(); }
    bool applyDocument(const DocumentValue &) override { return true; }
    void takeSavedState(const QString &) override { }
    bool isModified() override { return false; }
    int fileVersion() override { return 4; }
    int fileBuild() override { return 15; }
    void readFromDevice() override { }
    void writeToDevice() override { }
    bool supportsEEPROM() override { return false; }
    bool supportsAddressChange() override { return m_addressChange; }

private:
    int m_kind;
    bool m_addressChange;
};

// The main window with its connection page and link.
struct Shell
{
    // Has to stay ahead of page: members are initialised in the order of declaration, and page is
    // taken from the window.
    Velkorn window;
    ConnectionSetup *page = window.connectionSetup;
};

// The same with a simulated device, whose gateway (or line) and the slave
// address are typed into the connection page.
struct DeviceShell
{
    explicit DeviceShell(int address, WindowRig::Transport transport = WindowRig::Tcp)
        : rig(transport)
    {
        // The address must be in the rig's parameters before they are typed into the page, or the
        // page would get the rig's own one.
        rig.parameters.slave = address;
        rig.enterOnConnectionPage();
    }

    // Owns the window and the device. It has to stay the first member, since the reference and the
    // pointer below are taken from it.
    WindowRig rig;
    Velkorn &window = *rig.window;
    ConnectionSetup *page = window.connectionSetup;
};

// Sees the search's wait dialog come and go: its texts when shown, its
// percentage when it is hidden on destruction.
class WaitDialogWatcher : public QObject
{
public:
    // The filter sits on the application because the dialog is created inside the search, where a
    // test has no chance to reach it beforehand.
    WaitDialogWatcher() { qApp->installEventFilter(this); }
    ~WaitDialogWatcher() override { qApp->removeEventFilter(this); }

    int shown = 0;
    QString windowTitle;
    QString text;
    bool stopButtonShown = false;
    QString lastPercent;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QWaitDialog *>(object)) {
                ++shown;
                // Kept for comparing addresses at the Hide event. By then the dialog's destructor
                // may be running, and a cast to QWaitDialog would no longer succeed.
                m_dialog = dialog;
                m_percent = dialog->percentLabel;
                windowTitle = dialog->windowTitle();
                text = dialog->titleLabel->text();
                // isHidden() tells whether the button itself was hidden, whatever the state of its
                // parents.
                stopButtonShown = dialog->stopButton && !dialog->stopButton->isHidden();
            }
        } else if (event->type() == QEvent::Hide && object == m_dialog && m_percent) {
            // Hidden by the dialog's destructor: the label, a child, is still there.
            lastPercent = m_percent->isHidden() ? QString() : m_percent->text();
            // Forgotten after the first Hide, so that a later object at the same address is not
            // taken for this dialog. The percentage recorded is empty if the label was hidden.
            m_dialog = nullptr;
        }
        // Returning false lets the event go on to its receiver; the watcher only looks.
        return false;
    }

private:
    QObject *m_dialog = nullptr;
    // Becomes null if the label is deleted before the dialog hides, and the Hide branch then
    // leaves lastPercent alone.
    QPointer<QLabel> m_percent;
};

// Finds a widget of the page by type and object name. A name that is missing or belongs to another
// type aborts the whole run through qFatal(), so callers use the result without a check. Renaming
// a widget in the form therefore means renaming it here.
template <typename T> T *child(QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// The rows of the list of controllers from top to bottom, including any that stood there before a
// search.
QStringList listed(ConnectionSetup *page)
{
    QStringList items;
    auto *list = child<QListWidget>(page, "controllersListWidget");
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// The unit address of each logged request in the order of arrival, with repeats, so both the order
// and the number of probes can be compared.
QVector<int> probedUnits(const SimDevice &sim)
{
    QVector<int> units;
    for (const SimRequest &request : sim.requestLog())
        units << request.unit;
    return units;
}

// Switches the page to the gateway and fills in where it is. setText() does not ask the validator,
// so a test can also enter an empty or malformed address such as "bad".
void useGateway(ConnectionSetup *page, const QString &ip, quint16 port)
{
    child<QCheckBox>(page, "checkBoxTCP")->setChecked(true);
    child<QLineEdit>(page, "lineEdit_IP")->setText(ip);
    child<QLineEdit>(page, "lineEdit_port")->setText(QString::number(port));
}

// The device takes its new address from register 65535, as a controller does.
void takeAddressFromRegister(SimDevice *sim)
{
    // Only a write that starts at holding register 0xFFFF (65535) moves the device, and its first
    // value is the new address: after { 12 } the device is unit 12.
    sim->setWriteHook([sim](SimDevice::Table table, int start, const QVector<quint16> &values) {
        if (table == SimDevice::Table::Holdings && start == 0xFFFF && !values.isEmpty())
            sim->setSlaveAddress(values.first());
        // The empty optional raises no error of the hook's own, so the write succeeds and the page
        // can go on to reconnect.
        return std::optional<quint8>();
    });
}

// The tests expect controllerKind() to be 4 once a device with this id is connected.
const QByteArray mainControllerId = QByteArray::fromHex("58ff0004000b");
// Registration and removal both walk this list, so whatever is added for the run is taken out
// again.
const QList<int> servedKinds { 1, 2, 4, 5 };

// The offscreen platform complains about every size hint of the shown wait
// dialog, and the link traces every TCP frame of a search: neither helps a failure.
QtMessageHandler g_previousHandler = nullptr;
void dropNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    // Only debug messages of this category are dropped; its warnings still get through. qstrcmp()
    // also copes with a null category.
    if (type == QtDebugMsg && qstrcmp(context.category, "velkorn.link") == 0)
        return;
    // What is left goes to the handler that was in place before, so the test's own output stays as
    // it was.
    g_previousHandler(type, context, message);
}

} // namespace

class TestConnectionSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Settings and form
    void firstStart_showsDefaults();
    void settings_roundTrip_data();
    void settings_roundTrip();
    void settings_badValues_areClamped_data();
    void settings_badValues_areClamped();
    void loadPage_rereadsSettingsOnlyWithoutCurrentPort();
    void destructor_savesEntries();
    void tcpCheckBox_switchesMode();
    void validators_data();
    void validators();
    void typing_isFilteredByValidators();
    void form_spinBoxes_data();
    void form_spinBoxes();

    // Window and project
    void addressChangeButton_followsProject_data();
    void addressChangeButton_followsProject();
    void pageWithoutWindow_refusesDeviceWork();

    // Search
    void search_listsPresentAddress_data();
    void search_listsPresentAddress();
    void search_stop_keepsFoundAddresses();
    void search_whileConnected_usesTheLink();
    void search_failedTemporaryPort_warns();

    // Address change
    void changeAddress_writesRegisterAndReconnects_data();
    void changeAddress_writesRegisterAndReconnects();
    void changeAddress_cancelled_doesNothing();
    void changeAddress_refusedWrite_warns();
    void changeAddress_whileConnected_usesTheLinksPort();
    void changeAddress_failedTemporaryPort_warns();
    void changeAddress_serialLine_reconnectsOnTheSameLine();
    void changeAddress_deviceOfAnotherKind_isRefused_data();
    void changeAddress_deviceOfAnotherKind_isRefused();
};

void TestConnectionSetup::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(dropNoise);
    // The window serves only the kinds that are built in.
    for (int kind : servedKinds) {
        // The registration of the real kinds, but for the project and without pages.
        const ProjectKind real = testKind(kind);
        ProjectKind entry;
        entry.kind = kind;
        entry.documentTypes = real.documentTypes;
        entry.newEntry = real.newEntry;
        entry.newEntryOrder = real.newEntryOrder;
        entry.warnsOldDocuments = real.warnsOldDocuments;
        // Kinds 1 and 2 allow a change of address, 4 and 5 do not, as the table for the address
        // button expects. The kind is captured by value because the registry calls this after the
        // loop has ended.
        entry.create = [kind](Velkorn *window) -> Project * { return new FakeProject(window, kind, kind < 4); };
        ProjectKinds::add(entry);
    }
}

void TestConnectionSetup::cleanupTestCase()
{
    for (int kind : servedKinds)
        ProjectKinds::remove(kind);
}

void TestConnectionSetup::init()
{
    // Runs before every test and every data row. Pages store their entries even on destruction, so
    // without this a row would start from what the row before it left.
    appSettings().clear();
    appSettings().sync();
}

void TestConnectionSetup::firstStart_showsDefaults()
{
    ConnectionSetup page;
    QCOMPARE(page.objectName(), QStringLiteral("ConnectionSetup"));
    QCOMPARE(page.address(), 247);
    QCOMPARE(page.timeout(), 300);
    QCOMPARE(page.useTcpGateway(), false);
    QCOMPARE(page.gatewayIp(), QString());
    QCOMPARE(page.gatewayPort(), 502);
    QCOMPARE(page.portName(), QString());
    // An index of -1 means that no port is chosen, even on a machine that has serial ports, and
    // portName() is empty for the same reason.
    QCOMPARE(child<QComboBox>(&page, "comboBox_Comm")->currentIndex(), -1);
    // The page is not shown in this test, so isVisible() would be false for every child;
    // isHidden() tells whether the part itself was hidden.
    QVERIFY(!child<QWidget>(&page, "widget_RTU")->isHidden());
    QVERIFY(!child<QLineEdit>(&page, "lineEdit_IP")->isEnabled());
    QVERIFY(!child<QLineEdit>(&page, "lineEdit_port")->isEnabled());
    QVERIFY(child<QPushButton>(&page, "changeAddressButton")->isEnabled());
    QCOMPARE(child<QLabel>(&page, "connectionInfoLabel")->text(), QStringLiteral("Параметры связи: 19200-8-N-1"));
}

void TestConnectionSetup::settings_roundTrip_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("tcpPort");

    QTest::newRow("serial line") << 5 << 1200 << false << QString() << QStringLiteral("502");
    QTest::newRow("gateway") << 12 << 100 << true << QStringLiteral("192.168.0.10") << QStringLiteral("8502");
    // The lowest address goes with the highest time-out and port, so both ends of the ranges pass
    // through the settings.
    QTest::newRow("bounds") << 1 << 10000 << true << QStringLiteral("255.255.255.255") << QStringLiteral("65535");
}

// Takes the entries the whole way round: from the form into the settings file, where they are
// checked as text, and back into a second page that has to show the same.
void TestConnectionSetup::settings_roundTrip()
{
    QFETCH(int, address);
    QFETCH(int, timeout);
    QFETCH(bool, tcp);
    QFETCH(QString, ip);
    QFETCH(QString, tcpPort);
    {
        // The inner scope destroys this page before the file is read. Its destructor stores the
        // entries once more, which must not change them.
        ConnectionSetup page;
        child<QSpinBox>(&page, "addressSpinBox")->setValue(address);
        child<QSpinBox>(&page, "spinBox_TimeOut")->setValue(timeout);
        child<QCheckBox>(&page, "checkBoxTCP")->setChecked(tcp);
        child<QLineEdit>(&page, "lineEdit_IP")->setText(ip);
        child<QLineEdit>(&page, "lineEdit_port")->setText(tcpPort);
        page.savePage();
    }
    appSettings().sync();

    // Stored as text under the six keys.
    QSettings file(QStringLiteral("velkorn.ini"), QSettings::IniFormat);
    // No serial port was chosen on the first page, so an empty text is expected under this key.
    QCOMPARE(file.value(QStringLiteral("port")).toString(), QString());
    QCOMPARE(file.value(QStringLiteral("addr")).toString(), QString::number(address));
    QCOMPARE(file.value(QStringLiteral("timeout")).toString(), QString::number(timeout));
    QCOMPARE(file.value(QStringLiteral("type")).toString(), tcp ? QStringLiteral("2") : QStringLiteral("0"));
    QCOMPARE(file.value(QStringLiteral("ip")).toString(), ip);
    QCOMPARE(file.value(QStringLiteral("tcp_port")).toString(), tcpPort);

    ConnectionSetup page;
    QCOMPARE(page.address(), address);
    QCOMPARE(page.timeout(), timeout);
    QCOMPARE(page.useTcpGateway(), tcp);
    QCOMPARE(page.gatewayIp(), ip);
    QCOMPARE(page.gatewayPort(), tcpPort.toInt());
    // The serial part is hidden exactly when the gateway is used, so the flag itself is the
    // expected value, here and for the enabled address field.
    QCOMPARE(child<QWidget>(&page, "widget_RTU")->isHidden(), tcp);
    QCOMPARE(child<QLineEdit>(&page, "lineEdit_IP")->isEnabled(), tcp);
}

void TestConnectionSetup::settings_badValues_areClamped_data()
{
    QTest::addColumn<QString>("addr");
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("tcpPort");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("gatewayPort");

    // The stored texts as they might stand in a hand-edited file.
    auto row = [](const char *name, const char *addr, const char *timeout, const char *type,
                   const char *tcpPort) -> QTestData & {
        // Returns the open row, so that each call below can go on with the four expected values
        // after the four stored texts.
        return QTest::newRow(name) << QString::fromUtf8(addr) << QString::fromUtf8(timeout) << QString::fromUtf8(type)
                                   << QString::fromUtf8(tcpPort);
    };
    // A text that is no number gives 0. The address and time-out rise from there to the lowest
    // values their boxes allow, 1 and 100, while the port has no such box and stays 0. The type
    // "tcp" is not "2", so the page stays on the serial line.
    row("not numbers", "abc", "x", "tcp", "port") << 1 << 100 << false << 0;
    // Values outside the range go to the nearest bound: 999 becomes 247 and 20000 becomes 10000;
    // in the next row 0 becomes 1 and 50 becomes 100.
    row("above range", "999", "20000", "2", "502") << 247 << 10000 << true << 502;
    row("below range", "0", "50", "0", "1") << 1 << 100 << false << 1;
}

void TestConnectionSetup::settings_badValues_areClamped()
{
    QFETCH(QString, addr);
    QFETCH(QString, timeout);
    QFETCH(QString, type);
    QFETCH(QString, tcpPort);
    QSettings &settings = appSettings();
    settings.setValue(QStringLiteral("addr"), addr);
    settings.setValue(QStringLiteral("timeout"), timeout);
    settings.setValue(QStringLiteral("type"), type);
    settings.setValue(QStringLiteral("tcp_port"), tcpPort);

    // Built only now, because the page takes the settings over in its constructor.
    ConnectionSetup page;
    // QTEST() compares with the named column of the current row, so the expected values need no
    // QFETCH().
    QTEST(page.address(), "address");
    QTEST(page.timeout(), "timeoutMs");
    QTEST(page.useTcpGateway(), "tcp");
    QTEST(page.gatewayPort(), "gatewayPort");
}

// Follows one page through three states: a stored port that does not exist, a reload with no
// current port, and a reload with one. Only the second takes the address from the settings.
void TestConnectionSetup::loadPage_rereadsSettingsOnlyWithoutCurrentPort()
{
    appSettings().setValue(QStringLiteral("port"), QStringLiteral("ttyGONE"));
    ConnectionSetup page;
    auto *combo = child<QComboBox>(&page, "comboBox_Comm");
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(page.portName(), QString());

    // A port that is not present is stored as empty on leaving the page.
    page.leavePage();
    QCOMPARE(appSettings().value(QStringLiteral("port")).toString(), QString());

    // With no current port the next load takes the settings again.
    appSettings().setValue(QStringLiteral("addr"), QStringLiteral("9"));
    page.loadPage();
    QCOMPARE(page.address(), 9);

    // With a current port the widgets keep what the engineer set.
    combo->addItem(QStringLiteral("ttyTEST"));
    // An invented entry is enough to give the page a current port, so the test needs no serial
    // hardware.
    combo->setCurrentIndex(combo->count() - 1);
    appSettings().setValue(QStringLiteral("addr"), QStringLiteral("33"));
    page.loadPage();
    // Still 9: the 33 just stored must not replace an entry while a port is current.
    QCOMPARE(page.address(), 9);
    // The list is rebuilt from the system; the vanished port is not current.
    QVERIFY(combo->findText(QStringLiteral("ttyTEST")) < 0);
}

void TestConnectionSetup::destructor_savesEntries()
{
    {
        // savePage() is left out on purpose: the end of the scope alone has to store the entries.
        ConnectionSetup page;
        child<QSpinBox>(&page, "addressSpinBox")->setValue(77);
        child<QCheckBox>(&page, "checkBoxTCP")->setChecked(true);
    }
    QCOMPARE(appSettings().value(QStringLiteral("addr")).toString(), QStringLiteral("77"));
    QCOMPARE(appSettings().value(QStringLiteral("type")).toString(), QStringLiteral("2"));
}

void TestConnectionSetup::tcpCheckBox_switchesMode()
{
    ConnectionSetup page;
    auto *tcp = child<QCheckBox>(&page, "checkBoxTCP");
    auto *rtu = child<QWidget>(&page, "widget_RTU");
    auto *ip = child<QLineEdit>(&page, "lineEdit_IP");
    auto *port = child<QLineEdit>(&page, "lineEdit_port");
    page.show();
    // The clicks and the isVisible() checks below need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // Aims at the indicator at the left edge. The widget may be wider than its text, and a click
    // in the middle could then miss the part that reacts.
    QTest::mouseClick(tcp, Qt::LeftButton, Qt::NoModifier, QPoint(8, tcp->height() / 2));
    QVERIFY(tcp->isChecked());
    QVERIFY(page.useTcpGateway());
    QVERIFY(!rtu->isVisible());
    QVERIFY(!child<QLabel>(&page, "connectionInfoLabel")->isVisible());
    QVERIFY(child<QWidget>(&page, "widget_TCP")->isVisible());
    QVERIFY(ip->isEnabled());
    QVERIFY(port->isEnabled());

    QTest::mouseClick(tcp, Qt::LeftButton, Qt::NoModifier, QPoint(8, tcp->height() / 2));
    QVERIFY(!page.useTcpGateway());
    QVERIFY(rtu->isVisible());
    // The box has to stay visible in both modes, since it is the way back to the other one.
    QVERIFY(tcp->isVisible());
    QVERIFY(!ip->isEnabled());
    QVERIFY(!port->isEnabled());
}

// Invalid means that no further typing could mend the text, so the key is refused; Intermediate
// may stand in the field but is not accepted as final.
void TestConnectionSetup::validators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");

    const QString ip = QStringLiteral("lineEdit_IP");
    const QString port = QStringLiteral("lineEdit_port");
    QTest::newRow("ip 256.1.1.1") << ip << "256.1.1.1" << int(QValidator::Invalid);
    QTest::newRow("ip 192.168.0.1") << ip << "192.168.0.1" << int(QValidator::Acceptable);
    QTest::newRow("ip 255.255.255.255") << ip << "255.255.255.255" << int(QValidator::Acceptable);
    QTest::newRow("ip 0.0.0.0") << ip << "0.0.0.0" << int(QValidator::Acceptable);
    QTest::newRow("ip incomplete") << ip << "192.168.0" << int(QValidator::Intermediate);
    QTest::newRow("ip five parts") << ip << "1.2.3.4.5" << int(QValidator::Invalid);
    QTest::newRow("ip letters") << ip << "localhost" << int(QValidator::Invalid);
    QTest::newRow("port 0") << port << "0" << int(QValidator::Acceptable);
    QTest::newRow("port 65535") << port << "65535" << int(QValidator::Acceptable);
    // 65536 is above the bound but has no more digits than 65535, so it is Intermediate; 655350
    // has one digit more and is Invalid.
    QTest::newRow("port 65536") << port << "65536" << int(QValidator::Intermediate);
    QTest::newRow("port 655350") << port << "655350" << int(QValidator::Invalid);
    QTest::newRow("port negative") << port << "-1" << int(QValidator::Invalid);
    QTest::newRow("port letters") << port << "http" << int(QValidator::Invalid);
}

void TestConnectionSetup::validators()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, state);
    ConnectionSetup page;
    auto *edit = page.findChild<QLineEdit *>(field);
    // The row names the field, so both the widget and its validator are checked before they are
    // used.
    QVERIFY(edit && edit->validator());
    int pos = 0;
    QCOMPARE(int(edit->validator()->validate(text, pos)), state);
}

void TestConnectionSetup::typing_isFilteredByValidators()
{
    ConnectionSetup page;
    child<QCheckBox>(&page, "checkBoxTCP")->setChecked(true);
    auto *ip = child<QLineEdit>(&page, "lineEdit_IP");
    auto *port = child<QLineEdit>(&page, "lineEdit_port");

    // keyClicks() sends one key at a time, so each character has to pass the validator, unlike
    // with setText().
    QTest::keyClicks(ip, QStringLiteral("256.1.1.1"));
    QVERIFY(ip->text() != QStringLiteral("256.1.1.1"));
    ip->clear();
    QTest::keyClicks(ip, QStringLiteral("192.168.0.1"));
    QCOMPARE(ip->text(), QStringLiteral("192.168.0.1"));
    QVERIFY(ip->hasAcceptableInput());

    // The field starts with the default 502, and new digits would be added to it.
    port->clear();
    QTest::keyClicks(port, QStringLiteral("655350"));
    // The sixth digit is refused, which leaves the first five of 655350.
    QCOMPARE(port->text(), QStringLiteral("65535"));
    port->clear();
    // Five digits can be typed, but 70000 lies above 65535, so the field holds a text that is not
    // acceptable.
    QTest::keyClicks(port, QStringLiteral("70000"));
    QVERIFY(!port->hasAcceptableInput());
}

void TestConnectionSetup::form_spinBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("address") << "addressSpinBox" << 1 << 247 << 1 << 247 << QString();
    QTest::newRow("time-out") << "spinBox_TimeOut" << 100 << 10000 << 10 << 300 << QStringLiteral("мсек");
}

void TestConnectionSetup::form_spinBoxes()
{
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(int, value);
    QFETCH(QString, suffix);
    ConnectionSetup page;
    auto *box = child<QSpinBox>(&page, qPrintable(name));
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->singleStep(), step);
    QCOMPARE(box->value(), value);
    QCOMPARE(box->suffix(), suffix);
    QCOMPARE(box->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::PlusMinus);
    QCOMPARE(box->maximumHeight(), 32);
    // Its own look: a light field with black text and square corners, the
    // plus button at the right and the minus button at the left.
    const QString sheet = box->styleSheet().simplified();
    // simplified() folds line breaks and indentation into single spaces, so only the rules
    // themselves are compared and not their layout.
    QCOMPARE(sheet,
        QStringLiteral("QSpinBox { background-color: rgb(220, 220, 220); color: black; border-radius: 0px; } "
                       "QSpinBox::up-button { subcontrol-origin: border; subcontrol-position: right; width: 18px; "
                       "height: 22px; image: url(:/img/sb_plus.png); background-color: rgb(100, 100, 100); "
                       "border: 1px solid rgb(220, 220, 220); } "
                       "QSpinBox::down-button { subcontrol-origin: border; subcontrol-position: left; width: 18px; "
                       "height: 22px; image: url(:/img/sb_minus.png); background-color: rgb(100, 100, 100); "
                       "border: 1px solid rgb(220, 220, 220); }"));
}

void TestConnectionSetup::addressChangeButton_followsProject_data()
{
    QTest::addColumn<int>("kind"); // 0: no project
    QTest::addColumn<bool>("supports");
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enabledAfter");

    QTest::newRow("main controller") << 4 << false << true << false;
    QTest::newRow("32 outputs") << 5 << false << true << false;
    QTest::newRow("lights") << 1 << true << false << true;
    QTest::newRow("beeper") << 2 << true << false << true;
    // Without a project the button is left as it was, so two rows with opposite starting states
    // are needed. The "supports" column has no effect in them.
    QTest::newRow("no project keeps disabled") << 0 << false << false << false;
    QTest::newRow("no project keeps enabled") << 0 << false << true << true;
}

void TestConnectionSetup::addressChangeButton_followsProject()
{
    QFETCH(int, kind);
    QFETCH(bool, supports);
    QFETCH(bool, enabledBefore);
    Shell shell;
    // The window's own project, if there is one, goes first, so that the page sees just the one
    // set in the next line.
    delete shell.window.project;
    shell.window.project = kind ? new FakeProject(&shell.window, kind, supports) : nullptr;
    auto *button = child<QPushButton>(shell.page, "changeAddressButton");
    // In the rows with a project this is the opposite of the expected state, so a loadPage() that
    // left the button alone would fail.
    button->setEnabled(enabledBefore);
    shell.page->loadPage();
    QTEST(button->isEnabled(), "enabledAfter");
}

// The search gives up at once, while the change of address asks for the new address first and
// fails afterwards. That makes three boxes, with the input box in the middle.
void TestConnectionSetup::pageWithoutWindow_refusesDeviceWork()
{
    ConnectionSetup page;
    BoxAnswerer boxes;
    boxes.inputValue(10);
    page.searchControllers();
    page.changeAddress();
    QCOMPARE(boxes.texts(),
        QStringList({ QStringLiteral("Внутренняя ошибка"), QStringLiteral("Введите новый адрес устройства"),
            QStringLiteral("Внутренняя ошибка") }));
    QCOMPARE(boxes.seen().first().title, QStringLiteral("Ошибка"));
    // The 10 entered in the input box must not reach the page when the change fails.
    QCOMPARE(page.address(), 247);
}

void TestConnectionSetup::search_listsPresentAddress_data()
{
    QTest::addColumn<int>("present");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("factory address 247") << 247 << QStringList { "247" };
    QTest::newRow("first address 1") << 1 << QStringList { "1" };
    QTest::newRow("address 100") << 100 << QStringList { "100" };
    QTest::newRow("last probe 246") << 246 << QStringList { "246" };
    // The device is there, but 250 lies outside the addresses 1 to 247 that are probed, so the
    // list stays empty.
    QTest::newRow("nobody") << 250 << QStringList();
}

void TestConnectionSetup::search_listsPresentAddress()
{
    QFETCH(int, present);
    QFETCH(QStringList, expected);
    DeviceShell shell(247);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    sim.setSlaveAddress(present);
    sim.setAnswerOtherAddresses(true);
    sim.setReportSlaveId(mainControllerId);
    // A row left from before shows that the search empties the list: it is missing from every
    // expected result.
    child<QListWidget>(shell.page, "controllersListWidget")->addItem(QStringLiteral("stale"));
    WaitDialogWatcher watcher;
    BoxAnswerer boxes;
    // The click returns only when the search is over, so the results can be compared right after
    // it, without waiting.
    QTest::mouseClick(child<QPushButton>(shell.page, "searchControllersButton"), Qt::LeftButton);

    QCOMPARE(listed(shell.page), expected);
    // 247 is tried first, then 1 to 246 in ascending order, which makes 247 probes with no address
    // asked twice. The search goes through all of them even after it has found a device.
    QVector<int> order { 247 };
    for (int address = 1; address <= 246; ++address)
        order << address;
    QCOMPARE(probedUnits(sim), order);
    // Function 17 is the Modbus request for a device's identification, so the search writes
    // nothing to the devices it meets.
    for (const SimRequest &request : sim.requestLog())
        QCOMPARE(request.function, 17);
    QCOMPARE(watcher.shown, 1);
    QCOMPARE(watcher.windowTitle, QStringLiteral("Поиск контроллеров"));
    QCOMPARE(watcher.text, QStringLiteral("Подождите, идет поиск контроллеров по адресам..."));
    QVERIFY(watcher.stopButtonShown);
    QCOMPARE(watcher.lastPercent, QStringLiteral("100%"));
    QVERIFY(boxes.seen().isEmpty());
    // The borrowed port is gone and the link is as it was.
    QVERIFY(!shell.window.connection.m_port);
    // The device answered with its id, yet the link must not take over its type: a search only
    // lists addresses.
    QCOMPARE(shell.window.connection.m_controllerType, 0);
    QVERIFY(!shell.page->findChild<QWaitDialog *>());
}

void TestConnectionSetup::search_stop_keepsFoundAddresses()
{
    DeviceShell shell(247);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    sim.setSlaveAddress(4);
    sim.setAnswerOtherAddresses(true);
    sim.setReportSlaveId(mainControllerId);
    auto *list = child<QListWidget>(shell.page, "controllersListWidget");
    // "Стоп" is pressed while the probe of address 4 is being listed.
    connect(list->model(), &QAbstractItemModel::rowsInserted, this, [&shell]() {
        // Runs inside the search, at the moment the found address enters the list, so the click
        // falls between the probes of 4 and 5.
        auto *dialog = shell.page->findChild<QWaitDialog *>();
        // A failure here leaves only the lambda; it is recorded, and the search goes on without
        // being stopped.
        QVERIFY(dialog && dialog->stopButton);
        dialog->stopButton->click();
    });
    WaitDialogWatcher watcher;
    shell.page->searchControllers();

    QCOMPARE(listed(shell.page), QStringList { QStringLiteral("4") });
    // With 247 in front, address 4 is the fifth probe, and the stop must let no further one out.
    QCOMPARE(probedUnits(sim), QVector<int>({ 247, 1, 2, 3, 4 }));
    QVERIFY(watcher.lastPercent != QStringLiteral("100%"));
    QVERIFY(!shell.window.connection.m_port);
}

void TestConnectionSetup::search_whileConnected_usesTheLink()
{
    DeviceShell shell(7);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    sim.setSlaveAddress(7);
    sim.setAnswerOtherAddresses(true);
    sim.setReportSlaveId(mainControllerId);
    Connection &link = shell.window.connection;
    QCOMPARE(link.connectToController(), QString());
    // Kept for the comparison after the search, which has to borrow this very port and leave it in
    // place.
    modb_lib::QMBSyncPort *linkPort = link.m_port;
    QVERIFY(linkPort);
    // Set up after the link was made, so it counts only what the search causes, which has to be
    // nothing.
    QSignalSpy signalled(&link, &Connection::connected);
    // Drops the request made while connecting, so that exactly the 247 probes are counted below.
    sim.clearLog();

    shell.page->searchControllers();

    QCOMPARE(listed(shell.page), QStringList { QStringLiteral("7") });
    QCOMPARE(sim.requestCount(), 247);
    QCOMPARE(link.m_port, linkPort);
    // The probes end at 246, so the link's own address must be kept or put back; otherwise later
    // requests would go to the wrong unit.
    QCOMPARE(link.m_address, 7);
    QCOMPARE(link.controllerKind(), 4);
    QCOMPARE(link.versionString(), QStringLiteral("v 4.11"));
    QCOMPARE(signalled.count(), 0);
}

void TestConnectionSetup::search_failedTemporaryPort_warns()
{
    Shell shell;
    useGateway(shell.page, QString(), 502);
    QString expected;
    // The expected text comes from the link itself, with the same entries on the page, so the test
    // does not repeat its wording. An empty gateway address is what makes this fail.
    QVERIFY(!shell.window.connection.createPort(&expected));
    QVERIFY(!expected.isEmpty());
    child<QListWidget>(shell.page, "controllersListWidget")->addItem(QStringLiteral("12"));

    BoxAnswerer boxes;
    WaitDialogWatcher watcher;
    shell.page->searchControllers();

    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().first().title, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.seen().first().text, expected);
    QCOMPARE(boxes.seen().first().icon, QMessageBox::Warning);
    // The earlier result survives, so the list may be emptied only once a port has been opened.
    QCOMPARE(listed(shell.page), QStringList { QStringLiteral("12") });
    QVERIFY(!shell.page->findChild<QWaitDialog *>());
}

void TestConnectionSetup::changeAddress_writesRegisterAndReconnects_data()
{
    QTest::addColumn<int>("oldAddress");
    QTest::addColumn<int>("newAddress");

    QTest::newRow("factory address to 12") << 247 << 12;
    // Entering the address the device already has is not cut short: it is written and the link is
    // made again as for any other.
    QTest::newRow("same address") << 5 << 5;
}

void TestConnectionSetup::changeAddress_writesRegisterAndReconnects()
{
    QFETCH(int, oldAddress);
    QFETCH(int, newAddress);
    DeviceShell shell(oldAddress);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    sim.setSlaveAddress(oldAddress);
    sim.setReportSlaveId(mainControllerId);
    // Makes the simulated device really move; otherwise nobody would answer at the new address
    // when the page reconnects.
    takeAddressFromRegister(&sim);
    QSignalSpy signalled(&shell.window.connection, &Connection::connected);
    BoxAnswerer boxes;
    // The answer is queued before the click, because the input box opens and closes while the
    // click is being handled.
    boxes.inputValue(newAddress);
    QTest::mouseClick(child<QPushButton>(shell.page, "changeAddressButton"), Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), 2);
    QCOMPARE(boxes.seen().at(0).kind, QStringLiteral("input"));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("Установка адреса"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("Введите новый адрес устройства"));
    QCOMPARE(boxes.seen().at(1).title, QStringLiteral("Смена адреса"));
    QCOMPARE(boxes.seen().at(1).text, QStringLiteral("Успешная смена адреса контроллера."));
    QCOMPARE(boxes.seen().at(1).icon, QMessageBox::Information);

    const QVector<SimRequest> log = sim.requestLog();
    // Two requests are expected. For 247 to 12, unit 247 gets a write (function 16) of the value
    // 12 to register 0xFFFF, then unit 12 is asked for its identification (function 17). The write
    // has to use the old address, since the device does not yet answer to the new one.
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).unit, oldAddress);
    QCOMPARE(log.at(0).function, 16);
    QCOMPARE(log.at(0).start, 0xFFFF);
    QCOMPARE(log.at(0).values, QVector<quint16>({ quint16(newAddress) }));
    QCOMPARE(log.at(1).unit, newAddress);
    QCOMPARE(log.at(1).function, 17);

    QCOMPARE(shell.page->address(), newAddress);
    QVERIFY(shell.window.connection.m_port);
    QCOMPARE(shell.window.connection.m_address, newAddress);
    QCOMPARE(shell.window.connection.controllerKind(), 4);
    // The port used for the write must not signal; the one signal comes from the link made
    // afterwards.
    QCOMPARE(signalled.count(), 1);
    QCOMPARE(signalled.first().first().toBool(), true);
}

void TestConnectionSetup::changeAddress_cancelled_doesNothing()
{
    DeviceShell shell(1);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    BoxAnswerer boxes;
    boxes.cancelInput();
    shell.page->changeAddress();

    QCOMPARE(boxes.seen().size(), 1);
    // Cancelling comes before any device work: nothing is sent and no port is left open.
    QCOMPARE(sim.requestCount(), 0);
    QCOMPARE(shell.page->address(), 1);
    QVERIFY(!shell.window.connection.m_port);
}

void TestConnectionSetup::changeAddress_refusedWrite_warns()
{
    DeviceShell shell(1);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    sim.setReportSlaveId(mainControllerId);
    // The fault touches only the write. An identification would still be answered, so an unwanted
    // reconnect would show up in the request count.
    sim.inject(SimFault::exception(0x04).onFunction(16));
    BoxAnswerer boxes;
    boxes.inputValue(20);
    shell.page->changeAddress();

    QCOMPARE(boxes.seen().size(), 2);
    QCOMPARE(boxes.seen().at(1).title, QStringLiteral("Смена адреса"));
    // The 4 is the exception code injected above, passed on to the user.
    QCOMPARE(boxes.seen().at(1).text, QStringLiteral("Устройство вернуло ошибку 4"));
    QCOMPARE(boxes.seen().at(1).icon, QMessageBox::Warning);
    // No reconnect, and the address box keeps its value.
    QCOMPARE(sim.requestCount(), 1);
    QCOMPARE(shell.page->address(), 1);
    QVERIFY(!shell.window.connection.m_port);
}

void TestConnectionSetup::changeAddress_whileConnected_usesTheLinksPort()
{
    DeviceShell shell(3);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    sim.setSlaveAddress(3);
    sim.setReportSlaveId(mainControllerId);
    takeAddressFromRegister(&sim);
    Connection &link = shell.window.connection;
    QCOMPARE(link.connectToController(), QString());
    QVERIFY(link.m_port);

    BoxAnswerer boxes;
    boxes.inputValue(9);
    shell.page->changeAddress();

    QCOMPARE(boxes.seen().size(), 2);
    QCOMPARE(boxes.seen().at(1).text, QStringLiteral("Успешная смена адреса контроллера."));
    QVector<int> functions;
    for (const SimRequest &request : sim.requestLog())
        functions << request.function;
    // The log still holds the first connect: 17 for it, 16 for the write and 17 for the reconnect.
    // The units 3, 3 and 9 show that the write went to the old address.
    QCOMPARE(functions, QVector<int>({ 17, 16, 17 }));
    QCOMPARE(probedUnits(sim), QVector<int>({ 3, 3, 9 }));
    QVERIFY(link.m_port);
    QCOMPARE(link.m_address, 9);
}

void TestConnectionSetup::changeAddress_failedTemporaryPort_warns()
{
    Shell shell;
    useGateway(shell.page, QStringLiteral("bad"), 502);
    QString expected;
    // Fetches the text that the page has to show for the same malformed address.
    QVERIFY(!shell.window.connection.createPort(&expected));
    BoxAnswerer boxes;
    boxes.inputValue(10);
    shell.page->changeAddress();

    QCOMPARE(boxes.seen().size(), 2);
    // The input box is the first one seen, so the port is tried only after the new address was
    // entered.
    QCOMPARE(boxes.seen().at(1).title, QStringLiteral("Ошибка"));
    QCOMPARE(boxes.seen().at(1).text, expected);
    QCOMPARE(shell.page->address(), 247);
}

void TestConnectionSetup::changeAddress_serialLine_reconnectsOnTheSameLine()
{
    DeviceShell shell(247, WindowRig::Serial);
    // The serial rig needs a pseudo-terminal, which not every system offers; without one the test
    // is skipped and does not fail.
    if (!shell.rig.ready())
        QSKIP("no pseudo-terminal available");
    SimDevice &sim = shell.rig.device;
    const QString line = shell.rig.parameters.serialPath;
    sim.setSlaveAddress(247);
    sim.setReportSlaveId(mainControllerId);
    takeAddressFromRegister(&sim);
    QCOMPARE(shell.page->portName(), line);
    BoxAnswerer boxes;
    boxes.inputValue(30);
    shell.page->changeAddress();

    QCOMPARE(boxes.texts().last(), QStringLiteral("Успешная смена адреса контроллера."));
    // The borrowed port let go of the line before the link opened it again.
    QVERIFY(shell.window.connection.m_port);
    QCOMPARE(shell.window.connection.m_port->portName(), line);
    QCOMPARE(shell.window.connection.m_address, 30);
    // One write to the old address and one identification at the new one, the same exchange as
    // through the gateway.
    QCOMPARE(probedUnits(sim), QVector<int>({ 247, 30 }));
}

void TestConnectionSetup::changeAddress_deviceOfAnotherKind_isRefused_data()
{
    QTest::addColumn<int>("projectKind"); // 0: no project
    QTest::addColumn<QByteArray>("slaveId");
    QTest::addColumn<QString>("title"); // of the box after the success message; empty: none
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("kindAfter"); // of the window's project after the change; 0: none

    const QByteArray lights = QByteArray::fromHex("57ff00050000");
    QTest::newRow("project's kind") << 1 << lights << QString() << QString() << true << 1;
    // As a connect to that device leaves the window: with its project.
    QTest::newRow("no project") << 0 << lights << QString() << QString() << true << 1;
    // The project of kind 4 meets a device of the lights kind: the address is changed, but the
    // link is not kept and the project stays.
    QTest::newRow("another kind") << 4 << lights << QStringLiteral("Ошибка")
                                  << QStringLiteral("Проект Проект 4 не соответствует подключенному контроллеру ЖАРВ.")
                                  << false << 4;
    QTest::newRow("unknown kind") << 1 << QByteArray::fromHex("41ff00050000") << QStringLiteral("Сообщение")
                                  << QStringLiteral("Обнаружен контроллер неизвестного типа.") << false << 1;
}

void TestConnectionSetup::changeAddress_deviceOfAnotherKind_isRefused()
{
    QFETCH(int, projectKind);
    QFETCH(QByteArray, slaveId);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, linked);
    QFETCH(int, kindAfter);
    DeviceShell shell(247);
    QVERIFY(shell.rig.ready());
    SimDevice &sim = shell.rig.device;
    sim.setSlaveAddress(247);
    sim.setReportSlaveId(slaveId);
    takeAddressFromRegister(&sim);
    // The row decides which project the window holds, and the device's answer is judged against it
    // on the reconnect.
    shell.window.project = projectKind ? new FakeProject(&shell.window, projectKind, true) : nullptr;
    QSignalSpy signalled(&shell.window.connection, &Connection::connected);
    BoxAnswerer boxes;
    boxes.inputValue(8);
    shell.page->changeAddress();

    QVERIFY(boxes.seen().size() >= 2);
    // The change itself succeeds in every row. The kind matters only afterwards, so a refusal
    // comes as a third box after the success message.
    QCOMPARE(boxes.seen().at(1).text, QStringLiteral("Успешная смена адреса контроллера."));
    if (title.isEmpty()) {
        QCOMPARE(boxes.seen().size(), 2);
    } else {
        QCOMPARE(boxes.seen().size(), 3);
        QCOMPARE(boxes.seen().at(2).title, title);
        QCOMPARE(boxes.seen().at(2).text, text);
    }
    QCOMPARE(shell.window.connection.isConnected(false), linked);
    QCOMPARE(signalled.count(), linked ? 1 : 2);
    // Even a refused device was asked at 8: it has already moved, and the refusal does not move it
    // back.
    QCOMPARE(sim.requestLog().last().unit, 8);
    // Only the row without a project changes here, from 0 to 1: the reconnect creates the project
    // that suits the device.
    QCOMPARE(shell.window.project ? shell.window.project->kind() : 0, kindAfter);
}

QTEST_MAIN(TestConnectionSetup)
#include "tst_connectionsetup.moc"
