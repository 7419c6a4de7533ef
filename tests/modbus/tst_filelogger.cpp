/*
 * Checks a logger that writes timestamped entries, starts a new file by size or day, deletes its
 * old files above a limit, and switches itself off when it can't go on. Helper functions build the
 * expected bytes of headers, entries and error notes, so that whole files can be compared. Most
 * tests fix the clock with setTimeSource() and work in a temporary directory of their own.
 * initTestCase() points TMPDIR at a directory of this run before anything is logged, init() clears
 * the error file there before each row, and cleanupTestCase() puts the variable back.
 */
#include "filelogger.h"

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utime.h>

namespace {

// The full date appears in the header and in closing notes, while ordinary entries carry the time
// alone.
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
// The fixed clock value is 14:05:33.123; its milliseconds show up in entries and in stamped file
// names.
const QDateTime Noon = QDateTime(QDate(2024, 6, 20), QTime(14, 5, 33, 123));
// File times have whole seconds here.
const QDateTime Before = QDateTime(QDate(2024, 6, 18), QTime(10, 0));

// An unreadable file gives a text no log can equal, so that it isn't mistaken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed check in here marks the test as failed but returns from this helper only; the calling
// test runs on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(data), qint64(data.size()));
}

// Uses lstat, so a link is reported as itself and not as its target. The mask keeps the permission
// bits with setuid, setgid and sticky; -1 means that there is no such entry.
int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The first entry of every file.
QByteArray headerEntry(const QDateTime &time)
{
    // Ends in a newline and a space. An ordinary entry brings its own leading newline, so the line
    // between the two holds just that space.
    return (time.toString(DateTimeFormat) + QLatin1Char(' ') + FileLogger::header() + QStringLiteral(" \n ")).toUtf8();
}

// The newline comes first, so a file ends right after its last text and endsWith() can check the
// last entry. "hello" at Noon gives "\n14:05:33.123 hello".
QByteArray entry(const QDateTime &time, const QString &text)
{
    return (QLatin1Char('\n') + time.toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1Char(' ') + text).toUtf8();
}

// Follows the header in a file that replaces an earlier one of the same logger. The text has its
// own leading space, so two spaces follow the time.
QByteArray continuation(const QDateTime &time)
{
    return entry(time, QStringLiteral(" ... continue from prev file "));
}

// Worked out on each call, because TMPDIR changes during the run and a constant set at start-up
// would keep the old directory.
QString sideFilePath()
{
    return QDir::tempPath() + QStringLiteral("/logfile_errors.log");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// What the logger notes in the side file before switching itself off.
QByteArray sideFileText(const QDateTime &time, const QString &logFile, const QString &error)
{
    // The log file's path is empty when the failure came before one was opened, which leaves a
    // bare pair of quotes in its place.
    return (quoted(time.toString(DateTimeFormat)) + QLatin1Char(' ') + quoted(FileLogger::header())
        + QStringLiteral(" - error opening file ") + quoted(logFile) + QStringLiteral(" - ") + quoted(error)
        + QLatin1Char(' '))
        .toUtf8();
}

// An old stamped file with the given size and modification time.
QString makeOldFile(const QString &dir, const QString &name, int index, int size, const QDateTime &modified)
{
    // The index becomes the minutes of the stamp: 7 gives "_2024-06-19-10-07-00-000". The rest has
    // the form fileName() builds: a number, then process and thread id in hex.
    const QString path = QStringLiteral("%1/%2_2024-06-19-10-%3-00-000_0_1a2c_3f4.log")
                             .arg(dir, name)
                             .arg(index, 2, 10, QLatin1Char('0'));
    writeFile(path, QByteArray(size, 'o'));
    // The time is set after the writing, which would otherwise leave the current time on the file.
    struct utimbuf times;
    times.actime = times.modtime = modified.toSecsSinceEpoch();
    if (::utime(QFile::encodeName(path).constData(), &times) != 0)
        qWarning("utime failed for %s", qPrintable(path));
    return path;
}

QStringList logFiles(const QString &dir)
{
    // Lists regular files sorted by name, so an expected list must be sorted as well.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The umask belongs to the whole process, so it is put back on leaving the scope, even when a
// failed check returns early.
class UmaskGuard
{
public:
    // umask() returns the previous mask, so one call both sets the new one and saves the old.
    explicit UmaskGuard(mode_t mask)
        : m_old(::umask(mask))
    {
    }
    ~UmaskGuard() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

class TestFileLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void defaultsAndFormats();
    void firstEntries_headerThenEntries();
    void levels_data();
    void levels();
    void rotation_fileSize_data();
    void rotation_fileSize();
    void rotation_day_data();
    void rotation_day();
    void rotation_stampedKeepsOldFile_data();
    void rotation_stampedKeepsOldFile();
    void maxTotalFileSize_data();
    void maxTotalFileSize();
    void cleanup_deletesOldest_data();
    void cleanup_deletesOldest();
    void cleanup_portLoggersKeepApart_data();
    void cleanup_portLoggersKeepApart();
    void cleanup_failedDeletion_data();
    void cleanup_failedDeletion();
    void unusableDir_switchesOff_data();
    void unusableDir_switchesOff();
    void sideFileUnusable_stillSwitchesOff_data();
    void sideFileUnusable_stillSwitchesOff();
    void security_privateModes_data();
    void security_privateModes();
    void security_linkAtLogFileNotFollowed();
    void missingTempDir_logsBelowTmpNotAtTheRoot();

private:
    // The system temp dir of this run: default dirs and the side file land here.
    QTemporaryDir m_tempRoot;
    // Null when TMPDIR was not set; cleanupTestCase() then removes the variable instead of setting
    // it to an empty text.
    QByteArray m_oldTmpDir;
};

void TestFileLogger::initTestCase()
{
    QVERIFY(m_tempRoot.isValid());
    m_oldTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_tempRoot.path()));
    // Stops the run unless Qt has taken up the new directory, since the tests create and delete
    // entries below it.
    QCOMPARE(QDir::tempPath(), QDir::cleanPath(m_tempRoot.path()));
    // The version is part of every header, and defaultsAndFormats() expects exactly this one.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.15.2"));
}

