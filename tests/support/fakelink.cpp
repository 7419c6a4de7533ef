/*
 * Builds the port on one clock shared with the line.
 */
#include "fakelink.h"

#include "qmbsyncport.h"

FakeLink::FakeLink()
    : clock(new FakeClock)
    , line(new FakeSerialLine(clock))
    , port(modb_lib::QMBSyncPort::create(nullptr))
{
    port->setClock(clock);
    port->setSerialLine(line);
}

FakeLink::~FakeLink()
{
    // The line holds a raw clock pointer, so the clock goes last.
    delete port;
    delete clock;
}

void FakeLink::openAsLink()
{
    port->open(QStringLiteral("ttyFAKE0"), 19200, 0);
    port->setTimeout(300);
    port->setRepeats(3);
    port->setTimeBetweenPacketsMs(40);
    port->setPollInterval(20);
}
