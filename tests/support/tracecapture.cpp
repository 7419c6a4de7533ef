/*
 * Records debug messages in memory by standing in as Qt's global message handler. The constructor
 * installs handle(), which finds the live object through g_current; the accessors work on a copy
 * taken under the mutex, and the destructor puts the old handler back.
 */
#include "tracecapture.h"

#include <QMutexLocker>

namespace {

// Guards the current capture and its lines: a line may come from any thread,
// also while the capture ends.
QMutex g_mutex;
TraceCapture *g_current = nullptr;

} // namespace

TraceCapture::TraceCapture()
{
    QMutexLocker lock(&g_mutex);
    Q_ASSERT(!g_current);
    g_current = this;
    m_previous = qInstallMessageHandler(&TraceCapture::handle);
}

TraceCapture::~TraceCapture()
{
    // Restored first, so new messages bypass handle(); one already in there when g_current becomes
    // null is discarded.
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&g_mutex);
    g_current = nullptr;
}

void TraceCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_current)
            return;
        // Info messages are passed on as well, since only QtDebugMsg is kept.
        if (type == QtDebugMsg) {
            g_current->m_lines.append({ QString::fromLatin1(context.category), message });
            return;
        }
        previous = g_current->m_previous;
    }
    // Outside the lock: Qt Test's handler may end the test function.
    if (previous)
        previous(type, context, message);
}

QVector<TraceCapture::Line> TraceCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return m_lines;
}

// lines() takes the non-recursive g_mutex itself, so holding it here would deadlock.
QStringList TraceCapture::texts() const
{
    QStringList texts;
    for (const Line &line : lines())
        texts << line.text;
    return texts;
}

QStringList TraceCapture::categories() const
{
    QStringList names;
    for (const Line &line : lines()) {
        if (!names.contains(line.category))
            names << line.category;
    }
    return names;
}

QStringList TraceCapture::textsOf(const QString &category) const
{
    QStringList texts;
    for (const Line &line : lines()) {
        if (line.category == category)
            texts << line.text;
    }
    return texts;
}

void TraceCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    m_lines.clear();
}
