/*
 * Holds weak pointers to objects and a link, and tells after an event loop run whether they
 * survived.
 */
#include "loopguard.h"

#include "connection.h"

#include <QCoreApplication>

LoopGuard::LoopGuard(QObject *object, Connection *link)
    : LoopGuard({ object }, link)
{
}

// m_watchLink remembers that a link was given: m_link turns null when the Connection is deleted,
// which would otherwise look like a guard without a link.
LoopGuard::LoopGuard(std::initializer_list<QObject *> objects, Connection *link)
    : m_link(link)
    , m_watchLink(link != nullptr)
{
    for (QObject *object : objects)
        watch(object);
}

void LoopGuard::watch(QObject *object)
{
    if (object)
        m_objects.append(QPointer<QObject>(object));
}

bool LoopGuard::alive() const
{
    for (const QPointer<QObject> &object : m_objects) {
        if (!object)
            return false;
    }
    return !m_watchLink || m_link;
}

bool LoopGuard::intact() const
{
    if (!alive())
        return false;
    // alive() has already ruled out a deleted link, so m_link can be dereferenced.
    return !m_watchLink || m_link->isConnected(false);
}

bool LoopGuard::processEvents()
{
    QCoreApplication::processEvents();
    return intact();
}
