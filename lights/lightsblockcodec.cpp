#include "lightsblockcodec.h"

#include "lightscodec.h"
#include "lightsconfig.h"
#include "lightsoutputs.h"

#include <QCoreApplication>
#include <QTextCodec>

namespace LightsRegisterMap {

namespace {

constexpr int descriptionBytes = descriptionRegisters * 2;

quint16 word(quint8 high, quint8 low)
{
    return static_cast<quint16>(high << 8 | low);
}

quint8 byteAt(const QVector<quint16> &regs, int index)
{
    const quint16 reg = regs.value(index / 2);
    return static_cast<quint8>(index % 2 == 0 ? reg >> 8 : reg & 0xFF);
}

} // namespace

QVector<quint16> encodePowerOut(const PowerOutInfo &info)
{
    return { word(static_cast<quint8>(info.direction), static_cast<quint8>(info.type)),
        word(static_cast<quint8>(info.color), info.control ? 1 : 0) };
}

PowerOutInfo decodePowerOut(const QVector<quint16> &regs)
{
    PowerOutInfo info;
    info.direction = byteAt(regs, 0);
    info.type = byteAt(regs, 1);
    info.color = byteAt(regs, 2);
    info.control = byteAt(regs, 3) != 0;
    return info;
}

QVector<quint16> encodePhaseBlock(const PhaseBlock &block)
{
    QVector<quint16> regs(phaseBlockSize, 0);
    regs[0] = block.tpr;
    regs[1] = block.tpy;
    regs[2] = block.tya;
    regs[7] = static_cast<quint16>(block.mask >> 16);
    regs[8] = static_cast<quint16>(block.mask & 0xFFFF);
    regs[11] = static_cast<quint16>(block.yellowMask >> 16);
    regs[12] = static_cast<quint16>(block.yellowMask & 0xFFFF);
    regs[13] = static_cast<quint16>((block.kvpp1 ? 1 : 0) | (block.kvpp2 ? 2 : 0) | (block.kvpp ? 4 : 0));
    return regs;
}

PhaseBlock decodePhaseBlock(const QVector<quint16> &regs)
{
    PhaseBlock block;
    block.tpr = static_cast<quint8>(regs.value(0) & 0xFF);
    block.tpy = static_cast<quint8>(regs.value(1) & 0xFF);
    block.tya = static_cast<quint8>(regs.value(2) & 0xFF);
    block.mask = quint32(regs.value(7)) << 16 | regs.value(8);
    const quint16 flags = regs.value(13) & 0xFF;
    block.kvpp1 = flags & 1;
    block.kvpp2 = flags & 2;
    block.kvpp = flags & 4;
    return block;
}

bool isEmptyPhaseBlock(const QVector<quint16> &regs)
{
    for (quint16 r : regs) {
        if (r != 0)
            return false;
    }
    return true;
}

StageData stageFromPhaseBlock(
    const PhaseBlock &block, const QVector<PowerOutInfo> &outputsByBit, const QVector<DirectionEntry> &directions)
{
    StageData stage = LightsConfig::defaultStage();
    stage.tpr = block.tpr;
    stage.tpy = block.tpy;
    stage.tya = block.tya;
    stage.kvpp1 = block.kvpp1;
    stage.kvpp2 = block.kvpp2;
    stage.kvpp = block.kvpp;
    for (int bit = 0; bit < LightsOutputs::outputCount && bit < outputsByBit.size(); ++bit) {
        const PowerOutInfo &out = outputsByBit.at(bit);
        if (!(block.mask & (1u << bit)) || out.color != 3)
            continue;
        for (int j = 0; j < directions.size() && j < stage.greenToggle.size(); ++j) {
            if (directions.at(j) == DirectionEntry(out.direction, out.type))
                stage.greenToggle[j] = '1';
        }
    }
    return stage;
}

QVector<int> directionBlinkTimes(
    const QVector<quint16> &byBit, const QVector<PowerOutInfo> &outputsByBit, const QVector<DirectionEntry> &directions)
{
    QVector<int> times(LightsOutputs::outputCount, 0);
    for (int j = 0; j < directions.size() && j < times.size(); ++j) {
        for (int tile = 0; tile < LightsOutputs::outputCount; ++tile) {
            const int bit = LightsOutputs::bitOfTile(tile);
            const PowerOutInfo out = outputsByBit.value(bit);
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
    for (int s = 0; s < programBlockSize - 1 && s < stageTimes.size(); ++s)
        regs[1 + s] = static_cast<quint16>(stageTimes.at(s));
    return regs;
}

QVector<quint16> encodeScheduleRow(const ScheduleItem &item, int row)
{
    return { LightsCodec::timeToBcd(item.start), LightsCodec::timeToBcd(item.end),
        word(item.days, row < 4 ? item.program : 0) };
}

ScheduleItem decodeScheduleRow(const QVector<quint16> &regs)
{
    ScheduleItem item;
    item.start = LightsCodec::timeFromBcd(regs.value(0));
    item.end = LightsCodec::timeFromBcd(regs.value(1));
    item.days = byteAt(regs, 4);
    item.program = byteAt(regs, 5);
    return item;
}

QByteArray encodeDescription(const QString &text, QString *error)
{
    return ProgramName::bytes(text, error);
}

QVector<quint16> encodeSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet)
{
    return { static_cast<quint16>(mode), static_cast<quint16>(delay1), static_cast<quint16>(delay2),
        static_cast<quint16>(delay3), static_cast<quint16>(delay4), static_cast<quint16>(subNet),
        static_cast<quint16>(ustNumber) };
}

QVector<quint16> encodeTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4)
{
    return { time1, time2, time3, time4, static_cast<quint16>(mask) };
}

QVector<quint16> encodeSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter)
{
    return { factor, divider, filter, static_cast<quint16>(counter >> 16), static_cast<quint16>(counter & 0xFFFF) };
}

} // namespace LightsRegisterMap
