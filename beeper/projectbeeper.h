#pragma once

#include "project.h"

#include <QStringList>
#include <QVector>

class BeeperConfig;
class BeeperSchedule;
class BlockTransfer;

// The project of the sound-signal device (kind 2). It keeps no configuration
// of its own: the settings live on the page BeeperConfig and the schedule on
// BeeperSchedule, both reached through the main window at every call.
class ProjectBeeper : public Project
{
public:
    explicit ProjectBeeper(QObject *parent);
    ~ProjectBeeper() override;

    int kind() override;
    QString title() override;
    void setDefaults() override;
    QString toXml() override;
    bool loadXml(const QString &text) override;
    QString markSaved() override;
    bool isModified() override;
    int fileVersion() override;
    int fileBuild() override;
    void readFromDevice() override;
    void writeToDevice() override;
    bool supportsEEPROM() override;

private:
    BeeperConfig *configPage() const;
    BeeperSchedule *schedulePage() const;
    // A transfer on the window's link that stops quietly once the project or
    // the window went.
    BlockTransfer transfer();
    // The document's elements; a value out of its field's range keeps the
    // page's value and its reason goes to `problems`.
    void readConfig(const QDomElement &config, QStringList *problems);
    void readSchedule(const QDomElement &schedule, QStringList *problems);
    void showWarning(const QString &text);

    QString savedXml;
    // A document or a device read that left values out stays modified until
    // it is saved: the open road marks the project saved right after loading it.
    bool m_loadIncomplete = false;
    bool m_openMarkPending = false;
};
