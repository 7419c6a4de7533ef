#pragma once

#include <QLoggingCategory>

// Trace lines of the device link: the frames it sends and receives, and what
// a port writes when no log file is set. On by default; a filter rule such as
// "velkorn.link.debug=false" mutes them.
Q_DECLARE_LOGGING_CATEGORY(lcLink)
