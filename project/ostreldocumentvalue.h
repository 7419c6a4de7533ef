#pragma once

#include "documentvalue.h"
#include "ostrelconfig.h"

#include <QDomDocument>

#include <memory>

// A main controller's document read into its configuration, before any
// project is touched.
class OstrelDocumentValue : public DocumentValue
{
public:
    // Reads a document of the kind (4 or 5) over a new project's values: what
    // the document does not give, or gives wrongly, keeps the value "Новый"
    // would give.
    static std::unique_ptr<DocumentValue> read(const QDomDocument &document, int kind);

    // The kind the document was read as.
    int kind = 0;
    OstrelConfig config;
    // The 32-output kind's extension board (its root's "use32"); the other
    // kind has none and reads no such attribute.
    bool use32 = false;
};
