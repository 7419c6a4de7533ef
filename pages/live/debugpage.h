#pragma once

#include "stackwidget.h"

class QPushButton;

namespace Ui {
class DebugPage;
}

// "Отладка" of the main controller kinds 4 and 5: a bar of four buttons over
// the live sub-pages (outputs, time, control, journal). The page protocol of
// the window reaches the visible sub-page only, so a polling sub-page polls
// only while it is shown.
class DebugPage : public StackWidget
{
    Q_OBJECT

public:
    DebugPage(int kind, QWidget *parent);
    ~DebugPage() override;

    void loadPage() override;
    void leavePage() override;
    void savePage() override;

    // The sub-page shown now.
    StackWidget *currentSubPage() const;

private:
    void addPage(StackWidget *page, QPushButton *button);
    void switchToPage(StackWidget *page);

    Ui::DebugPage *ui;
};
