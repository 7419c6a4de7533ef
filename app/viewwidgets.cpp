/*
 * Takes row and cell widgets out of Qt views and deletes them at once. The pointer is fetched
 * first, because the view forgets it on removal.
 */
#include "viewwidgets.h"

#include <QListWidget>
#include <QTableWidget>

void removeLastListRow(QListWidget *list)
{
    const int last = list->count() - 1;
    if (last < 0)
        return;
    QListWidgetItem *item = list->item(last);
    QWidget *widget = list->itemWidget(item);
    list->removeItemWidget(item);
    delete widget;
    delete item;
}

void deleteCellWidget(QTableWidget *table, int row, int column)
{
    QWidget *widget = table->cellWidget(row, column);
    if (!widget)
        return;
    table->removeCellWidget(row, column);
    delete widget;
}
