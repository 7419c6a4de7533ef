/*
 * Builds a configuration with defaults for each call and passes it to the document writer or
 * reader, so no state survives between calls.
 */
#include "ostrelagreement.h"

#include "ostrelconfig.h"
#include "ostreldocument.h"

namespace OstrelAgreement {

QString defaultText()
{
    OstrelConfig config;
    config.applyDefaults();
    return OstrelDocument::write(config, QStringLiteral("ostrel"), 4, 15);
}

void read(const QDomDocument &document, QStringList *problems)
{
    OstrelConfig config;
    config.applyDefaults();
    OstrelDocument::read(config, document, problems);
}

} // namespace OstrelAgreement
