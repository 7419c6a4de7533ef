#pragma once

#include "stackwidget.h"

class QButtonGroup;
class QPushButton;

// A sub-page that shows one plan of several at a time, chosen with a row of
// checkable buttons. Choosing a plan stores the shown one first, also when the
// same plan is chosen again, which then shows it afresh from the model. The
// shown plan stays across loadPage.
class PlanPage : public StackWidget
{
    Q_OBJECT

public:
    // The buttons carry the ids firstId..lastId; the plan shown is its id less one.
    PlanPage(const QString &title, int firstId, int lastId, int shownId, QWidget *parent);
    ~PlanPage() override;

    void loadPage() override;
    // Shows the chosen plan of the model.
    virtual void showPlan() = 0;

public slots:
    // num: the id of the plan's button.
    void selectedPlane(int num);

protected:
    // A checkable selector button of the given width for the plan with the id,
    // checked when it is the plan shown; the caller places it.
    QPushButton *addPlanButton(const QString &text, int id, QWidget *parent, int width);

    int m_plan;

private:
    QButtonGroup *m_group;
    int m_firstId;
    int m_lastId;
};
