// Starts the real program as the user would, in an empty working directory.
//
// On the offscreen platform nothing can close its window from outside, so the
// first test waits until the window has been built (the window writes
// "Appearance changed" to the debug output as it sets its first title),
// requires the program to keep running for two seconds (the event loop runs,
// the clock ticks, the style sheet is applied) without a complaint on its
// output, and then ends it with SIGTERM. The second runs it on a private X
// server and closes its window the way a window manager does, so the program
// must end by itself, cleanly, and leave its settings behind.

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void program_startsQuietlyAndStaysUp();
    void program_closesCleanlyWhenItsWindowIsClosed();
};

namespace {

// The complaints of Qt about broken wiring, forms, layouts, images or the
// style sheet, the program's own error lines and the sanitizers' reports.
void verifyNoComplaint(const QByteArray &output)
{
    const QRegularExpression complaint(QStringLiteral(
        "^(QObject::|QMetaObject::|QWidget::|QLayout|QPainter|QPixmap|QIcon|Unknown property|Could not parse|"
        "Ошибка)|runtime error|Sanitizer"));
    for (const QByteArray &line : output.split('\n'))
        QVERIFY2(!complaint.match(QString::fromUtf8(line.trimmed())).hasMatch(), line.constData());
}

// Reads the process's output until the window has set its first title.
QByteArray waitForWindow(QProcess &process)
{
    QByteArray output;
    while (!output.contains("Appearance changed") && process.state() == QProcess::Running) {
        process.waitForReadyRead(30000);
        const QByteArray more = process.readAll();
        if (more.isEmpty() && process.state() == QProcess::Running)
            break;
        output += more;
    }
    return output;
}

} // namespace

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

    QByteArray output = waitForWindow(process);
    QVERIFY2(output.contains("Appearance changed"), output.constData());
    QVERIFY2(!process.waitForFinished(2000), output.constData());
    output += process.readAll();

    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    output += process.readAll();

    verifyNoComplaint(output);
    // No registry here: the registration left no file behind.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("HKEY_CLASSES_ROOT"))));
}

void TestStartup::program_closesCleanlyWhenItsWindowIsClosed()
{
    const QString xvfb = QStringLiteral("/usr/bin/Xvfb");
    const QString python = QStringLiteral("/usr/bin/python3");
    QVERIFY2(QFileInfo::exists(xvfb), "Xvfb is missing: scripts/install-deps.sh installs it");
    QVERIFY2(QProcess::execute(python, { QStringLiteral("-c"), QStringLiteral("import Xlib") }) == 0,
        "python3-xlib is missing: scripts/install-deps.sh installs it");

    // The server takes a free display itself and names it on its output once
    // it accepts connections: another X server starting meanwhile cannot get
    // the same display.
    QProcess server;
    server.start(xvfb,
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24") });
    QVERIFY2(server.waitForStarted(), qPrintable(server.errorString()));
    QByteArray announced;
    while (!announced.contains('\n') && server.waitForReadyRead(30000))
        announced += server.readAllStandardOutput();
    bool isNumber = false;
    const int number = announced.left(announced.indexOf('\n')).trimmed().toInt(&isNumber);
    QVERIFY2(isNumber, (announced + server.readAllStandardError()).constData());
    const QString displayName = QStringLiteral(":%1").arg(number);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess program;
    program.setWorkingDirectory(dir.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    // No session bus on a test machine: keep Qt from looking for one.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // Whole stacks, so that what Qt keeps until exit is matched by the suppressions.
    const QString lsan = environment.value(QStringLiteral("LSAN_OPTIONS"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
        lsan.isEmpty() ? QStringLiteral("fast_unwind_on_malloc=0") : lsan + QStringLiteral(":fast_unwind_on_malloc=0"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELKORN_EXECUTABLE), QStringList());
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QByteArray output = waitForWindow(program);
    QVERIFY2(output.contains("Appearance changed"), output.constData());

    QProcess closer;
    QProcessEnvironment closerEnvironment = QProcessEnvironment::systemEnvironment();
    closerEnvironment.insert(QStringLiteral("DISPLAY"), displayName);
    closer.setProcessEnvironment(closerEnvironment);
    closer.setProcessChannelMode(QProcess::MergedChannels);
    closer.start(python, { QStringLiteral(VELKORN_SOURCE_DIR "/tests/app/x11close.py"), QStringLiteral("Velkorn") });
    QVERIFY(closer.waitForFinished(60000));
    QVERIFY2(closer.exitCode() == 0, closer.readAll().constData());

    // Without a project there is no question: the program ends by itself.
    const bool finished = program.waitForFinished(60000);
    output += program.readAll();
    if (!finished)
        program.kill();
    server.terminate();
    server.waitForFinished(10000);
    QVERIFY2(finished, output.constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, output.constData());
    verifyNoComplaint(output);
    // The connection page stores its entries when the window goes.
    QSettings settings(dir.filePath(QStringLiteral("velkorn.ini")), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("addr")).toString(), QStringLiteral("247"));
    QCOMPARE(settings.value(QStringLiteral("tcp_port")).toString(), QStringLiteral("502"));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
