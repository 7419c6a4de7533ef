#pragma once

#include "lightsconfig.h"
#include "stackwidget.h"

#include <QVector>

#include <memory>

class FileLogger;
class QListWidget;
class StageWidget;
class StageWidgetHeader;

namespace Ui {
class Programm;
}

// The page "Программы" of the lights controller: the stages of its program
// (at most 32 through the page's own button), the 12 programs that differ
// only in the stages' green times, four program-wide values and the full
// cycle time of the shown program. Only program 1 edits everything; the
// others show a lock and let only the green times change.
class Programm : public StackWidget
{
    Q_OBJECT

public:
    explicit Programm(QWidget *parent = nullptr);
    ~Programm() override;

    void loadPage() override;

    void addStage(int position);
    void clearStages();
    void selectProgram(int program);
    void updateHeader();
    void updateStages();
    QListWidget *stagesList() const;
    QVector<StageWidget *> stages() const { return m_stages; }
    // The stage editor of list row `row`; null when there is none.
    StageWidget *stageWidget(int row) const;
    // The stages of the list rows with their 12 program times; a row without
    // an editor reads as an empty stage with every time 0.
    QVector<LightsConfig::Stage> stagesWithTimes() const;
    StageWidgetHeader *header() const { return m_header; }
    int shownProgram() const { return m_programIndex + 1; }
    QVector<int> blinkTimes() const;
    void setBlinkTimes(const QVector<int> &times);
    int minStageTime() const;
    void setMinStageTime(int value);
    int timeRU() const;
    void setTimeRU(int value);
    int delayPP() const;
    void setDelayPP(int value);
    int callMode() const;
    void setCallMode(int mode);
    int fullTime() const;

    Ui::Programm *ui;

public slots:
    void updateGreenTime();
    void on_addStage_clicked();
    void on_removeStage_clicked();
    void selected_Programm(int num);

private:
    // The pages belong to a lights project.
    bool hasLightsProject() const;
    // The records of the directions page's output tiles; default records
    // without the page.
    QVector<PowerOutInfo> directionOutputs() const;
    void removeLastRow();

    int m_stageCount = 0;
    QVector<StageWidget *> m_stages;
    StageWidgetHeader *m_header = nullptr;
    int m_programIndex = 0;
    std::unique_ptr<FileLogger> m_logger;
};
