#include "livelink.h"

#include "loopguard.h"
#include "messagesink.h"
#include "projectostrel.h"
#include "qwaitdialog.h"
#include "velkorn.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

void askReadError(Velkorn *window, const QString &error)
{
    QPointer<Velkorn> guard(window);
    const QMessageBox::StandardButton answer
        = MessageSink::warningQuestion(window, QCoreApplication::translate("LiveLink", "Ошибка"),
            QCoreApplication::translate("LiveLink", "Ошибка чтения данных. %1").arg(error),
            QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Retry)
        return;
    // Cancel, also the Escape key, gives up the link.
    if (guard && guard->connection.isConnected(false))
        guard->connection.close();
}

} // namespace

bool LiveLink::mayPoll(Velkorn *window)
{
    return ProjectOstrel::ofWindow(window) && window->connection.isConnected(false) && !QWaitDialog::anyShown();
}

bool LiveLink::pollAnswered(Velkorn *window, LoopGuard &guard, const QString &error)
{
    if (!guard.intact())
        return false;
    if (!error.isEmpty()) {
        askReadError(window, error);
        return false;
    }
    return guard.processEvents();
}
