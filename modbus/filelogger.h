#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QString>

#include <functional>

// A rotating text log: one file at a time below a directory of its own in the
// system's temporary directory. Entries below the level threshold are dropped;
// on any failure to make the directory, open the file or clean up old files
// the logger notes the error in a side file and switches itself off for good.
class FileLogger
{
public:
    explicit FileLogger(const QString &name = QString(), const QString &dir = QString());
    ~FileLogger();

    FileLogger(const FileLogger &) = delete;
    FileLogger &operator=(const FileLogger &) = delete;

    void setName(const QString &name);
    void setMaxTotalFileSize(int bytes);

    void write(const QString &text, int level);
    QDebug stream(int level);
    bool checkOpen(int level);

    static QString header();
    // The system's temporary directory; /tmp when the one TMPDIR names is
    // missing or is the root, empty when there is none: then nothing is logged.
    static QString tempDir();
    // Empty when there is no temporary directory.
    static QString defaultDir();
    QString fileName(const QString &name, int level, bool stamped) const;

    void logError(const QString &text);

    int level() const { return m_level; }
    bool isOff() const { return m_level == Off; }
    QString dir() const { return m_dir; }
    QString name() const { return m_name; }
    int maxTotalFileSize() const { return maxTotalFileSize_; }
    QString currentFilePath() const { return m_path; }

    // Local time source; tests replace it to cross a day or to stamp names.
    void setTimeSource(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Deletion of old files; tests replace it to make a deletion fail.
    void setFileRemover(std::function<bool(const QString &)> remove) { m_remove = std::move(remove); }

    static constexpr int Off = 0xffffff;

private:
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }
    bool openNextFile(const QDateTime &time, int day);
    bool removeOldFiles();
    bool removeFile(const QString &path) const { return m_remove ? m_remove(path) : QFile::remove(path); }

    int m_day = 0;
    QFile m_file;
    QString m_path; // of m_file, which forgets it when opened on a descriptor
    QByteArray m_discardData;
    QBuffer m_discard;
    QString m_dir;
    QString m_name;
    QString m_extension = QStringLiteral("log");
    int m_level = 0;
    int m_maxFileSize = 1000000;
    int maxTotalFileSize_ = -1;
    int m_maxOldFiles = 10;
    std::function<QDateTime()> m_now;
    std::function<bool(const QString &)> m_remove;
};
