#include "beeperregistermap.h"

#include "blocktable.h"
#include "beepercodec.h"
#include "beeperrules.h"

#include <iterator>

namespace BeeperRegisterMap {

namespace {

// A register taken into an int field by the field's rule.
void take(const FieldRule &rule, qint64 value, int *held, QStringList *problems)
{
    *held = static_cast<int>(rule.checked(value, QString(), problems, *held));
}

// ---- settings ----

QVector<quint16> encodeSettings(const BeeperSettings &settings)
{
    return BeeperCodec::encodeSettings(settings);
}

void decodeSettings(const QVector<quint16> &regs, BeeperSettings *settings, QStringList *problems)
{
    if (regs.size() < 3)
        return;
    take(BeeperRules::mainVolume, regs.at(0), &settings->mainVolume, problems);
    take(BeeperRules::beepTime, regs.at(1), &settings->beepTime, problems);
    take(BeeperRules::ringtone, regs.at(2), &settings->ringtone, problems);
}

// ---- clock ----

// Seconds, minutes, hours, weekday, day, month and year come first.
constexpr int timeZoneIndex = 4;

// The clock itself is the clock panel's; the configuration takes only the
// time zone of its last register.
void decodeClock(const QVector<quint16> &regs, BeeperSettings *settings, QStringList *problems)
{
    if (regs.size() <= timeZoneIndex)
        return;
    take(BeeperRules::timeZone, BeeperCodec::timeZoneFromRegister(regs.at(timeZoneIndex)), &settings->timeZone,
        problems);
}

// ---- schedule ----

QVector<quint16> encodeSchedule(const BeeperSettings &settings)
{
    return BeeperCodec::encodeSchedule(settings.schedule);
}

// The schedule is taken whole or not at all, as its page takes it; the
// reasons of a short block are still told.
void decodeSchedule(const QVector<quint16> &regs, BeeperSettings *settings, QStringList *problems)
{
    const QVector<BeeperScheduleRecord> rows = BeeperCodec::takeSchedule(regs, settings->schedule, problems);
    if (rows.size() == settings->schedule.size())
        settings->schedule = rows;
}

// The table itself, in the order of BlockKind.
constexpr RegisterBlock blocks[] = {
    { BlockKind::Settings, 192, 4, encodeSettings, decodeSettings },
    { BlockKind::Clock, 256, timeZoneIndex + 1, nullptr, decodeClock },
    { BlockKind::Schedule, 768, BeeperCodec::scheduleCount, encodeSchedule, decodeSchedule },
};

// registerBlock looks a kind up by its position.
static_assert(BlockTable::inKindOrder(blocks, blockKindCount), "one entry per kind, in the order of BlockKind");

// The read takes the clock block for the time zone in its last register.
const BlockKind readSteps[] = { BlockKind::Settings, BlockKind::Clock, BlockKind::Schedule };

// How the write sends one kind of block.
struct WriteStep
{
    BlockKind kind;
    bool pauseAfter;
};

// The device clock is never written with the configuration: it has its own panel.
const WriteStep writeOrder[] = {
    { BlockKind::Settings, true },
    { BlockKind::Schedule, false },
};

} // namespace

const RegisterBlock &registerBlock(BlockKind kind)
{
    return blocks[static_cast<int>(kind)];
}

ClockLayout clockLayout()
{
    const RegisterBlock &clock = registerBlock(BlockKind::Clock);
    return { clock.start, clock.count, timeZoneIndex };
}

QVector<BlockKind> readOrder()
{
    return QVector<BlockKind>(std::begin(readSteps), std::end(readSteps));
}

QVector<BlockWrite> encodeConfig(const BeeperSettings &settings)
{
    QVector<BlockWrite> writes;
    for (const WriteStep &step : writeOrder) {
        const RegisterBlock &block = registerBlock(step.kind);
        writes.append({ block.start, block.encode(settings), step.pauseAfter });
    }
    return writes;
}

void takeDeviceRead(const DeviceRead &read, BeeperSettings *settings, QStringList *problems)
{
    for (const BlockKind kind : readOrder())
        registerBlock(kind).decode(read.of(kind), settings, problems);
}

} // namespace BeeperRegisterMap
