#pragma once

#include "cyclerow.h"
#include "lightsrecords.h"
#include "project.h"
#include "signalcycle.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPointer>
#include <QStringList>
#include <QVector>

class CurrentWidget;
class LoopGuard;
class PowerOut;
class StageWidget;

// The report's working list of cycle rows, shared by the cycle computation
// and the report; only the lights kind touches it.
extern QVector<CycleRow> lightsCycleRows;

// The project of the lights controller (kind 1, "ЖАРВ"). It keeps almost no
// configuration of its own: the data lives in the widgets of the five lights
// pages, which it reaches through the main window's page pointers at each call.
class ProjectLights : public Project
{
    Q_OBJECT

public:
    explicit ProjectLights(QObject *parent);
    ~ProjectLights() override;

    // Output masks of one phase change (the signal cycle computes them).
    uint StabilGreenMask = 0;
    uint AdditionYaMask = 0;
    uint AdditionBMask = 0;
    uint AdditionPyMask = 0;
    uint AdditionPyPrREDMask = 0;
    uint SupressPyPrGREENMask = 0;
    QString savedXml;
    int version = 1;
    int build = 5;
    // The 32 output tiles (entry i is output i + 1) and the 8 set-point
    // editors of the directions page, registered by the page; not owned.
    QVector<QPointer<PowerOut>> powerOuts;
    QVector<QPointer<CurrentWidget>> currentWidgets;
    QVector<uint> phaseMasks;

    int kind() override { return 1; }
    QString title() override;
    void setDefaults() override;
    QString toXml() override;
    bool loadXml(const QString &text) override;
    QString markSaved() override;
    bool isModified() override;
    int fileVersion() override { return version; }
    int fileBuild() override { return build; }
    void readFromDevice() override;
    bool checkBeforeWrite() override;
    void writeToDevice() override;
    bool supportsEEPROM() override { return true; }
    // Refuses with a warning while the store command word is not set right.
    bool canWriteToEEPROM() override;
    void writeToEEPROM() override;
    void restoreFromEEPROM() override;
    QString htmlReport(double pageWidth, double pageHeight) override;

    // Schedule rows (type 1-4 special modes, 5-16 temporary programs) and the
    // synchronisation settings, forwarded to their pages.
    virtual ScheduleItem weekPlaneItem(int type);
    virtual void setWeekPlaneItem(const ScheduleItem &item, int type, bool withName);
    virtual ScheduleItem defaultScheduleItem(int type);
    virtual void setSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet);
    virtual void setTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4);
    virtual void setSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter);
    virtual void syncMode(int &mode, int &ustNumber, int &delay1, int &delay2, int &delay3, int &delay4, int &subNet);
    virtual void timeModes(int &mask, quint16 &time1, quint16 &time2, quint16 &time3, quint16 &time4);
    virtual void syncParameters(quint16 &factor, quint16 &divider, quint16 &filter, uint &counter);
    virtual void setTimeZone(int zone);
    virtual int timeZone();

    // Outputs and directions.
    PowerOutInfo powerOutInfo(int index);
    QVector<PowerOutInfo> powerOutInfos();
    void setPowerOut(int direction, int type, int color, bool control, int index);
    // Vehicle directions by number, then sections, then pedestrian directions;
    // a list of other than 32 records is replaced by the tiles' records.
    QVector<DirectionEntry> directions(const QVector<PowerOutInfo> &infos = QVector<PowerOutInfo>());
    void directionKeyMask(uint &mask, int color, int number, int type, bool all);

    // Stages, program times, blinking-green times and the description.
    StageData defaultStage();
    QVector<int> defaultProgramTimes();
    QVector<int> getProgram(int stage, int fill);
    StageData stageData(int stage);
    void setStage(StageData data, int stage);
    void setStageProgramTimes(const QVector<int> &times, int stage);
    void setBlinkTimes(QVector<int> times);
    void createStages(int count);
    void setProjectName(QString name);

    // The signal cycle of the pages' current outputs and stages. The
    // operations below run it and keep its masks in the members above.
    SignalCycle signalCycle();
    QVector<uint> computePhaseMasks();
    int nextPhase(int p);
    void calcMasks(int p);
    QVector<quint16> outputBlinkTimes();
    quint8 endingBlinkTime(int p);
    bool endingDirectionHasYellow(int p);
    // Empties the report's cycle texts, then fills rows for the program (0-11).
    void cycleTable(QVector<CycleRow> &rows, bool skipZeroGreen, int program);

    // The stage editor of list row `stage`; null when there is none.
    StageWidget *stageWidget(int stage);
    int stageCount();

    // Document readers that fill the pages. What they leave out is reported
    // by loadXml.
    void loadPowerOuts(const QDomElement &e);
    void loadSchedule(const QDomElement &e);

    // Register map.
    // The error text of the request; empty on success.
    QString writePowerOutInfo(const PowerOutInfo &info, int reg);
    void setGpsCoordinates(QString text);

    // The settings that hold the controller's EEPROM command words.
    static const QString eepromStoreKey;
    static const QString eepromRestoreKey;

private:
    void takeMasks(const SignalCycle &cycle);
    void applyDocument(const QDomDocument &doc);
    // The device roads: one request each, an empty text on success.
    QString readRegisters(int start, int count, QVector<quint16> *out);
    QString writeRegisters(int start, const QVector<quint16> &values);
    // The window and the four lights pages that the device transfers read or fill are all there.
    bool hasTransferPages() const;
    // Watches the project, the window, those pages and the link during a transfer.
    LoopGuard transferGuard();
    // Warns under "Ошибка" and closes the link.
    void failTransfer(const QString &text);
    // The command word of the setting `key`; warns under "Ошибка" and answers
    // false when the setting holds no word.
    bool eepromCommand(const QString &key, quint16 *command);
    void sendEepromCommand(const QString &key, const QString &failureText);
    // Refreshes the programs page after a read, whatever its outcome, and
    // shows the given program again (0: the one it shows).
    void refreshProgramPage(int shownProgram = 0);

    // A document that did not load whole stays modified until it is saved:
    // the open road marks the project saved right after loading it.
    bool m_loadIncomplete = false;
    // What a document being loaded could not give, in document order; each
    // such part keeps its default and the rest loads.
    QStringList m_loadProblems;
    bool m_openMarkPending = false;
};
