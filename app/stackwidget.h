#pragma once

#include <QWidget>

class Velkorn;

// The base of every page of the main window's page stack.
class StackWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StackWidget(QWidget *parent = nullptr);
    StackWidget(const QString &title, QWidget *parent);
    ~StackWidget() override;

    // Fill the page from the project (or the device) and start what runs while visible.
    virtual void loadPage() = 0;
    // The page is about to be hidden by a page switch.
    virtual void leavePage();
    // Write the page's edits back into the project.
    virtual void savePage();

    QString title() const { return m_title; }
    Velkorn *mainWindow() const;
    bool isVisiblePage() const;

private:
    QString m_title;
};

// The nearest ancestor of the widget (from its parent on) that is the main window.
Velkorn *findMainWindow(const QWidget *widget);
