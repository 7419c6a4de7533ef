/*
 * Turns logged requests into text, for test failure messages and for comparing whole logs. Fields
 * still at their defaults, -1 for numbers and an empty list for values, are left out of
 * describe().
 */
#include "simrequest.h"

#include <QStringList>

namespace testsupport {

QString SimRequest::describe() const
{
    // Indexed by SimRequest::Outcome, so the order must follow the enum. A new outcome needs an
    // entry here, or the lookup reads past the end.
    static const char *const outcomes[] = { "answered", "ignored", "bad-crc", "bad-frame" };
    QString text = QStringLiteral("%1").arg(transport == Tcp ? QStringLiteral("tcp") : QStringLiteral("rtu"));
    if (transactionId >= 0)
        text += QStringLiteral(" tid %1").arg(transactionId);
    text += QStringLiteral(" unit %1 fc %2").arg(unit).arg(function);
    if (start >= 0)
        text += QStringLiteral(" start %1 count %2").arg(start).arg(count);
    if (!values.isEmpty()) {
        QStringList shown;
        for (const quint16 v : values)
            shown << QString::number(v);
        text += QStringLiteral(" values [%1]").arg(shown.join(QLatin1Char(',')));
    }
    text += QLatin1Char(' ') + QLatin1String(outcomes[outcome]);
    if (exceptionCode >= 0)
        text += QStringLiteral(" exception %1").arg(exceptionCode);
    return text;
}

QString SimRequest::line() const
{
    return QStringLiteral("fc%1 %2+%3").arg(function).arg(start).arg(count);
}

QStringList requestLines(const QVector<SimRequest> &log)
{
    QStringList lines;
    for (const SimRequest &r : log)
        lines << r.line();
    return lines;
}

} // namespace testsupport