void TestFileLogger::init()
{
    // A test may leave a file, a link or a directory at this path. remove() takes the first two, a
    // link without its target, and removeRecursively() takes a directory; with nothing there both
    // do no harm.
    QFile::remove(sideFilePath());
    QDir(sideFilePath()).removeRecursively();
}

void TestFileLogger::cleanupTestCase()
{
    if (m_oldTmpDir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmpDir);
}

void TestFileLogger::defaultsAndFormats()
{
    // The default directory is named after the program and the first 16 hex digits of the MD5 of
    // its path, so copies in different places log to different directories.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QCoreApplication::applicationFilePath().toUtf8(), QCryptographicHash::Md5)
            .toHex()
            .left(16));
    QCOMPARE(FileLogger::defaultDir(), m_tempRoot.path() + QStringLiteral("/tst_filelogger_") + hash);
    QCOMPARE(FileLogger::header(),
        QStringLiteral("app %1, ver 4.15.2, pid %2, ")
            .arg(QCoreApplication::applicationFilePath())
            .arg(QCoreApplication::applicationPid()));

    FileLogger logger;
    logger.setTimeSource([] { return Noon; });
    QCOMPARE(logger.dir(), FileLogger::defaultDir());
    QCOMPARE(logger.name(), QStringLiteral("tst_filelogger"));
    QCOMPARE(logger.level(), 0);
    // -1 is the state before a limit is set, with unstamped file names.
    QCOMPARE(logger.maxTotalFileSize(), -1);

    // Without a stamp the name comes back as it is, and the 7 plays no part.
    QCOMPARE(logger.fileName(QStringLiteral("velkorn"), 7, false), QStringLiteral("velkorn"));
    QCOMPARE(logger.fileName(QStringLiteral("modb_rtu_master_COM3"), 7, true),
        QStringLiteral("modb_rtu_master_COM3_2024-06-20-14-05-33-123_7_%1_%2")
            .arg(QString::number(QCoreApplication::applicationPid(), 16))
            .arg(QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16)));

    // Constructing a logger leaves the disk alone; the first accepted entry makes the directory
    // and the file.
    QVERIFY(!QFileInfo::exists(logger.dir()));
    logger.write(QStringLiteral("hello"), 0);
    QCOMPARE(logger.currentFilePath(), FileLogger::defaultDir() + QStringLiteral("/tst_filelogger.log"));
    QCOMPARE(readAll(logger.currentFilePath()), headerEntry(Noon) + entry(Noon, QStringLiteral("hello")));
}

