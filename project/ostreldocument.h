#pragma once

#include "ostrelconfig.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <functional>

class QXmlStreamWriter;

// The main controller's document: the configuration as XML text and back.
// Attributes are written in a fixed order, so a saved file does not change
// from one run to the next.
class OstrelDocument
{
public:
    // Writes the attributes a kind adds to the root, after the common ones.
    using ExtraAttributes = std::function<void(QXmlStreamWriter &root)>;

    static QString write(const OstrelConfig &config, const QString &typeName, int version, int build,
        const ExtraAttributes &extra = ExtraAttributes());
    // Reads what the text holds into the configuration; what it lacks keeps
    // its value or gets the reader's default. A value that is not a whole
    // number within its field's range keeps the value there (a phase or board
    // count is bounded instead) and its reason goes to `problems`. Returns the
    // root element, for the kind's own attributes.
    static QDomElement read(OstrelConfig &config, const QDomDocument &document, QStringList *problems = nullptr);
};
