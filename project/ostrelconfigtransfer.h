#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class BlockTransfer;
struct OstrelConfig;

// The main controller's configuration as its register blocks, read into a
// configuration or written from one over a single transfer, block by block in
// the controller's order with the events running after each. Every step says
// whether the transfer can go on; the project ends a failed one with its own
// sentence.
class OstrelConfigTransfer
{
public:
    // Reads a text of registers on the project's link beside the transfer;
    // empty when it fails.
    using TextReader = std::function<QString(int start, int count)>;

    explicit OstrelConfigTransfer(BlockTransfer &transfer);

    // The main parameters, the program description (through readText) and
    // the display settings; a description cut to what a write can send back
    // is named in `problems`.
    bool readMainParameters(OstrelConfig &config, const TextReader &readText, QStringList *problems = nullptr);
    // Everything behind the main parameters: outputs, conflicts, directions,
    // plans, phases and the calendar.
    bool readBlocks(OstrelConfig &config);
    // The whole configuration, main parameters first; a description the
    // encoder refuses fails the transfer before it is sent.
    bool write(const OstrelConfig &config);

private:
    bool readOutputBlocks(OstrelConfig &config);
    bool readPlanBlocks(OstrelConfig &config);
    bool readCalendarBlocks(OstrelConfig &config);

    BlockTransfer &m_transfer;
};