void TestFileLogger::firstEntries_headerThenEntries()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/logs");
    const QString path = dir + QStringLiteral("/velkorn.log");
    {
        FileLogger logger(QStringLiteral("velkorn"), dir);
        logger.setTimeSource([] { return Noon; });
        QVERIFY(!QFileInfo::exists(dir));

        logger.write(QStringLiteral("plain \"text\""), 1);
        // The four values form one entry with a space after each, hence the trailing space in the
        // expected text. write() adds none and leaves quotes in the text as they are.
        logger.stream(1) << "items" << 42 << QStringLiteral("unquoted") << 'c';
        logger.write(QStringLiteral("last"), 1);
        QCOMPARE(logger.currentFilePath(), path);
    }
    QCOMPARE(readAll(path),
        headerEntry(Noon) + entry(Noon, QStringLiteral("plain \"text\""))
            + entry(Noon, QStringLiteral("items 42 unquoted c ")) + entry(Noon, QStringLiteral("last")));

    // A new logger on the same name starts the file afresh.
    FileLogger again(QStringLiteral("velkorn"), dir);
    // Without a stamp both loggers use the same path, and the second empties the file on its first
    // write instead of appending.
    again.setTimeSource([] { return Noon; });
    again.write(QStringLiteral("fresh"), 0);
    QCOMPARE(readAll(path), headerEntry(Noon) + entry(Noon, QStringLiteral("fresh")));
}

void TestFileLogger::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("accepted");
    // The threshold is the default level 0: lower numbers are refused, equal and higher ones
    // accepted.
    QTest::newRow("below threshold") << -1 << false;
    QTest::newRow("at threshold") << 0 << true;
    QTest::newRow("above threshold") << 2 << true;
    QTest::newRow("own notes") << 65535 << true;
}

void TestFileLogger::levels()
{
    QFETCH(int, level);
    QFETCH(bool, accepted);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/logs");
    FileLogger logger(QStringLiteral("velkorn"), dir);
    logger.setTimeSource([] { return Noon; });

    logger.write(QStringLiteral("written"), level);
    logger.stream(level) << "streamed";
    const QString path = dir + QStringLiteral("/velkorn.log");
    if (!accepted) {
        // A refused entry touches nothing, not even the directory.
        QVERIFY(!QFileInfo::exists(dir));
        return;
    }
    QCOMPARE(readAll(path),
        headerEntry(Noon) + entry(Noon, QStringLiteral("written")) + entry(Noon, QStringLiteral("streamed ")));

    // Once switched off, even the logger's own notes are dropped.
    logger.logError(QStringLiteral("testing"));
    QVERIFY(logger.isOff());
    // Read after the switch-off, so that only what the later calls might add would show as a
    // difference.
    const QByteArray before = readAll(path);
    logger.write(QStringLiteral("after"), 65535);
    logger.stream(65535) << "after";
    // Asking for the file directly is refused too and doesn't open it again.
    QVERIFY(!logger.checkOpen(65535));
    QCOMPARE(readAll(path), before);
}

void TestFileLogger::rotation_fileSize_data()
{
    QTest::addColumn<int>("sizeBefore");
    QTest::addColumn<bool>("rotated");
    // The limit is held against the size before the new entry. A file of exactly 1000000 bytes
    // still takes the 18 bytes of "next" and ends at 1000018, while one of 1000001 is restarted
    // first.
    QTest::newRow("at the limit") << 1000000 << false;
    QTest::newRow("one byte over") << 1000001 << true;
}

void TestFileLogger::rotation_fileSize()
{
    QFETCH(int, sizeBefore);
    QFETCH(bool, rotated);
    QTemporaryDir tmp;
    FileLogger logger(QStringLiteral("velkorn"), tmp.path());
    QDateTime time = Noon;
    logger.setTimeSource([&time] { return time; });
    const QString path = tmp.path() + QStringLiteral("/velkorn.log");

    logger.write(QStringLiteral("first"), 0);
    // Counts what is there plus the 14 bytes that precede an entry's text (newline, twelve
    // characters of time, space), so the filler below brings the file to exactly sizeBefore.
    const int used = int(QFileInfo(path).size()) + entry(Noon, QString()).size();
    logger.write(QString(sizeBefore - used, QLatin1Char('x')), 0);
    QCOMPARE(QFileInfo(path).size(), qint64(sizeBefore));

    // A later time tells the header and entries of a restarted file from those before.
    time = Noon.addSecs(1);
    logger.write(QStringLiteral("next"), 0);
    if (rotated) {
        // The same name: the file restarts, so the closing note is gone with it.
        QCOMPARE(readAll(path), headerEntry(time) + continuation(time) + entry(time, QStringLiteral("next")));
    } else {
        QCOMPARE(QFileInfo(path).size(), qint64(sizeBefore) + entry(time, QStringLiteral("next")).size());
        QVERIFY(readAll(path).endsWith(entry(time, QStringLiteral("next"))));
    }
}

