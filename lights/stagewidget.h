#pragma once

#include "lightsconfig.h"
#include "lightsoutputs.h"
#include "lightsrecords.h"

#include <QVector>
#include <QWidget>

class QPushButton;
class QSpinBox;
class StageWidgetToggle;

namespace Ui {
class StageWidget;
}

// The editor of one stage of the lights program: which directions are green,
// its green time in each of the 12 programs, its call buttons, its transition
// times and, on the first stage only, the blinking-green time of every
// direction. The editor is where these values live.
class StageWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnCount = LightsOutputs::outputCount;

    // Stage index `number`, the 12 green times all `greenTime`.
    StageWidget(int number, int greenTime, QWidget *parent = nullptr);
    ~StageWidget() override;

    int shownProgram() const { return m_program; }
    void setProgram(int program);
    // The stored green time of program 1-12; -1 for any other program.
    int greenTime(int program) const;
    // Program 0 stands for the shown program.
    void setGreenTime(int value, int program = 0);
    // 32 characters, '0' red and '1' green; a column without a button reads '0'.
    QString togglesString() const;
    // Ignored unless the text holds exactly 32 bytes.
    void setTogglesString(const QByteArray &text);
    QVector<int> blinkTimes() const { return m_blinkTimes; }
    void setBlinkTimes(const QVector<int> &times);
    // The transition times, the green toggles and the call flags; the other
    // three toggle lists are not the editor's and stay empty.
    StageData stageData() const;
    void setStageData(const StageData &data);
    // The green times of programs 1-12, program 1 first.
    QVector<int> programTimes() const;
    // Ignored unless it holds 12 times. The green field stores into the shown
    // program as well, so program 1 (the one every filled stage shows) is
    // stored last.
    void setProgramTimes(const QVector<int> &times);
    void setEditable(bool on);
    // Places one direction button per direction column (at most columnCount).
    void updateDirectionButtons(int directionCount);
    void setAllGreenTime(int value);
    int columnsPlaced() const { return m_columnsPlaced; }
    StageWidgetToggle *toggle(int column) const;
    // The direction button of a placed column; null otherwise.
    QPushButton *directionButton(int column) const;
    // The blinking-green box of a placed column of the first stage; null otherwise.
    QSpinBox *blinkBox(int column) const;

signals:
    // A green, transition or blinking time or a toggle changed: the programs
    // page recomputes its totals from it at once.
    void timesChanged();

public slots:
    void blinkValueChanged(int value);
    void greenTime_valueChanged(int value);
    void changeMaxGreenTime();

private:
    void recompute();

    Ui::StageWidget *ui;
    int m_number;
    int m_program = 1;
    int m_greenTimes[LightsConfig::programCount];
    QVector<int> m_blinkTimes;
    QVector<StageWidgetToggle *> m_toggles;
    QVector<QSpinBox *> m_blinkBoxes;
    int m_columnsPlaced = 0;
    bool m_editable = true;
};
