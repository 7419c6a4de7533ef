#pragma once

#include <QPointer>

// Marks a page's poll as running for the poll's scope. The page may be deleted
// while the poll lets events run; the flag is then not touched again.
class PollFlag
{
public:
    PollFlag(QObject *owner, bool *flag);
    ~PollFlag();
    PollFlag(const PollFlag &) = delete;
    PollFlag &operator=(const PollFlag &) = delete;

private:
    QPointer<QObject> m_owner;
    bool *m_flag;
};
