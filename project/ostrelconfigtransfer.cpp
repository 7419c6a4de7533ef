#include "ostrelconfigtransfer.h"

#include "blocktransfer.h"
#include "ostrelconfig.h"
#include "ostrelregistermap.h"

#include <QCoreApplication>

using namespace OstrelRegisterMap;

OstrelConfigTransfer::OstrelConfigTransfer(BlockTransfer &transfer)
    : m_transfer(transfer)
{
}

bool OstrelConfigTransfer::readMainParameters(OstrelConfig &c, const TextReader &readText, QStringList *problems)
{
    // Registers 10000-10001 (the target serial number) come along unused.
    const std::optional<QVector<quint16>> main = m_transfer.read(TargetSerialRegister, 6);
    if (!main)
        return false;
    const MainParameters p = decodeMainParameters(main->mid(2));
    c.mbAddress = p.mbAddress;
    c.timezone = p.timezone;
    c.timeRU = p.timeRU;
    c.maxStageTime = p.maxStageTime;
    // The block holds the text and its NUL: a block without one (an erased
    // controller reads 0xFFFF) gives a byte more than a write can send back,
    // so the text is cut, and the cut named.
    const QString text = readText(DescriptionRegister, DescriptionReadCount);
    c.programDescription = text.left(DescriptionMaxBytes - 1);
    if (text.size() > c.programDescription.size() && problems)
        problems->append(QCoreApplication::translate(
            "Project", "«Название программы»: текст контроллера без завершающего нуля (%1 байт) обрезан до %2 символов")
                             .arg(text.size())
                             .arg(c.programDescription.size()));
    const std::optional<QVector<quint16>> display = m_transfer.read(DisplayRegister, 4);
    if (!display)
        return false;
    const DisplaySettings d = decodeDisplay(*display);
    c.toovType = d.toovType;
    c.toovSource = d.toovSource;
    c.toovLight = d.toovLight;
    c.timeoutKZ = d.timeoutKZ;
    return true;
}

bool OstrelConfigTransfer::readBlocks(OstrelConfig &c)
{
    return readOutputBlocks(c) && readPlanBlocks(c) && readCalendarBlocks(c);
}

bool OstrelConfigTransfer::readOutputBlocks(OstrelConfig &c)
{
    QVector<PowerOutEntry> &outs = c.powerOuts;
    for (int b = 0; b < OutputBlockCount; ++b) {
        const auto regs = m_transfer.read(OutputsRegister + b * OutputBlockRegisters, OutputBlockRegisters);
        if (!regs)
            return false;
        const QVector<PowerOutEntry> block = decodeOutputs(*regs);
        // Kind 5 has fewer outputs than the controller has slots.
        for (int i = 0; i < block.size(); ++i) {
            const int index = b * OutputsPerBlock + i;
            if (index < outs.size())
                outs[index] = block.at(i);
        }
        if (!m_transfer.pause())
            return false;
    }

    const auto conflicts = m_transfer.read(ConflictsRegister, 2 * ConflictCount);
    if (!conflicts)
        return false;
    const QVector<quint32> masks = decodeConflicts(*conflicts);
    for (int k = 0; k < c.conflicts.size(); ++k)
        c.conflicts[k] = masks.value(k);
    if (!m_transfer.pause())
        return false;

    // Built anew and assigned whole: written in place through operator[] or
    // replace(), the records made GCC warn of an overflow that cannot happen.
    QVector<DirectionEntry> dirs;
    dirs.reserve(c.directions.size());
    for (int k = 0; k < c.directions.size(); ++k) {
        const auto regs = m_transfer.read(DirectionsRegister + k * DirectionRegisters, DirectionRegisters);
        if (!regs)
            return false;
        dirs.append(decodeDirection(*regs));
        const quint64 mask = dirs.last().outputMask;
        for (int i = 0; i < outs.size() && i < 64; ++i) {
            if (mask & (quint64(1) << i))
                outs[i].direction = k + 1;
        }
        if (!m_transfer.pause())
            return false;
    }
    c.directions = dirs;
    return true;
}

