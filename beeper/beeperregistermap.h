#pragma once

#include "beepersettings.h"

#include <QStringList>
#include <QVector>

// The sound-signal device's configuration registers: one table of blocks
// (registerBlock) and the orders in which the read (readOrder) and the write
// (encodeConfig) walk it. Every firmware of the device holds every block, so
// the table has no column for it. Pure functions; the project's device roads
// make the requests.
namespace BeeperRegisterMap {

enum class BlockKind {
    // Volume, repetition time and ringtone (192-194); the read takes the
    // spare register 195 with them, the write leaves it alone.
    Settings,
    // The device clock in its long form (256-259) and the time zone (260).
    // Only the configuration page's clock panel writes it.
    Clock,
    // The twelve schedule rows (768-803).
    Schedule,
};
constexpr int blockKindCount = static_cast<int>(BlockKind::Schedule) + 1;

struct RegisterBlock
{
    BlockKind kind;
    int start;
    // The registers a read takes.
    int count;
    // The registers a write sends; null for a block that is only read.
    QVector<quint16> (*encode)(const BeeperSettings &settings);
    // Takes the block's registers into `settings`, which holds the project's
    // values, each field through its rule: a value the rule refuses becomes
    // what the rule leaves of the one there and its reason goes to
    // `problems`. A block too short for a value leaves that value.
    void (*decode)(const QVector<quint16> &regs, BeeperSettings *settings, QStringList *problems);
};
const RegisterBlock &registerBlock(BlockKind kind);

// Where the device clock lies in its long form, which the clock panels of
// every kind read: its first register, the registers a read takes with the
// time zone, and the register of the time zone among them.
struct ClockLayout
{
    int start;
    int count;
    int timeZoneIndex;
};
ClockLayout clockLayout();

// The blocks the read takes, in its order; the event loop runs after each.
QVector<BlockKind> readOrder();

// One request of a configuration write.
struct BlockWrite
{
    int start = 0;
    QVector<quint16> values;
    // The event loop runs after the request.
    bool pauseAfter = true;
};
// The register blocks of the settings in the order they are written.
QVector<BlockWrite> encodeConfig(const BeeperSettings &settings);

// The registers of a device read, block by block (indexed by BlockKind).
struct DeviceRead
{
    QVector<quint16> blocks[blockKindCount];

    QVector<quint16> &of(BlockKind kind) { return blocks[static_cast<int>(kind)]; }
    const QVector<quint16> &of(BlockKind kind) const { return blocks[static_cast<int>(kind)]; }
};

// Takes a device read into `settings` block by block in the read's order
// (settings, then the time zone, then the rows), each by its decoder.
void takeDeviceRead(const DeviceRead &read, BeeperSettings *settings, QStringList *problems);

} // namespace BeeperRegisterMap
