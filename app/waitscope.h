#pragma once

#include "loopguard.h"

#include <QPointer>

class QWaitDialog;
class QWidget;

// The one road of a wait dialog around long synchronous device work: the
// caller's guard is taken before the dialog exists, the dialog is created with
// its titles, shown at once, and goes with the scope (or at done()).
//
//     WaitScope wait(window, tr("Чтение журнала"), tr("Подождите, идет чтение журнала"),
//         LoopGuard(this, &window->connection));
//     if (!wait.show())
//         return;
//     ... device work, asking wait.guard() after each step ...
class WaitScope
{
public:
    // The dialog hangs on the parent; the parent may destroy it first.
    WaitScope(QWidget *parent, const QString &windowTitle, const QString &title, LoopGuard guard);
    ~WaitScope();
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

    // Null once the dialog went (its parent took it, or done()).
    QWaitDialog *dialog() const;
    LoopGuard &guard() { return m_guard; }

    // Shows the dialog at once; showing lets events run. Answers whether what
    // the guard watches is still there (its link aside).
    bool show();
    // Closes the dialog before the scope ends.
    void done();
    // The user asked to stop with the dialog's button (or Escape).
    bool stopRequested() const;

private:
    LoopGuard m_guard;
    QPointer<QWaitDialog> m_dialog;
};
