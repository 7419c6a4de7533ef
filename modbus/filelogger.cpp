#include "filelogger.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The logger's own notes pass any threshold but "off".
constexpr int NoteLevel = 65535;

const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
const QString TimeFormat = QStringLiteral("hh:mm:ss.zzz");

// mkdir -p where every directory made is private to the user. An explicit
// chmod, because the umask may have taken bits the owner needs.
bool makePrivatePath(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0)
        return ::chmod(path.constData(), 0700) == 0;
    if (errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const int slash = path.lastIndexOf('/');
    if (slash <= 0 || !makePrivatePath(path.left(slash)))
        return false;
    if (::mkdir(path.constData(), 0700) == 0)
        return ::chmod(path.constData(), 0700) == 0;
    return errno == EEXIST;
}

// The log directory sits in the shared temp dir: accept only a real directory
// of our own, never a link someone planted to redirect the logs.
bool makeOwnDir(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir);
    if (!makePrivatePath(path))
        return false;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 0777) == 0700 || ::chmod(path.constData(), 0700) == 0;
}

// Opens a file in the shared temp dir for writing. Not truncated before it is
// known to be a regular file of our own; O_NONBLOCK so that a planted FIFO
// cannot hang us.
int openSharedFile(const QString &path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::ftruncate(fd, 0) != 0
        || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct OldFile
{
    QString path;
    qint64 size;
    QDateTime modified;
    QDateTime created;
};

} // namespace

FileLogger::FileLogger(const QString &name, const QString &dir)
    : m_discard(&m_discardData)
    , m_dir(dir.isEmpty() ? defaultDir() : dir)
    , m_name(name.isEmpty() ? QCoreApplication::applicationName() : name)
{
    m_discard.open(QIODevice::ReadWrite);
    // Without a place for the logs nothing is written, least of all at the root.
    if (m_dir.isEmpty())
        m_level = Off;
}

FileLogger::~FileLogger()
{
    m_file.close();
}

void FileLogger::setName(const QString &name)
{
    m_name = name;
}

void FileLogger::setMaxTotalFileSize(int bytes)
{
    maxTotalFileSize_ = bytes;
    // Stamped names and clean-up rely on "<name>_<stamp>.<extension>".
    if (bytes > 0 && m_name.contains(QLatin1Char('.'))) {
        maxTotalFileSize_ = -1;
        stream(NoteLevel) << "maxTotalFileSize" << bytes << "ignored when extension is set" << m_name;
    }
}

void FileLogger::write(const QString &text, int level)
{
    if (checkOpen(level))
        QDebug(&m_file).noquote().nospace() << '\n' << now().toString(TimeFormat) << ' ' << text;
}

QDebug FileLogger::stream(int level)
{
    if (!checkOpen(level)) {
        m_discard.seek(0);
        return QDebug(&m_discard).nospace();
    }
    QDebug debug(&m_file);
    debug.noquote().nospace() << '\n' << now().toString(TimeFormat) << ' ';
    debug.setAutoInsertSpaces(true);
    return debug;
}

bool FileLogger::checkOpen(int level)
{
    if (level < m_level)
        return false;
    const QDateTime time = now();
    const int day = time.date().day();
    if (!m_file.isOpen())
        return openNextFile(time, day);

    if (m_file.size() > m_maxFileSize)
        QDebug(&m_file).noquote() << "\n" << time.toString(DateTimeFormat) << "exceeded max file size" << m_maxFileSize;
    else if (day != m_day)
        QDebug(&m_file).noquote() << "\n" << time.toString(DateTimeFormat) << "another day, closing";
    else
        return true;
    m_file.close();
    // Opens the next file, which starts with its header.
    stream(NoteLevel) << " ... continue from prev file";
    return m_file.isOpen();
}

bool FileLogger::openNextFile(const QDateTime &time, int day)
{
    const QFileInfo info(QDir(m_dir).filePath(fileName(m_name, m_level, maxTotalFileSize_ > 0)));
    const QString dir = info.absolutePath();
    if (!makeOwnDir(dir)) {
        logError(QStringLiteral("Can't make log file dir ") + dir);
        return false;
    }
    QString path = info.absoluteFilePath();
    if (!info.fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + m_extension;
    m_path = path;

    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        logError(QStringLiteral("Can't open file - error ") + qt_error_string(errno));
        return false;
    }
    // A file left by an older run keeps its mode through O_TRUNC.
    ::fchmod(fd, 0600);
    // Unbuffered: every entry reaches the file when its stream ends.
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        logError(QStringLiteral("Can't open file - error ") + m_file.errorString());
        return false;
    }
    m_day = day;
    QDebug(&m_file).noquote() << time.toString(DateTimeFormat) << header() << "\n";

    if (maxTotalFileSize_ <= 0)
        return true;
    return removeOldFiles();
}

