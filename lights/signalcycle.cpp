/*
 * Turns a lights program held as plain data into output masks and a table of timed steps. The
 * direction list from LightsOutputs gives the toggles and blinking times their column order.
 * cycleTable is the main path: it builds phaseMasks first, then walks the stages and refreshes the
 * public change masks with calcMasks as it goes. Those masks are shared state, so endingBlinkTime
 * and endingDirectionHasYellow answer for the latest calcMasks call, not for their argument alone.
 * greenTotals runs the same table and therefore overwrites that state too.
 */
#include "signalcycle.h"

#include "lightsconfig.h"
#include "lightsoutputs.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The bit must lie in 0-31, since shifting a 32-bit value by its width or more is undefined.
bool hasBit(quint32 mask, int bit)
{
    return (mask >> bit) & 1u;
}

quint32 bitMask(int bit)
{
    return quint32(1) << bit;
}

QString trProject(const char *text)
{
    // The row labels are the project's texts and share its translation context.
    return QCoreApplication::translate("Project", text);
}

} // namespace

SignalCycle::SignalCycle(const QVector<Output> &outputs, const QVector<Stage> &stages, const QVector<int> &blinkTimes)
    : m_outputs(outputs)
    , m_stages(stages)
    , m_blinkTimes(blinkTimes)
{
    // A short list is filled up with default records, whose colour 0 is neither red, yellow nor
    // green, and a longer one is cut. m_infos is built after this so that both lists keep the same
    // length and order.
    m_outputs.resize(LightsOutputs::outputCount);
    for (const Output &o : qAsConst(m_outputs))
        m_infos.append(PowerOutInfo { o.direction, o.type, o.color, false });
}

SignalCycle::Output SignalCycle::output(int tile) const
{
    if (tile < 0 || tile >= m_outputs.size())
        return Output();
    return m_outputs.at(tile);
}

SignalCycle::Output SignalCycle::outputOfBit(int bit) const
{
    return output(LightsOutputs::tileOfBit(bit));
}

int SignalCycle::greenTime(int stage, int program) const
{
    if (stage < 0 || stage >= m_stages.size() || program < 0)
        return 0;
    return m_stages.at(stage).programTimes.value(program, 0);
}

// The transition times of every phase are read from here, not from the phase's own stage. Without
// stages the default record makes them all 0.
SignalCycle::Stage SignalCycle::firstStage() const
{
    return m_stages.isEmpty() ? Stage() : m_stages.first();
}

QVector<DirectionEntry> SignalCycle::directions() const
{
    return LightsOutputs::directions(m_infos);
}

void SignalCycle::directionKeyMask(quint32 &mask, int color, int number, int type, bool all) const
{
    uint keys = mask;
    LightsOutputs::addDirectionKeys(keys, m_infos, color, number, type, all);
    mask = keys;
}

// Number and type must both match: vehicle direction 3 and pedestrian direction 3 are different
// directions, so the yellow of one is never lit for the other.
bool SignalCycle::sameDirection(int bitA, int bitB) const
{
    const Output a = outputOfBit(bitA);
    const Output b = outputOfBit(bitB);
    return a.direction == b.direction && a.type == b.type;
}

quint32 SignalCycle::phaseMask(int p) const
{
    return p >= 0 && p < phaseMasks.size() ? phaseMasks.at(p) : 0;
}

// The colour belongs to the output and not to the mask, so each set bit is looked up through its
// tile.
quint32 SignalCycle::colorBits(quint32 mask, int color) const
{
    quint32 result = 0;
    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        if (hasBit(mask, b) && outputOfBit(b).color == color)
            result |= bitMask(b);
    }
    return result;
}

QVector<quint32> SignalCycle::computePhaseMasks() const
{
    QVector<quint32> masks;
    // Mask 0 is the all-red state that cycleTable starts from; no stage stands behind it.
    quint32 allRed = 0;
    directionKeyMask(allRed, Red, 0, 0, true);
    masks.append(allRed);

    const QVector<DirectionEntry> d = directions();
    for (int s = 0; s < MaxPhases && s < m_stages.size(); ++s) {
        const QByteArray &toggles = m_stages.at(s).greenToggle;
        if (toggles.isEmpty())
            continue;
        quint32 mask = 0;
        // Column j of the toggles belongs to entry j of directions(). With directions 1 and 2 and
        // toggles "10", the mask gets the green of direction 1 and the red of direction 2. Any
        // other character lights nothing for its column.
        for (int j = 0; j < d.size() && j < toggles.size(); ++j) {
            if (toggles.at(j) == '0')
                directionKeyMask(mask, Red, d.at(j).first, d.at(j).second, false);
            else if (toggles.at(j) == '1')
                directionKeyMask(mask, Green, d.at(j).first, d.at(j).second, false);
        }
        masks.append(mask);
    }
    return masks;
}

