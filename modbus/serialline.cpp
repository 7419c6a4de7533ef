/*
 * Gives lines without their own wait a plain sleep, rounded up: 1001 us sleep 2 ms.
 */
#include "serialline.h"

#include "clock.h"

namespace modb_lib {

SerialLine::~SerialLine() = default;

bool SerialLine::waitForInput(qint64 timeoutUs, Clock *clock)
{
    if (timeoutUs > 0)
        clock->sleepMs(static_cast<int>((timeoutUs + 999) / 1000));
    return false;
}

} // namespace modb_lib
