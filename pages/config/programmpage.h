#pragma once

#include "stackwidget.h"

class QPushButton;

namespace Ui {
class ProgrammPage;
}

// "Программы": the container of the program sub-pages of kinds 4 and 5. It
// shows one sub-page at a time and passes the page protocol on to it.
class ProgrammPage : public StackWidget
{
    Q_OBJECT

public:
    ProgrammPage(int kind, QWidget *parent = nullptr);
    ~ProgrammPage() override;

    void loadPage() override;
    void leavePage() override;
    void savePage() override;

    void addPage(StackWidget *page, QPushButton *button);
    void switchToPage(StackWidget *page);

private:
    StackWidget *currentSubPage() const;

    Ui::ProgrammPage *ui = nullptr;
};
