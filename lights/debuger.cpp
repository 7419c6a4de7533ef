/*
 * Polls the lights controller on a timer and shows the answer on 32 output tiles, a power tile and
 * the fields around them. A tick goes through readCurrentParameters to poll, which reads the
 * registers, decodes them with DebugDecode and ends with the GPS text. The member m_mode, the work
 * state last set or read, decides the polling interval, whether tiles can be clicked and whether a
 * click is written. Requests and message boxes let events run, so a LoopGuard is asked after them
 * before the page is touched again.
 */
#include "debuger.h"
#include "ui_debuger.h"

#include "connection.h"
#include "debugdecode.h"
#include "debugwidget.h"
#include "deviceaccess.h"
#include "devicekinds.h"
#include "lightsoutputs.h"
#include "lightspages.h"
#include "lightsregistermap.h"
#include "loopguard.h"
#include "messagesink.h"
#include "pollflag.h"
#include "project.h"
#include "tracecategories.h"
#include "velkorn.h"
#include "waitscope.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Milliseconds between polls: the fast one applies in mode 1, the slow one in the other modes.
constexpr int fastInterval = 200;
constexpr int slowInterval = 1500;

} // namespace

Debuger::Debuger(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::Debuger)
    , m_journalModel(new QStandardItemModel(0, 4, this))
    , m_timer(new QTimer(this))
{
    ui->setupUi(this);
    // Held in a QPointer, which turns null when the window is destroyed; the methods therefore
    // test it before use.
    m_mainWindow = mainWindow();

    // The indicators only display what the controller reports.
    for (QWidget *indicator : { static_cast<QWidget *>(ui->checkBox_kvpp1), static_cast<QWidget *>(ui->checkBox_kvpp2),
             static_cast<QWidget *>(ui->checkBox_blink), static_cast<QWidget *>(ui->checkBox_synk1),
             static_cast<QWidget *>(ui->checkBox_synk2) })
        indicator->setEnabled(false);

    connect(m_timer, &QTimer::timeout, this, &Debuger::readCurrentParameters);

    // The form has to give widgetsGrid a QGridLayout, because the cast result is used directly.
    auto *grid = qobject_cast<QGridLayout *>(ui->widgetsGrid->layout());
    auto *currentLabel = new QLabel(tr("Ток(А)"), ui->widgetsGrid);
    currentLabel->setStyleSheet(QStringLiteral("color: white;"));
    grid->addWidget(currentLabel, 0, 0);
    for (int k = 0; k < 8; ++k) {
        auto *edit = new QLineEdit(ui->widgetsGrid);
        edit->setObjectName(QStringLiteral("currentValue"));
        edit->setReadOnly(true);
        edit->setEnabled(false);
        edit->setText(QStringLiteral("0.00"));
        edit->setAlignment(Qt::AlignHCenter);
        edit->setFixedWidth(48);
        edit->setStyleSheet(QStringLiteral("background-color: rgb(80, 80, 80);border: 1px solid rgb(100, 100, 100);"
                                           "font-size: 14px;color: white;border-radius: 6px;margin: 4px;"));
        grid->addWidget(edit, 0, k + 1);
        m_currentEdits.append(edit);
    }

    // Rows 1 to 4 hold outputs 1-8, 9-16, 17-24 and 25-32, each column under its current channel.
    for (int n = 1; n <= LightsOutputs::outputCount; ++n) {
        auto *tile = new DebugWidget(n, ui->widgetsGrid);
        tile->setChecked(false);
        m_tiles.append(tile);
        // Output 17 lands in row 3, column 1, and output 32 in row 4, column 8. Its index in
        // m_tiles is n - 1, the tile index DebugDecode works with.
        grid->addWidget(tile, (n - 1) / 8 + 1, (n - 1) % 8 + 1, Qt::AlignHCenter);
        connect(tile, &DebugWidget::toggled, this, &Debuger::toggledOut);
    }
    auto *power = new DebugWidget(33, ui->widgetsGrid);
    power->setChecked(false);
    power->enableToggle(true);
    // Direction 33 selects the PWR caption, type -1 adds no type text to it, and colour -1 gives
    // the tile a colour of its own.
    power->setOutput(-1, 33, -1);
    connect(power, &DebugWidget::toggled, this, &Debuger::toggledOut);
    // The power tile has to be appended after the 32 outputs, since poll and writeOutput find it
    // at index DebugDecode::PowerTile, which is 32.
    m_tiles.append(power);
    grid->addWidget(power, 1, 10);

    ui->tableView->horizontalHeader()->setStretchLastSection(true);
    ui->tableView->setModel(m_journalModel);
    m_journalModel->setHorizontalHeaderLabels({ tr("Номер"), tr("Дата"), tr("Время"), tr("Сообщение") });
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->horizontalHeader()->hide();
    ui->tableView->verticalHeader()->hide();
    ui->tableView->verticalHeader()->setDefaultSectionSize(23);
}

