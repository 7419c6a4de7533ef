// The reason the document boxes give when a file cannot be read or written:
// the common ones in Russian, from the text Qt puts into the file's
// errorString, the others as the system says them.

#include "fileerrortext.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <optional>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file-size limit for the lifetime of the object; the signal it raises is
// ignored meanwhile, as the program's start-up ignores it.
class FileSizeLimit
{
public:
    // The previous limit is read first and copied, so that the destructor has the exact values to
    // put back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal is ignored before the limit drops: by default SIGXFSZ ends the process, while
        // an ignored one lets the write return EFBIG.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Only the soft limit changes. A process without privileges may raise that again up to the
        // hard limit, which the destructor relies on.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        // The handler goes back after the limit, so the low limit never stands while the signal
        // can end the process.
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit and the handler a second time, perhaps while another object
    // still needs them changed.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous {};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace

// The rows of texts go straight to fromSystemText(), while failure() and the read-only test make
// real files fail and ask of() for the reason. The two ways are tested apart, so a failing row
// shows whether the text or the file operation is at issue.
class TestFileErrorText : public QObject
{
    Q_OBJECT

private slots:
    void systemText_givesTheReasonInRussian_data();
    void systemText_givesTheReasonInRussian();
    void failedFile_givesTheReasonInRussian_data();
    void failedFile_givesTheReasonInRussian();
    void otherTexts_areKeptAsTheSystemSaysThem_data();
    void otherTexts_areKeptAsTheSystemSaysThem();
    void replacingOnReadOnlyFileSystem_namesTheFileSystem();

private:
    // Gives an empty string if the operation succeeds or cannot be prepared. No row expects an
    // empty reason, so both cases fail the comparison.
    QString failure(const QString &what, const QTemporaryDir &dir);
};

void TestFileErrorText::systemText_givesTheReasonInRussian_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // EACCES and EPERM share one Russian reason; the other codes have one each.
    const struct
    {
        int code;
        const char *name;
        const char *reason;
    } rows[] = {
        { ENOSPC, "ENOSPC", "Недостаточно места на диске" },
        { EDQUOT, "EDQUOT", "Превышена дисковая квота" },
        { EFBIG, "EFBIG", "Файл слишком велик" },
        { EACCES, "EACCES", "Нет прав доступа" },
        { EPERM, "EPERM", "Нет прав доступа" },
        { EROFS, "EROFS", "Файловая система доступна только для чтения" },
        { ENOENT, "ENOENT", "Нет такого файла или папки" },
        { EISDIR, "EISDIR", "Это папка" },
        { ELOOP, "ELOOP", "Слишком много символических ссылок" },
        { EMLINK, "EMLINK", "Слишком много ссылок на файл" },
        { ENAMETOOLONG, "ENAMETOOLONG", "Слишком длинное имя файла" },
        { EIO, "EIO", "Ошибка ввода-вывода" },
    };
    for (const auto &row : rows) {
        // The system text is asked for at run time, so the rows follow the wording of the machine
        // the test runs on.
        const QString system = qt_error_string(row.code);
        const QString reason = QString::fromUtf8(row.reason);
        QTest::addRow("%s", row.name) << system << reason;
        // Qt's copy puts the reason of the failed open after words of its own.
        QTest::addRow("%s after Qt's words", row.name) << QStringLiteral("Cannot open for output: ") + system << reason;
    }
    // These are words of Qt's own and not the text of an error code, yet they must give the same
    // reason as EISDIR.
    QTest::newRow("Qt's text for a folder")
        << QStringLiteral("file to open is a directory") << QStringLiteral("Это папка");
}

void TestFileErrorText::systemText_givesTheReasonInRussian()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QCOMPARE(FileErrorText::fromSystemText(text), reason);
}

