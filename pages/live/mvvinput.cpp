/*
 * A fixed-size label with the input's number, whose colour follows its state property. Only a real
 * change of state restyles the lamp and emits the signal.
 */
#include "mvvinput.h"

#include <QStyle>

MVVInput::MVVInput(int board, int input, QWidget *parent)
    : QLabel(QString::number(input), parent)
    , board(board)
    , input(input)
{
    setFixedSize(32, 32);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("MVVInput { border: 1px solid rgb(40, 40, 40); border-radius: 2px; "
                                 "background-color: rgb(70, 70, 70); }\n"
                                 "MVVInput[state=true] { background-color: green; }"));
}

MVVInput::~MVVInput() = default;

void MVVInput::setState(bool state)
{
    if (state == m_state)
        return;
    // Stored before the polish, because the style reads the property through state().
    m_state = state;
    // Property selectors are matched when the style polishes the widget.
    style()->unpolish(this);
    style()->polish(this);
    emit stateChanged();
}

void MVVInput::resetState()
{
    setState(false);
}
