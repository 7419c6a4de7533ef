/*
 * Runs StyleLoader on files in a temporary directory, and once on the built-in resource, and
 * compares the application's style sheet with the expected text. A test installs a loader, may
 * then rewrite or remove its file and press a key on a widget, and looks at qApp->styleSheet() and
 * sometimes at the loader's fileName. The working directory, the sheet file and the application's
 * sheet are shared by the tests, so init() puts the last two back before each one. cleanup()
 * removes the loaders and also checks the traces, so a test that traced nothing fails there.
 */
#include "styleloader.h"
#include "tracecapture.h"

#include <QtTest>

#include <QApplication>
#include <QDialog>

namespace {

// The two sheets differ in their colour alone, so the text found on the application tells which
// content was loaded last.
const QString kSheetA = QStringLiteral("QLabel { color: rgb(1, 2, 3); }");
const QString kSheetB = QStringLiteral("QLabel { color: rgb(4, 5, 6); }");
// Relative on purpose: it resolves against the working directory, which initTestCase() moves to
// the temporary one. The tests also compare the loader's fileName with it.
const QString kWorkingDirSheet = QStringLiteral("style.qss");

// The checks return from this helper alone: after a failed write the calling test is marked as
// failed but runs on. The file is closed on return, so a loader can read all the bytes at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QList<StyleLoader *> loaders()
{
    return qApp->findChildren<StyleLoader *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// Applying the application style sheet at start and again on the reload key.
class TestStyleLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void install_appliesSheetAtOnce();
    void install_builtInSheet();
    void reloadKey_data();
    void reloadKey();
    void sheetText_data();
    void sheetText();
    void failedOpen_readsStyleQssFromWorkingDirectory();
    void failedOpen_withoutStyleQss_keepsCurrentSheet();
    void vanishedFile_laterReloadsComeFromWorkingDirectory();

private:
    QString m_previousDir;
    QTemporaryDir m_workDir;
    QString m_sheetPath;
    std::unique_ptr<TraceCapture> m_traces;
};

void TestStyleLoader::initTestCase()
{
    // "style.qss" is looked up in the working directory: use a private one.
    QVERIFY(m_workDir.isValid());
    // Kept for cleanupTestCase(), which leaves the temporary directory before m_workDir is
    // destroyed; some platforms refuse to remove a directory that is still the current one.
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_workDir.path()));
    m_sheetPath = QDir(m_workDir.path()).filePath(QStringLiteral("sheets/app.qss"));
    QVERIFY(QDir().mkpath(QFileInfo(m_sheetPath).absolutePath()));
}

void TestStyleLoader::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void TestStyleLoader::init()
{
    m_traces.reset(new TraceCapture);
    writeFile(m_sheetPath, kSheetA.toUtf8());
    // A style.qss left by the test before would let a failed open find a sheet where none is
    // expected.
    QFile::remove(kWorkingDirSheet);
    qApp->setStyleSheet(QString());
}

// Whatever the loader traced (which sheet it took, why none) goes to the
// window's category, which a filter rule mutes.
void TestStyleLoader::cleanup()
{
    // Both lists are copied before the capture goes, and the check on them comes last: a failing
    // QVERIFY2 returns at once and would leave the loaders attached for the next test.
    const QStringList categories = m_traces->categories();
    const QStringList texts = m_traces->texts();
    m_traces.reset();
    qDeleteAll(loaders());
    qApp->setStyleSheet(QString());
    QFile::remove(kWorkingDirSheet);
    QVERIFY2(categories == QStringList { QStringLiteral("velkorn.app") }, qPrintable(texts.join('\n')));
}

void TestStyleLoader::install_appliesSheetAtOnce()
{
    StyleLoader::install(m_sheetPath, QKeySequence(QStringLiteral("F5")));

    QCOMPARE(qApp->styleSheet(), kSheetA);
    const QList<StyleLoader *> attached = loaders();
    QCOMPARE(attached.size(), 1);
    QCOMPARE(attached.first()->fileName, m_sheetPath);
    QCOMPARE(attached.first()->key, QKeySequence(Qt::Key_F5));
}

void TestStyleLoader::install_builtInSheet()
{
    // As start-up installs it.
    QFile builtIn(QStringLiteral(":/style.qss"));
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    StyleLoader::install(QStringLiteral("://style.qss"), QKeySequence(QStringLiteral("F5")));
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(builtIn.readAll()));
}

