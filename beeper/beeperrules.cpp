/*
 * Defines the constant rule of each beeper field: its key, label and range, and for some a further
 * text, such as "80" for the main volume. The header's extern declarations give these constants
 * external linkage, so other sources share the same objects. everyRule gathers their addresses for
 * code that walks the fields; a new field's rule has to be added there by hand.
 */
#include "beeperrules.h"

#include <limits>

namespace BeeperRules {

namespace {

// 23:59, the last time a row's editor shows.
constexpr qint64 lastMinute = (23 * 60 + 59) * 60 * 1000;

} // namespace

const FieldRule mainVolume { "mainVolume", QT_TRANSLATE_NOOP("FieldRule", "Громкость"), 0, 100, "80" };
const FieldRule beepTime { "beepTime", QT_TRANSLATE_NOOP("FieldRule", "Частый повтор сигнала"), 0, 99 };
const FieldRule ringtone { "ringtone", QT_TRANSLATE_NOOP("FieldRule", "Рингтон"), 1, 3, "1" };
const FieldRule timeZone { "timezone", QT_TRANSLATE_NOOP("FieldRule", "Часовой пояс"), -12, 12 };

const FieldRule activated { "activated", QT_TRANSLATE_NOOP("FieldRule", "Программа"), 0, 1 };
const FieldRule number { "number", QT_TRANSLATE_NOOP("FieldRule", "Программа"), std::numeric_limits<int>::min(),
    std::numeric_limits<int>::max() };
const FieldRule start { "start", QT_TRANSLATE_NOOP("FieldRule", "Начало события"), 0, lastMinute, "0",
    FieldRule::DayMilliseconds };
const FieldRule end { "end", QT_TRANSLATE_NOOP("FieldRule", "Конец события"), 0, lastMinute, "0",
    FieldRule::DayMilliseconds };
const FieldRule rowVolume { "volume", QT_TRANSLATE_NOOP("FieldRule", "Громкость"), 0, 100, "50" };
// 0x7F is 127, bits 0 to 6 set: all seven days chosen; 0 is no day.
const FieldRule week { "week", QT_TRANSLATE_NOOP("FieldRule", "Выполнять в дни"), 0, 0x7F };

const FieldRule version { "version", nullptr, 0, 0x7FFFFFFF, "1", FieldRule::Number, FieldRule::TakesMissing };
const FieldRule build { "build", nullptr, 0, 0x7FFFFFFF, "1", FieldRule::Number, FieldRule::TakesMissing };

const FieldRule *const everyRule[]
    = { &mainVolume, &beepTime, &ringtone, &timeZone, &activated, &number, &start, &end, &rowVolume, &week };
// Counted here because the header declares the array without a bound, so sizeof cannot work from
// the header alone.
const int everyRuleCount = int(sizeof(everyRule) / sizeof(everyRule[0]));

} // namespace BeeperRules
