#pragma once

#include "fieldrule.h"

#include <QStyledItemDelegate>

// Edits a table cell with a spin box limited to the range of the cell's rule.
class SpinBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SpinBoxDelegate(const FieldRule &rule, QObject *parent = nullptr);

    // The rule of the cells, whose range the editor takes.
    const FieldRule &rule;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
