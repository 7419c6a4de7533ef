/*
 * Passes the page calls on to the sub-page its stack shows, and switches sub-pages on button
 * clicks. setStack() has to run before addPage(), which puts pages into that stack.
 */
#include "pagecontainer.h"

#include <QPushButton>
#include <QStackedWidget>

PageContainer::PageContainer(const QString &title, QWidget *parent)
    : StackWidget(title, parent)
{
}

PageContainer::~PageContainer() = default;

void PageContainer::setStack(QStackedWidget *stack)
{
    m_stack = stack;
}

void PageContainer::addPage(StackWidget *page, QPushButton *button)
{
    button->setText(page->title());
    connect(button, &QPushButton::clicked, this, [this, page] { switchToPage(page); });
    m_stack->addWidget(page);
}

StackWidget *PageContainer::currentSubPage() const
{
    // Null before setStack(), for an empty stack or when the shown widget is no StackWidget; the
    // load, leave and save calls then do nothing.
    return m_stack ? qobject_cast<StackWidget *>(m_stack->currentWidget()) : nullptr;
}

void PageContainer::switchToPage(StackWidget *page)
{
    // The old sub-page is left while it is still current. A click on the shown page's own button
    // leaves and reloads it.
    if (StackWidget *current = currentSubPage())
        current->leavePage();
    m_stack->setCurrentWidget(page);
    page->loadPage();
}

void PageContainer::loadPage()
{
    if (StackWidget *current = currentSubPage())
        current->loadPage();
}

void PageContainer::leavePage()
{
    if (StackWidget *current = currentSubPage())
        current->leavePage();
}

void PageContainer::savePage()
{
    if (StackWidget *current = currentSubPage())
        current->savePage();
}
