#pragma once

#include "cyclerow.h"
#include "devicekind.h"
#include "lightsconfig.h"
#include "lightsfirmware.h"
#include "lightspages.h"
#include "lightsrecords.h"
#include "project.h"

#include <QPointer>
#include <QStringList>
#include <QVector>

class BlockTransfer;
class CurrentWidget;
class PowerOut;
class StageWidget;

// The report's working list of cycle rows, shared by the cycle computation
// and the report; only the lights kind touches it.
extern QVector<CycleRow> lightsCycleRows;

// The project of the lights controller (kind 1, "ЖАРВ"). It keeps almost no
// configuration of its own: the data lives in the widgets of the five lights
// pages. The document, the report and the device transfers take the whole
// configuration from the pages at once (a LightsConfig) and give it back at once.
class ProjectLights : public Project
{
    Q_OBJECT

public:
    explicit ProjectLights(QObject *parent);
    ~ProjectLights() override;

    int version = 1;
    int build = 5;
    // The 32 output tiles (entry i is output i + 1) and the 8 set-point
    // editors of the directions page, registered by the page; not owned.
    QVector<QPointer<PowerOut>> powerOuts;
    QVector<QPointer<CurrentWidget>> currentWidgets;

    int kind() override { return KindLights; }
    QString title() override;
    void setDefaults() override;
    QString toXml() override;
    bool applyDocument(const DocumentValue &value) override;
    int fileVersion() override { return version; }
    int fileBuild() override { return build; }
    void readFromDevice() override;
    bool checkBeforeWrite() override;
    void writeToDevice() override;
    bool supportsEEPROM() override { return true; }
    // Refuses with a warning while the store command word is not set right.
    bool canWriteToEEPROM() override;
    bool writeToEEPROM() override;
    bool restoreFromEEPROM() override;
    QString htmlReport(double pageWidth, double pageHeight) override;

    // The pages of this project's window with its registered tiles.
    LightsPages pages() const;

    // Page access by piece, for the pages' own tools and tests: schedule rows
    // (type 1-4 special modes, 5-16 temporary programs), synchronisation,
    // outputs, stages, program times, blinking times and the description.
    ScheduleItem weekPlaneItem(int type) { return pages().schedule(type); }
    void setWeekPlaneItem(const ScheduleItem &item, int type, bool withName)
    {
        pages().setSchedule(item, type, withName);
    }
    ScheduleItem defaultScheduleItem(int type) { return LightsConfig::defaultScheduleItem(type); }
    void setSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet);
    void setTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4);
    void setSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter);
    void syncMode(int &mode, int &ustNumber, int &delay1, int &delay2, int &delay3, int &delay4, int &subNet);
    void timeModes(int &mask, quint16 &time1, quint16 &time2, quint16 &time3, quint16 &time4);
    void syncParameters(quint16 &factor, quint16 &divider, quint16 &filter, uint &counter);
    void setTimeZone(int zone);
    int timeZone();
    PowerOutInfo powerOutInfo(int index) { return pages().output(index); }
    QVector<PowerOutInfo> powerOutInfos() { return pages().outputs(); }
    void setPowerOut(int direction, int type, int color, bool control, int index);
    // Vehicle directions by number, then sections, then pedestrian directions;
    // a list of other than 32 records is replaced by the tiles' records.
    QVector<DirectionEntry> directions(const QVector<PowerOutInfo> &infos = QVector<PowerOutInfo>());
    void directionKeyMask(uint &mask, int color, int number, int type, bool all);
    StageData defaultStage() { return LightsConfig::defaultStage(); }
    QVector<int> defaultProgramTimes() { return LightsConfig::defaultProgramTimes(); }
    QVector<int> getProgram(int stage, int fill) { return pages().programTimes(stage, fill); }
    StageData stageData(int stage) { return pages().stageData(stage); }
    void setStage(StageData data, int stage) { pages().setStage(data, stage); }
    void setStageProgramTimes(const QVector<int> &times, int stage) { pages().setProgramTimes(times, stage); }
    void setBlinkTimes(QVector<int> times) { pages().setBlinkTimes(times); }
    void createStages(int count) { pages().createStages(count); }
    void setProjectName(QString name) { pages().setDescription(name); }
    // The stage editor of list row `stage`; null when there is none.
    StageWidget *stageWidget(int stage) { return pages().stageWidget(stage); }
    int stageCount() { return pages().stageCount(); }

    // The settings that hold the controller's EEPROM command words.
    static const QString eepromStoreKey;
    static const QString eepromRestoreKey;

private:
    // A transfer of the configuration; it watches the project, the window and
    // the four transfer pages.
    BlockTransfer transfer();
    // The command word of the setting `key`; warns under "Ошибка" and answers
    // false when the setting holds no word.
    bool eepromCommand(const QString &key, quint16 *command);
    bool sendEepromCommand(const QString &key, const QString &failureText);
    // Refreshes the programs page after a read, whatever its outcome, and
    // shows the given program again (0: the one it shows).
    void refreshProgramPage(int shownProgram = 0);

    // The register table walked in the read's order into the configuration
    // gathered from the pages, the texts on the window's link, the
    // synchronisation settings shown as they come; false when the read ends
    // there. A value a document would refuse keeps what the pages held, and
    // the reason goes to `problems`.
    bool readConfig(BlockTransfer &transfer, LightsConfig *config, QStringList *problems);
    // Gives what a whole read brought to the pages.
    void applyRead(LightsConfig config, int shownProgram);
};
