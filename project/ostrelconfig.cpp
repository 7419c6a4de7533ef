/*
 * Gives a main controller configuration its starting values, answers which boards and directions
 * are in use, and names records for messages. The constructor fixes the number of outputs, and
 * that size later tells the two kinds apart: more than 32 outputs means a kind with boards.
 * Indexes are 0-based, while names and the direction stored in an output count from 1.
 */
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
    // The plain arrays have no initialiser in the struct; without these loops their elements would
    // be indeterminate.
    for (auto &month : yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));
}

void OstrelConfig::applyDefaults()
{
    // Fields not assigned in this method, such as the address, the time zone and the serial
    // numbers, keep their values.
    maxStageTime = 0;
    timeRU = 0;

    for (PowerOutEntry &out : powerOuts)
        out = PowerOutEntry { 0, 0, false, 0 };
    static const int firstBoardColours[8] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    // The boards' kind keeps a board's two set-points in its outputs 1 and 5
    // and 0 under them, as the outputs page saves them; the 32-output kind
    // has a set-point for each of these outputs.
    const bool boards = powerOuts.size() > OutputCount32;
    for (int i = 0; i < 8 && i < powerOuts.size(); ++i) {
        powerOuts[i].colorID = firstBoardColours[i];
        // Reads as (!boards || i % 4 == 0): with 48 outputs only i = 0 and 4 get 30, with 32 all
        // eight do.
        powerOuts[i].current = !boards || i % 4 == 0 ? 30 : 0;
    }
    boardCount = 1;

    for (DirectionEntry &d : directions)
        d = DirectionEntry { 0, 3, 3, 1, 2, 0, 0 };
    directions[0].type = 1;

    // fill() without a size keeps the list's length, so the record counts from the constructor
    // hold.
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
    // The context is the literal "Project", so translations for these names are looked up there
    // and not under this struct's name.
    return QCoreApplication::translate("Project", text);
}

} // namespace

bool OstrelConfig::outputOnBoard(int i) const
{
    if (powerOuts.size() <= OutputCount32)
        return i >= 0 && i < powerOuts.size();
    // Depends on boardCount, which the document reader therefore takes before the output rows.
    // With 2 boards i may be 0 to 15; with 0 no output qualifies.
    return i >= 0 && i < boardCount * OutputsPerBoard;
}

int OstrelConfig::colouredBoards() const
{
    int coloured = 0;
    while (coloured < powerOuts.size() && powerOuts.at(coloured).colorID != 0)
        ++coloured;
    // Rounds up to whole boards: 8 coloured outputs give 1, 9 give 2. None still gives 1.
    return qMax(1, (coloured + OutputsPerBoard - 1) / OutputsPerBoard);
}

int OstrelConfig::usedDirectionCount() const
{
    int n = 0;
    // Stops at the first unused direction, so a typed one behind a gap is not counted.
    while (n < directions.size() && directions.at(n).type != 0)
        ++n;
    return n;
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
    // i = 32 is month 2, day 2, since 32 / 31 and 32 % 31 are both 1.
    return tr("месяц %1, день %2").arg(i / MonthDays + 1).arg(i % MonthDays + 1);
}

QString OstrelConfig::coordinationPlanName(int j)
{
    return tr("ПК%1").arg(j + 1);
}

QString OstrelConfig::localPlanName()
{
    return tr("ЛПУ");
}

void OstrelConfig::removeDirection(int index)
{
    if (index < 0 || index >= directions.size())
        return;
    directions[index].type = 0;
    for (PowerOutEntry &out : powerOuts) {
        // Outputs store the direction's number from 1, with 0 for none, so index 2 clears the
        // outputs holding 3. Later directions are not moved up, and their outputs stay valid.
        if (out.direction == index + 1)
            out.direction = 0;
    }
}
