#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The kinds of the steps of one phase of a program's cycle: PR and PY come
// before the phase's green (PY adds the yellow outputs of the starting
// directions), AG is the green with its blinking end, YA the yellow after it.
enum CycleStepKind : int { PR = 0, PY = 1, AG = 2, YA = 3 };

// One phase of a program's cycle: its steps in the order PR, PY, AG, YA (of
// which PR, PY and YA may be missing), the five step lists running parallel.
struct CycleRow
{
    QString label;
    int stepCount = 0;
    // Ending blink + YA + PY + PR time of the phase, also where a step is not recorded.
    int transitionTime = 0;
    // Running step numbers, counted from 1 over the whole table.
    QVector<int> stepNumbers;
    QVector<int> stepTimes;
    QVector<int> stepKinds;
    // Outputs lit, and outputs blinking, during each step (board bit order).
    QVector<quint32> stepKeys;
    QVector<quint32> blinkKeys;
    // Filled by the report: per direction column, the HTML cell of each step.
    QVector<QStringList> directionCells;
};
