#pragma once

class QListWidget;
class QTableWidget;

// The list and table views only schedule the deletion of a widget they are
// told to forget; the pages need it gone at once, so that no view ever holds
// a stale pointer to it.

// Removes the last row of the list together with its row widget.
void removeLastListRow(QListWidget *list);
// Deletes the widget of the cell, if it has one, and leaves the cell empty.
void deleteCellWidget(QTableWidget *table, int row, int column);
