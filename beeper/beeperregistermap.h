#pragma once

#include "beepersettings.h"
#include "registertable.h"

#include <QStringList>
#include <QVector>

// The sound-signal device's configuration registers: one table of blocks
// (registerBlock) and the orders in which the read (readOrder) and the write
// (writeOrder) walk it (RegisterTable). Every firmware of the device holds
// every block. Pure functions; the project's device roads make the requests.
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

// A block's decoder takes its registers into settings that hold the
// project's values, each field through its rule: a value the rule refuses
// becomes what the rule leaves of the one there and its reason goes to
// `problems`.
using RegisterBlock = RegisterTable::Block<BlockKind, BeeperSettings>;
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
const QVector<RegisterTable::ReadStep<BlockKind>> &readOrder();
// The blocks the write sends, in its order.
const QVector<RegisterTable::WriteStep<BlockKind>> &writeOrder();

} // namespace BeeperRegisterMap
