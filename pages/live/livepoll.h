#pragma once

#include <QString>

class LoopGuard;
class Velkorn;

// What the live pages of the main controller share in their polls: whether a
// poll may run now, and the step after each of its requests.
class LiveLink
{
public:
    // A poll runs only on an open link to a main controller's project and
    // while no wait dialog is up: a poll that failed in the middle of a
    // whole-configuration transfer could otherwise close the link under it.
    static bool mayPoll(Velkorn *window);

    // After one request of a poll: false when the poll ends here, because what
    // the guard watches went or the request failed. A failure asks "Ошибка
    // чтения данных. %1" with Retry and Cancel on the window; Cancel closes the
    // link, Retry only closes the question. Otherwise lets pending events run
    // and answers whether everything is still in place.
    static bool pollAnswered(Velkorn *window, LoopGuard &guard, const QString &error);
};
