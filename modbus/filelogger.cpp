#include "filelogger.h"

FileLogger::FileLogger(const QString &name, const QString &dir) : m_dir(dir), m_name(name) { }
FileLogger::~FileLogger() = default;
void FileLogger::setName(const QString &name) { m_name = name; }
void FileLogger::setMaxTotalFileSize(int bytes) { maxTotalFileSize_ = bytes; }
void FileLogger::write(const QString &, int) { }
QDebug FileLogger::stream(int) { return QDebug(&m_discard); }
bool FileLogger::checkOpen(int) { return false; }
QString FileLogger::header() { return QString(); }
QString FileLogger::defaultDir() { return QString(); }
QString FileLogger::fileName(const QString &name, int, bool) const { return name; }
void FileLogger::logError(const QString &) { m_level = Off; }
