#pragma once

#include "lightsrecords.h"
#include "velkorn.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace Ui {
class Schedule;
}

// One row of the lights schedule: its number, start and end, seven weekday
// boxes and either a read-only name or a choice of special mode. The row's
// widgets are the data.
class ScheduleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScheduleWidget(QWidget *parent = nullptr);
    ~ScheduleWidget() override;

    void setNumber(int n);
    int number() const { return m_number; }
    // The name field shows without choices, the mode choice with them; the
    // first five choices carry the mode codes 0, 1, 2, 4 and 8.
    void setPrograms(const QString &name, const QStringList &choices);
    void setValue(const ScheduleItem &item, bool withName);
    ScheduleItem value() const;
    // The special-mode rows know the window, whose link's firmware decides their look.
    void setMainWindow(Velkorn *window) { m_mainWindow = window; }

    Ui::Schedule *ui;

private:
    QPointer<Velkorn> m_mainWindow;
    int m_number = 0;
};
