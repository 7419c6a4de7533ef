/*
 * Defines the logging categories that lines such as qCDebug(lcApp) write to.
 */
#include "tracecategories.h"

Q_LOGGING_CATEGORY(lcApp, "velkorn.app")
Q_LOGGING_CATEGORY(lcDocument, "velkorn.document")
Q_LOGGING_CATEGORY(lcPages, "velkorn.pages")
