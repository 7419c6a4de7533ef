/*
 * Defines the logging category that the header declares for its users.
 */
#include "linktrace.h"

Q_LOGGING_CATEGORY(lcLink, "velkorn.link")
