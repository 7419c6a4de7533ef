#pragma once

#include <QPushButton>

// The button of one output of an input/output module: checked while the output
// is on.
class MVVOutput : public QPushButton
{
    Q_OBJECT

public:
    MVVOutput(int board, int output, QWidget *parent);
    ~MVVOutput() override;

    int board;
    int output;
};
