/*
 * Packs masks, stage times and the description into 16-bit registers, and turns values read back
 * into one entry per direction column. Encoders start from a zeroed block of fixed size, so
 * registers they do not set stay 0. The phase decoder reads with value(), so a short read yields 0
 * for missing registers. The two direction functions match outputs to columns by direction and
 * type together, and expect outputs indexed by mask bit, not by tile.
 */
#include "lightsblockcodec.h"

#include "lightscodec.h"
#include "lightsconfig.h"
#include "lightsoutputs.h"

#include <QCoreApplication>
#include <QTextCodec>

namespace LightsRegisterMap {

namespace {

constexpr int descriptionBytes = descriptionRegisters * 2;

} // namespace

QVector<quint16> encodePhaseBlock(const PhaseBlock &block)
{
    QVector<quint16> regs(phaseBlockSize, 0);
    // High word first: mask 0x00018000 puts 1 in register 7 and 0x8000 in register 8.
    regs[phaseMaskRegister] = static_cast<quint16>(block.mask >> 16);
    regs[phaseMaskRegister + 1] = static_cast<quint16>(block.mask & 0xFFFF);
    regs[yellowMaskRegister] = static_cast<quint16>(block.yellowMask >> 16);
    regs[yellowMaskRegister + 1] = static_cast<quint16>(block.yellowMask & 0xFFFF);
    return regs;
}

PhaseBlock decodePhaseBlock(const QVector<quint16> &regs)
{
    PhaseBlock block;
    // Without the cast the quint16 would promote to signed int, and the shift would overflow once
    // its bit 15 is set.
    block.mask = quint32(regs.value(phaseMaskRegister)) << 16 | regs.value(phaseMaskRegister + 1);
    block.yellowMask = quint32(regs.value(yellowMaskRegister)) << 16 | regs.value(yellowMaskRegister + 1);
    return block;
}

bool isEmptyPhaseBlock(const QVector<quint16> &regs)
{
    // A list with no registers counts as empty too.
    for (quint16 r : regs) {
        if (r != 0)
            return false;
    }
    return true;
}

QByteArray greenTogglesOfMask(
    quint32 mask, const QVector<PowerOutInfo> &outputsByBit, const QVector<DirectionEntry> &directions)
{
    QByteArray toggles = LightsConfig::defaultStage().greenToggle;
    for (int bit = 0; bit < LightsOutputs::outputCount && bit < outputsByBit.size(); ++bit) {
        const PowerOutInfo &out = outputsByBit.at(bit);
        // The unsigned 1u keeps the shift defined for bit 31.
        if (!(mask & (1u << bit)) || out.color != 3)
            continue;
        for (int j = 0; j < directions.size() && j < toggles.size(); ++j) {
            if (directions.at(j) == DirectionEntry(out.direction, out.type))
                toggles[j] = '1';
        }
    }
    return toggles;
}

QVector<int> directionBlinkTimes(
    const QVector<quint16> &byBit, const QVector<PowerOutInfo> &outputsByBit, const QVector<DirectionEntry> &directions)
{
    QVector<int> times(LightsOutputs::outputCount, 0);
    for (int j = 0; j < directions.size() && j < times.size(); ++j) {
        for (int tile = 0; tile < LightsOutputs::outputCount; ++tile) {
            const int bit = LightsOutputs::bitOfTile(tile);
            const PowerOutInfo out = outputsByBit.value(bit);
            // There is no break, so a later tile overwrites an earlier one; a column without a
            // green output keeps 0.
            if (out.color == 3 && DirectionEntry(out.direction, out.type) == directions.at(j))
                times[j] = byBit.value(bit);
        }
    }
    return times;
}

QVector<quint16> encodeProgramBlock(quint16 head, const QVector<int> &stageTimes)
{
    QVector<quint16> regs(programBlockSize, 0);
    regs[0] = head;
    // Register 0 is the head, so 32 times fit; extra times are dropped.
    for (int s = 0; s < programBlockSize - 1 && s < stageTimes.size(); ++s)
        regs[1 + s] = static_cast<quint16>(stageTimes.at(s));
    return regs;
}

QByteArray encodeDescription(const QString &text, QString *error)
{
    return ProgramName::bytes(text, error);
}

} // namespace LightsRegisterMap
