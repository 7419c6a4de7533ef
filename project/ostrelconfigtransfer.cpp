#include "ostrelconfigtransfer.h"

#include "blocktransfer.h"
#include "ostrelconfig.h"

using namespace OstrelRegisterMap;

OstrelConfigTransfer::OstrelConfigTransfer(BlockTransfer &transfer)
    : m_transfer(transfer)
{
}

bool OstrelConfigTransfer::readMainParameters(OstrelConfig &c, const TextReader &readText, QStringList *problems)
{
    return read(c, true, readText, problems);
}

bool OstrelConfigTransfer::readBlocks(OstrelConfig &c, QStringList *problems)
{
    return read(c, false, TextReader(), problems);
}

bool OstrelConfigTransfer::read(OstrelConfig &c, bool mainParameters, const TextReader &readText, QStringList *problems)
{
    for (const BlockKind kind : readOrder()) {
        const RegisterBlock &block = registerBlock(kind);
        if (block.mainParameters != mainParameters)
            continue;
        for (int index = 0; index < block.instances; ++index) {
            const int start = blockStart(block, index);
            // The description comes as text; a failed read of it is an empty one.
            if (!block.decode) {
                decodeDescription(readText(start, block.count), &c, problems);
                continue;
            }
            const std::optional<QVector<quint16>> regs
                = m_transfer.read(start - block.readLead, block.readLead + block.count);
            if (!regs)
                return false;
            block.decode(regs->mid(block.readLead), index, &c, problems);
            if (!block.mainParameters && !m_transfer.pause())
                return false;
        }
    }
    return true;
}

bool OstrelConfigTransfer::write(const OstrelConfig &c)
{
    for (const BlockKind kind : writeOrder()) {
        const RegisterBlock &block = registerBlock(kind);
        for (int index = 0; index < block.instances; ++index) {
            QString refused;
            const QVector<quint16> regs = block.encode(c, index, &refused);
            if (!refused.isEmpty())
                return m_transfer.refuse(refused);
            if (!m_transfer.write(blockStart(block, index), regs))
                return false;
            if (!block.mainParameters && !m_transfer.pause())
                return false;
        }
    }
    return true;
}