void TestFileLogger::rotation_day_data()
{
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("second");
    QTest::addColumn<bool>("rotated");
    QTest::newRow("later the same day") << Noon << Noon.addSecs(3600) << false;
    // These two moments are one millisecond apart and still rotate, while a whole hour within one
    // day does not: elapsed time plays no part.
    QTest::newRow("past midnight") << QDateTime(QDate(2024, 6, 20), QTime(23, 59, 59, 999))
                                   << QDateTime(QDate(2024, 6, 21), QTime(0, 0, 0, 0)) << true;
    QTest::newRow("same day of the next month")
        << QDateTime(QDate(2024, 3, 5), QTime(12, 0)) << QDateTime(QDate(2024, 4, 5), QTime(12, 0)) << false;
}

void TestFileLogger::rotation_day()
{
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, second);
    QFETCH(bool, rotated);
    QTemporaryDir tmp;
    FileLogger logger(QStringLiteral("velkorn"), tmp.path());
    QDateTime time = first;
    logger.setTimeSource([&time] { return time; });
    const QString path = tmp.path() + QStringLiteral("/velkorn.log");

    logger.write(QStringLiteral("one"), 0);
    time = second;
    logger.write(QStringLiteral("two"), 0);
    if (rotated)
        QCOMPARE(readAll(path), headerEntry(second) + continuation(second) + entry(second, QStringLiteral("two")));
    else
        QCOMPARE(readAll(path),
            headerEntry(first) + entry(first, QStringLiteral("one")) + entry(second, QStringLiteral("two")));
}

void TestFileLogger::rotation_stampedKeepsOldFile_data()
{
    QTest::addColumn<QDateTime>("second");
    QTest::addColumn<int>("bigEntry");
    QTest::addColumn<QString>("closingNote");
    // With a size of 0 the big entry is an empty text, which still gets its own line with the
    // time.
    QTest::newRow("another day") << Noon.addDays(1) << 0 << QStringLiteral("another day, closing ");
    // The 1000000 characters come on top of the header and two entries, so the file is over the
    // limit when "two" arrives.
    QTest::newRow("file too big") << Noon.addMSecs(1) << 1000000 << QStringLiteral("exceeded max file size 1000000 ");
}

// Stamped names keep the old file, which ends with a note why it was closed;
// a new name applies from the next file on.
void TestFileLogger::rotation_stampedKeepsOldFile()
{
    QFETCH(QDateTime, second);
    QFETCH(int, bigEntry);
    QFETCH(QString, closingNote);
    QTemporaryDir tmp;
    FileLogger logger(QStringLiteral("modb_tcp_master"), tmp.path());
    QDateTime time = Noon;
    logger.setTimeSource([&time] { return time; });
    // Setting a total limit turns on stamped names, but creates no file yet.
    logger.setMaxTotalFileSize(1000000);
    QCOMPARE(logger.maxTotalFileSize(), 1000000);
    QVERIFY(logFiles(tmp.path()).isEmpty());

    logger.write(QStringLiteral("one"), 0);
    const QString oldPath = logger.currentFilePath();
    // The name can be built again for comparison only because the clock stands still and the
    // level, process and thread are the same.
    QCOMPARE(QFileInfo(oldPath).fileName(), logger.fileName(QStringLiteral("modb_tcp_master"), 0, true) + ".log");
    logger.setName(QStringLiteral("modb_tcp_master2"));
    logger.write(QStringLiteral("still old"), 0);
    const QString big(bigEntry, QLatin1Char('x'));
    logger.write(big, 0);
    QCOMPARE(logger.currentFilePath(), oldPath);

    time = second;
    logger.write(QStringLiteral("two"), 0);
    const QString newPath = logger.currentFilePath();
    QCOMPARE(QFileInfo(newPath).fileName(), logger.fileName(QStringLiteral("modb_tcp_master2"), 0, true) + ".log");
    // Sorted to match logFiles(): '2' comes before '_', so the new file is listed first.
    QStringList both({ QFileInfo(oldPath).fileName(), QFileInfo(newPath).fileName() });
    both.sort();
    QCOMPARE(logFiles(tmp.path()), both);
    const QByteArray old = readAll(oldPath);
    QVERIFY(old.startsWith(
        headerEntry(Noon) + entry(Noon, QStringLiteral("one")) + entry(Noon, QStringLiteral("still old"))));
    // The note is written when the next entry finds the file due for closing, so it carries the
    // new time, with the full date, as the old file's last text.
    QVERIFY(old.endsWith(
        entry(Noon, big) + "\n " + (second.toString(DateTimeFormat) + QLatin1Char(' ') + closingNote).toUtf8()));
    QCOMPARE(readAll(newPath), headerEntry(second) + continuation(second) + entry(second, QStringLiteral("two")));
}

