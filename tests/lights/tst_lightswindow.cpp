#include "lightsfixture.h"
#include "projectkinds.h"
#include "stagewidget.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QPushButton>
#include <QtTest>

using lightstest::LightsWindow;

// A lights controller end to end through the main window: connecting builds
// the kind and reads its configuration, the window writes it back, saves it,
// and a fresh window opens the same project.
class TestLightsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectWriteSaveOpen();
};

void TestLightsWindow::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestLightsWindow::connectWriteSaveOpen()
{
    // What the controller holds: the sample configuration, written by another window.
    LightsWindow source(7, 11);
    QVERIFY(source.connected);
    lightstest::fillSample(source);
    source.project->writeToDevice();
    QVERIFY(source.sink.messages().isEmpty());

    testsupport::RecordingSink sink;
    testsupport::WindowRig rig(source.rig.device);
    registerLightsKind();
    QVERIFY(ProjectKinds::find(1) && ProjectKinds::find(1)->newEntry.isEmpty());
    rig.connectWindow();
    Velkorn *window = rig.window.get();
    QVERIFY2(window->connection.isConnected(false), qPrintable(sink.lines().join('\n')));
    auto *project = qobject_cast<ProjectLights *>(window->project);
    QVERIFY(project);
    QCOMPARE(sink.lines(), QStringList { "Сообщение|Успешное подключение к контроллеру." });
    QVERIFY(window->directionPage && window->lightsProgramPage && window->debugerPage && window->lightsSchedulePage
        && window->synchronizationPage);
    QStringList captions;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (b->isCheckable()
            && (b->text() == "Направления" || b->text() == "Программы" || b->text() == "Отладка"
                || b->text() == "Расписание" || b->text() == "Синхронизация"))
            captions << b->text();
    }
    QCOMPARE(captions.size(), 5);
    // The read brought the controller's configuration (the time zone is the clock's).
    project->setTimeZone(source.project->timeZone());
    QCOMPARE(lightstest::withoutBlinkTail(project->toXml()), lightstest::withoutBlinkTail(source.project->toXml()));

    // An edit written through the window's road.
    project->stageWidget(1)->setGreenTime(44, 1);
    sink.clear();
    rig.device.clearLog();
    window->on_WriteToDevice();
    QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.lines().join('\n')));
    QCOMPARE(rig.device.holding(3072 + 2), quint16(44));
    QVERIFY(rig.device.requestCount() > 100);

    // Saved and opened in a fresh window without a link.
    const QString path = QDir::current().absoluteFilePath("crossing.vlk");
    QFile::remove(path);
    window->fileName = path;
    window->on_saveFile();
    QVERIFY(QFile::exists(path));
    QVERIFY(!project->isModified());
    const QString saved = project->toXml();

    testsupport::WindowRig other;
    other.window->openFile(path);
    auto *opened = qobject_cast<ProjectLights *>(other.window->project);
    QVERIFY(opened);
    QVERIFY2(sink.lines().isEmpty(), qPrintable(sink.lines().join('\n')));
    // A read gives 32 blinking-green entries, a document is padded to 33.
    const QStringList openedLines = lightstest::withoutBlinkTail(opened->toXml()).split('\n');
    const QStringList savedLines = lightstest::withoutBlinkTail(saved).split('\n');
    for (int i = 0; i < openedLines.size() && i < savedLines.size(); ++i)
        QCOMPARE(openedLines.at(i), savedLines.at(i));
    QCOMPARE(openedLines.size(), savedLines.size());
    QVERIFY(!opened->isModified());
    QCOMPARE(other.window->lightsProgramPage->shownProgram(), 1);
    QCOMPARE(opened->getProgram(1, 0).at(0), 44);
}

QTEST_MAIN(TestLightsWindow)
#include "tst_lightswindow.moc"
