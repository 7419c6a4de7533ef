/*
 * Ignores SIGXFSZ for the whole process, not for one thread.
 */
#include "processsetup.h"

#include <csignal>

void ProcessSetup::apply()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
