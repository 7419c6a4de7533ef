/*
 * Keeps the stages as editor widgets in list rows and works out the length of the cycle they make.
 * The editors hold the stage data, while m_stages and m_stageCount follow the rows and have to
 * change together with them. A change of times in an editor runs updateGreenTime, which gathers
 * the rows into a temporary LightsConfig, computes the cycle and puts the all-green times and the
 * total back on the page. selectProgram switches the editors to another set of times and limits
 * what can be edited.
 */
#include "programm.h"
#include "ui_programm.h"

#include "cyclerow.h"
#include "devicekind.h"
#include "direction.h"
#include "fieldrulebinder.h"
#include "filelogger.h"
#include "lightslists.h"
#include "lightsoutputs.h"
#include "lightsrules.h"
#include "project.h"
#include "stagewidget.h"
#include "stagewidgetheader.h"
#include "tracecategories.h"
#include "velkorn.h"
#include "viewwidgets.h"

#include <QDebug>
#include <QListWidget>

#include <iterator>

Programm::Programm(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::Programm)
    , m_logger(std::make_unique<FileLogger>(QStringLiteral("velkorn"), QString()))
{
    ui->setupUi(this);
    FieldRuleBinder::bind(ui->minStageTime, LightsRules::minStageTime);
    FieldRuleBinder::bind(ui->timeRU, LightsRules::timeRU);
    FieldRuleBinder::bind(ui->delayPP, LightsRules::delayPP);

    // Adding a stage writes to m_logger, so the logger has to exist before this body runs. It also
    // calls updateStages, which does without m_header; updateHeader may be called only once the
    // header is created below.
    addStage(0);

    connect(ui->buttonGroup, &QButtonGroup::idClicked, this, &Programm::selected_Programm);
    QPushButton *buttons[]
        = { ui->progButton1, ui->progButton2, ui->progButton3, ui->progButton4, ui->progButton5, ui->progButton6,
              ui->progButton7, ui->progButton8, ui->progButton9, ui->progButton10, ui->progButton11, ui->progButton12 };
    static_assert(std::size(buttons) == LightsConfig::programCount, "one button a program");
    // The array order decides the numbering: ids 1 to 12 make idClicked deliver the program number
    // that selectProgram expects. Left alone, QButtonGroup would assign negative ids.
    for (int i = 0; i < LightsConfig::programCount; ++i)
        ui->buttonGroup->setId(buttons[i], i + 1);
    // setChecked does not emit idClicked, so this changes only the button; m_programIndex is
    // already 0, which means program 1.
    ui->progButton1->setChecked(true);
    ui->lockIndicator->hide();

    ui->stagesList->setStyleSheet(QStringLiteral(
        "QListWidget::item:hover,QListWidget::item:disabled:hover,QListWidget::item:hover:!active,{background: "
        "transparent;}"));

    m_header = new StageWidgetHeader(this);
    m_header->setMinimumWidth(800);
    m_header->setMaximumWidth(1000);
    ui->stagesHeaderCarrier->insertWidget(0, m_header);
}

Programm::~Programm()
{
    delete ui;
}

bool Programm::hasLightsProject() const
{
    Velkorn *window = mainWindow();
    return window && window->project && window->project->kind() == KindLights;
}

void Programm::loadPage()
{
    updateHeader();
    updateStages();
}

QListWidget *Programm::stagesList() const
{
    return ui->stagesList;
}

StageWidget *Programm::stageWidget(int row) const
{
    if (row < 0 || row >= ui->stagesList->count())
        return nullptr;
    return qobject_cast<StageWidget *>(ui->stagesList->itemWidget(ui->stagesList->item(row)));
}

QVector<LightsConfig::Stage> Programm::stagesWithTimes() const
{
    QVector<LightsConfig::Stage> stages;
    const int rows = ui->stagesList->count();
    for (int row = 0; row < rows; ++row) {
        const StageWidget *stage = stageWidget(row);
        // A row without an editor still gets an entry, so that index k in the result stays list
        // row k when updateGreenTime hands results back.
        if (stage)
            stages.append({ stage->stageData(), stage->programTimes() });
        else
            stages.append({ StageData(), QVector<int>(LightsConfig::programCount, 0) });
    }
    return stages;
}

QVector<PowerOutInfo> Programm::directionOutputs() const
{
    Velkorn *window = mainWindow();
    if (!window || !window->directionPage)
        return QVector<PowerOutInfo>(LightsOutputs::outputCount);
    return window->directionPage->outputs();
}

void Programm::addStage(int position)
{
    m_logger->write(QStringLiteral("addStage %1").arg(position), 0);
    // The stage gets the count before the increment, not its position: the first stage gets 0, the
    // next 1, wherever they are inserted.
    auto *stage = new StageWidget(m_stageCount, LightsRules::newStageGreenTime(), this);
    // With a direct connection the total is recomputed before the stage's signal call returns.
    connect(stage, &StageWidget::timesChanged, this, &Programm::updateGreenTime, Qt::DirectConnection);
    ++m_stageCount;

    auto *item = new QListWidgetItem();
    item->setSizeHint(position == 0 ? QSize(500, 200) : QSize(500, 70));
    ui->stagesList->insertItem(position, item);
    // The item must already be in the list, since a widget can only be set for an existing row.
    ui->stagesList->setItemWidget(item, stage);
    // The list puts a negative position first and one past the end last. The same bound keeps
    // m_stages in row order: with 3 stages, position 7 becomes 3 in both.
    m_stages.insert(qBound(0, position, m_stages.size()), stage);

    // Only the page's own button stops at 32; documents and devices may give more.
    ui->addStage->setEnabled(m_stageCount < SignalCycle::MaxPhases);
    updateStages();
}