void TestFileLogger::maxTotalFileSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("kept");
    // A name with its own extension can't be combined with a limit: the request is refused and the
    // value stays at -1. Asking for 0 is accepted.
    QTest::newRow("name with extension") << QStringLiteral("trace.txt") << 1000000 << -1;
    QTest::newRow("plain name") << QStringLiteral("trace") << 1000000 << 1000000;
    QTest::newRow("no limit with extension") << QStringLiteral("trace.txt") << 0 << 0;
}

void TestFileLogger::maxTotalFileSize()
{
    QFETCH(QString, name);
    QFETCH(int, requested);
    QFETCH(int, kept);
    QTemporaryDir tmp;
    FileLogger logger(name, tmp.path());
    logger.setTimeSource([] { return Noon; });
    logger.setMaxTotalFileSize(requested);
    QCOMPARE(logger.maxTotalFileSize(), kept);
    // An accepted value is set silently, without a file; only a refusal is logged, and it creates
    // the file without any call to write().
    if (kept == requested) {
        QVERIFY(logFiles(tmp.path()).isEmpty());
        return;
    }
    // Refused: noted in the unstamped file, which keeps its own extension.
    QCOMPARE(logFiles(tmp.path()), QStringList({ name }));
    // The file is "trace.txt" and not "trace.txt.log": the extension is added only to names
    // without one.
    QCOMPARE(readAll(tmp.path() + QLatin1Char('/') + name),
        headerEntry(Noon)
            + entry(Noon,
                QStringLiteral("maxTotalFileSize %1 ignored when extension is set %2 ").arg(requested).arg(name)));
}

void TestFileLogger::cleanup_deletesOldest_data()
{
    QTest::addColumn<QVector<int>>("sizes"); // oldest first
    QTest::addColumn<int>("deleted"); // that many of the oldest
    // Old files are limited in number as well as in total size: ten may stay beside the new one,
    // so of twelve the two oldest go.
    QTest::newRow("ten small files kept") << QVector<int>(10, 10) << 0;
    QTest::newRow("twelve small files") << QVector<int>(12, 10) << 2;
    QTest::newRow("total at the limit") << QVector<int>({ 500000, 500000 }) << 0;
    // 500001 + 500000 is one byte over 1000000, and deleting the older file leaves 500000.
    QTest::newRow("total one byte over") << QVector<int>({ 500001, 500000 }) << 1;
    // The total falls from 1800000 to 1200000, still too much, and then to 600000, so two files
    // go.
    QTest::newRow("three big files") << QVector<int>(3, 600000) << 2;
}

void TestFileLogger::cleanup_deletesOldest()
{
    QFETCH(QVector<int>, sizes);
    QFETCH(int, deleted);
    QTemporaryDir tmp;
    const QString name = QStringLiteral("modb_rtu_master_COM3");
    // Names run against the age, so that only the modification time can tell.
    QStringList oldestFirst;
    // With twelve files the oldest gets minute 12 in its name and the newest minute 1.
    for (int i = 0; i < sizes.size(); ++i)
        oldestFirst << makeOldFile(tmp.path(), name, sizes.size() - i, sizes.at(i), Before.addSecs(i * 60));
    // This file alone is over the limit. If it counted, even the row with ten small files would
    // lose some of them.
    writeFile(tmp.path() + QStringLiteral("/modb_rtu_master_COM3.log"), QByteArray(1000001, 'u')); // not stamped

    FileLogger logger(name, tmp.path());
    logger.setTimeSource([] { return Noon; });
    logger.setMaxTotalFileSize(1000000);
    // The notes about deleted files land in the new file ahead of this entry, which is why the
    // file must still end with it.
    logger.write(QStringLiteral("hello"), 0);
    QVERIFY(!logger.isOff());

    for (int i = 0; i < sizes.size(); ++i) {
        const QString &path = oldestFirst.at(i);
        QCOMPARE(QFileInfo::exists(path), i >= deleted);
        if (i < deleted) {
            const QByteArray log = readAll(logger.currentFilePath());
            const QByteArray modified = Before.addSecs(i * 60).toString(DateTimeFormat).toUtf8();
            // The creation time is left out of the comparison, because the test sets only the
            // modification time.
            QVERIFY2(log.contains("\n deleted old log file " + path.toUtf8() + " size "
                         + QByteArray::number(sizes.at(i)) + " created "),
                log.constData());
            QVERIFY2(log.contains(" modified " + modified + " \n"), log.constData());
        }
    }
    QVERIFY(QFileInfo::exists(tmp.path() + QStringLiteral("/modb_rtu_master_COM3.log")));
    QVERIFY(readAll(logger.currentFilePath()).endsWith(entry(Noon, QStringLiteral("hello"))));
    QCOMPARE(readAll(logger.currentFilePath()).count("deleted old log file"), deleted);
}

