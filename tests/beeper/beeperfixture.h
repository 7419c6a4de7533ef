#pragma once

#include "beeperschedulerecord.h"

#include <QStringList>
#include <QVector>

class Velkorn;

namespace testsupport {
class SimDevice;
}

// Small helpers shared by the window tests of the sound-signal device kind.
namespace BeeperFixture {

BeeperScheduleRecord record(int number, bool active, QTime start, QTime end, quint8 week, int volume);

// The captions of the page buttons after the connection button, in order.
QStringList pageCaptions(Velkorn *window);
// The caption of the checked page button.
QString checkedCaption(Velkorn *window);

// The simulator's request log as "fc<function> <start>+<count>" lines.
QStringList requestLines(const testsupport::SimDevice &device);

// The settings of the configuration page as "volume/beepTime/ringtone/timeZone".
QString configLine(Velkorn *window);

} // namespace BeeperFixture
