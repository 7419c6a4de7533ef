#pragma once

#include "outputpagebase.h"

namespace Ui {
class DebugOutPage;
}

// "Выходы" of the main controller (kind 4): 48 output tiles on six boards,
// twelve current read-outs and six inputs.
class DebugOutPage : public OutputPageBase
{
    Q_OBJECT

public:
    explicit DebugOutPage(QWidget *parent);
    ~DebugOutPage() override;

private:
    Ui::DebugOutPage *ui;
};
