#pragma once

#include "ostrelconfig.h"

// What a new project of a main controller kind (4, or 5 with 32 outputs)
// holds: the document reader reads over it, so that what a document does not
// give is what "Новый" would give.
namespace OstrelDefaults {

// The configuration of a project of the kind before its defaults.
OstrelConfig unedited(int kind);
// The configuration of a new project of the kind.
OstrelConfig newConfig(int kind);
// The defaults of a new project (OstrelConfig::applyDefaults and the kind's
// colours) over `config`; what they do not name keeps its value.
void apply(OstrelConfig &config, int kind);

} // namespace OstrelDefaults
