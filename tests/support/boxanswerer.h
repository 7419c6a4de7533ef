#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QFileDialog;

// Answers the modal boxes a test provokes: it looks for them from a timer
// (the box's own event loop keeps timers running), records what they said and
// answers them with the scripted replies, in order. Without a script a message
// box gets its escape button (Cancel, No or Ok), an input dialog is cancelled
// and a file dialog is rejected.
//
// Every box is answered once. The answer is given from a queued call, so that
// a box the answer opens in turn (a file dialog's "file not found") finds the
// timer free; and a box that is still up after its answer is closed with a
// warning instead of being seen again.
class BoxAnswerer : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        QString kind; // "message", "input", "file", "dialog"
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString details;
        // A file dialog's name filters, joined by ";;".
        QString filters;
    };
    // A reply for the next box: a message-box button, an input value or a file path.
    struct Reply
    {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        bool accept = true;
        int intValue = 0;
        QString path;
    };

    explicit BoxAnswerer(QObject *parent = nullptr);
    ~BoxAnswerer() override;

    void button(QMessageBox::StandardButton b);
    void inputValue(int value);
    void cancelInput();
    void filePath(const QString &path);
    void cancelFile();
    // Any other dialog (a wait dialog, a preview): called with it when seen.
    void onOtherDialog(std::function<void(QWidget *)> handler) { m_other = std::move(handler); }

    const QList<Seen> &seen() const { return m_seen; }
    QStringList texts() const;
    void clear() { m_seen.clear(); }
    // Boxes that stayed up after their answer and were closed by force.
    int stuckBoxes() const { return m_stuck; }

private:
    void poll();
    void answer(QPointer<QWidget> modal, const Reply &reply);
    void answerMessage(QMessageBox *box, const Reply &reply);
    void answerFile(QFileDialog *file, const Reply &reply);
    bool isAnswered(QWidget *modal);

    QTimer m_timer;
    QList<Reply> m_replies;
    QList<Seen> m_seen;
    // Boxes whose answer is given or on its way; each is answered only once.
    QList<QPointer<QWidget>> m_answered;
    std::function<void(QWidget *)> m_other;
    int m_stuck = 0;
};