Debuger::~Debuger()
{
    // Only the form object needs deleting by hand; the model and the timer are children of the
    // page and go with it.
    delete ui;
}

void Debuger::loadPage()
{
    // The tiles show the outputs as the directions page of the lights project has them.
    Velkorn *window = m_mainWindow;
    if (window && window->project && window->project->kind() == KindLights && window->directionPage) {
        // The second bound of the loop below stops at 32 outputs, so a longer list cannot
        // overwrite the power tile at index 32.
        const QVector<PowerOutInfo> outputs = LightsPages(window).outputs();
        for (int i = 0; i < outputs.size() && i < LightsOutputs::outputCount; ++i)
            m_tiles.at(i)->setOutput(outputs.at(i).color, outputs.at(i).direction, outputs.at(i).type);
    }
    restartPolling();
}

void Debuger::leavePage()
{
    // The stopped mark is left as it is; loadPage clears it through restartPolling when the page
    // is shown again.
    m_timer->stop();
}

// Starts the timer afresh with the interval that fits m_mode, so m_mode must be set before the
// call. It also clears the stopped mark and sets whether the tiles take clicks. The first tick
// comes only after a full interval.
void Debuger::restartPolling()
{
    m_timer->stop();
    if (m_pollingStopped)
        showPollingStopped(false);
    const bool running = m_mode == 1;
    // While the controller runs its own program the outputs cannot be forced.
    m_timer->start(running ? fastInterval : slowInterval);
    enableToggles(!running);
}

void Debuger::enableToggles(bool en)
{
    // The power tile is in m_tiles too, so it is locked and unlocked together with the outputs.
    for (DebugWidget *tile : qAsConst(m_tiles))
        tile->enableToggle(en);
}

void Debuger::setGpsCoordinates(const QString &text)
{
    ui->gpsCoords->setText(text);
}

void Debuger::pollFailed(const QString &error)
{
    // No tick may start another poll while the box is open.
    m_timer->stop();
    // The question box waits for an answer while events go on, so the page may be destroyed before
    // the answer comes.
    const LoopGuard guard(this);
    const QMessageBox::StandardButton answer = MessageSink::warningQuestion(m_mainWindow, tr("Ошибка"),
        tr("Ошибка чтения состояния выхода. %1").arg(error), QMessageBox::Retry | QMessageBox::Cancel);
    if (!guard.alive())
        return;
    // The next tick tries again, unless the page was left meanwhile.
    if (answer == QMessageBox::Retry && isVisiblePage()) {
        restartPolling();
        return;
    }
    // Cancel (also the Escape key), or a page left meanwhile: polling stays
    // off until the page is shown again.
    stopPolling();
}

void Debuger::stopPolling()
{
    m_timer->stop();
    showPollingStopped(true);
}

void Debuger::showPollingStopped(bool stopped)
{
    // What the page last read stays, faded, so that it is not taken for the controller's present state.
    m_pollingStopped = stopped;
    for (QWidget *values : { static_cast<QWidget *>(ui->infoBox), static_cast<QWidget *>(ui->widgetsGrid),
             static_cast<QWidget *>(ui->gpsCoords) }) {
        QGraphicsOpacityEffect *fade = nullptr;
        if (stopped) {
            // An effect belongs to one widget at a time, so each of the three gets its own. A null
            // pointer on restart removes the fade.
            fade = new QGraphicsOpacityEffect(values);
            fade->setOpacity(0.4);
        }
        // The widget deletes the effect it had.
        values->setGraphicsEffect(fade);
    }
    // The controller's state is unknown again until the next poll.
    ui->label_state->setText(stopped ? tr("Опрос остановлен") : QStringLiteral("-"));
}

void Debuger::readCurrentParameters()
{
    // A click served while a poll waits for its answer may ask for another poll.
    if (m_polling)
        return;
    // The flag object lives until poll has returned, whichever return poll takes. A call that
    // arrives meanwhile is dropped, not queued.
    const PollFlag polling(this, &m_polling);
    poll();
}

