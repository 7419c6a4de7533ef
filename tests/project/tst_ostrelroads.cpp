#include "boxanswerer.h"
#include "globals.h"
#include "messagesink.h"
#include "ostreldocumentvalue.h"
#include "projectkinds.h"
#include "projectostrel.h"
#include "projectostrel2.h"
#include "sim_ostrel.h"
#include "simdevice.h"
#include "stackwidget.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <iterator>

using namespace testsupport;

namespace {

// Stands in for the configuration pages of the main kinds: it counts the
// page protocol's calls.
class CountingPage : public StackWidget
{
public:
    explicit CountingPage(QWidget *parent)
        : StackWidget(QStringLiteral("Общие настройки"), parent)
    {
    }
    void loadPage() override { ++loads; }
    void savePage() override { ++saves; }
    int loads = 0;
    int saves = 0;
};

void registerKind(int kind)
{
    // The fields of the main kinds' real registration.
    ProjectKind k;
    k.kind = kind;
    k.documentTypes = QStringList { kind == 5 ? QStringLiteral("ostrel_zharv") : QStringLiteral("ostrel") };
    k.newEntry = kind == 5 ? ostrel2Title : ostrelTitle;
    k.newEntryOrder = kind;
    k.warnsOldDocuments = true;
    k.create = [kind](Velkorn *w) -> Project * { return kind == 5 ? new ProjectOstrel2(w) : new ProjectOstrel(w); };
    k.readDocument = [kind](const QDomDocument &document) { return OstrelDocumentValue::read(document, kind); };
    k.buildPages = [](Velkorn *w) {
        auto *page = new CountingPage(w);
        w->addPage(page)->setChecked(true);
        w->switchToPage(page);
        w->project->setDefaults();
    };
    k.beforeWrite = ProjectKinds::saveVisiblePage;
    k.beforeSave = ProjectKinds::saveVisiblePage;
    k.afterRead = ProjectKinds::loadVisiblePage;
    k.afterOpen = ProjectKinds::loadVisiblePage;
    ProjectKinds::add(k);
}

} // namespace

// The main controller's project driven through the main window's roads:
// connecting creates and reads it, "Записать" writes it, and its document
// goes through save and open.
class TestOstrelRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void connectWriteReadSaveOpen_data();
    void connectWriteReadSaveOpen();
    void openHandEditedDocument_warnsAndStaysModified();
    void warningsOfOpenAndRead_showTheNewProjectBehindThem();
};

void TestOstrelRoads::initTestCase()
{
    registerKind(4);
    registerKind(5);
}

void TestOstrelRoads::cleanupTestCase()
{
    ProjectKinds::remove(4);
    ProjectKinds::remove(5);
}

void TestOstrelRoads::connectWriteReadSaveOpen_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

void TestOstrelRoads::connectWriteReadSaveOpen()
{
    QFETCH(int, kind);
    WindowRig rig;
    QVERIFY(rig.ready());
    SimDevice &sim = rig.device;
    SimOstrel controller(&sim, kind);
    controller.setSerialNumber(12345678);
    // A blank controller, but for what its pages show where an erased one
    // holds 0 (a read names those): its bus address, plan 1 on every day of
    // the calendar, a colour and a set-point of 0.30 on every output of the boards in use.
    sim.setHolding(10002, 1);
    sim.setHoldings(13151, QVector<quint16>(12 * 31, 1));
    sim.setHoldings(13523, QVector<quint16>(12 * 7, 1));
    for (int i = 0; i < (kind == 5 ? 32 : 8); ++i)
        sim.setHoldings(10006 + 3 * i, { 1, 0, 30 });

    // Connecting without a project creates the device's kind and reads it.
    Velkorn &window = *rig.window;
    BoxAnswerer boxes;
    rig.connectWindow();
    QCOMPARE(boxes.texts(), QStringList { QStringLiteral("Успешное подключение к контроллеру.") });
    auto *project = dynamic_cast<ProjectOstrel *>(window.project);
    QVERIFY(project);
    QCOMPARE(project->kind(), kind);
    QVERIFY(window.connection.m_port);
    QCOMPARE(controller.sessionCommands(), QVector<quint16> { 1 } << 0);
    auto *page = dynamic_cast<CountingPage *>(window.currentPage());
    QVERIFY(page);
    QVERIFY(page->loads >= 2); // shown, then refreshed after the read

    // An edit written through "Записать": the visible page saves first. A
    // blank controller holds no plan numbers, which a document does not take:
    // the configuration written names plan 1 throughout.
    for (auto &month : project->yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : project->weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));
    project->mbAddress = 42;
    project->programDescription = QStringLiteral("Перекрёсток");
    const int savesBefore = page->saves;
    sim.clearLog();
    window.on_WriteToDevice();
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(page->saves, savesBefore + 1);
    QCOMPARE(controller.sessionCommands().mid(2), (QVector<quint16> { 1, 2 }));
    QCOMPARE(sim.holding(10002), quint16(42));
    QVERIFY(window.connection.m_port);

    // "Считать" into a fresh project of the same window gives the same configuration.
    const QString written = project->toXml();
    project->mbAddress = 1;
    project->programDescription.clear();
    window.on_ReadFromDevice();
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(project->mbAddress, 42);
    QCOMPARE(project->programDescription, QStringLiteral("Перекрёсток"));
    QCOMPARE(project->toXml(), written);

    // Saved and opened again in another window (no link there).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crossing.vlk"));
    window.fileName = path;
    window.saveProject();
    QVERIFY(!window.project->isModified());
    Velkorn other;
    other.openFile(path);
    QVERIFY(other.project);
    QCOMPARE(other.project->kind(), kind);
    QCOMPARE(other.project->toXml(), written);
    QVERIFY(!other.project->isModified());
    QCOMPARE(boxes.texts().size(), 1);
    window.connection.close();
}

