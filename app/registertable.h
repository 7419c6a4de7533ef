#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A kind's configuration registers as one table of blocks, one row per block
// kind, and the steps in which the device read and the write walk it. The
// kinds' tables are data of these types; tablewalker.h walks any of them over
// a transfer.
namespace RegisterTable {

// The firmware of a kind whose every firmware holds every block.
struct AnyFirmware
{
};

// `instances` blocks of `count` registers each, block `index` from
// start(index).
template <typename Kind, typename Config, typename Source = Config, typename Firmware = AnyFirmware> struct Block
{
    using KindType = Kind;
    using ConfigType = Config;
    using SourceType = Source;
    using FirmwareType = Firmware;

    Kind kind;
    int (*start)(int index);
    int count;
    int instances;
    // Whether the firmware holds block `index`; every firmware does when null.
    bool (*held)(const Firmware &firmware, int index);
    // The registers a write sends for block `index`; `refused` gets the
    // reason when the value cannot be sent. Null for a block only read.
    QVector<quint16> (*encode)(const Source &source, int index, QString *refused);
    // Takes the registers of block `index` (`count` of them: a walk takes no
    // shorter block) into the configuration, which holds the blocks read
    // before it. Each field is checked by its rule as
    // it is decoded: a refused one keeps what the configuration held, the
    // rule's reason in `problems`, and costs no other field. Null for a block
    // read as text.
    void (*decode)(const QVector<quint16> &regs, int index, Config *config, QStringList *problems);
    // Takes the block read as text (CP1251 bytes up to the first NUL). Null
    // for a block read as registers.
    void (*decodeText)(const QString &text, Config *config, QStringList *problems);
    // What a read leaves for a block the firmware lacks; when null, what the
    // configuration held.
    void (*absent)(int index, Config *config);
};

// Block `index` of a run of blocks that follow one another from First.
template <int First, int Count> int consecutive(int index)
{
    return First + Count * index;
}

template <int Start> int at(int)
{
    return Start;
}

// How a step takes its blocks.
enum StepFlag {
    NoPause = 0,
    // The event loop runs after each block.
    Pause = 1,
    // Read: a failed request counts as all registers 0 rather than ending
    // the read.
    ZerosOnFailure = 2,
    // Write: a refused request is no failure (older firmwares of some lines
    // refuse the block).
    MayFail = 4,
    // Read: the block comes as text on the project's link beside the
    // transfer; a failed text read gives an empty text and is no failure.
    Text = 8,
    // Read: the step starts `first` blocks past the blocks the step before
    // took, and hands that step's count on to the step after it, as if it
    // were not there.
    PastTaken = 16,
    // Read: blocks whose registers follow one another come in one request,
    // as many as a request carries (maxReadRegisters); the pause follows each
    // request.
    Runs = 32,
};

// The most registers one read request carries.
constexpr int maxReadRegisters = 125;

// What a read step does with its blocks, given how many blocks the step
// before it took.
enum class Use {
    Skip,
    // Requested, and the answer left unused.
    ReadOnly,
    Take,
};

// One step of a read: the blocks of `kind` from block `first` on that the
// firmware holds.
template <typename Kind> struct ReadStep
{
    Kind kind;
    // StepFlag
    int flags = Pause;
    int first = 0;
    // Registers ahead of the block that the read takes along and leaves unused.
    int lead = 0;
    // The step ends at the first block that this finds, which is not taken.
    bool (*endsAt)(const QVector<quint16> &regs) = nullptr;
    // Whether the step reads and takes its blocks, from what the step before
    // took; every block is taken when null.
    Use (*use)(int tookBefore) = nullptr;
    // What of the configuration a page shows as soon as a block of the step
    // arrives, even when a later read fails (handed to the read's `show`); 0
    // for nothing.
    int shown = 0;
};

// One step of a write: every block of `kind` that the firmware holds.
template <typename Kind> struct WriteStep
{
    Kind kind;
    // StepFlag
    int flags = Pause;
};

// One request of a configuration write.
struct BlockWrite
{
    int start = 0;
    QVector<quint16> values;
    bool mayFail = false;
    // The event loop runs after the request.
    bool pauseAfter = true;
};

// A kind's table lists one block per block kind, in the order of its kind
// enumeration, so that a block is found by its kind's number; each table
// checks that at compile time.
template <typename Block, int N> constexpr bool inKindOrder(const Block (&blocks)[N], int kindCount)
{
    for (int i = 0; i < N; ++i) {
        if (static_cast<int>(blocks[i].kind) != i)
            return false;
    }
    return N == kindCount;
}

template <typename Block> bool holds(const Block &block, const typename Block::FirmwareType &firmware, int index)
{
    return !block.held || block.held(firmware, index);
}

// Every request of a write in its order, each encoded as it is reached and
// handed to `send`, which answers whether the write goes on; an encoder's
// refusal goes to `refuse` instead, which ends the write with its answer.
template <typename Block, typename Send, typename Refuse>
bool eachWrite(const Block &(*lookup)(typename Block::KindType),
    const QVector<WriteStep<typename Block::KindType>> &order, const typename Block::SourceType &source,
    const typename Block::FirmwareType &firmware, Send send, Refuse refuse)
{
    for (const auto &step : order) {
        const Block &block = lookup(step.kind);
        for (int index = 0; index < block.instances; ++index) {
            if (!holds(block, firmware, index))
                continue;
            QString refused;
            BlockWrite write { block.start(index), block.encode(source, index, &refused), (step.flags & MayFail) != 0,
                (step.flags & Pause) != 0 };
            if (!refused.isEmpty())
                return refuse(refused);
            if (!send(write))
                return false;
        }
    }
    return true;
}

// What a read walks its steps into.
template <typename Block> struct ReadTarget
{
    using Config = typename Block::ConfigType;
    using Firmware = typename Block::FirmwareType;
    // Reads a text of registers on the project's link; empty when it fails.
    using TextReader = std::function<QString(int start, int count)>;
    // Shows the settings a step names (ReadStep::shown) as they arrived.
    using Show = std::function<void(int shown, const Config &config)>;

    ReadTarget(Config *config, QStringList *problems, const Firmware &firmware = {},
        const TextReader &readText = TextReader(), const Show &show = Show())
        : config(config)
        , problems(problems)
        , firmware(firmware)
        , readText(readText)
        , show(show)
    {
    }

    Config *config;
    QStringList *problems;
    Firmware firmware;
    TextReader readText;
    Show show;
};

} // namespace RegisterTable
