#pragma once

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Where warnings, confirmations and questions to the user go. The program shows
// real message boxes; a test installs a sink of its own that records the texts
// and answers the questions at once. Every page and project reaches the user
// through these static calls.
class MessageSink
{
    Q_DECLARE_TR_FUNCTIONS(MessageSink)

public:
    virtual ~MessageSink();

    // Shows the message, with `details` behind the box's details button when
    // there are any, and returns the button chosen (the escape button when
    // the box was closed otherwise).
    virtual QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
        const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
        const QString &details);

    // The sink in use; the real boxes unless a test installed another.
    static MessageSink &current();
    // Installs a sink (not owned); nullptr goes back to the real boxes.
    static void install(MessageSink *sink);

    static void warning(QWidget *parent, const QString &title, const QString &text);
    // The warning after a document or a device read that was not taken whole:
    // "Ошибка" with its short text, and every reason, one a line, in its
    // details (those that differ only in their rows folded into one line) and
    // in the trace (the text names only the first few).
    static void problems(QWidget *parent, const QString &text, const QStringList &reasons);
    static void information(QWidget *parent, const QString &title, const QString &text);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // A warning that offers a choice (Retry and Cancel of a failed poll).
    static QMessageBox::StandardButton warningQuestion(QWidget *parent, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};
