#include "ostrelregistermap.h"

#include "ostrelprogramname.h"

#include <QCoreApplication>
#include <QTextCodec>

namespace OstrelRegisterMap {

// Int members travel as their low 16 bits.
static quint16 low16(int value)
{
    return static_cast<quint16>(value);
}

QVector<quint16> encode32(quint32 value)
{
    return { static_cast<quint16>(value >> 16), static_cast<quint16>(value & 0xFFFFu) };
}

quint32 decode32(const QVector<quint16> &regs, int offset)
{
    return (static_cast<quint32>(regs.value(offset)) << 16) | static_cast<quint32>(regs.value(offset + 1));
}

QVector<quint16> encode64(quint64 value)
{
    return { static_cast<quint16>(value >> 48), static_cast<quint16>((value >> 32) & 0xFFFFu),
        static_cast<quint16>((value >> 16) & 0xFFFFu), static_cast<quint16>(value & 0xFFFFu) };
}

quint64 decode64(const QVector<quint16> &regs, int offset)
{
    quint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 16) | static_cast<quint64>(regs.value(offset + i));
    return value;
}

quint16 encodeBcdTime(quint16 hoursMinutes)
{
    const unsigned hours = hoursMinutes >> 8;
    const unsigned minutes = hoursMinutes & 0xFFu;
    const unsigned digits = ((hours / 10) % 16) << 12 | (hours % 10) << 8 | ((minutes / 10) % 16) << 4 | (minutes % 10);
    return static_cast<quint16>(digits);
}

quint16 decodeBcdTime(quint16 reg)
{
    // The controller uses bits 14-15 for nothing: the hours' tens are bits
    // 12-13. A units digit above 9 is no time of day: its part reads as 0xFF,
    // which the time's rule refuses, rather than as the next ten.
    const auto part = [](unsigned tens, unsigned units) { return units > 9 ? 0xFFu : tens * 10 + units; };
    const unsigned hours = part((reg >> 12) & 0x3u, (reg >> 8) & 0xFu);
    const unsigned minutes = part((reg >> 4) & 0xFu, reg & 0xFu);
    return static_cast<quint16>(hours << 8 | minutes);
}

QVector<quint16> encodeMainParameters(const MainParameters &p)
{
    return { p.mbAddress, static_cast<quint16>(p.timezone), low16(p.timeRU), low16(p.maxStageTime) };
}

MainParameters decodeMainParameters(const QVector<quint16> &regs)
{
    MainParameters p;
    p.mbAddress = regs.value(0);
    p.timezone = static_cast<qint16>(regs.value(1));
    p.timeRU = regs.value(2);
    p.maxStageTime = regs.value(3);
    return p;
}

QVector<quint16> encodeDisplay(const DisplaySettings &d)
{
    return { low16(d.toovType), low16(d.toovSource), low16(d.toovLight), low16(d.timeoutKZ) };
}

DisplaySettings decodeDisplay(const QVector<quint16> &regs)
{
    DisplaySettings d;
    d.toovType = regs.value(0);
    d.toovSource = regs.value(1);
    d.toovLight = regs.value(2);
    d.timeoutKZ = regs.value(3);
    return d;
}

QString encodeDescription(const QString &text, QVector<quint16> *regs)
{
    QTextCodec *codec = QTextCodec::codecForName("CP1251");
    if (!codec)
        return QCoreApplication::translate(
            "Project", "Невозможно преобразовать название программы в кодировку CP1251. Отсутствует кодовая страница");
    // A character CP1251 lacks would reach the controller as "?".
    if (!OstrelProgramName::encodable(text))
        return OstrelProgramName::problem(text);
    QByteArray bytes = codec->fromUnicode(text);
    bytes.append('\0');
    if (bytes.size() % 2 != 0)
        bytes.append('\0');
    if (bytes.size() > DescriptionMaxBytes)
        return QCoreApplication::translate("Project", "Слишком большая длина текста описания программы.");
    regs->clear();
    for (int i = 0; i < bytes.size(); i += 2)
        regs->append(
            static_cast<quint16>(static_cast<quint8>(bytes.at(i)) << 8 | static_cast<quint8>(bytes.at(i + 1))));
    return QString();
}

QVector<quint16> encodeOutputs(const QVector<PowerOutEntry> &outputs, int first)
{
    QVector<quint16> regs;
    regs.reserve(OutputBlockRegisters);
    for (int i = first; i < first + OutputsPerBlock; ++i) {
        const PowerOutEntry out = i >= 0 && i < outputs.size() ? outputs.at(i) : PowerOutEntry { 0, 0, false, 0 };
        regs << low16(out.colorID) << quint16(out.faultControl ? 1 : 0) << low16(out.current);
    }
    return regs;
}

QVector<PowerOutEntry> decodeOutputs(const QVector<quint16> &regs)
{
    QVector<PowerOutEntry> outputs(regs.size() / OutputRegisters);
    for (int i = 0; i < outputs.size(); ++i) {
        PowerOutEntry &out = outputs[i];
        out.direction = 0;
        out.colorID = regs.at(OutputRegisters * i);
        out.faultControl = regs.at(OutputRegisters * i + 1) != 0;
        out.current = regs.at(OutputRegisters * i + 2);
    }
    return outputs;
}

