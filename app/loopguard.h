#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Connection;

// Code that lets the event loop run (processEvents, a modal box or dialog)
// may come back to a world in which the user closed the link, replaced the
// project or the pages went with it. Take a guard before such a point, naming
// what the code goes on to use, and ask it afterwards:
//
//     LoopGuard guard(this, &window->connection);
//     ... processEvents or a box ...
//     if (!guard.intact())
//         return;
class LoopGuard
{
public:
    // Watches the objects (any may be null: it is then not watched); with a
    // link, the guard also fails once that link is closed.
    explicit LoopGuard(QObject *object, Connection *link = nullptr);
    LoopGuard(std::initializer_list<QObject *> objects, Connection *link = nullptr);

    void watch(QObject *object);

    // Every watched object still exists and the watched link is still open.
    bool intact() const;
    // Whether the watched objects are still there, whatever the link does.
    bool alive() const;

    // Lets the event loop process what is pending, then answers intact().
    bool processEvents();

private:
    QList<QPointer<QObject>> m_objects;
    QPointer<Connection> m_link;
    bool m_watchLink = false;
};