// With program 1 green times 20, 0 and 15, the phase after 1 is 3, because phase 2 has no green,
// and the search after 3 finds nothing and wraps to 1.
int SignalCycle::nextPhase(int p) const
{
    for (int q = p + 1; q <= m_stages.size(); ++q) {
        if (greenTime(q - 1, 0) != 0)
            return q;
    }
    return 1;
}

// Greens lit both in p and in the phase after it stay on through the whole change, so cycleTable
// adds this mask to every transition step.
void SignalCycle::calcStabilGreenMask(int p)
{
    StabilGreenMask = colorBits(phaseMask(p) & phaseMask(nextPhase(p)), Green);
}

void SignalCycle::calcEndingMasks(int p)
{
    AdditionYaMask = 0;
    AdditionBMask = 0;
    const quint32 current = phaseMask(p);
    const quint32 ending = colorBits(current & ~phaseMask(nextPhase(p)), Green);

    // Blinking is settled before the yellow time is looked at, because an ending green can blink
    // even where no yellow step follows.
    const QVector<quint16> blink = outputBlinkTimes();
    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        if (hasBit(ending, b) && blink.at(b) != 0)
            AdditionBMask |= bitMask(b);
    }
    if (firstStage().tya == 0)
        return;

    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        if (hasBit(ending, b)) {
            quint32 yellow = 0;
            quint32 red = 0;
            // Collects the yellow and red outputs of the direction whose green ends at bit b.
            for (int c = 0; c < LightsOutputs::outputCount; ++c) {
                if (!sameDirection(b, c))
                    continue;
                if (outputOfBit(c).color == Yellow)
                    yellow |= bitMask(c);
                else if (outputOfBit(c).color == Red)
                    red |= bitMask(c);
            }
            // A direction without yellow keeps its red lit after its green.
            AdditionYaMask |= yellow ? yellow : red;
        } else if (hasBit(current, b) && outputOfBit(b).color == Red) {
            AdditionYaMask |= bitMask(b);
        }
    }
}

void SignalCycle::calcStartingMasks(int p)
{
    AdditionPyMask = 0;
    AdditionPyPrREDMask = 0;
    SupressPyPrGREENMask = 0;
    const quint32 next = phaseMask(nextPhase(p));
    const quint32 starting = colorBits(next & ~phaseMask(p), Green);

    if (starting != 0) {
        const bool withPy = firstStage().tpy != 0;
        for (int b = 0; b < LightsOutputs::outputCount; ++b) {
            if (!hasBit(starting, b))
                continue;
            // Only types 0 and 2 get yellow before green. A starting pedestrian direction keeps
            // just its red in AdditionPyPrREDMask until its green comes.
            const int type = outputOfBit(b).type;
            for (int c = 0; c < LightsOutputs::outputCount; ++c) {
                if (!sameDirection(b, c))
                    continue;
                const int color = outputOfBit(c).color;
                if (withPy && (type == 0 || type == 2) && color == Yellow)
                    AdditionPyMask |= bitMask(c);
                if (color == Red)
                    AdditionPyPrREDMask |= bitMask(c);
                else if (color == Green)
                    SupressPyPrGREENMask |= bitMask(c);
            }
        }
    }
    // Done outside the block above, so the reds of the next phase are included even when no
    // direction starts.
    AdditionPyPrREDMask |= colorBits(next, Red);
}

// phaseMasks must be filled before this call: a missing phase mask reads as 0 and would leave the
// change masks empty.
void SignalCycle::calcMasks(int p)
{
    calcStabilGreenMask(p);
    calcEndingMasks(p);
    calcStartingMasks(p);
}

QVector<quint16> SignalCycle::outputBlinkTimes() const
{
    // Indexed by mask bit, not by tile, so callers can test a mask and read the time with the same
    // index. Outputs that are not green keep 0.
    QVector<quint16> times(LightsOutputs::outputCount, 0);
    const QVector<DirectionEntry> d = directions();
    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        const Output o = outputOfBit(b);
        if (o.color != Green)
            continue;
        const int j = d.indexOf({ o.direction, o.type });
        if (j >= 0)
            times[b] = quint16(m_blinkTimes.value(j, 0) & 0xFFFF);
    }
    return times;
}

// The longest blinking time among the greens of p that are not in StabilGreenMask. If greens with
// 3 and 5 seconds end together, the result is 5, so the phase lasts until the slower one has
// finished.
quint8 SignalCycle::endingBlinkTime(int p) const
{
    const quint32 ending = colorBits(phaseMask(p), Green) & ~StabilGreenMask;
    const QVector<quint16> blink = outputBlinkTimes();
    quint16 longest = 0;
    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        if (hasBit(ending, b))
            longest = std::max(longest, blink.at(b));
    }
    return quint8(longest);
}

