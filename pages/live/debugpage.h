#pragma once

#include "pagecontainer.h"

namespace Ui {
class DebugPage;
}

// "Отладка" of the main controller kinds 4 and 5: a bar of four buttons over
// the live sub-pages (outputs, time, control, journal).
class DebugPage : public PageContainer
{
    Q_OBJECT

public:
    DebugPage(int kind, QWidget *parent);
    ~DebugPage() override;

private:
    Ui::DebugPage *ui;
};