bool OstrelConfigTransfer::readPlanBlocks(OstrelConfig &c)
{
    for (int j = 0; j < c.coordinationPlans.size(); ++j) {
        c.coordinationPlans[j] = CoordinationPlan();
        const auto regs = m_transfer.read(CoordinationPlansRegister + j * PlanRegisters, PlanRegisters);
        if (!regs)
            return false;
        c.coordinationPlans[j] = decodePlan(*regs);
        if (!m_transfer.pause())
            return false;
    }

    const auto local = m_transfer.read(LocalPlanRegister, PlanRegisters);
    if (!local)
        return false;
    c.localPlan = decodePlan(*local);
    if (!m_transfer.pause())
        return false;

    QVector<PhaseEntry> &phaseList = c.phases;
    phaseList.fill(PhaseEntry());
    const auto phases = m_transfer.read(PhasesRegister, PhaseRegisters * PhaseCount);
    if (!phases)
        return false;
    const QVector<PhaseEntry> read = decodePhases(*phases);
    int last = -1;
    for (int j = 0; j < phaseList.size(); ++j) {
        phaseList[j] = read.value(j);
        if (phaseList.at(j).directionMask != 0)
            last = j;
    }
    c.phaseCount = last < 0 ? 1 : last + 1;
    return m_transfer.pause();
}

bool OstrelConfigTransfer::readCalendarBlocks(OstrelConfig &c)
{
    for (int m = 0; m < PlanCount; ++m) {
        const auto regs = m_transfer.read(YearPlanRegister + m * MonthDays, MonthDays);
        if (!regs)
            return false;
        decodePlanNumbers(*regs, c.yearPlan[m], MonthDays);
        if (!m_transfer.pause())
            return false;
    }
    for (int w = 0; w < PlanCount; ++w) {
        const auto regs = m_transfer.read(WeekPlansRegister + w * WeekDays, WeekDays);
        if (!regs)
            return false;
        decodePlanNumbers(*regs, c.weekPlans[w], WeekDays);
        if (!m_transfer.pause())
            return false;
    }
    for (int d = 0; d < PlanCount; ++d) {
        const auto regs = m_transfer.read(DayPlansRegister + d * DayPlanRegisters, DayPlanRegisters);
        if (!regs)
            return false;
        const QVector<DayPlanEntry> rows = decodeDayPlan(*regs);
        for (int r = 0; r < DayPlanRows; ++r)
            c.dayPlans[d][r] = rows.value(r);
        if (!m_transfer.pause())
            return false;
    }
    return true;
}

bool OstrelConfigTransfer::write(const OstrelConfig &c)
{
    if (!m_transfer.write(
            MainParametersRegister, encodeMainParameters({ c.mbAddress, c.timezone, c.timeRU, c.maxStageTime })))
        return false;

    QVector<quint16> text;
    const QString refused = encodeDescription(c.programDescription, &text);
    if (!refused.isEmpty())
        return m_transfer.refuse(refused);
    if (!m_transfer.write(DescriptionRegister, text))
        return false;

    if (!m_transfer.write(DisplayRegister, encodeDisplay({ c.toovType, c.toovSource, c.toovLight, c.timeoutKZ })))
        return false;

    for (int b = 0; b < OutputBlockCount; ++b) {
        if (!m_transfer.write(
                OutputsRegister + b * OutputBlockRegisters, encodeOutputs(c.powerOuts, b * OutputsPerBlock))
            || !m_transfer.pause())
            return false;
    }

    if (!m_transfer.write(ConflictsRegister, encodeConflicts(c.conflicts)) || !m_transfer.pause())
        return false;

    for (int k = 0; k < c.directions.size(); ++k) {
        if (!m_transfer.write(DirectionsRegister + k * DirectionRegisters, encodeDirection(c.directions.at(k)))
            || !m_transfer.pause())
            return false;
    }

    if (!m_transfer.write(PhasesRegister, encodePhases(c.phases)) || !m_transfer.pause())
        return false;

    for (int m = 0; m < PlanCount; ++m) {
        if (!m_transfer.write(YearPlanRegister + m * MonthDays, encodePlanNumbers(c.yearPlan[m], MonthDays))
            || !m_transfer.pause())
            return false;
    }
    for (int w = 0; w < PlanCount; ++w) {
        if (!m_transfer.write(WeekPlansRegister + w * WeekDays, encodePlanNumbers(c.weekPlans[w], WeekDays))
            || !m_transfer.pause())
            return false;
    }
    for (int d = 0; d < PlanCount; ++d) {
        if (!m_transfer.write(DayPlansRegister + d * DayPlanRegisters, encodeDayPlan(c.dayPlans[d]))
            || !m_transfer.pause())
            return false;
    }
    for (int j = 0; j < c.coordinationPlans.size(); ++j) {
        if (!m_transfer.write(CoordinationPlansRegister + j * PlanRegisters, encodePlan(c.coordinationPlans.at(j)))
            || !m_transfer.pause())
            return false;
    }
    return m_transfer.write(LocalPlanRegister, encodePlan(c.localPlan)) && m_transfer.pause();
}
