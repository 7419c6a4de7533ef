/*
 * Reads a document over a copy of the base settings, which must be in place first because refused
 * values fall back on them.
 */
#include "beeperdocumentvalue.h"

#include "beeperdocument.h"

std::unique_ptr<DocumentValue> BeeperDocumentValue::read(const QDomDocument &document, const BeeperSettings &base)
{
    auto value = std::make_unique<BeeperDocumentValue>();
    value->settings = base;
    BeeperDocument::read(value->settings, document, &value->problems);
    return value;
}
