// The program's start-up prepares the process for the limits the system may
// set on it: a document saved over a file-size limit is refused with the save
// road's box, the program lives on and the document on disk stays as it was.
// The save runs in a child process (this test's own binary, started again
// with an argument), since a process without that start-up is killed by the
// limit; a second row shows that it is.

#include "boxanswerer.h"
#include "processsetup.h"
#include "recordingproject.h"
#include "testkinds.h"
#include "velkorn.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace {

const char childArgument[] = "--save-over-the-file-size-limit";
const char withStartUp[] = "with-start-up";
const rlim_t limitBytes = 1024;

// What the child does: opens the document, makes it larger than the limit and
// saves it with "Сохранить". It prints the boxes' texts and exits 0 when the
// project is still marked unsaved.
int saveOverTheLimit(int argc, char *argv[])
{
    // Whatever the parent's environment left, the start-up alone decides.
    std::signal(SIGXFSZ, SIG_DFL);
    if (qstrcmp(argv[2], withStartUp) == 0)
        ProcessSetup::apply();
    QApplication app(argc, argv);
    registerTestKinds();
    Velkorn window;
    window.openFile(QString::fromLocal8Bit(argv[3]));
    if (!window.project)
        return 2;
    static_cast<RecordingProject *>(window.project)->setData(QString(8 * limitBytes, QLatin1Char('x')));

    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limitBytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    BoxAnswerer answerer;
    answerer.button(QMessageBox::Ok);
    window.saveAct->trigger();
    std::fputs(answerer.texts().join(QLatin1Char('\n')).toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
    const bool unsaved = window.project->isModified();
    unregisterTestKinds();
    return unsaved ? 0 : 4;
}

} // namespace

class TestProcessSetup : public QObject
{
    Q_OBJECT

private slots:
    void saveOverTheFileSizeLimit_warnsAndKeepsTheDocument_data();
    void saveOverTheFileSizeLimit_warnsAndKeepsTheDocument();
};

void TestProcessSetup::saveOverTheFileSizeLimit_warnsAndKeepsTheDocument_data()
{
    QTest::addColumn<bool>("startUp");
    QTest::newRow("the program's start-up") << true;
    QTest::newRow("without it the limit kills") << false;
}

void TestProcessSetup::saveOverTheFileSizeLimit_warnsAndKeepsTheDocument()
{
    QFETCH(bool, startUp);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("docs")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
    const QString path = dir.filePath(QStringLiteral("docs/plan.vlk"));
    const QByteArray original
        = QByteArrayLiteral("<!DOCTYPE xml>\n<project version=\"4\" build=\"15\" type=\"beeper\">\n"
                            " <data>original</data>\n</project>\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(original), qint64(original.size()));
    }

    QProcess child;
    child.setWorkingDirectory(dir.filePath(QStringLiteral("work")));
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(childArgument), QString::fromLatin1(startUp ? withStartUp : "bare"), path });
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QByteArray errors = child.readAllStandardError();

    if (startUp) {
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(child.exitCode() == 0,
            qPrintable(
                QStringLiteral("exit code %1: %2\n%3").arg(child.exitCode()).arg(output, QString::fromUtf8(errors))));
        QCOMPARE(output,
            QStringLiteral("Не удалось сохранить проект в файл %1. Файл слишком велик")
                .arg(QDir::toNativeSeparators(path)));
    } else {
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(output));
        QVERIFY(output.isEmpty());
    }
    // The document was not touched, and the temporary file of the save went.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
    if (startUp)
        QCOMPARE(QDir(dir.filePath(QStringLiteral("docs"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("plan.vlk") });
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], childArgument) == 0)
        return saveOverTheLimit(argc, argv);
    QApplication app(argc, argv);
    TestProcessSetup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processsetup.moc"