void TestFileLogger::cleanup_portLoggersKeepApart_data()
{
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("longName");
    // One name begins with the other, so matching files by the bare start of the name would mix up
    // the two loggers.
    QTest::newRow("COM3 and COM30") << QStringLiteral("modb_rtu_master_COM3")
                                    << QStringLiteral("modb_rtu_master_COM30");
    QTest::newRow("ttyUSB1 and ttyUSB10")
        << QStringLiteral("modb_rtu_master_ttyUSB1") << QStringLiteral("modb_rtu_master_ttyUSB10");
    // Here even the name with the underscore after it is the start of the other logger's files, so
    // what follows must be recognised as a stamp.
    QTest::newRow("name and name_1") << QStringLiteral("modb_rtu_master_A") << QStringLiteral("modb_rtu_master_A_1");
}

// Each logger deletes its own oldest file, never the other's even older ones.
void TestFileLogger::cleanup_portLoggersKeepApart()
{
    QFETCH(QString, shortName);
    QFETCH(QString, longName);
    QTemporaryDir tmp;
    QStringList shortFiles;
    QStringList longFiles;
    // Eleven files are one more than may stay, so each logger has exactly one to delete.
    for (int i = 0; i < 11; ++i) {
        // These are a day older than the other logger's files, so a cleanup that mixed the two
        // would delete from here first.
        longFiles << makeOldFile(tmp.path(), longName, i, 10, Before.addDays(-1).addSecs(i));
        shortFiles << makeOldFile(tmp.path(), shortName, i, 10, Before.addSecs(i));
    }
    for (const QString &name : { shortName, longName }) {
        FileLogger logger(name, tmp.path());
        logger.setTimeSource([] { return Noon; });
        logger.setMaxTotalFileSize(1000000);
        logger.write(QStringLiteral("hello"), 0);
        QVERIFY(!logger.isOff());
    }
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(QFileInfo::exists(shortFiles.at(i)), i > 0);
        QCOMPARE(QFileInfo::exists(longFiles.at(i)), i > 0);
    }
    // Each logger deletes one of its eleven files and adds a new one: 11 for each name, 22
    // together.
    QCOMPARE(logFiles(tmp.path()).size(), 22);
}

void TestFileLogger::cleanup_failedDeletion_data()
{
    QTest::addColumn<QVector<int>>("sizes"); // oldest first
    QTest::addColumn<QVector<int>>("undeletable"); // indexes into sizes
    QTest::addColumn<QVector<int>>("deleted"); // indexes into sizes
    QTest::addColumn<QString>("lastError"); // empty: the error of the first undeletable file
    // Two of twelve files have to go. The oldest can't be deleted, so the next two are taken to
    // get down to the allowed number.
    QTest::newRow("next oldest deleted instead")
        << QVector<int>(12, 10) << QVector<int>({ 0 }) << QVector<int>({ 1, 2 }) << QString();
    // None of the three files can be deleted, so the total stays at 3 x 600000 = 1800000 and the
    // logger gives up.
    QTest::newRow("limit still exceeded")
        << QVector<int>(3, 600000) << QVector<int>({ 0, 1, 2 }) << QVector<int>()
        << QStringLiteral("File closing - can't delete old file(s) - totalSize 1800000, maxTotalFileSize 1000000");
}

