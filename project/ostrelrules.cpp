/*
 * Defines the constant table of field limits: each rule ties an attribute name to a label, an
 * accepted range and, where given, a fallback text, a value format and a way to treat a refused
 * value. Code elsewhere refers to a rule by name or walks them all through the pointer array at
 * the end. The rules hold no changing state, so no call order applies beyond their initialisation
 * before other statics read them. Array limits come from OstrelCounts, which keeps them in step
 * with the register map.
 */
#include "ostrelrules.h"

#include "ostrelcounts.h"

namespace OstrelRules {

namespace {
// The full unsigned 32-bit range, 0 to 4294967295, held in 64 bits because a signed 32-bit bound
// could not represent it.
constexpr qint64 Max32 = 0xFFFFFFFFll;

// A day of a week or the year plan names a week plan, 1..PlanCount. Constant,
// so the rules stay initialised before any other file's statics read them.
constexpr FieldRule planDay(const char *label)
{
    // The "0" lies below the minimum of 1, so bringing it to the nearest bound gives plan 1;
    // likewise 15 gives 12 when PlanCount is 12.
    return { "value", label, 1, OstrelCounts::PlanCount, "0", FieldRule::Number, FieldRule::TakesNearestBound };
}
} // namespace

// QT_TRANSLATE_NOOP only marks the label for extraction and leaves the literal untranslated; the
// lookup at run time must use the same "FieldRule" context. Members omitted after the maximum take
// FieldRule's own defaults.
const FieldRule serialNumber { "serialnumber", QT_TRANSLATE_NOOP("FieldRule", "Серийный номер"), 0, Max32 };
// MODBUS reserves 0 for broadcast and gives single devices 1 to 247, hence the minimum of 1.
const FieldRule mbAddress { "mbAddress", QT_TRANSLATE_NOOP("FieldRule", "Адрес MODBUS"), 1, 247, "247" };
const FieldRule maxStageTime { "maxStageTime", QT_TRANSLATE_NOOP("FieldRule", "Максимальное время фазы"), 0, 999 };
const FieldRule timeRU { "timeRU", QT_TRANSLATE_NOOP("FieldRule", "Время в РУ"), 0, 999 };
const FieldRule timezone { "timezone", QT_TRANSLATE_NOOP("FieldRule", "Часовой пояс"), -12, 12 };
const FieldRule toovType { "toovType", QT_TRANSLATE_NOOP("FieldRule", "Тип табло"), 0, 1 };
const FieldRule toovSource { "toovSource", QT_TRANSLATE_NOOP("FieldRule", "Источник значений для табло"), 0, 1 };
const FieldRule toovLight { "toovLight", QT_TRANSLATE_NOOP("FieldRule", "Яркость табло"), 0, 100 };
const FieldRule timeoutKZ { "timeoutKZ", QT_TRANSLATE_NOOP("FieldRule", "Период эмуляции нажатия КВПП при КЗ"), 0,
    999 };
// Only 1 ticks the box: a refused value reads as a missing one.
const FieldRule use32 { "use32", QT_TRANSLATE_NOOP("FieldRule", "32 ключа"), 0, 1, "0", FieldRule::Number,
    FieldRule::TakesMissing };
// Not on any page: the reason names the attribute.
const FieldRule documentVersion { "version", nullptr, 0, 0x7FFFFFFF, "1", FieldRule::Number, FieldRule::TakesMissing };
const FieldRule documentBuild { "build", nullptr, 0, 0x7FFFFFFF, "5", FieldRule::Number, FieldRule::TakesMissing };

// A count is the rows of its page: the reason names the page by its title.
const FieldRule boardCount { "count", QT_TRANSLATE_NOOP("FieldRule", "Выходы"), 0, 6, "0", FieldRule::Number,
    FieldRule::TakesNearestBound };
// Unlike the board count, the minimum is 1: a size of 0 becomes one phase.
const FieldRule phaseCount { "size", QT_TRANSLATE_NOOP("FieldRule", "Фазы"), 1, OstrelCounts::PhaseCount, "1",
    FieldRule::Number, FieldRule::TakesNearestBound };

// The labels are the output tile's tool tips and the boards' set-point header.
const FieldRule outputDirection { "direction", QT_TRANSLATE_NOOP("FieldRule", "Направление"), 0,
    OstrelCounts::DirectionCount };
// Code 0 becomes 1 and 7 becomes 5, whereas the rule for unused outputs accepts 0 as it stands.
const FieldRule outputColor { "colorID", QT_TRANSLATE_NOOP("FieldRule", "Цвет"), 1, 5, "0", FieldRule::Number,
    FieldRule::TakesNearestBound };
// No page shows an output of a board not in use: the reason names the attribute.
const FieldRule unusedOutputColor { "colorID", nullptr, 0, 5 };
const FieldRule faultControl { "faultControl", QT_TRANSLATE_NOOP("FieldRule", "Контроль неисправности"), 0, 1 };
// The bounds are in hundredths of an ampere, so 200 means 2.00 A.
const FieldRule current { "current", QT_TRANSLATE_NOOP("FieldRule", "Уставка тока КК"), 0, 200, "0",
    FieldRule::WholeHundredths };

const FieldRule directionType { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип"), 0, 3 };
const FieldRule greenBlinkTime { "greenBlinkTime", QT_TRANSLATE_NOOP("FieldRule", "Время миг. зеленого"), 0, 99, "2" };
const FieldRule yellowTime { "yellowTime", QT_TRANSLATE_NOOP("FieldRule", "Время желтого"), 0, 99 };
const FieldRule redTime { "redTime", QT_TRANSLATE_NOOP("FieldRule", "Время красного"), 0, 99 };
const FieldRule yellowRedTime { "yellowRedTime", QT_TRANSLATE_NOOP("FieldRule", "Время ж/к"), 0, 99 };
const FieldRule directionMode { "mode", QT_TRANSLATE_NOOP("FieldRule", "Режим табло отсчета"), 0, 2 };

// The tool tip of a phase row's toggles under the directions.
const FieldRule phaseDirections { "direction", QT_TRANSLATE_NOOP("FieldRule", "Направление в фазе"), 0, Max32 };
const FieldRule phaseMinTime { "minTime", QT_TRANSLATE_NOOP("FieldRule", "Мин. время"), 0, 99 };

const FieldRule planType { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип плана"), 0, 1 };
const FieldRule cicleTime { "cicleTime", QT_TRANSLATE_NOOP("FieldRule", "Время цикла"), 0, 65535 };
const FieldRule shiftCicle { "shiftCicle", QT_TRANSLATE_NOOP("FieldRule", "Сдвиг"), 0, 65535 };
const FieldRule stageNumber { "number", QT_TRANSLATE_NOOP("FieldRule", "Номер фазы"), 0, 255 };
const FieldRule stageType { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип"), 0, 7 };
const FieldRule stageStart { "startTime", QT_TRANSLATE_NOOP("FieldRule", "Старт"), 0, 999 };
const FieldRule stageFinish { "finishTime", QT_TRANSLATE_NOOP("FieldRule", "Стоп"), 0, 999 };

// The word is hours << 8 | minutes: 23:59 is 5947 and the upper bound 24:00 is 6144, which lets a
// row reach the end of the day.
const FieldRule dayPlanStart { "startTime", QT_TRANSLATE_NOOP("FieldRule", "Начало"), 0, 24 << 8, "0",
    FieldRule::TimeWord };
const FieldRule dayPlanFinish { "finishTime", QT_TRANSLATE_NOOP("FieldRule", "Окончание"), 0, 24 << 8, "0",
    FieldRule::TimeWord };
const FieldRule dayPlanNumber { "number", QT_TRANSLATE_NOOP("FieldRule", "План координации"), 0,
    OstrelCounts::CoordinationPlanCount };

// The value is a bit mask in which bit j stands for direction j + 1: 0x50 names directions 5 and
// 7.
const FieldRule conflict { "value", QT_TRANSLATE_NOOP("FieldRule", "Конфликт"), 0, Max32 };
const FieldRule weekPlanDay[7] = { planDay(QT_TRANSLATE_NOOP("FieldRule", "ПН")),
    planDay(QT_TRANSLATE_NOOP("FieldRule", "ВТ")), planDay(QT_TRANSLATE_NOOP("FieldRule", "СР")),
    planDay(QT_TRANSLATE_NOOP("FieldRule", "ЧТ")), planDay(QT_TRANSLATE_NOOP("FieldRule", "ПТ")),
    planDay(QT_TRANSLATE_NOOP("FieldRule", "СБ")), planDay(QT_TRANSLATE_NOOP("FieldRule", "ВС")) };
const FieldRule yearPlanDay = planDay(QT_TRANSLATE_NOOP("FieldRule", "Годовой план"));

// A new rule must be added here by hand, as the compiler does not notice an omission. Attribute
// names repeat ("type" serves directions, plans and stages), so an attribute alone does not
// identify a rule.
const FieldRule *const everyRule[] = { &serialNumber, &mbAddress, &maxStageTime, &timeRU, &timezone, &toovType,
    &toovSource, &toovLight, &timeoutKZ, &use32, &documentVersion, &documentBuild, &boardCount, &phaseCount,
    &outputDirection, &outputColor, &unusedOutputColor, &faultControl, &current, &directionType, &greenBlinkTime,
    &yellowTime, &redTime, &yellowRedTime, &directionMode, &phaseDirections, &phaseMinTime, &planType, &cicleTime,
    &shiftCicle, &stageNumber, &stageType, &stageStart, &stageFinish, &dayPlanStart, &dayPlanFinish, &dayPlanNumber,
    &conflict, &weekPlanDay[0], &weekPlanDay[1], &weekPlanDay[2], &weekPlanDay[3], &weekPlanDay[4], &weekPlanDay[5],
    &weekPlanDay[6], &yearPlanDay };
// Computed beside the array because the header declares it without a size, where sizeof would not
// compile.
const int everyRuleCount = int(sizeof(everyRule) / sizeof(everyRule[0]));

} // namespace OstrelRules
