/*
 * Gives the schedule rows of the page one numbering by type and passes records to and from them.
 * The constructor labels the rows, and schedule and setSchedule both find their widget through
 * row, so the mapping from type to widget exists in one place.
 */
#include "weekplane.h"
#include "ui_weekplane.h"

#include "lightsconfig.h"
#include "lightslists.h"

#include "globals.h"
#include "schedulewidget.h"

WeekPlane::WeekPlane(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::WeekPlane)
{
    ui->setupUi(this);
    ScheduleWidget *special[]
        = { ui->upperScheduleWidget1, ui->upperScheduleWidget2, ui->upperScheduleWidget3, ui->upperScheduleWidget4 };
    for (int i = 0; i < 4; ++i) {
        special[i]->setNumber(i + 1);
        special[i]->setPrograms(QStringLiteral("ЖМ"), modeNames);
        special[i]->setMainWindow(mainWindow());
    }
    // The four special rows above, the temporary-program rows below.
    for (int k = 1; k <= LightsConfig::scheduleRows - 4; ++k) {
        // k runs from 1 while types go on after the special rows: k = 1 is type 5. The form has to
        // hold a schedule widget for every k, as the result is used directly.
        ScheduleWidget *r = row(k + 4);
        r->setNumber(k);
        r->setPrograms(QStringLiteral("ПРГ%1").arg(k), QStringList());
    }
}

WeekPlane::~WeekPlane()
{
    delete ui;
}

ScheduleWidget *WeekPlane::row(int type) const
{
    switch (type) {
    case 1:
        return ui->upperScheduleWidget1;
    case 2:
        return ui->upperScheduleWidget2;
    case 3:
        return ui->upperScheduleWidget3;
    case 4:
        return ui->upperScheduleWidget4;
    default:
        break;
    }
    if (type < 5 || type > LightsConfig::scheduleRows)
        return nullptr;
    // The position in the layout is the type less 5, so type 5 is item 0 and type 16 item 11.
    // Reordering the layout would renumber the rows.
    QLayoutItem *item = ui->verticalLayout_5->itemAt(type - 5);
    // A spacer or another kind of widget at that position gives null, like a missing item.
    return item ? qobject_cast<ScheduleWidget *>(item->widget()) : nullptr;
}

ScheduleItem WeekPlane::schedule(int type) const
{
    if (ScheduleWidget *r = row(type))
        return r->value();
    return ScheduleItem();
}

void WeekPlane::setSchedule(const ScheduleItem &item, int type, bool withName)
{
    if (ScheduleWidget *r = row(type))
        r->setValue(item, withName);
}

void WeekPlane::loadPage() { }

void WeekPlane::savePage() { }
