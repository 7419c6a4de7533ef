#include "ostrelconfig.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

OstrelConfig::OstrelConfig(int outputCount)
    : powerOuts(outputCount, PowerOutEntry { 0, 0, false, 30 })
    , directions(DirectionCount, DirectionEntry { 0, 3, 3, 1, 2, 0, 0 })
    , conflicts(ConflictCount, 0)
    , phases(PhaseCount)
    , coordinationPlans(CoordinationPlanCount)
{
    directions[0].type = 1;
    for (auto &month : yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));
}

void OstrelConfig::applyDefaults()
{
    maxStageTime = 0;
    timeRU = 0;

    for (PowerOutEntry &out : powerOuts)
        out = PowerOutEntry { 0, 0, false, 0 };
    static const int firstBoardColours[8] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    for (int i = 0; i < 8 && i < powerOuts.size(); ++i) {
        powerOuts[i].colorID = firstBoardColours[i];
        powerOuts[i].current = 30;
    }
    boardCount = 1;

    for (DirectionEntry &d : directions)
        d = DirectionEntry { 0, 3, 3, 1, 2, 0, 0 };
    directions[0].type = 1;

    conflicts.fill(0);
    phases.fill(PhaseEntry());
    phaseCount = 1;

    for (auto &plan : dayPlans) {
        for (DayPlanEntry &row : plan)
            row = DayPlanEntry();
        plan[0] = DayPlanEntry { 0, 0x1800, 0 };
    }
    for (auto &month : yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));

    coordinationPlans.fill(CoordinationPlan());
    localPlan = CoordinationPlan();
    localPlan.cicleTime = 1;
}

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Project", text);
}

// Cells of a "/"-joined list as read from the controller; cell i has the
// rule rules[i % ruleCount] (the weekdays repeat in every week plan).
template <typename T>
void keepRefusedCells(T *cells, const T *before, int count, const FieldRule *rules, int ruleCount, QString (*name)(int),
    QStringList *problems)
{
    for (int i = 0; i < count; ++i) {
        const FieldRule &rule = rules[i % ruleCount];
        const qint64 value = qint64(cells[i]);
        if (!rule.check(value, name(i), problems))
            cells[i] = static_cast<T>(OstrelXml::refusedValue(rule, qint64(before[i]), QString::number(value)));
    }
}

} // namespace

bool OstrelConfig::outputOnBoard(int i) const
{
    if (powerOuts.size() <= OutputCount32)
        return i >= 0 && i < powerOuts.size();
    return i >= 0 && i < boardCount * OutputsPerBoard;
}

int OstrelConfig::colouredBoards() const
{
    int coloured = 0;
    while (coloured < powerOuts.size() && powerOuts.at(coloured).colorID != 0)
        ++coloured;
    return qMax(1, (coloured + OutputsPerBoard - 1) / OutputsPerBoard);
}

QString OstrelConfig::outputName(int i)
{
    return tr("выхода %1").arg(i + 1);
}

QString OstrelConfig::directionName(int i)
{
    return tr("направления %1").arg(i + 1);
}

QString OstrelConfig::phaseName(int i)
{
    return tr("фазы %1").arg(i + 1);
}

QString OstrelConfig::conflictName(int i)
{
    return tr("направления %1").arg(i + 1);
}

QString OstrelConfig::dayPlanRowName(int plan, int row)
{
    return tr("строки %1 суточного плана %2").arg(row + 1).arg(plan + 1);
}

QString OstrelConfig::weekPlanDayName(int i)
{
    return tr("недельного плана %1").arg(i / 7 + 1);
}

QString OstrelConfig::yearPlanDayName(int i)
{
    return tr("месяц %1, день %2").arg(i / 31 + 1).arg(i % 31 + 1);
}

QString OstrelConfig::coordinationPlanName(int j)
{
    return tr("ПК%1").arg(j + 1);
}

QString OstrelConfig::localPlanName()
{
    return tr("ЛПУ");
}

void OstrelConfig::keepRefused(const OstrelConfig &before, QStringList *problems)
{
    // In the order a document gives its reasons.
    OstrelXml::keepRefused(*this, before, QString(), problems);
    // The boards in use follow the colours read; an output on them whose
    // colour no tile shows takes the one its tile shows, which may put the
    // next board in use too: the count is then that of the colours the write
    // sends and the next read gives.
    boardCount = colouredBoards();
    int checked = 0;
    for (int i = 0; i < powerOuts.size(); ++i) {
        if (i < before.powerOuts.size() && outputOnBoard(i)) {
            OstrelXml::keepRefused(powerOuts[i], before.powerOuts.at(i), outputName(i), problems, true);
            checked = i + 1;
            boardCount = colouredBoards();
        }
    }
    for (int i = checked; i < powerOuts.size() && i < before.powerOuts.size(); ++i)
        OstrelXml::keepRefused(powerOuts[i], before.powerOuts.at(i), outputName(i), problems, false);
    for (int i = 0; i < directions.size() && i < before.directions.size(); ++i)
        OstrelXml::keepRefused(directions[i], before.directions.at(i), directionName(i), problems);
    for (int i = 0; i < phases.size() && i < before.phases.size(); ++i)
        OstrelXml::keepRefused(phases[i], before.phases.at(i), phaseName(i), problems);
    const int conflictCount = qMin(conflicts.size(), before.conflicts.size());
    keepRefusedCells(conflicts.data(), before.conflicts.constData(), conflictCount, &OstrelRules::conflict, 1,
        conflictName, problems);
    for (int d = 0; d < PlanCount; ++d) {
        for (int r = 0; r < DayPlanRows; ++r)
            OstrelXml::keepRefused(dayPlans[d][r], before.dayPlans[d][r], dayPlanRowName(d, r), problems);
    }
    keepRefusedCells(&weekPlans[0][0], &before.weekPlans[0][0], PlanCount * 7, OstrelRules::weekPlanDay, 7,
        weekPlanDayName, problems);
    keepRefusedCells(&yearPlan[0][0], &before.yearPlan[0][0], PlanCount * 31, &OstrelRules::yearPlanDay, 1,
        yearPlanDayName, problems);
    for (int j = 0; j < coordinationPlans.size() && j < before.coordinationPlans.size(); ++j)
        coordinationPlans[j].keepRefused(before.coordinationPlans.at(j), coordinationPlanName(j), problems);
    localPlan.keepRefused(before.localPlan, localPlanName(), problems);
}

void OstrelConfig::removeDirection(int index)
{
    if (index < 0 || index >= directions.size())
        return;
    directions[index].type = 0;
    for (PowerOutEntry &out : powerOuts) {
        if (out.direction == index + 1)
            out.direction = 0;
    }
}
