#include "fileerrortext.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>

#include <cerrno>

#include <sys/statvfs.h>

namespace {

struct Reason
{
    int code;
    const char *text;
};

// The reasons a user meets when a document cannot be read or written; a
// refusal reads the same whether the system said EACCES or EPERM.
const Reason reasons[] = {
    { ENOSPC, QT_TRANSLATE_NOOP("FileErrorText", "Недостаточно места на диске") },
    { EDQUOT, QT_TRANSLATE_NOOP("FileErrorText", "Превышена дисковая квота") },
    { EFBIG, QT_TRANSLATE_NOOP("FileErrorText", "Файл слишком велик") },
    { EACCES, QT_TRANSLATE_NOOP("FileErrorText", "Нет прав доступа") },
    { EPERM, QT_TRANSLATE_NOOP("FileErrorText", "Нет прав доступа") },
    { EROFS, QT_TRANSLATE_NOOP("FileErrorText", "Файловая система доступна только для чтения") },
    { ENOENT, QT_TRANSLATE_NOOP("FileErrorText", "Нет такого файла или папки") },
    { EISDIR, QT_TRANSLATE_NOOP("FileErrorText", "Это папка") },
    { ELOOP, QT_TRANSLATE_NOOP("FileErrorText", "Слишком много символических ссылок") },
    { EMLINK, QT_TRANSLATE_NOOP("FileErrorText", "Слишком много ссылок на файл") },
    { ENAMETOOLONG, QT_TRANSLATE_NOOP("FileErrorText", "Слишком длинное имя файла") },
    { EIO, QT_TRANSLATE_NOOP("FileErrorText", "Ошибка ввода-вывода") },
};

const char *textOf(int code)
{
    for (const Reason &reason : reasons) {
        if (reason.code == code)
            return reason.text;
    }
    return "";
}

} // namespace

QString FileErrorText::of(const QFileDevice &file)
{
    // A save that would replace a file checks first whether it may write the
    // file and calls it protected; on a read-only file system it is not.
    if (qobject_cast<const QSaveFile *>(&file) && !file.isOpen() && onReadOnlyFileSystem(file.fileName()))
        return tr(textOf(EROFS));
    return fromSystemText(file.errorString());
}

bool FileErrorText::onReadOnlyFileSystem(const QString &path)
{
    struct statvfs st;
    return ::statvfs(QFile::encodeName(path).constData(), &st) == 0 && (st.f_flag & ST_RDONLY) != 0;
}

QString FileErrorText::fromSystemText(const QString &errorString)
{
    // Qt's own text for a folder opened for reading: the system opens it gladly.
    if (errorString == QCoreApplication::translate("QIODevice", "file to open is a directory"))
        return tr(textOf(EISDIR));
    // The system's texts follow its locale, so they are asked for here
    // rather than written down.
    for (const Reason &reason : reasons) {
        if (errorString == qt_error_string(reason.code))
            return tr(reason.text);
    }
    // Qt puts some of them after its own words ("Cannot open for output: ...");
    // the box names the file already, so the reason alone is given.
    for (const Reason &reason : reasons) {
        if (errorString.endsWith(QStringLiteral(": ") + qt_error_string(reason.code)))
            return tr(reason.text);
    }
    return errorString;
}
