#pragma once

#include "fakeclock.h"
#include "fakeserialline.h"

namespace modb_lib {
class QMBSyncPort;
}

// The synchronous port on a scripted serial line and a fake clock. The port
// owns the line; the clock outlives the port.
class FakeLink
{
public:
    FakeLink();
    ~FakeLink();
    FakeLink(const FakeLink &) = delete;
    FakeLink &operator=(const FakeLink &) = delete;

    // Opens the line and sets the port up as the device link does: 19200 8N1,
    // 300 ms answer time-out, three sends, a 40 ms gap and 20 ms steps.
    void openAsLink();

    FakeClock *clock;
    FakeSerialLine *line;
    modb_lib::QMBSyncPort *port;
};
