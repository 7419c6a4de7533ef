/*
 * Keeps the shown plan in step with an exclusive group of buttons. A click runs selectedPlane,
 * which saves the plan on screen, moves m_plan and calls showPlan. Ids are one above m_plan, so id
 * 3 shows plan 2.
 */
#include "planpage.h"

#include <QButtonGroup>
#include <QPushButton>

PlanPage::PlanPage(const QString &title, int firstId, int lastId, int shownId, QWidget *parent)
    : StackWidget(title, parent)
    , m_plan(shownId - 1)
    , m_group(new QButtonGroup(this))
    , m_firstId(firstId)
    , m_lastId(lastId)
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &PlanPage::selectedPlane);
}

PlanPage::~PlanPage() = default;

void PlanPage::loadPage()
{
    showPlan();
}

QPushButton *PlanPage::addPlanButton(const QString &text, int id, QWidget *parent, int width)
{
    auto *button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setChecked(id == m_plan + 1);
    button->setAutoExclusive(true);
    button->setFixedWidth(width);
    m_group->addButton(button, id);
    return button;
}

void PlanPage::selectedPlane(int num)
{
    if (num < m_firstId || num > m_lastId)
        return;
    // Must come before m_plan changes, or an override that writes to m_plan would put the old
    // contents into the newly chosen plan.
    savePage();
    m_plan = num - 1;
    // A click has already checked the button; a direct call of the slot has not.
    if (QAbstractButton *button = m_group->button(num))
        button->setChecked(true);
    showPlan();
}
