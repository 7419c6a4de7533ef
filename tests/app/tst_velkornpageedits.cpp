// The save question of the main window with the main controller kinds, whose
// pages store their edits into the project only on leaving or before a save:
// an edit on the page still on screen is asked about on every road that
// replaces or closes the project, and a project without edits asks nothing.

#include "boxanswerer.h"
#include "general.h"
#include "globals.h"
#include "mainkinds.h"
#include "project.h"
#include "recordingsink.h"
#include "sim_ostrel.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QAction>
#include <QButtonGroup>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::RecordingSink;
using testsupport::SimOstrel;
using testsupport::WindowRig;

namespace {

const QString saveQuestion = QStringLiteral("Сохранить изменения в проекте перед закрытием?");

QSpinBox *timeRU(QWidget *page)
{
    auto *general = qobject_cast<General *>(page);
    return general ? general->findChild<QSpinBox *>(QStringLiteral("timeRU")) : nullptr;
}

// The page buttons of the window in their order, without the connection button.
QList<QAbstractButton *> pageButtons(Velkorn &window)
{
    QList<QAbstractButton *> buttons = window.tabButtons->buttons();
    buttons.removeAll(window.findChild<QPushButton *>(QStringLiteral("pushButtonConnect")));
    return buttons;
}

} // namespace

class TestVelkornPageEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void editOnTheVisiblePage_isAskedAboutAndSaved_data();
    void editOnTheVisiblePage_isAskedAboutAndSaved();
    void withoutEdits_nothingIsAsked_data();
    void withoutEdits_nothingIsAsked();

private:
    // Makes the window's project one of the kind saved under the path.
    void newSavedProject(Velkorn &window, int kind, const QString &path);

    QScopedPointer<QTemporaryDir> m_dir;
};

void TestVelkornPageEdits::initTestCase()
{
    registerMainKinds();
}

void TestVelkornPageEdits::init()
{
    appSettings().clear();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestVelkornPageEdits::newSavedProject(Velkorn &window, int kind, const QString &path)
{
    QVERIFY(window.newProject(kind));
    window.fileName = path;
    window.saveProject();
    QVERIFY(QFile::exists(path));
    QVERIFY(!window.project->isModified());
}

void TestVelkornPageEdits::editOnTheVisiblePage_isAskedAboutAndSaved_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("road");
    for (int kind : { 4, 5 }) {
        for (const char *road : { "close", "new", "open", "recent", "connect" })
            QTest::addRow("%d, %s", kind, road) << kind << QString::fromLatin1(road);
    }
}

void TestVelkornPageEdits::editOnTheVisiblePage_isAskedAboutAndSaved()
{
    QFETCH(int, kind);
    QFETCH(QString, road);
    // The connect road meets a controller of the other main kind.
    const int deviceKind = kind == 4 ? 5 : 4;
    WindowRig rig;
    QVERIFY(rig.ready());
    SimOstrel controller(&rig.device, deviceKind);
    Velkorn &window = *rig.window;

    const QString path = m_dir->filePath(QStringLiteral("edited.vlk"));
    const QString other = m_dir->filePath(QStringLiteral("other.vlk"));
    newSavedProject(window, kind, path);
    QVERIFY(QFile::copy(path, other));

    // "Время в РУ" is changed on "Общие настройки", which stays on screen.
    QSpinBox *field = timeRU(window.currentPage());
    QVERIFY(field);
    const int edited = field->value() + 7;
    field->setValue(edited);

    RecordingSink sink;
    BoxAnswerer answerer;
    if (road == QLatin1String("close")) {
        sink.answer(QMessageBox::Yes);
        QVERIFY(window.close());
    } else if (road == QLatin1String("new")) {
        sink.answer(QMessageBox::Yes);
        window.newAction(kind)->trigger();
    } else if (road == QLatin1String("open")) {
        sink.answer(QMessageBox::Yes);
        answerer.filePath(other);
        window.openAct->trigger();
        QCOMPARE(window.currentFileName(), other);
    } else if (road == QLatin1String("recent")) {
        window.updateRecentFiles(other, false);
        sink.answer(QMessageBox::Yes);
        window.recentFileActs[0]->trigger();
        QCOMPARE(window.currentFileName(), other);
    } else {
        // The success of the connection is told before the question.
        sink.answer(QMessageBox::Ok);
        sink.answer(QMessageBox::Yes);
        rig.connectWindow();
        QVERIFY(window.project);
        QCOMPARE(window.project->kind(), deviceKind);
    }

    QCOMPARE(sink.texts().count(saveQuestion), 1);
    QCOMPARE(sink.messages().at(sink.texts().indexOf(saveQuestion)).answer, QMessageBox::Yes);
    // "Да" wrote the edit into the project's file.
    Velkorn fresh;
    fresh.openFile(path);
    QVERIFY(fresh.project);
    QCOMPARE(fresh.project->kind(), kind);
    QVERIFY(timeRU(fresh.currentPage()));
    QCOMPARE(timeRU(fresh.currentPage())->value(), edited);
}

void TestVelkornPageEdits::withoutEdits_nothingIsAsked_data()
{
    // A new project of these kinds was never saved and so counts as modified:
    // the projects here are opened documents.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page"); // the page on screen, in button order
    for (int kind : { 4, 5 }) {
        for (int page = 0; page < 4; ++page)
            QTest::addRow("%d, page %d", kind, page) << kind << page;
    }
}

void TestVelkornPageEdits::withoutEdits_nothingIsAsked()
{
    QFETCH(int, kind);
    QFETCH(int, page);
    const QString path = m_dir->filePath(QStringLiteral("plain.vlk"));
    {
        Velkorn writer;
        newSavedProject(writer, kind, path);
    }
    Velkorn window;
    window.openFile(path);
    QCOMPARE(window.currentFileName(), path);
    const QList<QAbstractButton *> buttons = pageButtons(window);
    QCOMPARE(buttons.size(), 4);
    buttons.at(page)->click();

    // Storing the visible page before the question changes nothing.
    RecordingSink sink;
    QVERIFY(window.close());
    QVERIFY2(!sink.texts().contains(saveQuestion), qPrintable(sink.texts().join(QLatin1Char('\n'))));
    QVERIFY(!window.project->isModified());
}

QTEST_MAIN(TestVelkornPageEdits)
#include "tst_velkornpageedits.moc"