// Reads the currents where the firmware has them, then the state block, and only then updates the
// tiles and labels from the latter. A failed request hands over to pollFailed and leaves the
// remaining values as they were. After each request the guard is asked before the error, because
// the page may no longer exist to show one.
void Debuger::poll()
{
    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(false))
        return;
    Connection &link = window->connection;
    // Each request lets the event loop run: the page, the window or the link may be gone afterwards.
    LoopGuard guard({ this, window }, &link);
    const DeviceAccess device(link);

    // Stays 0 for firmware without current readings, so that outputFault then relies on the state
    // block alone.
    quint16 currentFaults = 0;
    if (LightsRegisterMap::hasCurrentReadings(LightsRegisterMap::firmwareOf(link))) {
        QVector<quint16> regs;
        const QString error
            = device.readHoldingRegisters(DebugDecode::CurrentStart, DebugDecode::CurrentRegisters, &regs);
        if (!guard.intact())
            return;
        if (!error.isEmpty()) {
            pollFailed(error);
            return;
        }
        currentFaults = DebugDecode::currentFaults(regs);
        // The first word of the block holds the faults, so channel k is found at k + 1: the first
        // edit shows register 15, the last register 22.
        for (int k = 0; k < m_currentEdits.size(); ++k)
            m_currentEdits.at(k)->setText(DebugDecode::currentText(regs.value(k + 1)));
    }

    QVector<quint16> regs;
    const QString error = device.readHoldingRegisters(0, DebugDecode::StateRegisters, &regs);
    if (!guard.intact())
        return;
    if (!error.isEmpty()) {
        pollFailed(error);
        return;
    }
    QStringList bytes;
    for (quint16 r : qAsConst(regs))
        bytes << QStringLiteral("%1").arg(r, 4, 16, QLatin1Char('0'));
    qCDebug(lcPages) << "Debuger poll:" << bytes.join(QLatin1Char(' '));

    const quint32 outputs = DebugDecode::outputMask(regs);
    const quint16 inputs = DebugDecode::inputs(regs);
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile) {
        // DebugWidget::setChecked emits nothing, so showing a polled state does not come back
        // through toggledOut as a write to the controller.
        m_tiles.at(tile)->setChecked(DebugDecode::outputOn(outputs, tile));
        // Outputs without fault bits keep their pictures as they are.
        if (const std::optional<bool> fault = DebugDecode::outputFault(regs, currentFaults, tile))
            m_tiles.at(tile)->setError(*fault);
    }
    m_tiles.at(DebugDecode::PowerTile)->setChecked(inputs & DebugDecode::PowerInput);

    ui->label_takt->setText(QString::number(DebugDecode::step(regs)));
    ui->label_time->setText(QString::number(DebugDecode::stepRemaining(regs)));

    const int state = DebugDecode::mode(regs);
    // A changed work state needs another interval and another locking of the tiles; restartPolling
    // takes both from m_mode. Without a change the timer just runs on.
    if (state != m_mode) {
        m_mode = state;
        restartPolling();
    }
    ui->label_programm->setText(QString::number(DebugDecode::program(regs)));
    // Written after restartPolling, which may have put a dash into this label while clearing the
    // stopped mark.
    ui->label_state->setText(DebugDecode::stateText(state));

    ui->checkBox_kvpp1->setChecked(inputs & DebugDecode::Kvpp1Input);
    ui->checkBox_kvpp2->setChecked(inputs & DebugDecode::Kvpp2Input);
    ui->checkBox_blink->setChecked(inputs & DebugDecode::BlinkInput);
    ui->checkBox_synk1->setChecked(inputs & DebugDecode::Sync1Input);
    // This indicator has no bit of its own in the inputs word: it is lit while the remaining time
    // of the step is 0.
    ui->checkBox_synk2->setChecked(DebugDecode::stepRemaining(regs) == 0);

    // Comes last because it makes another request, after which the page may be gone; nothing here
    // touches the page afterwards.
    readGPS();
}

void Debuger::readGPS()
{
    Velkorn *window = m_mainWindow;
    if (!isVisiblePage() || !window || !window->connection.isConnected(true) || !window->project)
        return;
    const LoopGuard guard(this);
    const QString text
        = window->project->readTextRegisters(LightsRegisterMap::gpsRegister, LightsRegisterMap::gpsRegisters);
    if (!guard.alive())
        return;
    ui->gpsCoords->setText(text);
}

// Mode 1 is the controller's own program, shown as «Работа», in which the tiles are locked. The
// slot is connected by its name and runs on a click, not when code changes the button.
void Debuger::on_pushButton_Debug_clicked(bool checked)
{
    if (checked)
        setMode(1);
}

// Mode 0 is the one in which toggledOut writes the outputs. Being tied to toggled, this slot also
// runs when the button changes without a click.
void Debuger::on_pushButton_Manual_toggled(bool checked)
{
    if (checked)
        setMode(0);
}

