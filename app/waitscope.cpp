/*
 * Keeps a wait dialog for the length of a scope. The QPointer turns null when the parent or done()
 * deletes the dialog, so a second done() deletes nothing.
 */
#include "waitscope.h"

#include "qwaitdialog.h"

WaitScope::WaitScope(QWidget *parent, const QString &windowTitle, const QString &title, LoopGuard guard)
    : m_guard(std::move(guard))
    , m_dialog(new QWaitDialog(parent))
{
    m_dialog->setWindowTitle(windowTitle);
    m_dialog->setTitle(title);
}

WaitScope::~WaitScope()
{
    done();
}

QWaitDialog *WaitScope::dialog() const
{
    return m_dialog;
}

bool WaitScope::show()
{
    if (m_dialog)
        m_dialog->forceShow();
    return m_guard.alive();
}

void WaitScope::done()
{
    delete m_dialog.data();
}

bool WaitScope::stopRequested() const
{
    return m_dialog && m_dialog->stopRequested;
}
