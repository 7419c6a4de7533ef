#pragma once

#include "beepersettings.h"
#include "documentvalue.h"

#include <QDomDocument>

#include <memory>

// A sound-signal document read into its settings, before any project is
// touched.
class BeeperDocumentValue : public DocumentValue
{
public:
    // What the document does not give, or gives wrongly, keeps the value of
    // `base` (a new project's when the open road reads).
    static std::unique_ptr<DocumentValue> read(
        const QDomDocument &document, const BeeperSettings &base = BeeperSettings());

    BeeperSettings settings;
};
