#include "equipment.h"
#include "general.h"
#include "mainkinds.h"
#include "ostrelregistermap.h"
#include "programmpage.h"
#include "projectkinds.h"
#include "projectostrel.h"
#include "recordingsink.h"
#include "sim_ostrel.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace testsupport;
using namespace OstrelRegisterMap;

// The main controller kinds through the main window against the simulated
// controller: connect and read, edit on the pages, write, save and open.
class TestMainKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registration_offersBothKindsWithTheirPageSet_data();
    void registration_offersBothKindsWithTheirPageSet();
    void connectEditWriteSaveOpen_data();
    void connectEditWriteSaveOpen();
    void showingAndLeavingEachPage_changesNothing_data();
    void showingAndLeavingEachPage_changesNothing();

private:
    QTemporaryDir m_dir;
};

namespace {

QStringList pageCaptions(Velkorn *window)
{
    QStringList captions;
    for (QAbstractButton *button : window->tabButtons->buttons()) {
        if (button != window->findChild<QPushButton *>(QStringLiteral("pushButtonConnect")))
            captions << button->text();
    }
    return captions;
}

template <typename T> T *field(QWidget *page, const char *name)
{
    T *w = page->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no field %s", name);
    return w;
}

} // namespace

void TestMainKinds::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerMainKinds();
}

void TestMainKinds::registration_offersBothKindsWithTheirPageSet_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("entry");
    QTest::newRow("4") << 4 << QStringLiteral("Острель ЛОРВ");
    QTest::newRow("5") << 5 << QStringLiteral("ЖАРВ ЛОРВ");
}

void TestMainKinds::registration_offersBothKindsWithTheirPageSet()
{
    QFETCH(int, kind);
    QFETCH(QString, entry);
    RecordingSink sink;
    Velkorn window;
    QAction *action = window.newAction(kind);
    QVERIFY(action);
    QCOMPARE(action->text(), entry);
    action->trigger();
    QVERIFY(window.project);
    QCOMPARE(window.project->kind(), kind);
    QCOMPARE(pageCaptions(&window),
        QStringList({ QStringLiteral("Общие настройки"), QStringLiteral("Программы"), QStringLiteral("Отладка"),
            QStringLiteral("Оборудование") }));
    QVERIFY(qobject_cast<General *>(window.currentPage()));
    QCOMPARE(Velkorn::projectKindOfDocument(window.project->toXml()), kind);
    QVERIFY(sink.messages().isEmpty());
}

void TestMainKinds::connectEditWriteSaveOpen_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

void TestMainKinds::connectEditWriteSaveOpen()
{
    QFETCH(int, kind);
    RecordingSink sink;
    WindowRig rig;
    SimOstrel controller(&rig.device, kind);
    controller.setSerialNumber(123456);
    // What the controller holds: its main parameters and description.
    // Address 17, time zone 5, 30 s in РУ, stages of 60 s at most.
    rig.device.setHoldings(MainParametersRegister, { 17, 5, 30, 60 });
    QVector<quint16> description;
    QVERIFY(encodeDescription(QStringLiteral("Площадь"), &description).isEmpty());
    rig.device.setHoldings(DescriptionRegister, description);
    // The set-points of the outputs the page shows first, as a new project's:
    // a blank controller's 0.00 is named at every open of its document.
    for (int i = 0; i < 8; ++i)
        rig.device.setHolding(OutputsRegister + 3 * i + 2, 30);

    // Connecting creates the kind's project and reads the configuration. A
    // blank controller holds values no page shows (output colour 0, plan 0):
    // the read names them once, and the pages hold what they show.
    rig.connectWindow();
    Velkorn *window = rig.window.get();
    const QStringList readWarnings = sink.lines().filter(QStringLiteral("Ошибка"));
    QCOMPARE(readWarnings.size(), 1);
    QVERIFY2(readWarnings.constFirst().startsWith(QStringLiteral("Ошибка|Конфигурация прочитана не полностью")),
        qPrintable(readWarnings.constFirst()));
    // Its hundreds of reasons are a few lines: one value of one field over
    // many rows is one line naming the rows.
    const auto read = *std::find_if(sink.messages().cbegin(), sink.messages().cend(),
        [](const RecordingSink::Message &m) { return m.title == QStringLiteral("Ошибка"); });
    const QStringList lines = read.details.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("«ПН», «ВТ», «СР», «ЧТ», «ПТ», «СБ», «ВС» недельных планов 1–12: неверное "
                                           "значение «0» (допустимо от 1 до 12; value)")),
        qPrintable(read.details));
    QVERIFY2(lines.contains(QStringLiteral(
                 "«Годовой план» месяцы 1–12, дни 1–31: неверное значение «0» (допустимо от 1 до 12; value)")),
        qPrintable(read.details));
    QVERIFY2(lines.size() <= 10, qPrintable(read.details));
    QVERIFY2(read.text.contains(QStringLiteral("недельных планов 1–12")), qPrintable(read.text));
    sink.clear();
    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), kind);
    auto *general = qobject_cast<General *>(window->currentPage());
    QVERIFY(general);
    QCOMPARE(field<QSpinBox>(general, "mbAddress")->value(), 17);
    QCOMPARE(field<QSpinBox>(general, "timeRU")->value(), 30);
    QCOMPARE(field<QSpinBox>(general, "maxStageTime")->value(), 60);
    QCOMPARE(field<QLineEdit>(general, "programDescription")->text(), QStringLiteral("Площадь"));

    // Edits on the page reach the controller on "Записать".
    field<QSpinBox>(general, "timeRU")->setValue(45);
    field<QLineEdit>(general, "programDescription")->setText(QStringLiteral("Вокзал"));
    field<QLineEdit>(general, "serialNumber")->setText(QStringLiteral("123456"));
    rig.device.clearLog();
    window->on_WriteToDevice();
    QCOMPARE(rig.device.holdings(MainParametersRegister, 4), (QVector<quint16> { 17, 5, 45, 60 }));
    QVERIFY(encodeDescription(QStringLiteral("Вокзал"), &description).isEmpty());
    QCOMPARE(rig.device.holdings(DescriptionRegister, description.size()), description);
    QCOMPARE(controller.sessionCommands().mid(controller.sessionCommands().size() - 2),
        QVector<quint16>({ SessionBegin, SessionApply }));
    QCOMPARE(sink.lines().filter(QStringLiteral("Ошибка")), QStringList());

    // Saved and opened in a fresh window, the pages show the same.
    const QString path = m_dir.filePath(QStringLiteral("kind%1.vlk").arg(kind));
    window->fileName = path;
    window->saveProject();
    QVERIFY(QFile::exists(path));
    QVERIFY(!window->project->isModified());

    Velkorn fresh;
    fresh.openFile(path);
    QVERIFY(fresh.project);
    QCOMPARE(fresh.project->kind(), kind);
    auto *reopened = qobject_cast<General *>(fresh.currentPage());
    QVERIFY(reopened);
    QCOMPARE(field<QSpinBox>(reopened, "timeRU")->value(), 45);
    QCOMPARE(field<QLineEdit>(reopened, "programDescription")->text(), QStringLiteral("Вокзал"));
    QCOMPARE(fresh.project->toXml(), window->project->toXml());
    QVERIFY(!fresh.project->isModified());
}

