/*
 * Lays a document over the kind's default configuration; the reading steps share one list,
 * `problems`, so the caller finds the reasons for the refused values together.
 */
#include "ostreldocumentvalue.h"

#include "devicekind.h"
#include "ostreldefaults.h"
#include "ostreldocument.h"
#include "ostrelunseen.h"

std::unique_ptr<DocumentValue> OstrelDocumentValue::read(const QDomDocument &document, int kind)
{
    auto value = std::make_unique<OstrelDocumentValue>();
    value->kind = kind;
    value->config = OstrelDefaults::newConfig(kind);
    const QDomElement root = OstrelDocument::read(value->config, document, &value->problems);
    if (kind == KindOstrel2)
        value->use32 = OstrelRules::use32.valueOf(root, QString(), &value->problems, 0) == 1;
    // Comes after the root's own attribute is read, since it takes the board flag.
    OstrelUnseen::settle(value->config, value->use32, &value->problems);
    value->version = value->config.loadedVersion;
    value->build = value->config.loadedBuild;
    return value;
}
