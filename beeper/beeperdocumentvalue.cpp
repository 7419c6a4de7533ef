#include "beeperdocumentvalue.h"

#include "beeperdocument.h"

std::unique_ptr<DocumentValue> BeeperDocumentValue::read(const QDomDocument &document, const BeeperSettings &base)
{
    auto value = std::make_unique<BeeperDocumentValue>();
    value->settings = base;
    // The document carries no program version of its own to warn about.
    value->version = 1;
    value->build = 1;
    BeeperDocument::read(value->settings, document, &value->problems);
    return value;
}
