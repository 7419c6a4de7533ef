// Starts the real program as the user would, in an empty working directory on
// the offscreen platform.
//
// The program reads no option and no environment variable, and nothing can
// close its window from outside on the offscreen platform, so the test does not
// try to end it cleanly: it waits until the window has been built (the window
// writes "Appearance changed" to the debug output as it sets its first title),
// requires the program to keep running for two seconds (the event loop runs,
// the clock ticks, the style sheet is applied) without a complaint on its
// output, and then ends it with SIGTERM. What the program does on a clean exit
// is covered in-process by the window tests.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void program_startsQuietlyAndStaysUp();
};

void TestStartup::program_startsQuietlyAndStaysUp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELKORN_EXECUTABLE), QStringList());
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));

    QByteArray output;
    while (!output.contains("Appearance changed") && process.state() == QProcess::Running) {
        process.waitForReadyRead(30000);
        const QByteArray more = process.readAll();
        if (more.isEmpty() && process.state() == QProcess::Running)
            break;
        output += more;
    }
    QVERIFY2(output.contains("Appearance changed"), output.constData());
    QVERIFY2(!process.waitForFinished(2000), output.constData());
    output += process.readAll();

    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    output += process.readAll();

    // The debug output is the program's own business; what must not appear are
    // the complaints of Qt about broken wiring, forms, layouts, images or the
    // style sheet, the program's own error lines and the sanitizers' reports.
    const QRegularExpression complaint(QStringLiteral(
        "^(QObject::|QMetaObject::|QWidget::|QLayout|QPainter|QPixmap|QIcon|Unknown property|Could not parse|"
        "Ошибка)|runtime error|Sanitizer"));
    for (const QByteArray &line : output.split('\n'))
        QVERIFY2(!complaint.match(QString::fromUtf8(line.trimmed())).hasMatch(), line.constData());
    // No registry here: the registration left no file behind.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("HKEY_CLASSES_ROOT"))));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
