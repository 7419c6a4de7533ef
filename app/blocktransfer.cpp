#include "blocktransfer.h"

#include "connection.h"
#include "deviceaccess.h"
#include "messagesink.h"
#include "qwaitdialog.h"

#include <QCoreApplication>
#include <QWidget>

BlockTransfer::BlockTransfer(QWidget *window, Connection *link, const LoopGuard &guard)
    : m_window(window)
    , m_link(link)
    , m_guard(guard)
{
}

bool BlockTransfer::settle(const QString &error)
{
    // A request may let the event loop run too: what went meanwhile ends the
    // transfer before its outcome counts.
    if (stopped())
        return false;
    m_error = error;
    return error.isEmpty();
}

bool BlockTransfer::resume()
{
    if (stopped())
        return false;
    QWaitDialog::showSetAside();
    return !stopped();
}

std::optional<QVector<quint16>> BlockTransfer::read(int start, int count)
{
    if (!resume())
        return std::nullopt;
    QVector<quint16> registers;
    const QString error = m_link ? DeviceAccess(*m_link).readHoldingRegisters(start, count, &registers)
                                 : DeviceAccess::notConnectedText();
    if (!settle(error))
        return std::nullopt;
    return registers;
}

bool BlockTransfer::write(int start, const QVector<quint16> &values)
{
    if (!resume())
        return false;
    return settle(
        m_link ? DeviceAccess(*m_link).writeHoldingRegisters(start, values) : DeviceAccess::notConnectedText());
}

bool BlockTransfer::writeBytes(int start, const QByteArray &data)
{
    if (!resume())
        return false;
    return settle(m_link ? DeviceAccess(*m_link).writeHoldingBytes(start, data) : DeviceAccess::notConnectedText());
}

bool BlockTransfer::refuse(const QString &error)
{
    m_error = error;
    return false;
}

bool BlockTransfer::pause()
{
    return m_guard.processEvents();
}

void BlockTransfer::warn(const QString &text)
{
    if (stopped())
        return;
    // Translated with the projects' own texts.
    MessageSink::warning(m_window, QCoreApplication::translate("Project", "Ошибка"), text.arg(m_error));
}

void BlockTransfer::fail(const QString &text)
{
    if (stopped())
        return;
    warn(text);
    // The box runs an event loop of its own, in which the window and its link
    // may have gone.
    if (m_link)
        m_link->close();
}
