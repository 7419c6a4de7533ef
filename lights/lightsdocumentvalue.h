#pragma once

#include "documentvalue.h"
#include "lightsconfig.h"

#include <QDomDocument>

#include <memory>

// A lights document read into its configuration, before any project is
// touched.
class LightsDocumentValue : public DocumentValue
{
public:
    // What the document does not give, or gives wrongly, keeps the value of
    // `base` (a new project's when the open road reads).
    static std::unique_ptr<DocumentValue> read(
        const QDomDocument &document, const LightsConfig &base = LightsConfig::defaults());

    LightsConfig config;
};
