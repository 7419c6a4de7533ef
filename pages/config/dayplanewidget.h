#pragma once

#include <QWidget>

struct DayPlanEntry;

namespace Ui {
class DayPlaneWidget;
}

// One row of a day plan: its number, start and end time and the coordination
// plan that runs in between.
class DayPlaneWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DayPlaneWidget(QWidget *parent = nullptr);
    ~DayPlaneWidget() override;

    int number() const { return m_number; }
    void setNumber(int number);

    void setEntry(const DayPlanEntry &entry);
    void storeEntry(DayPlanEntry &entry) const;

    // "hh:mm" of a time word hours << 8 | minutes.
    static QString timeText(quint16 word);

private:
    Ui::DayPlaneWidget *ui;
    int m_number = 1;
};
