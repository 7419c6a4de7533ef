/*
 * Runs the register map's table through RegisterTable in one of three orders and returns its
 * success flag unchanged. Reading is split into two calls, writing is one. The BlockTransfer is
 * held by reference, so it must outlive this object.
 */
#include "ostrelconfigtransfer.h"

#include "blocktransfer.h"
#include "ostrelconfig.h"
#include "tablewalker.h"

using namespace OstrelRegisterMap;

OstrelConfigTransfer::OstrelConfigTransfer(BlockTransfer &transfer)
    : m_transfer(transfer)
{
}

bool OstrelConfigTransfer::readMainParameters(OstrelConfig &c, const TextReader &readText, QStringList *problems)
{
    return RegisterTable::read(m_transfer, registerBlock, mainParametersReadOrder(),
        RegisterTable::ReadTarget<RegisterBlock>(&c, problems, {}, readText));
}

bool OstrelConfigTransfer::readBlocks(OstrelConfig &c, QStringList *problems)
{
    return RegisterTable::read(
        m_transfer, registerBlock, readOrder(), RegisterTable::ReadTarget<RegisterBlock>(&c, problems));
}

bool OstrelConfigTransfer::write(const OstrelConfig &c)
{
    return RegisterTable::write(m_transfer, registerBlock, writeOrder(), c);
}