bool FileLogger::removeOldFiles()
{
    const QFileInfo current(m_path);
    // Only "<name>_<stamp>...": a bare prefix match would let the logger of
    // port COM3 delete the files of COM30.
    const QRegularExpression ownFile(
        QStringLiteral("^%1_\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}_.*\\.%2$")
            .arg(QRegularExpression::escape(m_name), QRegularExpression::escape(m_extension)));

    std::vector<OldFile> files;
    qint64 totalSize = 0;
    const QFileInfoList entries = current.absoluteDir().entryInfoList(
        QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::CaseSensitive, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!ownFile.match(entry.fileName()).hasMatch() || entry.absoluteFilePath() == current.absoluteFilePath())
            continue;
        const QDateTime born = entry.birthTime();
        files.push_back({ entry.absoluteFilePath(), entry.size(), entry.lastModified(),
            born.isValid() ? born : entry.metadataChangeTime() });
        totalSize += entry.size();
    }
    std::stable_sort(
        files.begin(), files.end(), [](const OldFile &a, const OldFile &b) { return a.modified < b.modified; });

    qint64 count = static_cast<qint64>(files.size());
    for (const OldFile &file : files) {
        if (count <= m_maxOldFiles && totalSize <= maxTotalFileSize_)
            break;
        const QString created = file.created.toString(DateTimeFormat);
        const QString modified = file.modified.toString(DateTimeFormat);
        if (removeFile(file.path)) {
            QDebug(&m_file).noquote() << "\n"
                                      << "deleted old log file" << file.path << "size" << file.size << "created"
                                      << created << "modified" << modified;
            totalSize -= file.size;
            --count;
        } else {
            QDebug(&m_file).noquote() << "\ncan't delete old log file" << file.path << "size" << file.size << "created"
                                      << created << "modified" << modified;
            logError(QStringLiteral("can't delete old log file %1 size %2 created %3 modified %4")
                         .arg(file.path, QString::number(file.size), created, modified));
        }
    }

    if (totalSize <= maxTotalFileSize_)
        return true;
    const QString text = QStringLiteral("File closing - can't delete old file(s) - totalSize %1, maxTotalFileSize %2")
                             .arg(totalSize)
                             .arg(maxTotalFileSize_);
    QDebug(&m_file).noquote() << QLatin1Char('\n') + text;
    m_file.close();
    logError(text);
    return false;
}

QString FileLogger::header()
{
    return QStringLiteral("app %1, ver %2, pid %3, %4")
        .arg(QCoreApplication::applicationFilePath(), QCoreApplication::applicationVersion(),
            QString::number(QCoreApplication::applicationPid()), QString());
}

QString FileLogger::tempDir()
{
    // Qt gives an empty path for a TMPDIR that does not exist, which would
    // put the log directory at the root of the file system.
    const QString temp = QDir::tempPath();
    if (!temp.isEmpty() && temp != QLatin1String("/") && QFileInfo(temp).isDir())
        return temp;
    const QString fallback = QStringLiteral("/tmp");
    return QFileInfo(fallback).isDir() ? fallback : QString();
}

QString FileLogger::defaultDir()
{
    const QString temp = tempDir();
    if (temp.isEmpty())
        return QString();
    const QByteArray hash
        = QCryptographicHash::hash(QCoreApplication::applicationFilePath().toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("%1/%2_%3")
        .arg(temp, QCoreApplication::applicationName(), QString::fromLatin1(hash.left(16)));
}

QString FileLogger::fileName(const QString &name, int level, bool stamped) const
{
    if (!stamped)
        return name;
    return QStringLiteral("%1_%2_%3_%4_%5")
        .arg(name, now().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz")), QString::number(level),
            QString::number(QCoreApplication::applicationPid(), 16),
            QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16));
}

void FileLogger::logError(const QString &text)
{
    const QString temp = tempDir();
    const int fd = temp.isEmpty() ? -1 : openSharedFile(temp + QStringLiteral("/logfile_errors.log"));
    if (fd >= 0) {
        QFile side;
        if (side.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
            QDebug(&side) << now().toString(DateTimeFormat) << header() << "- error opening file" << m_path << "-"
                          << text;
        else
            ::close(fd);
    }
    m_level = Off;
}
