#pragma once

#include "loopguard.h"
#include "pollflag.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class LiveCommands;
class ProjectOstrel;
class QTimer;
class Velkorn;
class StackWidget;

// One poll of a live page of the main controller, from its start to its last
// request:
//
//     LivePoll poll(this, &timer, &m_polling, m_commands);
//     if (!poll.started())
//         return;
//     if (!poll.answered(poll.project()->readCoils(...)))
//         return;
//     if (!poll.commanded())
//         ... show the commanded state as read ...
//
// A poll starts only on an open link to a main controller's project, while no
// wait dialog is up (a poll that failed in the middle of a whole-configuration
// transfer could otherwise close the link under it) and while no other poll
// of the page lets events run (a timer tick or a click served there would
// start the next one inside it). The page's timer then counts from this
// start, and the poll watches the page, the project and the link.
class LivePoll
{
public:
    LivePoll(StackWidget *page, QTimer *timer, bool *polling, const LiveCommands &commands);
    LivePoll(const LivePoll &) = delete;
    LivePoll &operator=(const LivePoll &) = delete;

    bool started() const { return m_project != nullptr; }
    // The project the poll reads for; set once it started.
    ProjectOstrel *project() const { return m_project; }

    // After one request: false when the poll ends here, because what the poll
    // watches went or the request failed. A failure asks "Ошибка чтения
    // данных. %1" with Retry and Cancel on the window; Cancel closes the link,
    // Retry only closes the question. Otherwise lets pending events run and
    // answers whether everything is still in place.
    bool answered(const QString &error);

    // Whether a command of the page's user began or ended since the poll
    // started, or runs now: what the poll read of the state it writes is older.
    bool commanded() const;

private:
    Velkorn *m_window = nullptr;
    ProjectOstrel *m_project = nullptr;
    const LiveCommands &m_commands;
    quint64 m_mark = 0;
    std::optional<LoopGuard> m_guard;
    std::optional<PollFlag> m_flag;
};
