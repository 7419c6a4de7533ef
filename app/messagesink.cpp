#include "messagesink.h"

#include "problemfolding.h"
#include "qwaitdialog.h"
#include "tracecategories.h"

#include <QDebug>
#include <QPointer>

namespace {

MessageSink &boxes()
{
    static MessageSink sink;
    return sink;
}

MessageSink *installed = nullptr;

} // namespace

MessageSink::~MessageSink() = default;

QMessageBox::StandardButton MessageSink::show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QString &details)
{
    // The box runs an event loop of its own, in which its parent may be
    // deleted and take the box with it: it lives on the heap, watched.
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    box->setStandardButtons(buttons);
    if (!details.isEmpty())
        box->setDetailedText(details);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    // A wait dialog under the box steps aside until the work goes on.
    QWaitDialog::boxOpening();
    const int result = box->exec();
    QWaitDialog::boxClosed();
    if (!box)
        return QMessageBox::Cancel;
    const QMessageBox::StandardButton chosen
        = result == -1 ? QMessageBox::Cancel : box->standardButton(box->clickedButton());
    delete box;
    return chosen;
}

MessageSink &MessageSink::current()
{
    return installed ? *installed : boxes();
}

void MessageSink::install(MessageSink *sink)
{
    installed = sink;
}

void MessageSink::warning(QWidget *parent, const QString &title, const QString &text)
{
    current().show(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::NoButton, QString());
}

void MessageSink::problems(QWidget *parent, const QString &text, const QStringList &reasons)
{
    for (const QString &reason : reasons)
        qCDebug(lcApp).noquote() << "Не принято:" << reason;
    // The box says it all in few lines; the trace keeps every reason.
    current().show(parent, QMessageBox::Warning, tr("Ошибка"), text, QMessageBox::Ok, QMessageBox::NoButton,
        ProblemFolding::fold(reasons).join(QLatin1Char('\n')));
}

void MessageSink::information(QWidget *parent, const QString &title, const QString &text)
{
    current().show(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::NoButton, QString());
}

QMessageBox::StandardButton MessageSink::question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return current().show(parent, QMessageBox::Question, title, text, buttons, defaultButton, QString());
}

QMessageBox::StandardButton MessageSink::warningQuestion(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return current().show(parent, QMessageBox::Warning, title, text, buttons, defaultButton, QString());
}
