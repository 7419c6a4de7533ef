#pragma once

#include <QString>

class ProjectOstrel;
class Velkorn;

// What the live pages of the main controller share in their dealings with the
// link: the project they talk through, whether a poll may run now, and the
// read-error question of a failed poll.
class LiveLink
{
public:
    // The window's project as a main controller's project; null for any other.
    static ProjectOstrel *project(Velkorn *window);

    // A poll runs only on an open link and while no wait dialog is up: a poll
    // that failed in the middle of a whole-configuration transfer could
    // otherwise close the link under it.
    static bool mayPoll(Velkorn *window);
    static bool waitDialogShown();

    // Asks "Ошибка чтения данных. %1" with Retry and Cancel on the window;
    // Cancel closes the link, Retry only closes the question. True after Retry.
    static bool askReadError(Velkorn *window, const QString &title, const QString &text);
};
