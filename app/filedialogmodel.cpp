#include "filedialogmodel.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of the file system model.
constexpr int sizeColumn = 1;
constexpr int dateColumn = 3;

} // namespace

FileDialogModel::FileDialogModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

void FileDialogModel::install(QFileDialog &dialog)
{
    dialog.setProxyModel(new FileDialogModel(&dialog));
}

QVariant FileDialogModel::data(const QModelIndex &index, int role) const
{
    const QVariant shown = QIdentityProxyModel::data(index, role);
    auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != sizeColumn && index.column() != dateColumn))
        return shown;
    const QModelIndex source = mapToSource(index);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (index.column() == dateColumn) {
        const QDateTime modified = files->lastModified(source);
        return modified.isValid() ? russian.toString(modified, QLocale::ShortFormat) : shown;
    }
    // A folder has no size of its own: the model leaves its cell empty.
    if (shown.toString().isEmpty() || files->isDir(source))
        return shown;
    // In kilobytes and megabytes of 1024, as the program's own texts count a
    // document's size («МБ»); Qt's names for the IEC units have no Russian.
    return russian.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
}
