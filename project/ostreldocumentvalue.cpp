#include "ostreldocumentvalue.h"

#include "ostreldocument.h"

std::unique_ptr<DocumentValue> OstrelDocumentValue::read(const QDomDocument &document, const OstrelConfig &base)
{
    auto value = std::make_unique<OstrelDocumentValue>();
    value->config = base;
    OstrelDocument::read(value->config, document, &value->problems);
    value->version = value->config.loadedVersion;
    value->build = value->config.loadedBuild;
    return value;
}
