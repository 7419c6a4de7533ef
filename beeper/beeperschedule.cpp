/*
 * Keeps one row widget per schedule row and moves whole schedules in and out of them. The
 * constructor fills m_elements in row order, so index i holds row i + 1, and schedule(),
 * setSchedule() and clear() rely on that order.
 */
#include "beeperschedule.h"
#include "ui_beeperschedule.h"

#include "beepercodec.h"
#include "beeperscheduleelement.h"

BeeperSchedule::BeeperSchedule(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::BeeperSchedule)
{
    ui->setupUi(this);
    for (int i = 1; i <= BeeperCodec::scheduleRows; ++i) {
        auto *element = new BeeperScheduleElement(this);
        element->setData(BeeperScheduleRecord::initial(i));
        element->setMaximumHeight(50);
        m_elements.append(element);
        ui->verticalLayout_5->addWidget(element);
    }
}

BeeperSchedule::~BeeperSchedule()
{
    // The row widgets are children of this page, so QWidget deletes them.
    delete ui;
}

QVector<BeeperScheduleRecord> BeeperSchedule::schedule() const
{
    QVector<BeeperScheduleRecord> records;
    records.reserve(m_elements.size());
    for (const BeeperScheduleElement *element : m_elements)
        records.append(element->data());
    return records;
}

void BeeperSchedule::setSchedule(const QVector<BeeperScheduleRecord> &records)
{
    if (records.size() != m_elements.size())
        return;
    for (int i = 0; i < records.size(); ++i)
        m_elements.at(i)->setData(records.at(i));
}

void BeeperSchedule::clear()
{
    // Indexes start at 0 and row numbers at 1: element 0 gets number 1.
    for (int i = 0; i < m_elements.size(); ++i)
        m_elements.at(i)->setData(BeeperScheduleRecord::initial(i + 1));
}

// The rows are the data: there is nothing to fetch or to store.
void BeeperSchedule::loadPage() { }

void BeeperSchedule::savePage() { }