// A value out of its field's range is not taken: the open warns, the rest
// loads, and the project stays modified until it is saved, although the open
// road marks it saved right after loading it.
void TestOstrelRoads::openHandEditedDocument_warnsAndStaysModified()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.vlk"));
    {
        ProjectOstrel source(nullptr);
        source.setDefaults();
        source.timeRU = 77;
        QString text = source.toXml();
        text.replace(QStringLiteral("mbAddress=\"1\""), QStringLiteral("mbAddress=\"99999\""));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    BoxAnswerer boxes;
    Velkorn window;
    window.openFile(path);
    auto *project = dynamic_cast<ProjectOstrel *>(window.project);
    QVERIFY(project);
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY2(boxes.texts().at(0).contains(
                 QStringLiteral("«Адрес MODBUS»: неверное значение «99999» (допустимо от 1 до 247; mbAddress)")),
        qPrintable(boxes.texts().at(0)));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("Ошибка"));
    QCOMPARE(project->mbAddress, quint16(1));
    QCOMPARE(project->timeRU, 77);
    QVERIFY(project->isModified());

    window.saveProject();
    QVERIFY(!project->isModified());
    QCOMPARE(boxes.texts().size(), 1);
}

namespace {

// Notes how often the visible page had shown the project when each box came.
class PageAtBoxSink : public MessageSink
{
public:
    explicit PageAtBoxSink(Velkorn &window)
        : m_window(window)
    {
        MessageSink::install(this);
    }
    ~PageAtBoxSink() override { MessageSink::install(nullptr); }
    QMessageBox::StandardButton show(QWidget *, QMessageBox::Icon, const QString &, const QString &text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton, const QString &) override
    {
        auto *page = dynamic_cast<CountingPage *>(m_window.currentPage());
        loadsAtBox.append(page ? page->loads : -1);
        texts.append(text);
        return QMessageBox::Ok;
    }
    QList<int> loadsAtBox;
    QStringList texts;

private:
    Velkorn &m_window;
};

} // namespace

void TestOstrelRoads::warningsOfOpenAndRead_showTheNewProjectBehindThem()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.vlk"));
    {
        ProjectOstrel source(nullptr);
        source.setDefaults();
        QString text = source.toXml();
        text.replace(QStringLiteral("timeRU=\""), QStringLiteral("timeRU=\"5000"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    WindowRig rig;
    QVERIFY(rig.ready());
    Velkorn &window = *rig.window;
    PageAtBoxSink sink(window);
    window.openFile(path);
    auto *page = dynamic_cast<CountingPage *>(window.currentPage());
    QVERIFY(page);
    // Shown when the pages were built, then once the document was applied:
    // the warning comes after both.
    QCOMPARE(sink.texts.size(), 1);
    QCOMPARE(sink.loadsAtBox, QList<int> { 2 });
    QCOMPARE(page->loads, 2);

    // A read that refuses a value: the page shows what was read first.
    SimDevice &sim = rig.device;
    SimOstrel controller(&sim, 4);
    sim.setHolding(10002, 1);
    rig.connectWindow();
    page = dynamic_cast<CountingPage *>(window.currentPage());
    QVERIFY(page);
    const int loads = page->loads;
    sink.loadsAtBox.clear();
    sink.texts.clear();
    sim.setHolding(10002, 0);
    window.on_ReadFromDevice();
    QCOMPARE(sink.texts.size(), 1);
    QVERIFY2(sink.texts.constFirst().startsWith(QStringLiteral("Конфигурация прочитана не полностью")),
        qPrintable(sink.texts.constFirst()));
    QCOMPARE(sink.loadsAtBox, QList<int> { loads + 1 });
    window.connection.close();
}

QTEST_MAIN(TestOstrelRoads)
#include "tst_ostrelroads.moc"
