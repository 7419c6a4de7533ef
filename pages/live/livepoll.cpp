/*
 * Checks whether a poll may start, then after each request either reports its failure or lets
 * events run. The constructor sets the members only when all its checks pass; until then started()
 * and answered() both give false. The mark taken at the start later tells whether a user's command
 * overlapped the poll.
 */
#include "livepoll.h"

#include "livecommands.h"
#include "messagesink.h"
#include "projectostrel.h"
#include "qwaitdialog.h"
#include "stackwidget.h"
#include "velkorn.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

void askReadError(Velkorn *window, const QString &error)
{
    QPointer<Velkorn> guard(window);
    const QMessageBox::StandardButton answer
        = MessageSink::warningQuestion(window, QCoreApplication::translate("LivePoll", "Ошибка"),
            QCoreApplication::translate("LivePoll", "Ошибка чтения данных. %1").arg(error),
            QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Retry)
        return;
    // Cancel, also the Escape key, gives up the link.
    if (guard && guard->connection.isConnected(false))
        guard->connection.close();
}

} // namespace

LivePoll::LivePoll(StackWidget *page, QTimer *timer, bool *polling, const LiveCommands &commands)
    : m_commands(commands)
{
    Velkorn *window = page->mainWindow();
    ProjectOstrel *project = ProjectOstrel::ofWindow(window);
    if (*polling || !project || !window->connection.isConnected(false) || QWaitDialog::anyShown())
        return;
    // The next tick counts from this poll's start.
    if (timer->isActive())
        timer->start();
    m_window = window;
    m_project = project;
    m_guard.emplace(std::initializer_list<QObject *> { page, project }, &window->connection);
    // Raised only after the checks have passed, so a poll that was turned away does not clear the
    // flag of the one still running.
    m_flag.emplace(page, polling);
    m_mark = commands.mark();
}

bool LivePoll::answered(const QString &error)
{
    // Tested before the error, so no question is asked for a page or link that is already gone.
    if (!m_guard || !m_guard->intact())
        return false;
    if (!error.isEmpty()) {
        askReadError(m_window, error);
        // Retry ends this poll too: nothing is sent again here, and the running timer brings the
        // next attempt.
        return false;
    }
    return m_guard->processEvents();
}

bool LivePoll::commanded() const
{
    return m_commands.since(m_mark);
}