QVector<quint16> encodeConflicts(const QVector<quint32> &masks)
{
    QVector<quint16> regs;
    regs.reserve(2 * ConflictCount);
    for (int k = 0; k < ConflictCount; ++k)
        regs << encode32(masks.value(k));
    return regs;
}

QVector<quint32> decodeConflicts(const QVector<quint16> &regs)
{
    QVector<quint32> masks(ConflictCount);
    for (int k = 0; k < ConflictCount; ++k)
        masks[k] = decode32(regs, 2 * k);
    return masks;
}

QVector<quint16> encodeDirection(const DirectionEntry &d)
{
    QVector<quint16> regs { low16(d.type), low16(d.greenBlinkTime), low16(d.yellowTime), low16(d.redTime),
        low16(d.yellowRedTime) };
    regs << encode64(d.outputMask) << low16(d.mode);
    return regs;
}

DirectionEntry decodeDirection(const QVector<quint16> &regs)
{
    DirectionEntry d;
    d.type = regs.value(0);
    d.greenBlinkTime = regs.value(1);
    d.yellowTime = regs.value(2);
    d.redTime = regs.value(3);
    d.yellowRedTime = regs.value(4);
    d.outputMask = decode64(regs, 5);
    d.mode = regs.value(9);
    return d;
}

QVector<quint16> encodePhases(const QVector<PhaseEntry> &phases)
{
    QVector<quint16> regs;
    regs.reserve(PhaseRegisters * PhaseCount);
    for (int j = 0; j < PhaseCount; ++j) {
        const PhaseEntry phase = phases.value(j);
        regs << phase.minTime << encode32(phase.directionMask);
    }
    return regs;
}

QVector<PhaseEntry> decodePhases(const QVector<quint16> &regs)
{
    QVector<PhaseEntry> phases(PhaseCount);
    for (int j = 0; j < PhaseCount; ++j) {
        phases[j].minTime = regs.value(PhaseRegisters * j);
        phases[j].directionMask = decode32(regs, PhaseRegisters * j + 1);
    }
    return phases;
}

QVector<quint16> encodePlan(const CoordinationPlan &plan)
{
    QVector<quint16> regs { low16(plan.type), plan.cicleTime, plan.shiftCicle };
    regs.reserve(PlanRegisters);
    for (const CoordinationStage &s : plan.stages)
        regs << low16(s.number) << low16(s.type) << s.startTime << s.finishTime;
    return regs;
}

CoordinationPlan decodePlan(const QVector<quint16> &regs)
{
    CoordinationPlan plan;
    plan.type = regs.value(0);
    plan.cicleTime = regs.value(1);
    plan.shiftCicle = regs.value(2);
    for (int s = 0; s < CoordinationPlan::StageCount; ++s) {
        CoordinationStage &stage = plan.stages[s];
        // The whole register: a high byte is no phase number the page shows.
        stage.number = regs.value(3 + 4 * s);
        stage.type = regs.value(4 + 4 * s);
        stage.startTime = regs.value(5 + 4 * s);
        stage.finishTime = regs.value(6 + 4 * s);
    }
    return plan;
}

QVector<quint16> encodePlanNumbers(const quint16 *numbers, int count)
{
    QVector<quint16> regs(count);
    for (int i = 0; i < count; ++i)
        regs[i] = numbers[i];
    return regs;
}

void decodePlanNumbers(const QVector<quint16> &regs, quint16 *numbers, int count)
{
    for (int i = 0; i < count; ++i)
        numbers[i] = regs.value(i);
}

QVector<quint16> encodeDayPlan(const DayPlanEntry *rows)
{
    QVector<quint16> regs;
    regs.reserve(DayPlanRegisters);
    for (int r = 0; r < DayPlanRows; ++r)
        regs << encodeBcdTime(rows[r].startTime) << encodeBcdTime(rows[r].finishTime) << low16(rows[r].number);
    return regs;
}

QVector<DayPlanEntry> decodeDayPlan(const QVector<quint16> &regs)
{
    QVector<DayPlanEntry> rows(DayPlanRows);
    for (int r = 0; r < DayPlanRows; ++r) {
        rows[r].startTime = decodeBcdTime(regs.value(3 * r));
        rows[r].finishTime = decodeBcdTime(regs.value(3 * r + 1));
        rows[r].number = regs.value(3 * r + 2);
    }
    return rows;
}

QVector<BoardEntry> decodeBoardList(const QVector<quint16> &regs, bool typeOnly)
{
    QVector<BoardEntry> boards(BoardListSize);
    for (int b = 0; b < BoardListSize; ++b) {
        const int at = BoardRegisters * b;
        boards[b].type = regs.value(at);
        if (typeOnly)
            continue;
        boards[b].address = regs.value(at + 1);
        boards[b].slot = regs.value(at + 2);
        boards[b].versionMajor = regs.value(at + 3);
        boards[b].versionMinor = regs.value(at + 4);
    }
    return boards;
}

} // namespace OstrelRegisterMap
