#pragma once

#include "stackwidget.h"

class QPushButton;
class QStackedWidget;

// A page of the window's stack that holds sub-pages of its own behind a bar of
// buttons and shows one of them at a time. The page protocol of the window
// reaches the visible sub-page only, so a polling sub-page polls only while it
// is shown.
class PageContainer : public StackWidget
{
    Q_OBJECT

public:
    PageContainer(const QString &title, QWidget *parent);
    ~PageContainer() override;

    void loadPage() override;
    void leavePage() override;
    void savePage() override;

    // The sub-page shown now.
    StackWidget *currentSubPage() const;
    // Leaves the shown sub-page and loads the given one.
    void switchToPage(StackWidget *page);

protected:
    // The stack of the derived page's form; set after its setupUi, before addPage.
    void setStack(QStackedWidget *stack);
    // Adds a sub-page; the button takes its title and switches to it.
    void addPage(StackWidget *page, QPushButton *button);

private:
    QStackedWidget *m_stack = nullptr;
};
