#pragma once

#include <QStringList>

struct OstrelConfig;

// The values of a main controller's configuration that no page shows, walked
// once after a document is read and once after the controller is read. Each
// is named with its label, its value and why no page shows it; the project
// then keeps it where the controller may rely on it (the masks, a direction
// after one not in use) or takes what the page shows. The boards beyond the
// board count and the phases beyond the phase count, which no page edit
// leaves holding anything, are named and cleared. What the engineer switched
// off (the 32-output kind's outputs 25 to 32 without "32 ключа" and its
// currents of outputs 9 to 28) stays as it is without a word: switched on
// again, the page shows it.
namespace OstrelUnseen {

// Names and settles what a read configuration holds that no page shows;
// `extensionShown`: the 32-output kind shows outputs 25 to 32.
void settle(OstrelConfig &config, bool extensionShown, QStringList *problems);
// The same after a read from the controller, whose direction masks came
// along: an output in the masks of two directions, and outputs no kind has,
// are named first.
void settleRead(OstrelConfig &config, bool extensionShown, QStringList *problems);
// Whether an output of the 32-output kind's extension board serves a
// direction: a read from the controller then shows the board.
bool extensionServes(const OstrelConfig &config);

} // namespace OstrelUnseen
