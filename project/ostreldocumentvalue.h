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
    // Reads the document over `base`: what the document does not give, or
    // gives wrongly, keeps the value of `base`.
    static std::unique_ptr<DocumentValue> read(const QDomDocument &document, const OstrelConfig &base);

    OstrelConfig config;
    // The 32-output kind's extension board (its root's "use32").
    bool use32 = false;
};
