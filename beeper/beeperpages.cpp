/*
 * Moves the settings between the two pages and one value. The pages are looked up through the
 * window on each call, so an object made before them still finds them later. Neither gather nor
 * apply asks exist, so a caller that needs both pages checks it first.
 */
#include "beeperpages.h"

#include "beeperconfig.h"
#include "beeperschedule.h"
#include "velkorn.h"

BeeperPages::BeeperPages(Velkorn *window)
    : m_window(window)
{
}

BeeperConfig *BeeperPages::config() const
{
    return m_window ? m_window->beeperConfig : nullptr;
}

BeeperSchedule *BeeperPages::schedule() const
{
    return m_window ? m_window->beeperSchedule : nullptr;
}

bool BeeperPages::exist() const
{
    return config() && schedule();
}

BeeperSettings BeeperPages::gather() const
{
    BeeperSettings settings;
    if (const BeeperConfig *page = config()) {
        settings.mainVolume = page->mainVolume();
        settings.beepTime = page->beepTime();
        settings.ringtone = page->ringtone();
        settings.timeZone = page->timeZone();
    }
    if (const BeeperSchedule *page = schedule())
        settings.schedule = page->schedule();
    return settings;
}

// The setters may change a value, so gather can return something else than was applied: a
// repetition time of 100 comes back as 99.
void BeeperPages::apply(const BeeperSettings &settings) const
{
    if (BeeperConfig *page = config()) {
        page->setMainVolume(settings.mainVolume);
        page->setBeepTime(settings.beepTime);
        page->setRingtone(settings.ringtone);
        page->setTimeZone(settings.timeZone);
    }
    // The page takes only twelve rows.
    if (BeeperSchedule *page = schedule())
        page->setSchedule(settings.schedule);
}