void TestFileErrorText::failedFile_givesTheReasonInRussian_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    QTest::newRow("open a missing file") << QStringLiteral("missing") << QStringLiteral("Нет такого файла или папки");
    QTest::newRow("save into a missing folder")
        << QStringLiteral("save into missing folder") << QStringLiteral("Нет такого файла или папки");
    QTest::newRow("open a folder for reading") << QStringLiteral("read folder") << QStringLiteral("Это папка");
    QTest::newRow("open a folder for writing") << QStringLiteral("write folder") << QStringLiteral("Это папка");
    QTest::newRow("a name too long") << QStringLiteral("long name") << QStringLiteral("Слишком длинное имя файла");
    QTest::newRow("links in a loop") << QStringLiteral("link loop")
                                     << QStringLiteral("Слишком много символических ссылок");
    QTest::newRow("a full device") << QStringLiteral("full") << QStringLiteral("Недостаточно места на диске");
    QTest::newRow("past the file-size limit") << QStringLiteral("limit") << QStringLiteral("Файл слишком велик");
    QTest::newRow("a read-only file") << QStringLiteral("read-only") << QStringLiteral("Нет прав доступа");
}

// The failure of a real file operation, as its errorString gives it.
QString TestFileErrorText::failure(const QString &what, const QTemporaryDir &dir)
{
    // This case returns early because it needs a QSaveFile; the cases below only choose a path, a
    // mode and bytes for one QFile.
    if (what == QLatin1String("save into missing folder")) {
        QSaveFile file(dir.filePath(QStringLiteral("missing/plan.vlk")));
        return file.open(QIODevice::WriteOnly) ? QString() : FileErrorText::of(file);
    }
    QString path;
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    QByteArray bytes;
    if (what == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("missing.vlk"));
    } else if (what == QLatin1String("read folder") || what == QLatin1String("write folder")) {
        path = dir.path();
        if (what == QLatin1String("write folder"))
            mode = QIODevice::WriteOnly;
    } else if (what == QLatin1String("long name")) {
        // 300 letters are more than the 255 bytes that common Linux file systems allow for one
        // name.
        path = dir.filePath(QString(300, QLatin1Char('a')));
    } else if (what == QLatin1String("link loop")) {
        path = dir.filePath(QStringLiteral("a.vlk"));
        // The second argument names the link: a.vlk points to b.vlk and b.vlk back to a.vlk.
        // Opening either follows the links until the system gives up with ELOOP.
        QFile::link(dir.filePath(QStringLiteral("b.vlk")), path);
        QFile::link(path, dir.filePath(QStringLiteral("b.vlk")));
    } else if (what == QLatin1String("full")) {
        // The device opens for writing like a file, but each write to it fails with ENOSPC, so the
        // failure comes after open().
        path = QStringLiteral("/dev/full");
        mode = QIODevice::WriteOnly;
        bytes = QByteArray(100, 'x');
    } else if (what == QLatin1String("limit")) {
        path = dir.filePath(QStringLiteral("big.vlk"));
        mode = QIODevice::WriteOnly;
        bytes = QByteArray(100, 'x');
    } else if (what == QLatin1String("read-only")) {
        path = dir.filePath(QStringLiteral("locked.vlk"));
        QFile locked(path);
        if (!locked.open(QIODevice::WriteOnly))
            return QString();
        locked.close();
        // The file has to exist before its permissions are taken away; the open for writing
        // further down is then the one refused.
        locked.setPermissions(QFileDevice::ReadOwner);
        mode = QIODevice::WriteOnly;
    }
    QFile file(path);
    if (!file.open(mode))
        return FileErrorText::of(file);
    // A limit of nothing refuses the first byte, so the write fails whole and names its reason.
    std::optional<FileSizeLimit> limit;
    // The limit starts only after the file is open. Being declared after the file, it is destroyed
    // before it, once the reason has been read.
    if (what == QLatin1String("limit"))
        limit.emplace(0);
    // QFile may keep the 100 bytes in its buffer and report them written, so the flush is what
    // surely brings out the system's refusal. Cases without bytes get here only if their open
    // succeeded, and then return an empty string.
    if (file.write(bytes) == bytes.size() && file.flush())
        return QString();
    return FileErrorText::of(file);
}

