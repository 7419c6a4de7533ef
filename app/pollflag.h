#pragma once

#include <QPointer>

// Marks a page's poll as running for the poll's scope, so that a timer tick or
// a click served while the poll waits for an answer does not start another:
//
//     if (m_polling)
//         return;
//     PollFlag polling(this, &m_polling);
//
// The page may be deleted while the poll lets events run; the flag is then not
// touched again.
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
