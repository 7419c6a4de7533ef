#include "livecommands.h"

LiveCommands::Scope::Scope(QObject *owner, LiveCommands *commands)
    : m_owner(owner)
    , m_commands(commands)
{
    ++m_commands->m_serial;
    ++m_commands->m_running;
}

LiveCommands::Scope::~Scope()
{
    // Counted at the end as well: a poll that began while the command waited
    // in a box read the state from before the command's write.
    if (m_owner) {
        ++m_commands->m_serial;
        --m_commands->m_running;
    }
}
