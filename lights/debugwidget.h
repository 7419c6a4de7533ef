#pragma once

#include <QWidget>

namespace Ui {
class DebugWidget;
}

// The live tile of one output of the lights controller on the debugging
// page: the output's number, direction and colour, its switching state as a
// toggle and a fault picture.
class DebugWidget : public QWidget
{
    Q_OBJECT

public:
    DebugWidget(int number, QWidget *parent = nullptr);
    ~DebugWidget() override;

    // Text and colours from the output's configuration; a direction above 32
    // is the power output "PWR", type 3 an output not in use.
    void setOutput(int colorCode, int direction, int type);
    // Shows the state without emitting toggled().
    void setChecked(bool on);
    bool isChecked() const;
    void setError(bool on);
    int number() const { return m_number; }

public slots:
    void enableToggle(bool en);
    void on_toggleButton_toggled(bool checked);

signals:
    void toggled(bool t);

private:
    int m_number;
    Ui::DebugWidget *ui;
};
