#pragma once

#include <QDialog>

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

    // The dialogs shown now; each counts itself while it is visible.
    static int s_shownCount;
    bool m_counted = false;
};
