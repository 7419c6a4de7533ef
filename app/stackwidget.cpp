/*
 * Gives pages their default leaving and saving, and finds the main window by climbing the parent
 * chain.
 */
#include "stackwidget.h"

#include "velkorn.h"

StackWidget::StackWidget(QWidget *parent)
    : QWidget(parent)
{
}

StackWidget::StackWidget(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
}

StackWidget::~StackWidget() = default;

void StackWidget::leavePage()
{
    // The call is virtual, so a page that overrides only savePage() is still saved on leaving.
    savePage();
}

void StackWidget::savePage() { }

Velkorn *StackWidget::mainWindow() const
{
    return findMainWindow(this);
}

bool StackWidget::isVisiblePage() const
{
    Velkorn *window = mainWindow();
    // A page with no main window above it counts as not visible.
    return window && window->isVisiblePage(const_cast<StackWidget *>(this));
}

Velkorn *findMainWindow(const QWidget *widget)
{
    for (QObject *o = widget ? widget->parent() : nullptr; o; o = o->parent()) {
        if (auto *window = qobject_cast<Velkorn *>(o))
            return window;
    }
    return nullptr;
}
