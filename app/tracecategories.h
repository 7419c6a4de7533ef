#pragma once

#include <QLoggingCategory>

// Trace lines of the program, by the area that writes them. Every category is
// on by default; filter rules mute them one area at a time:
//   velkorn.app       the window: style sheet, document type, save question, clock
//   velkorn.document  the kinds' document readers and writers
//   velkorn.pages     the pages of every kind: tiles, buttons, polls
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcDocument)
Q_DECLARE_LOGGING_CATEGORY(lcPages)
