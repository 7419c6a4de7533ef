#include "qwaitdialog.h"

#include "qprogressindicator.h"
#include "taskbarprogress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>

int QWaitDialog::s_shownCount = 0;
QList<QWaitDialog *> QWaitDialog::s_dialogs;
int QWaitDialog::s_boxesUp = 0;

QWaitDialog::QWaitDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    s_dialogs.append(this);
    setModal(true);

    auto *layout = new QHBoxLayout(this);
    auto *spinner = new QProgressIndicator(this);
    layout->addWidget(spinner);

    percentLabel = new QLabel(this);
    QFont percentFont = font();
    percentFont.setPointSize(14);
    percentLabel->setFont(percentFont);
    percentLabel->hide();
    layout->addWidget(percentLabel);

    titleLabel = new QLabel(this);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(titleLabel);

    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    stopButton = new QPushButton(tr("Стоп"), this);
    stopButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    stopButton->hide();
    connect(stopButton, &QPushButton::clicked, this, &QWaitDialog::closeDlg);
    layout->addWidget(stopButton);

    spinner->startAnimation();
    resize(250, 50);

    // Every caller shows the dialog at once; the timer only covers one that forgets.
    showTimer = new QTimer(this);
    connect(showTimer, &QTimer::timeout, this, &QWaitDialog::forceShow);
    showTimer->start(showDelay);

    taskbar = TaskbarProgress::create();
    if (taskbar) {
        taskbar->setState(topLevelWindow(), TaskbarProgress::Normal);
        taskbar->setState(topLevelWindow(), TaskbarProgress::Indeterminate);
    }
}

QWaitDialog::~QWaitDialog()
{
    s_dialogs.removeOne(this);
    countAsShown(false);
    if (taskbar) {
        taskbar->setState(topLevelWindow(), TaskbarProgress::NoProgress);
        delete taskbar;
    }
}

// Nothing accepts the dialog: it ends only when its owner destroys it.
void QWaitDialog::accept() { }

// Escape and a close request from the window system land here: they only ask the
// running operation to stop, the dialog stays until its owner destroys it.
void QWaitDialog::reject()
{
    stopRequested = true;
}

void QWaitDialog::myDeleteLater()
{
    deleteLater();
}

void QWaitDialog::setTitle(QString title)
{
    titleLabel->setText(title + QStringLiteral("..."));
    centreOnScreen();
}

void QWaitDialog::setHTMLTitle(QString title)
{
    titleLabel->setText(title);
    centreOnScreen();
}

void QWaitDialog::setRange(uint min, uint max)
{
    rangeMin = min;
    rangeMax = max;
}

void QWaitDialog::setCurrentValue(uint val)
{
    percentLabel->setVisible(true);
    // Unsigned arithmetic on purpose; an empty range would divide by zero.
    const uint span = rangeMax - rangeMin;
    const uint percent = span ? (val - rangeMin) * 100u / span : 0u;
    percentLabel->setText(QStringLiteral("%1%").arg(percent));
    if (taskbar)
        taskbar->setValue(topLevelWindow(), percent, 100);
}

void QWaitDialog::forceShow()
{
    showTimer->stop();
    const bool wasVisible = isVisible();
    show();
    if (wasVisible)
        return;
    // The caller blocks the thread in its first exchange right after this: the
    // dialog must be on the screen before that, not after it. Give the window
    // system a moment to map it (user input waits), then paint it at once.
    // The events run here may delete the dialog (its owner page goes).
    const QPointer<QWaitDialog> alive(this);
    QElapsedTimer waited;
    waited.start();
    while (alive && windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < mapTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (alive)
        repaint();
}

void QWaitDialog::closeDlg()
{
    stopRequested = true;
}

void QWaitDialog::setClosable(bool cl)
{
    stopButton->setVisible(cl);
}

bool QWaitDialog::anyShown()
{
    return s_shownCount > 0;
}

// show(), hide() and close() all come through here; the owner's own call
// ends a step aside.
void QWaitDialog::setVisible(bool visible)
{
    m_setAside = false;
    QDialog::setVisible(visible);
    countAsShown(isVisible());
}

void QWaitDialog::stepAside()
{
    // One that was not yet shown would show itself from its timer over the box.
    if (!isVisible() && !showTimer->isActive())
        return;
    showTimer->stop();
    hide();
    m_setAside = true;
    countAsShown(true);
}

void QWaitDialog::boxOpening()
{
    ++s_boxesUp;
    for (QWaitDialog *dialog : qAsConst(s_dialogs))
        dialog->stepAside();
}

void QWaitDialog::boxClosed()
{
    if (s_boxesUp > 0)
        --s_boxesUp;
}

void QWaitDialog::showSetAside()
{
    if (s_boxesUp > 0)
        return;
    QList<QPointer<QWaitDialog>> aside;
    for (QWaitDialog *dialog : qAsConst(s_dialogs)) {
        if (dialog->m_setAside)
            aside.append(dialog);
    }
    // Showing runs events, in which any of them may go.
    for (const QPointer<QWaitDialog> &dialog : qAsConst(aside)) {
        if (dialog && dialog->m_setAside)
            dialog->forceShow();
    }
}

void QWaitDialog::countAsShown(bool shown)
{
    if (shown == m_counted)
        return;
    m_counted = shown;
    s_shownCount += shown ? 1 : -1;
}

QWidget *QWaitDialog::topLevelWindow()
{
    QWidget *w = this;
    while (w->parentWidget())
        w = w->parentWidget();
    return w;
}

// Centred on the screen that holds the dialog, not on the parent window.
void QWaitDialog::centreOnScreen()
{
    adjustSize();
    const QScreen *s = screen();
    if (!s)
        return;
    // The client geometry, so that the window frame added on showing does not shift it.
    QRect g = geometry();
    g.moveCenter(s->availableGeometry().center());
    setGeometry(g);
}