// Writes the mode, then polls at once and reloads the page, so that tiles, interval and labels
// follow the controller's answer and not just the request. If the write fails, m_mode keeps the
// requested value until a successful poll replaces it with the reported one.
void Debuger::setMode(int mode)
{
    m_mode = mode;
    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(true))
        return;
    LoopGuard guard({ this, window }, &window->connection);
    // The whole of register 4 is written: the mode goes into the low byte, and the high byte, from
    // which poll reads the program, is sent as 0.
    const QString error
        = DeviceAccess(window->connection).writeHoldingRegisters(DebugDecode::ModeRegister, { quint16(mode) });
    if (!guard.alive())
        return;
    if (!error.isEmpty()) {
        MessageSink::warning(window, tr("Ошибка"), tr("Ошибка записи режима работы контроллера. %1").arg(error));
        return;
    }
    if (!guard.intact())
        return;
    // The write brings the page back to life, unless its poll fails and the
    // engineer stops polling there.
    if (m_pollingStopped)
        showPollingStopped(false);
    readCurrentParameters();
    // The poll just made may have failed and been cancelled. Going on to loadPage would start the
    // timer again against that answer.
    if (!guard.alive() || m_pollingStopped)
        return;
    loadPage();
}

void Debuger::toggledOut()
{
    // The tiles are locked only in mode 1, so this test is what keeps clicks in the remaining
    // modes from being written.
    if (m_mode == 0)
        writeOutput();
}

// Sends the state of all 32 outputs and the power output at each click, not only the one that
// changed. The mask is gathered in board bit order through tileOfBit, the counterpart of the
// bitOfTile used when a poll is shown.
void Debuger::writeOutput()
{
    quint32 outputs = 0;
    for (int b = 0; b < LightsOutputs::outputCount; ++b) {
        // The one is made unsigned before shifting because bit 31 would not fit a signed int.
        if (m_tiles.at(LightsOutputs::tileOfBit(b))->isChecked())
            outputs |= quint32(1) << b;
    }
    const bool power = m_tiles.at(DebugDecode::PowerTile)->isChecked();
    qCDebug(lcPages) << "writeOutput" << outputs;

    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(true))
        return;
    const LoopGuard guard({ this, window });
    const QString error
        = DeviceAccess(window->connection).writeHoldingRegisters(0, DebugDecode::outputRegisters(outputs, power));
    if (!guard.alive())
        return;
    if (!error.isEmpty())
        MessageSink::warning(window, tr("Ошибка"), tr("Ошибка записи состояния выхода. %1").arg(error));
}

// Reads the alarm journal record by record into the table until the end mark, 256 records, an
// error or a loss of the page, window or link. The old rows go first, so after a failure the table
// holds just the records read up to then.
void Debuger::on_pushButton_ReadJurnal_clicked()
{
    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(true))
        return;

    // Showing the dialog lets events run already, and they may take the page
    // away: the dialog hangs on the window and goes when the read ends.
    WaitScope wait(window, tr("Чтение журнала"), tr("Подождите, идет чтение журнала"),
        LoopGuard({ this, window }, &window->connection));
    LoopGuard &guard = wait.guard();
    if (!wait.show() || !guard.intact())
        return;

    m_journalModel->removeRows(0, m_journalModel->rowCount());

    QString error;
    for (int i = 0; i < DebugDecode::JournalRecords; ++i) {
        QVector<quint8> bytes;
        // Records follow each other without gaps: record 3 starts at register 4096 + 5 * 3 = 4111.
        // Its 5 registers give 10 bytes.
        error = DeviceAccess(window->connection)
                    .readHoldingBytes(DebugDecode::JournalStart + DebugDecode::JournalRecordRegisters * i,
                        DebugDecode::JournalRecordRegisters, &bytes);
        if (!guard.intact())
            break;
        if (!error.isEmpty())
            break;
        // Lets waiting events run between two records, so the window stays responsive during a
        // long journal.
        if (!guard.processEvents())
            break;
        if (DebugDecode::journalEnds(bytes))
            break;
        // Bytes 0-1 are the number, 2-7 the date and time in BCD, 8 the event code and 9 the
        // output.
        const QDateTime stamp = Velkorn::dateTimeFromBcd(bytes.mid(2, 6));
        QList<QStandardItem *> row;
        row << new QStandardItem(QString::number(DebugDecode::journalNumber(bytes)))
            << new QStandardItem(stamp.date().toString(QStringLiteral("dd.MM.yyyy")))
            << new QStandardItem(stamp.time().toString(QStringLiteral("hh:mm:ss")))
            << new QStandardItem(DebugDecode::journalEventText(bytes));
        m_journalModel->appendRow(row);
    }
    // The wait ends before any warning is shown. The columns are then fitted to whatever rows
    // arrived, also after an error.
    wait.done();
    if (guard.alive())
        ui->tableView->resizeColumnsToContents();
    if (!guard.intact() || error.isEmpty())
        return;
    MessageSink::warning(window, tr("Ошибка"), tr("Ошибка чтения журнала аварий. %1").arg(error));
    if (!guard.alive())
        return;
    // A failed journal read also ends the polling, and the page shows its values faded until
    // polling is restarted.
    stopPolling();
}
