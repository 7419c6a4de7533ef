#include "boxanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

BoxAnswerer::BoxAnswerer(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start(10);
}

BoxAnswerer::~BoxAnswerer() = default;

void BoxAnswerer::button(QMessageBox::StandardButton b)
{
    Reply r;
    r.button = b;
    m_replies.append(r);
}

void BoxAnswerer::inputValue(int value)
{
    Reply r;
    r.intValue = value;
    m_replies.append(r);
}

void BoxAnswerer::cancelInput()
{
    Reply r;
    r.accept = false;
    m_replies.append(r);
}

void BoxAnswerer::filePath(const QString &path)
{
    Reply r;
    r.path = path;
    m_replies.append(r);
}

void BoxAnswerer::cancelFile()
{
    Reply r;
    r.accept = false;
    m_replies.append(r);
}

QStringList BoxAnswerer::texts() const
{
    QStringList list;
    for (const Seen &s : m_seen)
        list << s.text;
    return list;
}

void BoxAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // The busy dialog of long device work is not a question.
    if (modal->inherits("QWaitDialog"))
        return;
    const Reply reply = m_replies.isEmpty() ? Reply() : m_replies.takeFirst();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_seen.append({ QStringLiteral("message"), box->windowTitle(), box->text(), box->icon() });
        QAbstractButton *b = reply.button != QMessageBox::NoButton ? box->button(reply.button) : nullptr;
        if (!b)
            b = box->escapeButton();
        if (!b && !box->buttons().isEmpty())
            b = box->buttons().first();
        if (b)
            b->click();
        else
            box->reject();
    } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        m_seen.append({ QStringLiteral("input"), input->windowTitle(), input->labelText() });
        if (reply.accept && reply.path.isNull()) {
            input->setIntValue(reply.intValue);
            input->accept();
        } else {
            input->reject();
        }
    } else if (auto *file = qobject_cast<QFileDialog *>(modal)) {
        m_seen.append({ QStringLiteral("file"), file->windowTitle(), QString() });
        if (reply.accept && !reply.path.isEmpty()) {
            file->selectFile(reply.path);
            static_cast<QDialog *>(file)->accept();
        } else {
            file->reject();
        }
    } else {
        m_seen.append({ QStringLiteral("dialog"), modal->windowTitle(), QString() });
        if (m_other)
            m_other(modal);
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    }
}
