#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVector>

// The records through which the lights controller's configuration travels
// between its pages, its document and its register map.

// One output (board key): the direction it belongs to, its type (0 vehicle,
// 1 pedestrian, 2 section, 3 not used, 4 wait display board), its colour
// (1 red, 2 yellow, 3 green) and whether its lamp current is supervised.
struct PowerOutInfo
{
    int direction = 1;
    int type = 0;
    int color = 0;
    bool control = false;
};

// One stage of the program as its editor shows it. The green toggles hold one
// character per direction column, '0' red and '1' green; the other three
// lists travel only in the document.
struct StageData
{
    quint16 tpr = 0;
    quint16 tpy = 0;
    quint16 tya = 0;
    QByteArray yellowToggle;
    QByteArray greenToggle;
    QByteArray blinkToggle;
    QByteArray redyellowToggle;
    bool kvpp1 = false;
    bool kvpp2 = false;
    bool kvpp = false;
};

// One row of the week schedule: its period, its weekdays (bit 0 Monday to bit
// 6 Sunday), its name and its program or mode code.
struct ScheduleItem
{
    QTime start;
    QTime end;
    uchar days = 0;
    QString name;
    uchar program = 0;
};

// A direction of the lights kind: its number and its type (0 vehicle,
// 1 pedestrian, 2 section). Position j of the direction list is direction
// column j everywhere in the kind.
using DirectionEntry = QPair<int, int>;
