#pragma once

#include <QColor>
#include <QWidget>

// The spinning busy indicator of the wait dialog: twelve spokes, the leading
// one opaque and each one behind it fainter, turning 30 degrees a timer step.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay MEMBER delay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped MEMBER displayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color MEMBER color WRITE setColor)

public:
    explicit QProgressIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;

    int angle = 0;
    int timerId = -1;
    int delay = 40;
    bool displayedWhenStopped = false;
    QColor color = Qt::black;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(QColor color);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
