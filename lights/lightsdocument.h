#pragma once

#include "lightsconfig.h"
#include "lightselements.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

// The lights project document as a whole; its elements are read and written
// by the element readers and writers (lightselements.h).
namespace LightsDocument {

// The whole document of a configuration, written by this program's version.
QString toXml(const LightsConfig &config);

// What reading a document gave besides the configuration.
struct ReadResult
{
    int version = 1;
    int build = 5;
    // Why values were not taken, in document order; empty when the document
    // loaded whole.
    QStringList problems;
    // The reading ended before the document's end; the last problem says why.
    bool endedEarly = false;
};

// Reads the document into `config`. What the document does not give, or
// gives wrongly, keeps the value `config` had; a section that fails
// part-way keeps what it read before the failure, the stages and their
// blinking times come only with a document that reads to its end.
ReadResult read(const QDomDocument &document, LightsConfig *config);

} // namespace LightsDocument
