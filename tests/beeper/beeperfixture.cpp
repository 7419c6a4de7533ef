/*
 * Turns the state of a window and of a simulated device into plain strings and lists, so that a
 * test can compare it in one step.
 */
#include "beeperfixture.h"

#include "beeperconfig.h"
#include "beeperrows.h"
#include "simdevice.h"
#include "velkorn.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace BeeperFixture {

BeeperScheduleRecord record(int number, bool active, QTime start, QTime end, quint8 week, int volume)
{
    return beeperrows::row(active, start, end, week, volume, number);
}

QStringList pageCaptions(Velkorn *window)
{
    QStringList captions;
    const QList<QAbstractButton *> buttons = window->tabButtons->buttons();
    // Starts at 1 to leave out the first button; an empty group gives an empty list.
    for (int i = 1; i < buttons.size(); ++i)
        captions << buttons.at(i)->text();
    return captions;
}

QString checkedCaption(Velkorn *window)
{
    QAbstractButton *button = window->tabButtons->checkedButton();
    // With no button checked the caption is a null string, which compares equal to "".
    return button ? button->text() : QString();
}

QStringList requestLines(const testsupport::SimDevice &device)
{
    return testsupport::requestLines(device.requestLog());
}

QString configLine(Velkorn *window)
{
    BeeperConfig *c = window->beeperConfig;
    // A window without a configuration page gives a text of its own instead of a null access.
    if (!c)
        return QStringLiteral("no page");
    return QStringLiteral("%1/%2/%3/%4").arg(c->mainVolume()).arg(c->beepTime()).arg(c->ringtone()).arg(c->timeZone());
}

} // namespace BeeperFixture
