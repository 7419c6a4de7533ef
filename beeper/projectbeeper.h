#pragma once

#include "project.h"

#include <QVector>

class BeeperConfig;
class BeeperSchedule;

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
    // One request each; false with the error text on any status but 0.
    bool readRegisters(int start, int count, QVector<quint16> *out, QString *error);
    bool writeRegisters(int start, const QVector<quint16> &values, QString *error);
    void readSchedule(const QDomElement &schedule);
    // The warning of a failed transfer; then the link is closed.
    void failed(const QString &text);

    QString savedXml;
};
