#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Collects the debug lines written while it lives, each with its category,
// from any thread; warnings and worse go on to the handler installed before
// (Qt Test's, which fails on them where a test asks it to). One capture at a
// time:
//
//     TraceCapture traces;
//     ... code that traces ...
//     QCOMPARE(traces.categories(), QStringList { "velkorn.link" });
class TraceCapture
{
public:
    struct Line
    {
        QString category;
        QString text;
    };

    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    QVector<Line> lines() const;
    QStringList texts() const;
    // The categories that wrote, each once, in the order they first did.
    QStringList categories() const;
    QStringList textsOf(const QString &category) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler m_previous = nullptr;
    QVector<Line> m_lines;
};
