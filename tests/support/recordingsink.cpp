/*
 * Records each message passed to show and returns a button for it without opening a box. The
 * constructor installs the object as the message sink and the destructor installs null in its
 * place.
 */
#include "recordingsink.h"

namespace testsupport {

RecordingSink::RecordingSink()
{
    MessageSink::install(this);
}

RecordingSink::~RecordingSink()
{
    MessageSink::install(nullptr);
}

QMessageBox::StandardButton RecordingSink::show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QString &details)
{
    Q_UNUSED(parent)
    Q_UNUSED(defaultButton)
    Message message;
    message.icon = icon;
    message.title = title;
    message.text = text;
    message.buttons = buttons;
    message.details = details;
    // Each call uses up one scripted button, whatever the message's icon.
    if (!m_script.isEmpty()) {
        message.answer = m_script.takeFirst();
    } else {
        // If none of the three is offered, the answer stays NoButton.
        for (QMessageBox::StandardButton escape : { QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok }) {
            if (buttons.testFlag(escape)) {
                message.answer = escape;
                break;
            }
        }
    }
    // Recorded before the hook runs, so the hook already finds this message in messages().
    m_messages.append(message);
    if (m_hook)
        m_hook(message);
    return message.answer;
}

QStringList RecordingSink::texts() const
{
    QStringList list;
    for (const Message &m : m_messages)
        list << m.text;
    return list;
}

QStringList RecordingSink::lines() const
{
    QStringList list;
    for (const Message &m : m_messages)
        list << m.title + QLatin1Char('|') + m.text;
    return list;
}

} // namespace testsupport
