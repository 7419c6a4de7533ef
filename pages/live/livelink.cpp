/*
 * Decides whether a live page may poll, and puts the question after a failed read, whose answer
 * can end the link. Nothing is kept between calls.
 */
#include "livelink.h"

#include "messagesink.h"
#include "projectostrel.h"
#include "qwaitdialog.h"
#include "velkorn.h"

#include <QApplication>
#include <QPointer>

ProjectOstrel *LiveLink::project(Velkorn *window)
{
    return ProjectOstrel::ofWindow(window);
}

bool LiveLink::waitDialogShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible() && qobject_cast<QWaitDialog *>(w))
            return true;
    }
    return false;
}

bool LiveLink::mayPoll(Velkorn *window)
{
    // The window is tested first because the later conditions use it.
    return window && project(window) && window->connection.isConnected(false) && !waitDialogShown();
}

bool LiveLink::askReadError(Velkorn *window, const QString &title, const QString &text)
{
    // The window may be gone by the time the question is answered, so its connection is touched
    // only through this guard.
    QPointer<Velkorn> guard(window);
    const QMessageBox::StandardButton answer = MessageSink::warningQuestion(
        window, title, text, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Retry)
        return true;
    // Cancel, also the Escape key, gives up the link.
    if (guard && guard->connection.isConnected(false))
        guard->connection.close();
    return false;
}
