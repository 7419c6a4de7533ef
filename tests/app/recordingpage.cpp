/*
 * Appends a line to the shared test log on load, leave and save and does nothing else, so the
 * order of calls shows as text.
 */
#include "recordingpage.h"

#include "testlog.h"

RecordingPage::RecordingPage(const QString &title, QWidget *parent)
    : StackWidget(title, parent)
{
}

QString RecordingPage::name() const
{
    return title().isEmpty() ? objectName() : title();
}

void RecordingPage::loadPage()
{
    testLog() << QStringLiteral("load:") + name();
}

void RecordingPage::leavePage()
{
    testLog() << QStringLiteral("leave:") + name();
}

void RecordingPage::savePage()
{
    testLog() << QStringLiteral("save:") + name();
}
