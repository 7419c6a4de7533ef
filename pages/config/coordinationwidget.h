#pragma once

#include <QFrame>

struct CoordinationStage;

namespace Ui {
class CoordinationWidget;
}

// One stage row of a coordination plan: stage type, phase number, start and stop.
class CoordinationWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CoordinationWidget(QWidget *parent = nullptr);
    ~CoordinationWidget() override;

    void setStage(const CoordinationStage &stage);
    void storeStage(CoordinationStage &stage) const;
    // Only the first row of a plan shows the column captions.
    void setHeaderVisible(bool visible);

private:
    Ui::CoordinationWidget *ui;
};
