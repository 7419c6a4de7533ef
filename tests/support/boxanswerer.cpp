#include "boxanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

BoxAnswerer::BoxAnswerer(QObject *parent)
    : QObject(parent)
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

bool BoxAnswerer::isAnswered(QWidget *modal)
{
    // A box hidden since its answer may be shown again later: that is a new question.
    for (int i = m_answered.size() - 1; i >= 0; --i) {
        if (!m_answered.at(i) || !m_answered.at(i)->isVisible())
            m_answered.removeAt(i);
    }
    for (const QPointer<QWidget> &answered : qAsConst(m_answered)) {
        if (answered == modal)
            return true;
    }
    return false;
}

void BoxAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // The busy dialog of long device work is not a question.
    if (modal->inherits("QWaitDialog"))
        return;
    if (isAnswered(modal))
        return;
    m_answered.append(modal);
    const Reply reply = m_replies.isEmpty() ? Reply() : m_replies.takeFirst();
    // Answered from the event loop rather than from this timer's slot: Qt does
    // not fire a timer inside its own slot, so a box opened by the answer
    // would otherwise wait for ever.
    const QPointer<QWidget> target(modal);
    QMetaObject::invokeMethod(
        this, [this, target, reply] { answer(target, reply); }, Qt::QueuedConnection);
}

void BoxAnswerer::answer(QPointer<QWidget> modal, const Reply &reply)
{
    if (!modal || !modal->isVisible()) {
        // Closed before its answer came: the reply is the next box's.
        m_replies.prepend(reply);
        return;
    }
    bool mustClose = true;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        answerMessage(box, reply);
    } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        m_seen.append({ QStringLiteral("input"), input->windowTitle(), input->labelText(), QMessageBox::NoIcon,
            QString(), QString() });
        if (reply.accept && reply.path.isNull()) {
            input->setIntValue(reply.intValue);
            input->accept();
        } else {
            input->reject();
        }
    } else if (auto *file = qobject_cast<QFileDialog *>(modal)) {
        answerFile(file, reply);
    } else {
        m_seen.append(
            { QStringLiteral("dialog"), modal->windowTitle(), QString(), QMessageBox::NoIcon, QString(), QString() });
        if (m_other) {
            // The handler decides when its dialog goes.
            mustClose = false;
            m_other(modal);
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        }
    }
    if (mustClose && modal && modal->isVisible()) {
        ++m_stuck;
        qWarning("BoxAnswerer: \"%s\" (%s) stayed open after its answer and was closed",
            qPrintable(modal->windowTitle()), modal->metaObject()->className());
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

void BoxAnswerer::answerMessage(QMessageBox *box, const Reply &reply)
{
    m_seen.append(
        { QStringLiteral("message"), box->windowTitle(), box->text(), box->icon(), box->detailedText(), QString() });
    QAbstractButton *b = reply.button != QMessageBox::NoButton ? box->button(reply.button) : nullptr;
    if (!b)
        b = box->escapeButton();
    // The button that Escape would press: escapeButton() names only one set
    // explicitly, the box itself falls back on Cancel, then No, then Ok.
    for (QMessageBox::StandardButton escape : { QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok }) {
        if (!b)
            b = box->button(escape);
    }
    if (!b && !box->buttons().isEmpty())
        b = box->buttons().first();
    if (b)
        b->click();
    else
        box->reject();
}

void BoxAnswerer::answerFile(QFileDialog *file, const Reply &reply)
{
    m_seen.append({ QStringLiteral("file"), file->windowTitle(), QString(), QMessageBox::NoIcon, QString(),
        file->nameFilters().join(QStringLiteral(";;")) });
    if (!reply.accept || reply.path.isEmpty()) {
        file->reject();
        return;
    }
    // selectFile() leaves the name entry alone while the entry has the focus,
    // which it gets once the window system has activated the dialog; the accept
    // would then find no name and keep the dialog open.
    if (QWidget *focus = file->focusWidget())
        focus->clearFocus();
    file->selectFile(reply.path);
    // accept() is protected in QFileDialog; its override still runs.
    static_cast<QDialog *>(file)->accept();
}