// An old file that can't be deleted switches the logger off; the entry itself
// is lost only when the files still exceed the limit.
void TestFileLogger::cleanup_failedDeletion()
{
    QFETCH(QVector<int>, sizes);
    QFETCH(QVector<int>, undeletable);
    QFETCH(QVector<int>, deleted);
    QFETCH(QString, lastError);
    QTemporaryDir tmp;
    const QString name = QStringLiteral("modb_tcp_master");
    QStringList oldestFirst;
    QStringList kept;
    for (int i = 0; i < sizes.size(); ++i) {
        oldestFirst << makeOldFile(tmp.path(), name, i, sizes.at(i), Before.addSecs(i * 60));
        if (undeletable.contains(i))
            kept << oldestFirst.last();
    }

    FileLogger logger(name, tmp.path());
    logger.setTimeSource([] { return Noon; });
    // Refusing in the remover makes the deletion fail whatever the file permissions, even when the
    // tests run as root.
    logger.setFileRemover([&kept](const QString &path) { return !kept.contains(path) && QFile::remove(path); });
    logger.setMaxTotalFileSize(1000000);
    logger.write(QStringLiteral("hello"), 0);
    QVERIFY(logger.isOff());

    for (int i = 0; i < sizes.size(); ++i)
        QCOMPARE(QFileInfo::exists(oldestFirst.at(i)), !deleted.contains(i));
    const QByteArray log = readAll(logger.currentFilePath());
    const QString firstKept = oldestFirst.at(undeletable.first());
    QVERIFY2(log.contains("\ncan't delete old log file " + firstKept.toUtf8() + " size "
                 + QByteArray::number(sizes.at(undeletable.first())) + " created "),
        log.constData());
    QCOMPARE(log.count("deleted old log file"), deleted.size());
    // The entry comes last in the log when the other deletions were enough; otherwise the closing
    // error takes its place.
    QCOMPARE(log.endsWith(entry(Noon, QStringLiteral("hello"))), lastError.isEmpty());
    if (!lastError.isEmpty())
        QVERIFY(log.endsWith("\n" + lastError.toUtf8() + " "));

    const QByteArray side = readAll(sideFilePath());
    // An empty error leaves two quotes and a space at the end. Cutting those three characters
    // gives the part before the error, which is all that can be compared exactly when the error
    // contains a creation time.
    const QByteArray prefix = sideFileText(Noon, logger.currentFilePath(), QString()).chopped(3);
    QVERIFY2(side.startsWith(prefix), side.constData());
    if (lastError.isEmpty())
        QVERIFY2(side.contains("\"can't delete old log file " + firstKept.toUtf8() + " size "), side.constData());
    else
        QCOMPARE(side, sideFileText(Noon, logger.currentFilePath(), lastError));
}

void TestFileLogger::unusableDir_switchesOff_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file in its place") << QStringLiteral("file");
    QTest::newRow("below a file") << QStringLiteral("below file");
    QTest::newRow("symbolic link") << QStringLiteral("link");
    QTest::newRow("owned by another user") << QStringLiteral("foreign");
}

void TestFileLogger::unusableDir_switchesOff()
{
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString target = tmp.path() + QStringLiteral("/target");
    // The link row points to this usable directory, so the logger has to refuse it for being a
    // link and not for being broken.
    QVERIFY(QDir().mkdir(target));
    QString dir = tmp.path() + QStringLiteral("/logs");
    if (kind == QLatin1String("file")) {
        writeFile(dir, "x");
    } else if (kind == QLatin1String("below file")) {
        writeFile(dir, "x");
        dir += QStringLiteral("/sub");
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(target, dir));
    } else {
        QVERIFY(QDir().mkdir(dir));
        // The group id -1 leaves the group as it is. Giving a directory to another user normally
        // takes root rights, so the row is skipped without them.
        if (::chown(QFile::encodeName(dir).constData(), ::geteuid() + 4242, gid_t(-1)) != 0)
            QSKIP("changing the owner needs root");
    }

    FileLogger logger(QStringLiteral("velkorn"), dir);
    logger.setTimeSource([] { return Noon; });
    logger.write(QStringLiteral("hello"), 0);
    QVERIFY(logger.isOff());
    // The log file's path is empty in the note, since the failure came before a file was chosen.
    QCOMPARE(readAll(sideFilePath()), sideFileText(Noon, QString(), QStringLiteral("Can't make log file dir ") + dir));
    QCOMPARE(modeOf(sideFilePath()), 0600);

    // Nothing may appear after the switch-off, neither behind the link nor at the log file's path.
    logger.stream(65535) << "later";
    QVERIFY(QDir(target).isEmpty());
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/velkorn.log")));
}

void TestFileLogger::sideFileUnusable_stillSwitchesOff_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link") << QStringLiteral("link");
    QTest::newRow("directory") << QStringLiteral("dir");
}

void TestFileLogger::sideFileUnusable_stillSwitchesOff()
{
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString target = tmp.path() + QStringLiteral("/precious");
    writeFile(target, "precious");
    // The link would lead a careless write into the file with the text "precious"; the directory
    // can't be opened for writing at all.
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(target, sideFilePath()));
    else
        QVERIFY(QDir().mkdir(sideFilePath()));

    const QString dir = tmp.path() + QStringLiteral("/logs");
    // A plain file where the log directory should be makes the logger fail, which is when it turns
    // to the side file.
    writeFile(dir, "x");
    FileLogger logger(QStringLiteral("velkorn"), dir);
    logger.write(QStringLiteral("hello"), 0);
    QVERIFY(logger.isOff());
    QCOMPARE(readAll(target), QByteArray("precious"));
    // Removes the link. A directory stays for now and is taken away by init() before the next
    // test.
    QFile::remove(sideFilePath());
}

void TestFileLogger::security_privateModes_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("made with its parents") << false;
    QTest::newRow("left open by an older run") << true;
}

