#pragma once

#include "messagesink.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace testsupport {

// Stands in for the message boxes while it exists: records every warning,
// confirmation and question and answers the questions at once, in order, from
// the scripted buttons (without a script: the escape button, that is Cancel,
// No or Ok, whichever the message offers first).
class RecordingSink : public MessageSink
{
public:
    struct Message
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        QString details;
    };

    RecordingSink();
    ~RecordingSink() override;
    RecordingSink(const RecordingSink &) = delete;
    RecordingSink &operator=(const RecordingSink &) = delete;

    // The answer to the next question that has not got one yet.
    void answer(QMessageBox::StandardButton button) { m_script.append(button); }
    // Runs while a message is "open" (as code would run in a box's event loop).
    void onMessage(std::function<void(const Message &)> hook) { m_hook = std::move(hook); }

    QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
        const QString &details) override;

    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    // "title|text" of every message, for compact comparisons.
    QStringList lines() const;
    void clear() { m_messages.clear(); }

private:
    QList<QMessageBox::StandardButton> m_script;
    QList<Message> m_messages;
    std::function<void(const Message &)> m_hook;
};

} // namespace testsupport
