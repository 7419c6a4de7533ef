#include "beeperregistermap.h"

#include "beepercodec.h"
#include "beeperrules.h"

namespace BeeperRegisterMap {

namespace {

// ---- settings ----

QVector<quint16> encodeSettings(const BeeperSettings &settings, int, QString *)
{
    return BeeperCodec::encodeSettings(settings);
}

void decodeSettings(const QVector<quint16> &regs, int, BeeperSettings *settings, QStringList *problems)
{
    BeeperRules::mainVolume.takeChecked(regs.value(0), QString(), problems, &settings->mainVolume);
    BeeperRules::beepTime.takeChecked(regs.value(1), QString(), problems, &settings->beepTime);
    BeeperRules::ringtone.takeChecked(regs.value(2), QString(), problems, &settings->ringtone);
}

// ---- clock ----

// Seconds, minutes, hours, weekday, day, month and year come first.
constexpr int timeZoneIndex = 4;

// The clock itself is the clock panel's; the configuration takes only the
// time zone of its last register.
void decodeClock(const QVector<quint16> &regs, int, BeeperSettings *settings, QStringList *problems)
{
    BeeperRules::timeZone.takeChecked(
        BeeperCodec::timeZoneFromRegister(regs.value(timeZoneIndex)), QString(), problems, &settings->timeZone);
}

// ---- schedule ----

QVector<quint16> encodeSchedule(const BeeperSettings &settings, int, QString *)
{
    return BeeperCodec::encodeSchedule(settings.schedule);
}

// The schedule is taken whole or not at all, as its page takes it.
void decodeSchedule(const QVector<quint16> &regs, int, BeeperSettings *settings, QStringList *problems)
{
    const QVector<BeeperScheduleRecord> rows = BeeperCodec::takeSchedule(regs, settings->schedule, problems);
    if (rows.size() == settings->schedule.size())
        settings->schedule = rows;
}

using RegisterTable::at;

// The table itself, in the order of BlockKind.
constexpr RegisterBlock blocks[] = {
    { BlockKind::Settings, at<192>, 4, 1, nullptr, encodeSettings, decodeSettings, nullptr, nullptr },
    { BlockKind::Clock, at<256>, timeZoneIndex + 1, 1, nullptr, nullptr, decodeClock, nullptr, nullptr },
    { BlockKind::Schedule, at<768>, BeeperCodec::scheduleCount, 1, nullptr, encodeSchedule, decodeSchedule, nullptr,
        nullptr },
};

// registerBlock looks a kind up by its position.
static_assert(RegisterTable::inKindOrder(blocks, blockKindCount), "one entry per kind, in the order of BlockKind");

} // namespace

const RegisterBlock &registerBlock(BlockKind kind)
{
    return blocks[static_cast<int>(kind)];
}

ClockLayout clockLayout()
{
    const RegisterBlock &clock = registerBlock(BlockKind::Clock);
    return { clock.start(0), clock.count, timeZoneIndex };
}

const QVector<RegisterTable::ReadStep<BlockKind>> &readOrder()
{
    // The read takes the clock block for the time zone in its last register.
    static const QVector<RegisterTable::ReadStep<BlockKind>> order {
        { BlockKind::Settings },
        { BlockKind::Clock },
        { BlockKind::Schedule },
    };
    return order;
}

const QVector<RegisterTable::WriteStep<BlockKind>> &writeOrder()
{
    // The device clock is never written with the configuration: it has its own panel.
    static const QVector<RegisterTable::WriteStep<BlockKind>> order {
        { BlockKind::Settings, RegisterTable::Pause },
        { BlockKind::Schedule, RegisterTable::NoPause },
    };
    return order;
}

} // namespace BeeperRegisterMap