// Modes do not depend on the umask; an older run's open dir and file are closed up.
void TestFileLogger::security_privateModes()
{
    QFETCH(bool, existing);
    // With a mask of 0 the system takes no permissions away, so the modes checked below are the
    // logger's own doing.
    const UmaskGuard guard(0);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/a/b/logs");
    const QString path = dir + QStringLiteral("/velkorn.log");
    if (existing) {
        QVERIFY(QDir().mkpath(dir));
        // Sets the mode directly, so that this row starts with a directory and a file open to
        // everyone, which the logger has to narrow to 0700 and 0600.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
        writeFile(path, "old");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    }

    FileLogger logger(QStringLiteral("velkorn"), dir);
    logger.write(QStringLiteral("hello"), 0);
    QVERIFY(!logger.isOff());
    QCOMPARE(modeOf(dir), 0700);
    QCOMPARE(modeOf(path), 0600);
    // The parents are checked only when the logger made them; in the other row mkpath() did.
    if (!existing) {
        QCOMPARE(modeOf(tmp.path() + QStringLiteral("/a")), 0700);
        QCOMPARE(modeOf(tmp.path() + QStringLiteral("/a/b")), 0700);
    }
}

void TestFileLogger::security_linkAtLogFileNotFollowed()
{
    QTemporaryDir tmp;
    const QString target = tmp.path() + QStringLiteral("/precious");
    writeFile(target, "precious");
    const QString path = tmp.path() + QStringLiteral("/velkorn.log");
    // The directory itself is usable here and only the file's path is a link, so the failure comes
    // from opening the file.
    QVERIFY(QFile::link(target, path));

    FileLogger logger(QStringLiteral("velkorn"), tmp.path());
    logger.setTimeSource([] { return Noon; });
    logger.write(QStringLiteral("hello"), 0);
    QVERIFY(logger.isOff());
    QCOMPARE(readAll(target), QByteArray("precious"));
    QVERIFY(QFileInfo(path).isSymLink());
    // ELOOP is the error open() gives for a link at the end of the path when it is told not to
    // follow links.
    QCOMPARE(readAll(sideFilePath()),
        sideFileText(Noon, path, QStringLiteral("Can't open file - error ") + QString::fromLocal8Bit(strerror(ELOOP))));
}

void TestFileLogger::missingTempDir_logsBelowTmpNotAtTheRoot()
{
    const QString missing = m_tempRoot.path() + QStringLiteral("/missing");
    qputenv("TMPDIR", QFile::encodeName(missing));
    // Runs on every way out, including a failed check, so that later tests find the run's own
    // directory again.
    const auto restore = qScopeGuard([this] { qputenv("TMPDIR", QFile::encodeName(m_tempRoot.path())); });
    // The last part of the path depends on the program and not on TMPDIR, so it can be compared
    // under any parent.
    const QString leaf = QFileInfo(FileLogger::defaultDir()).fileName();
    QVERIFY(leaf.startsWith(QStringLiteral("tst_filelogger_")));

    QCOMPARE(FileLogger::tempDir(), QStringLiteral("/tmp"));
    QCOMPARE(FileLogger::defaultDir(), QStringLiteral("/tmp/") + leaf);
    // This is the real /tmp, where the directory may already exist from elsewhere; it is then left
    // in place.
    const bool existed = QFileInfo::exists(FileLogger::defaultDir());
    // Guards run in reverse order, so this one runs before TMPDIR is restored, while defaultDir()
    // still names the directory in /tmp. Declared the other way round, it would remove the one in
    // the run's own directory.
    const auto cleanUp = qScopeGuard([existed] {
        if (!existed)
            QDir(FileLogger::defaultDir()).removeRecursively();
    });
    // Declared after the guards, so the logger is destroyed before its directory is removed.
    FileLogger logger(QStringLiteral("missing_tmpdir"));
    logger.setTimeSource([] { return Noon; });
    logger.write(QStringLiteral("hello"), 0);
    QVERIFY(!logger.isOff());
    QCOMPARE(logger.currentFilePath(), QStringLiteral("/tmp/%1/missing_tmpdir.log").arg(leaf));
    QCOMPARE(readAll(logger.currentFilePath()), headerEntry(Noon) + entry(Noon, QStringLiteral("hello")));
    // Deleted separately, because the guard leaves a directory that was there before, and this
    // file would stay in it.
    QFile::remove(logger.currentFilePath());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/") + leaf));
    QVERIFY(!QFileInfo::exists(missing));
}

// Supplies a QCoreApplication without a GUI; the expected headers and default names are built from
// its path and process id.
QTEST_GUILESS_MAIN(TestFileLogger)
#include "tst_filelogger.moc"