void TestMainKinds::showingAndLeavingEachPage_changesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("origin");
    for (int kind : { 4, 5 }) {
        // A new project, a document saved from one and opened, and projects
        // read from a controller whose every configuration register holds 0
        // (a blank one) or 0xFFFF (values no page can show).
        for (const char *origin : { "new", "opened", "read 0", "read 0xFFFF" })
            QTest::addRow("kind %d, %s", kind, origin) << kind << QString::fromLatin1(origin);
    }
}

// Showing a configuration page and leaving it without an edit changes
// nothing: the project stays unmodified after each page, and a save gives the
// document it had.
void TestMainKinds::showingAndLeavingEachPage_changesNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, origin);
    RecordingSink sink;
    WindowRig rig;
    SimOstrel controller(&rig.device, kind);
    Velkorn *window = rig.window.get();
    const QString path = m_dir.filePath(QStringLiteral("pages%1.vlk").arg(kind));
    std::unique_ptr<Velkorn> opened;
    if (origin == QLatin1String("new") || origin == QLatin1String("opened")) {
        window->newAction(kind)->trigger();
        QVERIFY(window->project);
        window->fileName = path;
        window->saveProject();
        if (origin == QLatin1String("opened")) {
            opened = std::make_unique<Velkorn>();
            opened->openFile(path);
            window = opened.get();
        }
    } else {
        controller.setSerialNumber(654321);
        controller.fillConfiguration(origin == QLatin1String("read 0") ? 0 : 0xFFFF);
        rig.connectWindow();
        QVERIFY(window->project);
        window->fileName = path;
        window->saveProject();
    }
    QVERIFY(window->project);
    QCOMPARE(window->project->kind(), kind);
    QVERIFY(!window->project->isModified());
    const QString saved = window->project->toXml();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = file.readAll();
    file.close();
    sink.clear();

    auto *general = window->findChild<General *>();
    auto *programs = window->findChild<ProgrammPage *>();
    auto *equipment = window->findChild<Equipment *>();
    QVERIFY(general && programs && equipment);
    // Each page in turn, left for the equipment page, which holds nothing of the document.
    auto leaveFor = [&](const QString &page) {
        window->switchToPage(equipment);
        QVERIFY2(!window->project->isModified(), qPrintable(page));
        QCOMPARE(window->project->toXml(), saved);
    };
    window->switchToPage(general);
    leaveFor(general->title());
    if (QTest::currentTestFailed())
        return;
    for (int button = 1; button <= 8; ++button) {
        window->switchToPage(programs);
        auto *choose = programs->findChild<QPushButton *>(QStringLiteral("pushButton_%1").arg(button));
        QVERIFY(choose);
        choose->click();
        leaveFor(choose->text());
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(sink.lines().filter(QStringLiteral("Ошибка")), QStringList());

    window->saveProject();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), savedBytes);
}

QTEST_MAIN(TestMainKinds)
#include "tst_mainkinds.moc"
