/*
 * Lets a table view edit its cells through a spin box that is bound to one field rule. The view
 * asks for an editor, has it filled from the model and placed over the cell, and has its value
 * written back when editing ends. The delegate keeps no state between edits, so one instance can
 * serve a whole table.
 */
#include "spinboxdelegate.h"

#include "fieldrulebinder.h"

#include <QSpinBox>

namespace {

// Narrower step buttons than the forms' 24 pixels, so that two digits stay
// readable in a 70-pixel cell.
const char *const editorStyle = R"(QSpinBox
{
background-color: rgb(220, 220, 220);
color: black;
border-radius: 0px;
}

QSpinBox::up-button
{
subcontrol-origin: border;
subcontrol-position: right;
width: 18px;
height: 24px;
background-color: rgb(100, 100, 100);
border: 1px solid rgb(220, 220, 220);
}

QSpinBox::down-button
{
subcontrol-origin: border;
subcontrol-position: left;
width: 18px;
height: 24px;
background-color: rgb(100, 100, 100);
border: 1px solid rgb(220, 220, 220);
}

QSpinBox::up-arrow
{
image: url(:/img/sb_plus.png);
width: 5px;
height: 5px;
}

QSpinBox::down-arrow
{
image: url(:/img/sb_minus.png);
width: 5px;
height: 5px;
})";

} // namespace

// Only a reference to the rule is kept, so the rule has to outlive the delegate.
SpinBoxDelegate::SpinBoxDelegate(const FieldRule &cellRule, QObject *parent)
    : QStyledItemDelegate(parent)
    , rule(cellRule)
{
}

QWidget *SpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QSpinBox(parent);
    FieldRuleBinder::bind(editor, rule);
    editor->setAlignment(Qt::AlignCenter);
    editor->setStyleSheet(QString::fromLatin1(editorStyle));
    return editor;
}

void SpinBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *spinBox = static_cast<QSpinBox *>(editor);
    // A cell text that is not a number reads as 0, which the spin box then clamps into its range.
    spinBox->setValue(index.model()->data(index, Qt::EditRole).toInt());
}

void SpinBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *spinBox = static_cast<QSpinBox *>(editor);
    // Takes over text that is still being typed, as value() could otherwise return the number from
    // before it.
    spinBox->interpretText();
    model->setData(index, spinBox->value(), Qt::EditRole);
}

void SpinBoxDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