// The meaning depends on when it is called. While StabilGreenMask still describes the change into
// p, the remaining greens are the starting ones; after calcMasks(p) they are the ending ones.
// cycleTable uses both, first for PY and then for YA.
bool SignalCycle::endingDirectionHasYellow(int p) const
{
    const quint32 changing = colorBits(phaseMask(p), Green) & ~StabilGreenMask;
    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        if (!hasBit(changing, b))
            continue;
        for (int c = 0; c < LightsOutputs::outputCount; ++c) {
            if (outputOfBit(c).color == Yellow && sameDirection(b, c))
                return true;
        }
    }
    return false;
}

void SignalCycle::cycleTable(QVector<CycleRow> &rows, bool skipZeroGreen, int program)
{
    rows.clear();
    const int stages = m_stages.size();
    // Step numbers run on through the whole cycle: if the first row takes 1-4, the next one begins
    // with 5.
    int counter = 0;
    phaseMasks = computePhaseMasks();
    // Prepares the change from all red into the first phase, which the first row's PR and PY steps
    // read.
    calcMasks(0);

    const Stage first = firstStage();
    const int tpr = first.tpr;
    const int tpy = first.tpy;
    const int tya = first.tya;

    for (int s = 0; s < stages; ++s) {
        const int p = s + 1;
        const int green = program < LightsConfig::programCount ? greenTime(s, program) : 0;
        // A phase left out here does not touch the masks, so they stay as the last row computed
        // them.
        if (green == 0 && skipZeroGreen)
            continue;
        const Stage &stage = m_stages.at(s);
        CycleRow row;
        auto record = [&row, &counter](int time, int kind, quint32 keys, quint32 blinkKeys) {
            row.stepNumbers.append(++counter);
            row.stepTimes.append(time);
            row.stepKinds.append(kind);
            row.stepKeys.append(keys);
            row.blinkKeys.append(blinkKeys);
        };

        // Until calcMasks(p) below, the masks describe the change computed before this row. That
        // is why the lead-in steps PR and PY must be recorded first.
        const quint32 prKeys = StabilGreenMask | AdditionPyPrREDMask;
        const int tPR = prKeys != 0 ? tpr : 0;
        // With a single stage there is no other phase to change to, so no transition steps are
        // recorded.
        if (prKeys != 0 && tPR != 0 && stages > 1)
            record(tPR, PR, prKeys, 0);

        const quint32 pyKeys = StabilGreenMask | AdditionPyPrREDMask | AdditionPyMask;
        const int tPY = pyKeys != 0 && endingDirectionHasYellow(p) ? tpy : 0;
        if (pyKeys != 0 && tPY != 0 && stages > 1)
            record(tPY, PY, pyKeys, 0);

        // Time and blinking outputs are placeholders here: both need the masks of the change out
        // of p, which are not computed yet. The index is kept to fill them in.
        record(0, AG, phaseMask(p), 0);
        const int ag = row.stepNumbers.size() - 1;

        calcMasks(p);
        row.blinkKeys[ag] = AdditionBMask & ~StabilGreenMask;

        const quint32 yaKeys = StabilGreenMask | AdditionYaMask;
        const int tYA = yaKeys != 0 && endingDirectionHasYellow(p) ? tya : 0;
        const int blink = endingBlinkTime(p);
        // The blinking end is part of the AG step: green 20 with 3 seconds of blinking gives 23. A
        // phase without green gets 0, whatever its blinking time.
        row.stepTimes[ag] = green != 0 ? green + blink : 0;
        if (yaKeys != 0 && tYA != 0 && stages > 1)
            record(tYA, YA, yaKeys, 0);

        // Blinking counts as transition here although AG contains it, so green is added to it only
        // once. With green 20, blinking 3, YA 3, PY 2 and PR 2 the transition is 10 and the label
        // shows 30.
        row.transitionTime = blink + tYA + tPY + tPR;
        row.label = trProject("Фаза") + QString::number(p) + trProject("/%1 сек").arg(green + row.transitionTime);
        if (stage.kvpp)
            row.label += trProject(" КВ");
        if (stage.kvpp1)
            row.label += trProject(" КВ1");
        if (stage.kvpp2)
            row.label += trProject(" КВ2");
        row.stepCount = row.stepNumbers.size();
        rows.append(row);
    }
}

SignalCycle::GreenTotals SignalCycle::greenTotals(int program)
{
    QVector<CycleRow> rows;
    // Zero-green phases are kept so that row k belongs to stage k, which the loop below relies on.
    cycleTable(rows, false, program);
    GreenTotals totals;
    for (int k = 0; k < rows.size() && k < m_stages.size(); ++k) {
        const CycleRow &row = rows.at(k);
        const int ag = row.stepKinds.indexOf(AG);
        totals.stageGreenTimes.append(ag >= 0 ? row.stepTimes.at(ag) : 0);
        // For a program outside 0-11 the full time stays 0.
        if (program >= 0 && program < LightsConfig::programCount)
            totals.fullTime += row.transitionTime + greenTime(k, program);
    }
    return totals;
}
