#pragma once

#include "lightsrecords.h"

#include <QVector>
#include <QWidget>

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

    // One label per direction column.
    void updateDirections(const QVector<DirectionEntry> &list);
    // The column labels, column 0 first.
    QList<QLabel *> labels() const;

private:
    Ui::StageWidgetHeader *ui;
};