void Programm::removeLastRow()
{
    removeLastListRow(ui->stagesList);
}

void Programm::clearStages()
{
    // The count and the pointers go before the rows, so nothing reached during the removal finds a
    // stage that is being taken away. The next addStage numbers from 0 again.
    m_stageCount = 0;
    m_stages.clear();
    while (ui->stagesList->count() > 0)
        removeLastRow();
}

void Programm::on_addStage_clicked()
{
    addStage(ui->stagesList->count());
}

void Programm::on_removeStage_clicked()
{
    // One stage has to remain, because the blinking times are kept in the editor of row 0.
    if (ui->stagesList->count() <= 1 || m_stageCount <= 1)
        return;
    --m_stageCount;
    if (!m_stages.isEmpty())
        m_stages.removeLast();
    removeLastRow();
    ui->addStage->setEnabled(m_stageCount < SignalCycle::MaxPhases);
    updateStages();
}

void Programm::selectProgram(int program)
{
    // Stored before the stages switch, so a recomputation they set off would already use the new
    // program. Program 3 reads index 2 of the stages' times.
    m_programIndex = program - 1;
    if (QAbstractButton *button = ui->buttonGroup->button(program))
        button->setChecked(true);
    for (StageWidget *stage : qAsConst(m_stages)) {
        stage->setProgram(program);
        stage->setEditable(program == 1);
    }
    ui->addStage->setEnabled(program == 1 && m_stageCount < SignalCycle::MaxPhases);
    ui->removeStage->setEnabled(program == 1);
    ui->lockIndicator->setVisible(program != 1);
}

void Programm::selected_Programm(int num)
{
    selectProgram(num);
    qCDebug(lcPages) << num;
}

void Programm::updateGreenTime()
{
    if (!hasLightsProject())
        return;
    LightsConfig config;
    config.outputs = directionOutputs();
    config.stages = stagesWithTimes();
    config.blinkTimes = blinkTimes();
    QVector<CycleRow> rows;
    // The cycle computation empties the report's cycle texts.
    lightsCycleTexts.clear();
    // A negative or too large m_programIndex is not stopped here; the sum below checks it for each
    // row.
    config.signalCycle().cycleTable(rows, false, m_programIndex);

    const int stageCount = ui->stagesList->count();
    // Computed rows are matched to editors by index, and the shorter of the two lists ends the
    // loop.
    for (int k = 0; k < stageCount && k < rows.size(); ++k) {
        StageWidget *stage = stageWidget(k);
        if (!stage)
            continue;
        const CycleRow &row = rows.at(k);
        for (int s = 0; s < row.stepKinds.size() && s < row.stepTimes.size(); ++s) {
            if (row.stepKinds.at(s) == AG)
                stage->setAllGreenTime(row.stepTimes.at(s));
        }
    }

    // Showing the all-green times changes no program time.
    int total = 0;
    // Each row adds its transition time and its green time in the shown program: transitions of 5
    // and 7 with greens of 20 and 30 give 62. A computed row without a stage counts with green
    // time 0.
    for (int k = 0; k < rows.size(); ++k) {
        const QVector<int> times
            = k < config.stages.size() ? config.stages.at(k).programTimes : QVector<int>(LightsConfig::programCount, 0);
        if (m_programIndex >= 0 && m_programIndex < times.size())
            total += rows.at(k).transitionTime + times.at(m_programIndex);
    }
    ui->spinBox_fullTime->setValue(total);
}

void Programm::updateHeader()
{
    if (hasLightsProject())
        m_header->updateDirections(LightsOutputs::directions(directionOutputs()));
}

void Programm::updateStages()
{
    if (!hasLightsProject())
        return;
    const int directions = LightsOutputs::directions(directionOutputs()).size();
    for (StageWidget *stage : qAsConst(m_stages))
        stage->updateDirectionButtons(directions);
}

QVector<int> Programm::blinkTimes() const
{
    // The blinking times are one set for the whole program, held by the first stage's editor;
    // without a row the answer is an empty list.
    if (const StageWidget *first = stageWidget(0))
        return first->blinkTimes();
    return QVector<int>();
}

void Programm::setBlinkTimes(const QVector<int> &times)
{
    // Without a first row the times are dropped, so the stages have to be created before this
    // call.
    if (StageWidget *first = stageWidget(0))
        first->setBlinkTimes(times);
}

int Programm::minStageTime() const
{
    return ui->minStageTime->value();
}

void Programm::setMinStageTime(int value)
{
    ui->minStageTime->setValue(value);
}

int Programm::timeRU() const
{
    return ui->timeRU->value();
}

void Programm::setTimeRU(int value)
{
    ui->timeRU->setValue(value);
}

int Programm::delayPP() const
{
    return ui->delayPP->value();
}

void Programm::setDelayPP(int value)
{
    ui->delayPP->setValue(value);
}

int Programm::callMode() const
{
    return ui->comboBox_callMode->currentIndex();
}

void Programm::setCallMode(int mode)
{
    // Any mode other than 0 selects entry 1, so 5 reads back as 1.
    ui->comboBox_callMode->setCurrentIndex(mode == 0 ? 0 : 1);
}

int Programm::fullTime() const
{
    // Nothing is computed here: the value is as recent as the last updateGreenTime.
    return ui->spinBox_fullTime->value();
}
