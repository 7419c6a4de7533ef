#include "lightsfixture.h"
#include "globals.h"
#include "projectkinds.h"
#include "stagewidget.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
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
    void eepromStore_refusesAnUnusableWordBeforeTheQuestion_data();
    void eepromStore_refusesAnUnusableWordBeforeTheQuestion();
};

void TestLightsWindow::initTestCase()
{
    // The documents, the pages and the link trace every step of the round trip.
    QLoggingCategory::setFilterRules(
        QStringLiteral("velkorn.document.debug=false\nvelkorn.pages.debug=false\nvelkorn.link.debug=false"));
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
    testsupport::WindowRig rig(source.rig().device);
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
    // A read carries one blinking-green entry per direction column.
    const QStringList openedLines = lightstest::withoutBlinkTail(opened->toXml()).split('\n');
    const QStringList savedLines = lightstest::withoutBlinkTail(saved).split('\n');
    for (int i = 0; i < openedLines.size() && i < savedLines.size(); ++i)
        QCOMPARE(openedLines.at(i), savedLines.at(i));
    QCOMPARE(openedLines.size(), savedLines.size());
    QVERIFY(!opened->isModified());
    QCOMPARE(other.window->lightsProgramPage->shownProgram(), 1);
    QCOMPARE(opened->getProgram(1, 0).at(0), 44);
}

void TestLightsWindow::eepromStore_refusesAnUnusableWordBeforeTheQuestion_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVector<quint16>>("sent");

    const QString refusal = "Ошибка|Команда ПЗУ контроллера не задана. Укажите её значение (от 0 до 65535) в параметре "
                            "eepromStoreCommand файла velkorn.ini.";
    const QString question = "Сохранение в ПЗУ|Сейчас будет производится запись конфигурации в ПЗУ контроллера. Все "
                             "предыдущие настройки будут утеряны. Продолжать?";
    QTest::newRow("unset") << QString() << int(QMessageBox::Yes) << QStringList { refusal } << QVector<quint16> {};
    QTest::newRow("garbage") << "abc" << int(QMessageBox::Yes) << QStringList { refusal } << QVector<quint16> {};
    QTest::newRow("too large") << "65536" << int(QMessageBox::Yes) << QStringList { refusal } << QVector<quint16> {};
    // A command the controller took ends with its message.
    const QString stored = "Сообщение|Конфигурация записана в ПЗУ контроллера.";
    QTest::newRow("leading zero, decimal")
        << "023041" << int(QMessageBox::Yes) << QStringList { question, stored } << QVector<quint16> { 23041 };
    QTest::newRow("hexadecimal") << "0x5A01" << int(QMessageBox::Yes) << QStringList { question, stored }
                                 << QVector<quint16> { 0x5A01 };
    QTest::newRow("answered no") << "7" << int(QMessageBox::No) << QStringList { question } << QVector<quint16> {};
}

void TestLightsWindow::eepromStore_refusesAnUnusableWordBeforeTheQuestion()
{
    QFETCH(QString, store);
    QFETCH(int, answer);
    QFETCH(QStringList, lines);
    QFETCH(QVector<quint16>, sent);

    QSettings &settings = appSettings();
    settings.remove(ProjectLights::eepromStoreKey);
    if (!store.isNull())
        settings.setValue(ProjectLights::eepromStoreKey, store);

    LightsWindow w(7, 11);
    QVERIFY(w.connected);
    w.sink.answer(QMessageBox::StandardButton(answer));
    w.window()->on_WriteToEEPROM();
    settings.remove(ProjectLights::eepromStoreKey);

    QCOMPARE(w.sink.lines(), lines);
    QCOMPARE(w.sim->eepromCommandLog(), sent);
    QCOMPARE(w.requests().size(), sent.size());
    // A refused command is a setting to fix, not a broken link.
    QVERIFY(w.window()->connection.isConnected(false));
}

QTEST_MAIN(TestLightsWindow)
#include "tst_lightswindow.moc"
