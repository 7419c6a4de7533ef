#pragma once

#include "outputpagebase.h"

namespace Ui {
class DebugOutPage2;
}

// "Выходы" of the 32-output main controller (kind 5): 32 output tiles without
// boards, twelve current read-outs and three inputs. Registers 8 and 9 of the
// output mask carry no output and are always written as 0.
class DebugOutPage2 : public OutputPageBase
{
    Q_OBJECT

public:
    explicit DebugOutPage2(QWidget *parent);
    ~DebugOutPage2() override;

private:
    Ui::DebugOutPage2 *ui;
};
