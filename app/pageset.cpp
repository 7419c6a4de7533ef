/*
 * Ties a page stack to a bar of buttons: a click leaves the shown page, brings up the button's
 * page and loads it. Buttons and pages are removed by separate calls, and the click handlers hold
 * plain page pointers, so a button must not outlive its page.
 */
#include "pageset.h"

#include "stackwidget.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>
#include <QStackedWidget>

PageSet::PageSet(QStackedWidget *stack, QBoxLayout *bar, QWidget *barWidget, QButtonGroup *buttons)
    : m_stack(stack)
    , m_bar(bar)
    , m_barWidget(barWidget)
    , m_buttons(buttons)
{
}

QPushButton *PageSet::addButton(const QString &caption)
{
    auto *button = new QPushButton(caption, m_barWidget);
    button->setCheckable(true);
    m_buttons->addButton(button);
    return button;
}

QPushButton *PageSet::add(StackWidget *page, const QString &caption, const QString &name)
{
    QPushButton *button = addButton(caption);
    // The button goes with the page set, so the page outlives every click.
    QObject::connect(button, &QPushButton::clicked, button, [this, page] { switchTo(page); });
    m_bar->addWidget(button);
    m_stack->addWidget(page);
    if (!name.isEmpty())
        m_named.insert(name, page);
    return button;
}

StackWidget *PageSet::named(const QString &name) const
{
    return m_named.value(name);
}

void PageSet::switchTo(StackWidget *page)
{
    // named() gives null for an unknown name, so its result can be passed straight in and the
    // shown page stays.
    if (!page)
        return;
    if (StackWidget *shown = current())
        shown->leavePage();
    m_stack->setCurrentWidget(page);
    page->loadPage();
}

void PageSet::setCurrent(QWidget *page)
{
    m_stack->setCurrentWidget(page);
}

StackWidget *PageSet::current() const
{
    return qobject_cast<StackWidget *>(m_stack->currentWidget());
}

bool PageSet::isCurrent(const QWidget *page) const
{
    return page && m_stack->currentWidget() == page;
}

void PageSet::removeButtons()
{
    // takeAt() hands over only the layout item, so the widget is deleted separately; for a spacer
    // widget() is null and that delete does nothing.
    while (QLayoutItem *item = m_bar->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void PageSet::removePages(const QWidget *kept)
{
    // Counts down because removeWidget() moves later pages one place lower: counting up, removing
    // page 0 would put page 1 at index 0 and skip it.
    for (int i = m_stack->count() - 1; i >= 0; --i) {
        QWidget *w = m_stack->widget(i);
        if (w == kept)
            continue;
        m_stack->removeWidget(w);
        delete w;
    }
    // The names would dangle.
    m_named.clear();
}
