#pragma once

#include <QHash>
#include <QString>

class QBoxLayout;
class QButtonGroup;
class QPushButton;
class QStackedWidget;
class QWidget;
class StackWidget;

// The window's page stack and the bar of checkable buttons that show its
// pages. The kind's pages come and go as one set; the set names the pages the
// window's selection slots show, so those find them by name, not by place.
class PageSet
{
public:
    // The buttons are children of the bar's widget and members of the group.
    PageSet(QStackedWidget *stack, QBoxLayout *bar, QWidget *barWidget, QButtonGroup *buttons);

    // A checkable button of the group, not yet in the bar.
    QPushButton *addButton(const QString &caption);
    // Adds the page to the stack and a button to the bar that shows it with
    // the page protocol; a page with a name is found by it until the set goes.
    QPushButton *add(StackWidget *page, const QString &caption, const QString &name);
    // The page of the set under the name; null when there is none.
    StackWidget *named(const QString &name) const;

    // Leaves the current page and loads the new one.
    void switchTo(StackWidget *page);
    // Makes the page current without the page protocol.
    void setCurrent(QWidget *page);
    StackWidget *current() const;
    bool isCurrent(const QWidget *page) const;

    // Deletes the buttons of the bar.
    void removeButtons();
    // Deletes every page of the stack but the kept one and forgets the names.
    void removePages(const QWidget *kept);

private:
    QStackedWidget *m_stack;
    QBoxLayout *m_bar;
    QWidget *m_barWidget;
    QButtonGroup *m_buttons;
    QHash<QString, StackWidget *> m_named;
};