void TestFileErrorText::failedFile_givesTheReasonInRussian()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    // QSKIP returns from the function it stands in, so these checks are here and not in failure(),
    // which has to return a string.
    if (what == QLatin1String("full") && !QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("This system has no /dev/full.");
    // A superuser would open the read-only file, and failure() would return an empty string.
    if (what == QLatin1String("read-only") && ::geteuid() == 0)
        QSKIP("Permissions do not hold a superuser back.");
    // A new folder for each row keeps the files and links of one row away from the next.
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(failure(what, dir), reason);
}

void TestFileErrorText::otherTexts_areKeptAsTheSystemSaysThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a rarer reason") << qt_error_string(EBUSY);
    QTest::newRow("Qt's own words only") << QStringLiteral("Existing file /tmp/plan.vlk is not writable");
    // Here words follow the known reason. In the rows that are translated the reason ends the
    // text, with or without words before it.
    QTest::newRow("a known reason inside other words")
        << QStringLiteral("%1 (while renaming)").arg(qt_error_string(ENOSPC));
    // QString compares null and empty as equal, so either result passes.
    QTest::newRow("nothing") << QString();
}

void TestFileErrorText::otherTexts_areKeptAsTheSystemSaysThem()
{
    QFETCH(QString, text);
    QCOMPARE(FileErrorText::fromSystemText(text), text);
}

// The child sends the reason through a pipe and tells the rest by its exit code: 0 for a reason
// sent, 1 for a failed send, 77 for a file system that could not be set up.
void TestFileErrorText::replacingOnReadOnlyFileSystem_namesTheFileSystem()
{
    // A read-only file system of the test's own, in a mount namespace of a
    // child process, so that nothing of it reaches the machine.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    const QString path = dir.filePath(QStringLiteral("project.vlk"));
    int channel[2];
    QCOMPARE(::pipe(channel), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child leaves only through _exit(): a return would carry on with the test run in a second
    // process and remove the temporary folder from there.
    if (child == 0) {
        ::close(channel[0]);
        // Without root a new user namespace is needed too, since it gives the child the right to
        // mount inside it.
        const int flags = ::getuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        // The mounts are made private first; on a shared root the tmpfs would otherwise spread to
        // the namespace the child came from.
        if (::unshare(flags) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("velkorn", mountPoint.constData(), "tmpfs", 0, nullptr) != 0)
            ::_exit(77);
        QFile existing(path);
        // "<project/>" is 10 bytes long. The file is made while the file system can still be
        // written, so that the save below replaces an existing one.
        if (!existing.open(QIODevice::WriteOnly) || existing.write("<project/>") != 10)
            ::_exit(77);
        // Closing writes out the buffer, and the remount as read-only would be refused while a
        // file is open for writing.
        existing.close();
        if (::mount("none", mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            ::_exit(77);
        QSaveFile file(path);
        const QByteArray reason = file.open(QIODevice::WriteOnly) ? QByteArray() : FileErrorText::of(file).toUtf8();
        // If the open succeeds, the reason is empty, the write of 0 bytes counts as done and the
        // child exits with 0; the parent's comparison of the text then fails.
        const bool written = ::write(channel[1], reason.constData(), reason.size()) == reason.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray said;
    char buffer[512];
    // The read returns 0 only when no write end is left open, which is why the parent has closed
    // its own copy before this loop.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, int(n));
    ::close(channel[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself and not by a signal.
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        QSKIP("No mount namespace here for a read-only file system");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(QString::fromUtf8(said), QStringLiteral("Файловая система доступна только для чтения"));
}

// No widgets are used, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestFileErrorText)
#include "tst_fileerrortext.moc"
