/*
 * Holds a caller's bool true for a scope and clears it only if the owner still exists.
 */
#include "pollflag.h"

PollFlag::PollFlag(QObject *owner, bool *flag)
    : m_owner(owner)
    , m_flag(flag)
{
    *m_flag = true;
}

PollFlag::~PollFlag()
{
    if (m_owner)
        *m_flag = false;
}
