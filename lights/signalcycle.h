#pragma once

#include "cyclerow.h"
#include "lightsoutputs.h"
#include "lightsrecords.h"

#include <QByteArray>
#include <QVector>

// The signal cycle of a lights program computed from plain data: the output
// mask of every phase, the masks of the change from one phase to the next and
// the table of steps (PR, PY, AG, YA) of one cycle with their durations.
//
// Masks are 32-bit in the controller's board bit order: bits 16-23 are outputs
// 1-8, 8-15 outputs 9-16, 0-7 outputs 17-24, 24-31 outputs 25-32.
class SignalCycle
{
public:
    // One output (tile index order): direction number, output type (0 vehicle,
    // 1 pedestrian, 2 section, 3 not used, 4 and 5 wait displays) and colour
    // (0 none, 1 red, 2 yellow, 3 green).
    struct Output
    {
        int direction = 1;
        int type = 0;
        int color = 0;
    };
    // One stage of the programs page: its transition times, its direction
    // toggles ('0' red, '1' green, one a column of directions()), its call
    // flags and its green times in the 12 programs (program 1 first).
    struct Stage
    {
        quint16 tpr = 0;
        quint16 tpy = 0;
        quint16 tya = 0;
        QByteArray greenToggle;
        bool kvpp1 = false;
        bool kvpp2 = false;
        bool kvpp = false;
        QVector<int> programTimes;
    };
    // What the programs page shows for a program: each stage's total green
    // time (green plus its blinking end, 0 without green) and the cycle time.
    struct GreenTotals
    {
        QVector<int> stageGreenTimes;
        int fullTime = 0;
    };
    static constexpr int MaxPhases = 32;
    enum Color { NoColor = 0, Red = 1, Yellow = 2, Green = 3 };

    // outputs: the 32 outputs in tile order (missing ones count as the
    // default record). stages: the stages of the programs page in list order.
    // blinkTimes: one blinking-green time per entry of directions(), as the
    // first stage holds them.
    SignalCycle(const QVector<Output> &outputs, const QVector<Stage> &stages, const QVector<int> &blinkTimes);

    QVector<DirectionEntry> directions() const;
    // ORs into mask the outputs of the colour that belong to the direction
    // (number and type), or with all set every such output whose type is not 3.
    void directionKeyMask(quint32 &mask, int color, int number, int type, bool all) const;

    QVector<quint32> computePhaseMasks() const;
    // The phase after p: the next one with a green time in program 1, else 1.
    int nextPhase(int p) const;
    void calcMasks(int p);
    // Per mask bit: the blinking-green time of the output's direction when the output is green.
    QVector<quint16> outputBlinkTimes() const;
    quint8 endingBlinkTime(int p) const;
    bool endingDirectionHasYellow(int p) const;
    // rows: one per phase of the program (0-11); with skipZeroGreen a phase
    // without green time in that program is left out.
    void cycleTable(QVector<CycleRow> &rows, bool skipZeroGreen, int program);
    GreenTotals greenTotals(int program);

    int stageCount() const { return m_stages.size(); }
    Output output(int tile) const;
    // The green time of a stage in a program (0-11); 0 where there is none.
    int greenTime(int stage, int program) const;

    QVector<quint32> phaseMasks;
    quint32 StabilGreenMask = 0;
    quint32 AdditionYaMask = 0;
    quint32 AdditionBMask = 0;
    quint32 AdditionPyMask = 0;
    quint32 AdditionPyPrREDMask = 0;
    quint32 SupressPyPrGREENMask = 0;

private:
    Output outputOfBit(int bit) const;
    bool sameDirection(int bitA, int bitB) const;
    // The mask of phase p; 0 for a phase that has no mask (past the 32 the controller holds).
    quint32 phaseMask(int p) const;
    quint32 colorBits(quint32 mask, int color) const;
    void calcStabilGreenMask(int p);
    void calcEndingMasks(int p);
    void calcStartingMasks(int p);
    Stage firstStage() const;

    QVector<Output> m_outputs;
    // The same outputs as records, for the shared output helpers.
    QVector<PowerOutInfo> m_infos;
    QVector<Stage> m_stages;
    QVector<int> m_blinkTimes;
};
