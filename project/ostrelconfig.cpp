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

// Cells of a "/"-joined list as read from the controller.
template <typename T>
void keepRefusedCells(
    T *cells, const T *before, int count, FieldRule (*rule)(int), QString (*name)(int), QStringList *problems)
{
    for (int i = 0; i < count; ++i) {
        cells[i] = static_cast<T>(rule(i).checked(qint64(cells[i]), name(i), problems, qint64(before[i])));
    }
}

} // namespace

const FieldRule OstrelConfig::serialNumberRule { "serialnumber", QT_TRANSLATE_NOOP("FieldRule", "Серийный номер"), 0,
    0xFFFFFFFFll };
const FieldRule OstrelConfig::mbAddressRule { "mbAddress", QT_TRANSLATE_NOOP("FieldRule", "Адрес MODBUS"), 1, 247,
    "247" };
const FieldRule OstrelConfig::maxStageTimeRule { "maxStageTime",
    QT_TRANSLATE_NOOP("FieldRule", "Максимальное время фазы"), 0, 999 };
const FieldRule OstrelConfig::timeRURule { "timeRU", QT_TRANSLATE_NOOP("FieldRule", "Время в РУ"), 0, 999 };
const FieldRule OstrelConfig::timezoneRule { "timezone", QT_TRANSLATE_NOOP("FieldRule", "Часовой пояс"), -12, 12 };
const FieldRule OstrelConfig::toovTypeRule { "toovType", QT_TRANSLATE_NOOP("FieldRule", "Тип табло"), 0, 1 };
const FieldRule OstrelConfig::toovSourceRule { "toovSource",
    QT_TRANSLATE_NOOP("FieldRule", "Источник значений для табло"), 0, 1 };
const FieldRule OstrelConfig::toovLightRule { "toovLight", QT_TRANSLATE_NOOP("FieldRule", "Яркость табло"), 0, 100 };
const FieldRule OstrelConfig::timeoutKZRule { "timeoutKZ",
    QT_TRANSLATE_NOOP("FieldRule", "Период эмуляции нажатия КВПП при КЗ"), 0, 999 };

// The pages' own words, in the warning of their add buttons.
const FieldRule OstrelConfig::boardCountRule { "count", QT_TRANSLATE_NOOP("FieldRule", "Количество плат"), 0, 6, "0",
    FieldRule::Number, FieldRule::TakesNearestBound };
const FieldRule OstrelConfig::phaseCountRule { "size", QT_TRANSLATE_NOOP("FieldRule", "Количество фаз"), 1, PhaseCount,
    "1", FieldRule::Number, FieldRule::TakesNearestBound };

FieldRule OstrelConfig::conflictRule(int)
{
    return FieldRule { "value", QT_TRANSLATE_NOOP("FieldRule", "Конфликт"), 0, 0xFFFFFFFFll };
}

FieldRule OstrelConfig::weekPlanRule(int i)
{
    // A day names its day plan under its label on the week plan page.
    static const char *const days[7] = { QT_TRANSLATE_NOOP("FieldRule", "ПН"), QT_TRANSLATE_NOOP("FieldRule", "ВТ"),
        QT_TRANSLATE_NOOP("FieldRule", "СР"), QT_TRANSLATE_NOOP("FieldRule", "ЧТ"),
        QT_TRANSLATE_NOOP("FieldRule", "ПТ"), QT_TRANSLATE_NOOP("FieldRule", "СБ"),
        QT_TRANSLATE_NOOP("FieldRule", "ВС") };
    return FieldRule { "value", days[i % 7], 0, PlanCount };
}

FieldRule OstrelConfig::yearPlanRule(int)
{
    // A day of the year names its week plan.
    return FieldRule { "value", QT_TRANSLATE_NOOP("FieldRule", "Годовой план"), 0, PlanCount };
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
    for (int i = 0; i < powerOuts.size() && i < before.powerOuts.size(); ++i)
        OstrelXml::keepRefused(powerOuts[i], before.powerOuts.at(i), outputName(i), problems);
    for (int i = 0; i < directions.size() && i < before.directions.size(); ++i)
        OstrelXml::keepRefused(directions[i], before.directions.at(i), directionName(i), problems);
    for (int i = 0; i < phases.size() && i < before.phases.size(); ++i)
        OstrelXml::keepRefused(phases[i], before.phases.at(i), phaseName(i), problems);
    const int conflictCount = qMin(conflicts.size(), before.conflicts.size());
    keepRefusedCells(
        conflicts.data(), before.conflicts.constData(), conflictCount, conflictRule, conflictName, problems);
    for (int d = 0; d < PlanCount; ++d) {
        for (int r = 0; r < DayPlanRows; ++r)
            OstrelXml::keepRefused(dayPlans[d][r], before.dayPlans[d][r], dayPlanRowName(d, r), problems);
    }
    keepRefusedCells(&weekPlans[0][0], &before.weekPlans[0][0], PlanCount * 7, weekPlanRule, weekPlanDayName, problems);
    keepRefusedCells(&yearPlan[0][0], &before.yearPlan[0][0], PlanCount * 31, yearPlanRule, yearPlanDayName, problems);
    for (int j = 0; j < coordinationPlans.size() && j < before.coordinationPlans.size(); ++j)
        coordinationPlans[j].keepRefused(before.coordinationPlans.at(j), coordinationPlanName(j), problems);
    localPlan.keepRefused(before.localPlan, localPlanName(), problems);

    // The boards in use, eight outputs each, up to the first output without a
    // colour: counted from the colours the write will send, or a refused colour
    // would leave a count that the next read no longer gives.
    int coloured = 0;
    while (coloured < powerOuts.size() && powerOuts.at(coloured).colorID != 0)
        ++coloured;
    boardCount = qMax(1, (coloured + 7) / 8);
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
