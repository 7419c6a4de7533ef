/*
 * A fixed-size button with the output's number, coloured by its checked, hover and disabled
 * states.
 */
#include "mvvoutput.h"

MVVOutput::MVVOutput(int board, int output, QWidget *parent)
    : QPushButton(QString::number(output), parent)
    , board(board)
    , output(output)
{
    setCheckable(true);
    setFixedSize(48, 48);
    // The rules weigh the same, so the later one wins: a disabled button is grey even while
    // checked.
    setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(70, 70, 70); border: 1px solid rgb(40, 40, 40); "
                                 "border-radius: 2px; padding: 1px; }\n"
                                 "QPushButton:hover { background-color: rgb(100, 100, 100); }\n"
                                 "QPushButton:pressed, QPushButton:checked { border: none; background-color: green; }\n"
                                 "QPushButton:disabled { background-color: rgb(110, 110, 110); }"));
}

MVVOutput::~MVVOutput() = default;
