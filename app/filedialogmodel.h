#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// The file list of the program's own file dialogs with sizes and dates in
// Russian, as the rest of the program shows them: the file system model
// formats both in the system's locale, which on most machines is not the
// program's language ("KiB", "18 Dec").
class FileDialogModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit FileDialogModel(QObject *parent = nullptr);

    // Puts the model between the dialog and its file system model (a dialog
    // of the platform shows its own list, in the platform's language).
    static void install(QFileDialog &dialog);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
