#pragma once

#include "documentopen.h"
#include "ostreldocumentvalue.h"
#include "projectostrel.h"
#include "projectostrel2.h"
#include "recordingsink.h"
#include "velkorn.h"

#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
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

    // Opens the text into the project as the open road does, with its kind's reader.
    bool open(const QString &text)
    {
        const int kind = project->kind();
        return testsupport::openDocumentText(
            *project, text, [kind](const QDomDocument &document) { return OstrelDocumentValue::read(document, kind); });
    }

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

// A main window shown at a user's size with a main controller project; the
// pages made by page() are its children, placed as the window places them.
struct ShownWindow
{
    ShownWindow()
    {
        project = new ProjectOstrel(&window);
        window.project = project;
        project->setDefaults();
        window.resize(1280, 800);
    }
    template <typename Page> Page *page()
    {
        auto *p = new Page(&window);
        p->setGeometry(0, 40, 1280, 760);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
        return p;
    }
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

// Plays a script on a page's add and remove buttons: '+' clicks the add button,
// '-' the remove button, '!' calls the add button's slot, as a click would that
// got past the button disabled at the limit. False when that slot is missing.
inline bool clickAddRemove(QObject *page, const QString &clicks, const char *add, const char *remove)
{
    for (QChar c : clicks) {
        if (c == '!') {
            const QByteArray slot = "on_" + QByteArray(add) + "_clicked";
            if (!QMetaObject::invokeMethod(page, slot.constData()))
                return false;
        } else {
            childOf<QPushButton>(page, c == '+' ? add : remove)->click();
        }
    }
    return true;
}

// Types a value into a spin box as the user would and finishes with Return.
inline void typeInto(QSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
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
