#pragma once

#include <QLabel>

// The lamp of one input of an input/output module. The style rule
// "MVVInput[state=true]" paints it green, so a change of state makes the style
// read the property again.
class MVVInput : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool state READ state WRITE setState RESET resetState NOTIFY stateChanged)

public:
    MVVInput(int board, int input, QWidget *parent);
    ~MVVInput() override;

    bool state() const { return m_state; }
    void setState(bool state);
    void resetState();

    int board;
    int input;

signals:
    void stateChanged();

private:
    bool m_state = false;
};
