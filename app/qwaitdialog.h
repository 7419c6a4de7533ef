#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTimer;
class TaskbarProgress;

// The modal busy dialog around long synchronous device work: a spinner, a
// text, an optional percentage and a "Стоп" button that only raises a flag.
class QWaitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QWaitDialog(QWidget *parent = nullptr);
    ~QWaitDialog() override;

    // Whether a wait dialog is shown now: polls stay idle under one, since a
    // poll that failed in the middle of a long transfer could close the link
    // under it.
    static bool anyShown();

    // A box shown during the wait must not sit over a spinner that goes on
    // turning until it is answered: the dialogs shown now step aside (hidden,
    // but still counted by anyShown(), so that polls keep idle) while it is up.
    static void boxOpening();
    // The box was answered. The dialogs stay aside: a box often ends the work,
    // and the dialog would only flash before its owner closes it.
    static void boxClosed();
    // The device work goes on after a box: the dialogs that stepped aside are
    // shown again (not while a box is still up). Showing lets events run.
    static void showSetAside();

    QLabel *titleLabel = nullptr;
    QLabel *percentLabel = nullptr;
    QTimer *showTimer = nullptr;
    int showDelay = 500;
    uint rangeMin = 0;
    uint rangeMax = 0;
    TaskbarProgress *taskbar = nullptr;
    bool stopRequested = false;
    QPushButton *stopButton = nullptr;

public slots:
    void accept() override;
    void reject() override;
    void myDeleteLater();
    void setTitle(QString title);
    void setHTMLTitle(QString title);
    void setRange(uint min, uint max);
    void setCurrentValue(uint val);
    void forceShow();
    void closeDlg();
    void setClosable(bool cl);
    void setVisible(bool visible) override;

private:
    // How long forceShow waits for the window system to map the dialog.
    static constexpr int mapTimeoutMs = 500;

    QWidget *topLevelWindow();
    void centreOnScreen();
    void countAsShown(bool shown);
    void stepAside();

    // The dialogs shown now; each counts itself while it is visible or set aside for a box.
    static int s_shownCount;
    // Every dialog that exists, and the boxes that are up now.
    static QList<QWaitDialog *> s_dialogs;
    static int s_boxesUp;
    bool m_counted = false;
    bool m_setAside = false;
};
