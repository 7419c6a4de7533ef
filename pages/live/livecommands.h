#pragma once

#include <QPointer>
#include <QtGlobal>

// The user's commands (writes) of a live page as the page's polls see them.
// A poll lets events run between its exchanges, so a click handled there
// writes to the controller after the poll has read the state that the click
// changes; and a poll may also run while a command shows a box. What such a
// poll read of that state is older than the command and must not be shown:
//
//     const quint64 mark = commands.mark();
//     ... the poll's exchanges ...
//     if (!commands.since(mark))
//         ... show the commanded state as read ...
class LiveCommands
{
public:
    // Marks a command as running for the scope. The page that owns the
    // commands may be deleted while the command lets events run; they are
    // then not touched again.
    class Scope
    {
    public:
        Scope(QObject *owner, LiveCommands *commands);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QPointer<QObject> m_owner;
        LiveCommands *m_commands;
    };

    // Taken when a poll begins.
    quint64 mark() const { return m_serial; }
    // Whether a command began or ended since the mark was taken, or runs now.
    bool since(quint64 mark) const { return m_running > 0 || m_serial != mark; }

private:
    quint64 m_serial = 0;
    int m_running = 0;
};