void TestStyleLoader::reloadKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<bool>("reloads");

    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << false << true;
    QTest::newRow("F5 in a dialog") << int(Qt::Key_F5) << int(Qt::NoModifier) << true << true;
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("Alt+F5") << int(Qt::Key_F5) << int(Qt::AltModifier) << true << false;
    QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier) << false << false;
}

void TestStyleLoader::reloadKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, inDialog);
    QFETCH(bool, reloads);

    StyleLoader::install(m_sheetPath, QKeySequence(QStringLiteral("F5")));
    QCOMPARE(qApp->styleSheet(), kSheetA);

    // Rewritten after the install, so the file and the application differ until a reload: kSheetB
    // afterwards means the key was taken, kSheetA that it was not.
    writeFile(m_sheetPath, kSheetB.toUtf8());
    // Declared before the dialog and so destroyed after it; the other way round the window would
    // delete a child that lives on the stack.
    QWidget window;
    QDialog dialog(&window);
    QWidget *target = inDialog ? static_cast<QWidget *>(&dialog) : &window;
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(qApp->styleSheet(), reloads ? kSheetB : kSheetA);
}

void TestStyleLoader::sheetText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("UTF-8 comment") << QStringLiteral("/* Главное окно */\n%1").arg(kSheetB).toUtf8()
                                   << QStringLiteral("/* Главное окно */\n%1").arg(kSheetB);
    QTest::newRow("cut at the first NUL")
        << (kSheetB.toUtf8() + '\0' + QByteArray("QLabel { color: red; }")) << kSheetB;
    // An empty file counts as read, not as failed: it replaces the sheet with nothing. sheetText()
    // sets kSheetA first, so that this differs from leaving the sheet alone.
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestStyleLoader::sheetText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sheet);

    qApp->setStyleSheet(kSheetA);
    writeFile(m_sheetPath, bytes);
    StyleLoader::install(m_sheetPath, QKeySequence(QStringLiteral("F5")));
    QCOMPARE(qApp->styleSheet(), sheet);
}

void TestStyleLoader::failedOpen_readsStyleQssFromWorkingDirectory()
{
    const QString missing = QDir(m_workDir.path()).filePath(QStringLiteral("missing/style.qss"));
    writeFile(kWorkingDirSheet, kSheetA.toUtf8());

    StyleLoader::install(missing, QKeySequence(QStringLiteral("F5")));
    QCOMPARE(qApp->styleSheet(), kSheetA);
    // The loader now points at the fallback itself, which is why the F5 below reads the edited
    // style.qss and not the missing path again.
    QCOMPARE(loaders().first()->fileName, kWorkingDirSheet);

    // An edited sheet in the working directory is tried out with F5.
    writeFile(kWorkingDirSheet, kSheetB.toUtf8());
    QWidget window;
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(qApp->styleSheet(), kSheetB);
}

void TestStyleLoader::failedOpen_withoutStyleQss_keepsCurrentSheet()
{
    const QString missing = QStringLiteral("://no-such-style.qss");
    qApp->setStyleSheet(kSheetB);

    StyleLoader::install(missing, QKeySequence(QStringLiteral("F5")));

    QCOMPARE(qApp->styleSheet(), kSheetB);
    // The name moves to the fallback even though that could not be opened either.
    QCOMPARE(loaders().first()->fileName, kWorkingDirSheet);
}

void TestStyleLoader::vanishedFile_laterReloadsComeFromWorkingDirectory()
{
    StyleLoader::install(m_sheetPath, QKeySequence(QStringLiteral("F5")));
    QCOMPARE(qApp->styleSheet(), kSheetA);

    // The first F5 fails on both files but moves fileName to style.qss. Once that file exists, the
    // second F5 loads kSheetB from it.
    QVERIFY(QFile::remove(m_sheetPath));
    QWidget window;
    // Nothing to read anywhere: the sheet in use stays.
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(qApp->styleSheet(), kSheetA);
    QCOMPARE(loaders().first()->fileName, kWorkingDirSheet);

    writeFile(kWorkingDirSheet, kSheetB.toUtf8());
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(qApp->styleSheet(), kSheetB);
}

QTEST_MAIN(TestStyleLoader)
#include "tst_styleloader.moc"
