#pragma once

#include "documentoutline.h"

#include <QDomDocument>
#include <QString>

// A document text parsed as the open road parses it, for the tests that hand
// the kinds' readers a text of their own; null when it does not parse.
inline QDomDocument parsedDocument(const QString &text)
{
    QDomDocument document;
    DocumentOutline::parse(text, &document);
    return document;
}
