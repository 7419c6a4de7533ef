#pragma once

#include "registertable.h"

#include <optional>

// The one walk of a kind's register table over a transfer of its blocks
// (BlockTransfer, or a test's register image): the read and the write in
// the orders the kind gives, every step as its row says. Each request ends
// the same way: the walk goes on, or it stops and answers false, leaving the
// transfer to say why.
//
// A block shorter than asked (a controller may answer fewer registers) is
// not taken: each of its values keeps what the configuration held, as a
// value the block is too short for does, in every kind alike.
namespace RegisterTable {

// The first block a step reads, given how many blocks the step before took.
template <typename Kind> int firstBlock(const ReadStep<Kind> &step, int tookBefore)
{
    return (step.flags & PastTaken) ? tookBefore + step.first : step.first;
}

// Whether the firmware holds block `index`; a block it lacks is left as the
// table says.
template <typename Block> bool heldOrLeft(const Block &block, const ReadTarget<Block> &target, int index)
{
    if (holds(block, target.firmware, index))
        return true;
    if (block.absent)
        block.absent(index, target.config);
    return false;
}

// Takes the registers of block `index`, unless the step skips it or they are
// too few, and shows the step's page where it has one.
template <typename Block>
void takeBlock(const Block &block, const ReadStep<typename Block::KindType> &step, Use use,
    const QVector<quint16> &regs, int index, const ReadTarget<Block> &target)
{
    if (use == Use::Take && regs.size() >= block.count)
        block.decode(regs, index, target.config, target.problems);
    if (step.shown && target.show)
        target.show(step.shown, *target.config);
}

// The blocks of one step into the target; the number of blocks it took, or
// -1 when the read ends there.
template <typename Transfer, typename Block>
int readStep(Transfer &transfer, const Block &block, const ReadStep<typename Block::KindType> &step, int tookBefore,
    const ReadTarget<Block> &target)
{
    const Use use = step.use ? step.use(tookBefore) : Use::Take;
    if (use == Use::Skip)
        return 0;
    int took = 0;
    for (int index = firstBlock(step, tookBefore); index < block.instances; ++index) {
        if (!heldOrLeft(block, target, index))
            continue;
        if (step.flags & Text) {
            const QString text = target.readText(block.start(index), block.count);
            if (transfer.stopped())
                return -1;
            if (use == Use::Take)
                block.decodeText(text, target.config, target.problems);
            if (step.shown && target.show)
                target.show(step.shown, *target.config);
        } else {
            std::optional<QVector<quint16>> regs
                = transfer.read(block.start(index) - step.lead, step.lead + block.count);
            if (!regs && !(step.flags & ZerosOnFailure))
                return -1;
            const QVector<quint16> got = regs ? regs->mid(step.lead) : QVector<quint16>(block.count, 0);
            if (step.endsAt && step.endsAt(got))
                return (step.flags & Pause) && !transfer.pause() ? -1 : took;
            takeBlock(block, step, use, got, index, target);
        }
        ++took;
        if ((step.flags & Pause) && !transfer.pause())
            return -1;
    }
    return took;
}

// The blocks of a Runs step into the target, those whose
// registers follow one another in one request (no text, no lead, no end
// mark); the number of blocks it took, or -1 when the read ends there.
template <typename Transfer, typename Block>
int readRuns(Transfer &transfer, const Block &block, const ReadStep<typename Block::KindType> &step, int tookBefore,
    const ReadTarget<Block> &target)
{
    const Use use = step.use ? step.use(tookBefore) : Use::Take;
    if (use == Use::Skip)
        return 0;
    int took = 0;
    int index = firstBlock(step, tookBefore);
    while (index < block.instances) {
        if (!heldOrLeft(block, target, index)) {
            ++index;
            continue;
        }
        int end = index + 1;
        while (end < block.instances && holds(block, target.firmware, end)
            && block.start(end) == block.start(end - 1) + block.count
            && (end - index + 1) * block.count <= maxReadRegisters)
            ++end;
        const int count = (end - index) * block.count;
        std::optional<QVector<quint16>> regs = transfer.read(block.start(index), count);
        if (!regs && !(step.flags & ZerosOnFailure))
            return -1;
        const QVector<quint16> got = regs ? *regs : QVector<quint16>(count, 0);
        for (int offset = 0; index < end; ++index, offset += block.count, ++took)
            takeBlock(block, step, use, got.mid(offset, block.count), index, target);
        if ((step.flags & Pause) && !transfer.pause())
            return -1;
    }
    return took;
}

// Reads the steps in turn into the target; false when the read ends at one.
template <typename Transfer, typename Block>
bool read(Transfer &transfer, const Block &(*lookup)(typename Block::KindType),
    const QVector<ReadStep<typename Block::KindType>> &steps, const ReadTarget<Block> &target)
{
    int took = 0;
    for (const auto &step : steps) {
        const auto &block = lookup(step.kind);
        const int stepTook = (step.flags & Runs) ? readRuns(transfer, block, step, took, target)
                                                 : readStep(transfer, block, step, took, target);
        if (stepTook < 0)
            return false;
        if (!(step.flags & PastTaken))
            took = stepTook;
    }
    return true;
}

// Sends the blocks of the steps in turn; false when the write ends at one (a
// refused encoding is the transfer's refusal, before its block is sent).
template <typename Transfer, typename Block>
bool write(Transfer &transfer, const Block &(*lookup)(typename Block::KindType),
    const QVector<WriteStep<typename Block::KindType>> &order, const typename Block::SourceType &source,
    const typename Block::FirmwareType &firmware = {})
{
    return eachWrite(
        lookup, order, source, firmware,
        [&transfer](const BlockWrite &block) {
            if (!transfer.write(block.start, block.values) && !block.mayFail)
                return false;
            return !block.pauseAfter || transfer.pause();
        },
        [&transfer](const QString &reason) { return transfer.refuse(reason); });
}

} // namespace RegisterTable
