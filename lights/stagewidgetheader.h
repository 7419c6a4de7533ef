#pragma once

#include <QWidget>

class ProjectLights;
class QLabel;

namespace Ui {
class StageWidgetHeader;
}

// The row above the stage list that labels the direction columns.
class StageWidgetHeader : public QWidget
{
    Q_OBJECT

public:
    explicit StageWidgetHeader(QWidget *parent = nullptr);
    ~StageWidgetHeader() override;

    void updateDirections(ProjectLights *project);
    // The column labels, column 0 first.
    QList<QLabel *> labels() const;

private:
    Ui::StageWidgetHeader *ui;
};
