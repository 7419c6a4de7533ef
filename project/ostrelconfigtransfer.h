#pragma once

#include "ostrelregistermap.h"

#include <QString>
#include <QStringList>

#include <functional>

class BlockTransfer;
struct OstrelConfig;

// The main controller's configuration as its register blocks, read into a
// configuration or written from one over a single transfer: the register
// map's table walked (RegisterTable) in the read's or the write's order. Every
// step says whether the transfer can go on; the project ends a failed one
// with its own sentence.
class OstrelConfigTransfer
{
public:
    // Reads a text of registers on the project's link beside the transfer;
    // empty when it fails.
    using TextReader = std::function<QString(int start, int count)>;

    explicit OstrelConfigTransfer(BlockTransfer &transfer);

    // The main parameters, the program description (through readText) and
    // the display settings into the configuration. A value a field's rule
    // refuses keeps what the configuration held and is named in `problems`,
    // as is a description cut to what a write can send back.
    bool readMainParameters(OstrelConfig &config, const TextReader &readText, QStringList *problems);
    // Everything behind the main parameters: outputs, conflicts, directions,
    // plans, phases and the calendar, each field checked as in
    // readMainParameters.
    bool readBlocks(OstrelConfig &config, QStringList *problems);
    // The whole configuration, main parameters first; a description the
    // encoder refuses fails the transfer before it is sent.
    bool write(const OstrelConfig &config);

private:
    BlockTransfer &m_transfer;
};
