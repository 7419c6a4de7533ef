#pragma once

#include "beeperpages.h"
#include "project.h"

#include <QStringList>

class BlockTransfer;

// The project of the sound-signal device (kind 2). It keeps no configuration
// of its own: the settings live on the pages BeeperConfig and BeeperSchedule,
// reached through the main window at every call. Each whole-project road
// gathers them as one BeeperSettings, works on that value and applies it back.
class ProjectBeeper : public Project
{
public:
    explicit ProjectBeeper(QObject *parent);
    ~ProjectBeeper() override;

    int kind() override;
    QString title() override;
    void setDefaults() override;
    QString toXml() override;
    bool applyDocument(const DocumentValue &value) override;
    int fileVersion() override;
    int fileBuild() override;
    void readFromDevice() override;
    void writeToDevice() override;
    bool supportsEEPROM() override;

private:
    BeeperPages pages() const;
    // A transfer on the window's link that stops quietly once the project or
    // the window went.
    BlockTransfer transfer();
};
