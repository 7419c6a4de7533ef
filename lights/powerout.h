#pragma once

#include <QFrame>

namespace Ui {
class PowerOut;
}

// The tile of one power output of the lights controller on the directions
// page: its direction number, type, colour and lamp-current control. The
// tile is the only copy of these values; the project reads and sets them.
class PowerOut : public QFrame
{
    Q_OBJECT

public:
    PowerOut(int number, bool controlDisabled, QWidget *parent = nullptr);
    ~PowerOut() override;

    // A negative code counts as red; a code above 2 is ignored.
    void setColorCode(int code);
    // A type outside 0..4 is ignored.
    void setOutType(int type);
    void setControl(bool on);
    // Shows the stored direction, type and control state again.
    void refresh();
    int type() const;
    // The control button's current state (a click changes it, not m_controlled).
    bool isControlled() const;
    int number() const { return m_number; }

    int m_number;
    int m_colorCode = 0;
    int m_direction = 1;
    int m_type = 0;
    bool m_controlled = false;

public slots:
    void on_colorCode_clicked();
    void on_outNumber_valueChanged(int value);
    void on_outType_clicked();
    void on_control_clicked(bool checked);

private:
    Ui::PowerOut *ui;
};
