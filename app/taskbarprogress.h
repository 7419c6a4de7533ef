#pragma once

class QWidget;

// Progress on the desktop's task bar entry of a window. There is no such
// interface on this platform; create() answers null there, and tests put a
// recorder in its place.
class TaskbarProgress
{
public:
    enum State { NoProgress, Indeterminate, Normal };

    virtual ~TaskbarProgress() = default;
    virtual void setState(QWidget *window, State state) = 0;
    virtual void setValue(QWidget *window, unsigned completed, unsigned total) = 0;

    using Factory = TaskbarProgress *(*)();
    // The factory the wait dialogs use; null means no task bar progress.
    static void setFactory(Factory factory);
    static TaskbarProgress *create();
};
