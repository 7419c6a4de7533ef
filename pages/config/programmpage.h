#pragma once

#include "pagecontainer.h"

namespace Ui {
class ProgrammPage;
}

// "Программы": the container of the program sub-pages of kinds 4 and 5. It
// shows one sub-page at a time and passes the page protocol on to it.
class ProgrammPage : public PageContainer
{
    Q_OBJECT

public:
    ProgrammPage(int kind, QWidget *parent = nullptr);
    ~ProgrammPage() override;

private:
    Ui::ProgrammPage *ui = nullptr;
};
