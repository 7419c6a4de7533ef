/*
 * Draws a ring of spokes and turns it with a repeating timer. The timer's id doubles as the
 * running state, with -1 for stopped. Each tick only moves the angle and asks for a repaint;
 * painting derives everything else from the current size and colour.
 */
#include "qprogressindicator.h"

#include <QPainter>

QProgressIndicator::QProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(35, 35);
}

int QProgressIndicator::heightForWidth(int w) const
{
    return w;
}

void QProgressIndicator::startAnimation()
{
    angle = 0;
    // A second start rewinds the angle but keeps the one timer; another would overwrite the id
    // needed to stop the first.
    if (timerId == -1)
        timerId = startTimer(delay);
}

void QProgressIndicator::stopAnimation()
{
    if (timerId != -1)
        killTimer(timerId);
    timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int d)
{
    // A running timer keeps its old interval, so it is restarted with the new one.
    const bool running = timerId != -1;
    if (running)
        killTimer(timerId);
    delay = d;
    if (running)
        timerId = startTimer(delay);
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(QColor c)
{
    color = c;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent *)
{
    angle = (angle + 30) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent *)
{
    // For a side of 35 the radii are 17 and 6, so a spoke is 11 long and int(2.53) = 2 wide.
    const int side = qMin(width(), height());
    const int outerRadius = int((side - 1) * 0.5);
    const int innerRadius = int((side - 1) * 0.5 * 0.38);
    const int capsuleHeight = outerRadius - innerRadius;
    const int capsuleWidth = side > 32 ? int(capsuleHeight * 0.23) : int(capsuleHeight * 0.35);
    const int capsuleRadius = capsuleWidth / 2;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        QColor spoke = color;
        spoke.setAlphaF(1.0 - i / 12.0);
        p.setBrush(spoke);
        p.save();
        p.translate(rect().center());
        // Spoke 0 leads at the current angle; spoke 3 trails it by 90 degrees with opacity 0.75.
        p.rotate(angle - 30.0 * i);
        p.drawRoundedRect(
            QRectF(-capsuleWidth * 0.5, -outerRadius, capsuleWidth, capsuleHeight), capsuleRadius, capsuleRadius);
        p.restore();
    }
}
