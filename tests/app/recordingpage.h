#pragma once

#include "stackwidget.h"

// A page that records the page protocol in testLog() as "load:<name>",
// "leave:<name>" and "save:<name>"; the name is its title or object name.
class RecordingPage : public StackWidget
{
    Q_OBJECT

public:
    RecordingPage(const QString &title, QWidget *parent);

    void loadPage() override;
    void leavePage() override;
    void savePage() override;

    QString name() const;
};
