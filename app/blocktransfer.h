#pragma once

#include "loopguard.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVector>

#include <optional>

class Connection;
class QWidget;

// One transfer of register blocks between a project and its device (a whole
// read or write of the configuration, or one step of the controller's
// session). Every request of it ends the same way: it goes on, or it failed
// with the request's error text, or the guard taken for the transfer no longer
// holds (what it watches went while the event loop ran). The project then
// ends the transfer with fail(), which warns and closes the link, or stops
// quietly when the guard broke:
//
//     BlockTransfer transfer(window, &window->connection, LoopGuard({ this, window }));
//     if (!transfer.write(start, block) || !transfer.pause()) {
//         transfer.fail(tr("Ошибка записи параметров в контроллер. %1"));
//         return;
//     }
class BlockTransfer
{
public:
    // `window` is the parent of the warning; `link` carries the requests (its
    // port is looked up at every request; without a link or an open port a
    // request fails with the link's "not connected" text). The guard names
    // what the transfer goes on to use; with a link of its own, a link closed
    // meanwhile stops the transfer quietly.
    BlockTransfer(QWidget *window, Connection *link, const LoopGuard &guard);

    // One request each; nothing is sent once the transfer stopped. A read
    // gives the registers, or nothing when the transfer cannot go on; a write
    // answers whether it goes on. A wait dialog that a box set aside is shown
    // again before the request.
    std::optional<QVector<quint16>> read(int start, int count);
    bool write(int start, const QVector<quint16> &values);
    // The same with the data as bytes, two a register, high byte first.
    bool writeBytes(int start, const QByteArray &data);
    // A failure the project found itself (a value the device or an encoder
    // refused), reported like a request's: always false.
    bool refuse(const QString &error);

    // Lets the event loop run between two blocks; false when the guard no
    // longer holds afterwards.
    bool pause();

    // The guard no longer holds: nothing it watches may be touched or shown.
    bool stopped() const { return !m_guard.intact(); }
    // Why the last request failed, or the refusal; empty after a request that
    // went through.
    QString error() const { return m_error; }
    const LoopGuard &guard() const { return m_guard; }

    // Ends a failed transfer: warns under "Ошибка" with the text, its "%1"
    // replaced by error(), then closes the link. Says nothing and leaves the
    // link alone when the transfer stopped.
    void fail(const QString &text);
    // The same warning; the link stays open.
    void warn(const QString &text);

private:
    // Before a request: the wait dialog a box set aside shows again, since
    // the work goes on. True when the transfer may send.
    bool resume();
    // Records the outcome of one request; true when the transfer goes on.
    bool settle(const QString &error);

    QPointer<QWidget> m_window;
    QPointer<Connection> m_link;
    LoopGuard m_guard;
    QString m_error;
};
