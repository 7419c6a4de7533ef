#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringList>

// The main controller's document for the agreement test, apart from the
// lights headers, whose record names it shares.
namespace OstrelAgreement {

// The document of a configuration with its defaults.
QString defaultText();
// Reads the document into a configuration with its defaults.
void read(const QDomDocument &document, QStringList *problems);

} // namespace OstrelAgreement
