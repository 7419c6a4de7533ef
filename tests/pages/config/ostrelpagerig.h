#pragma once

#include "projectostrel.h"
#include "projectostrel2.h"
#include "recordingsink.h"
#include "velkorn.h"

#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

// A main window holding a new main-controller project of the given kind with
// its defaults, for pages that find the model through the window. Message
// boxes are recorded instead of shown.
class OstrelPageRig
{
public:
    explicit OstrelPageRig(int kind = 4)
    {
        project = kind == 5 ? new ProjectOstrel2(&window) : new ProjectOstrel(&window);
        window.project = project;
        project->setDefaults();
    }

    ProjectOstrel2 *project2() const { return static_cast<ProjectOstrel2 *>(project); }

    // Marks the first count directions as used with type 1 and the rest unused.
    void useDirections(int count)
    {
        for (int i = 0; i < project->directions.size(); ++i)
            project->directions[i].type = i < count ? 1 : 0;
    }

    testsupport::RecordingSink sink;
    Velkorn window;
    ProjectOstrel *project = nullptr;
};

template <typename T> T *childOf(const QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// The item widget of a list row.
template <typename T> T *listRow(const QObject *page, int row)
{
    auto *list = childOf<QListWidget>(page, "listWidget");
    return qobject_cast<T *>(list->itemWidget(list->item(row)));
}

inline QStringList headerTexts(const QTableWidget *table, Qt::Orientation orientation)
{
    QStringList texts;
    const int count = orientation == Qt::Horizontal ? table->columnCount() : table->rowCount();
    for (int i = 0; i < count; ++i) {
        const QTableWidgetItem *item
            = orientation == Qt::Horizontal ? table->horizontalHeaderItem(i) : table->verticalHeaderItem(i);
        texts << (item ? item->text() : QString());
    }
    return texts;
}
