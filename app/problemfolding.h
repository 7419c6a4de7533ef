#pragma once

#include <QStringList>

// The reasons of a read as one box shows them, in few lines. A controller
// that holds one value no page takes gives it in every row of a table (a blank
// one gives 0 in all twelve week plans): the field rules word each of them
// alike, and they become one line naming the rows. Reasons are folded only
// where they differ in nothing but a row number or the field's label:
//   «ПН» недельного плана 1: неверное значение «0» (допустимо от 1 до 12; Mon)
//   ... 84 of them ...
// become
//   «ПН», «ВТ», «СР», «ЧТ», «ПТ», «СБ», «ВС» недельных планов 1–12: неверное
//   значение «0» (допустимо от 1 до 12)
// Labels are listed, not ranged: which labels lie between two is the page's
// knowledge. The attribute is kept where all folded reasons name the same one.
// Reasons in another form are kept as they are, in their place; a folded line
// stands where its first reason stood.
namespace ProblemFolding {

QStringList fold(const QStringList &problems);

} // namespace ProblemFolding
