#pragma once

#include <QFrame>

namespace Ui {
class DebugOutPlate;
}

// The live tile of one power output: its number, the name of its direction, a
// control that shows (and, in manual work, forces) whether the output is on,
// and a fault indicator. The tile keeps no reference to the project; the
// output pages fill it from the model and from what they poll.
class DebugOutPlate : public QFrame
{
    Q_OBJECT

public:
    DebugOutPlate(int board, int outputIndex, QWidget *parent);
    ~DebugOutPlate() override;

    // The background of the control while it is checked, by colour code.
    void setColorCode(int code);
    // Shows a state read from the controller; emits nothing.
    void setControlled(bool state);
    bool isControlled() const { return controlled; }
    void setControlEnabled(bool enabled);
    void setDirectionName(const QString &name);
    void setError(bool error);
    bool hasError() const { return m_error; }

    int board() const { return m_board; }
    int outputIndex() const { return m_outputIndex; }

    bool controlled = false;

signals:
    // The engineer changed the forced state; the receiver reads every tile.
    void toggledSate();

public slots:
    void on_control_clicked(bool checked);

private:
    Ui::DebugOutPlate *ui;
    int m_board;
    int m_outputIndex;
    bool m_error = false;
};
