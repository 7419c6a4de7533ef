#include "debuger.h"
#include "ui_debuger.h"

#include "connection.h"
#include "debugwidget.h"
#include "deviceaccess.h"
#include "lightsoutputs.h"
#include "lightsregistermap.h"
#include "loopguard.h"
#include "messagesink.h"
#include "projectlights.h"
#include "qwaitdialog.h"
#include "velkorn.h"

#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

namespace {

constexpr int stateRegisters = 10;
constexpr int currentStart = 14;
constexpr int currentRegisters = 9;
constexpr int journalStart = 4096;
constexpr int journalRecordRegisters = 5;
constexpr int journalRecords = 256;
constexpr int fastInterval = 200;
constexpr int slowInterval = 1500;
constexpr int powerTile = 32;

} // namespace

Debuger::Debuger(QWidget *parent)
    : StackWidget(parent)
    , ui(new Ui::Debuger)
    , m_journalModel(new QStandardItemModel(0, 4, this))
    , m_timer(new QTimer(this))
{
    ui->setupUi(this);
    m_mainWindow = mainWindow();

    // The indicators only display what the controller reports.
    for (QWidget *indicator : { static_cast<QWidget *>(ui->checkBox_kvpp1), static_cast<QWidget *>(ui->checkBox_kvpp2),
             static_cast<QWidget *>(ui->checkBox_blink), static_cast<QWidget *>(ui->checkBox_synk1),
             static_cast<QWidget *>(ui->checkBox_synk2) })
        indicator->setEnabled(false);

    connect(m_timer, &QTimer::timeout, this, &Debuger::readCurrentParameters);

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
    for (int n = 1; n <= 32; ++n) {
        auto *tile = new DebugWidget(n, ui->widgetsGrid);
        tile->setChecked(false);
        m_tiles.append(tile);
        grid->addWidget(tile, (n - 1) / 8 + 1, (n - 1) % 8 + 1, Qt::AlignHCenter);
        connect(tile, &DebugWidget::toggled, this, &Debuger::toggledOut);
    }
    auto *power = new DebugWidget(33, ui->widgetsGrid);
    power->setChecked(false);
    power->enableToggle(true);
    power->setOutput(-1, 33, -1);
    connect(power, &DebugWidget::toggled, this, &Debuger::toggledOut);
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
    delete ui;
}

void Debuger::loadPage()
{
    auto *project = m_mainWindow ? qobject_cast<ProjectLights *>(m_mainWindow->project) : nullptr;
    if (project && !project->powerOuts.isEmpty() && project->powerOuts.size() <= 32) {
        for (int i = 0; i < project->powerOuts.size(); ++i) {
            const PowerOutInfo info = project->powerOutInfo(i);
            m_tiles.at(i)->setOutput(info.color, info.direction, info.type);
        }
    }
    restartPolling();
}

void Debuger::leavePage()
{
    m_timer->stop();
}

void Debuger::restartPolling()
{
    m_timer->stop();
    const bool running = m_mode == 1;
    // While the controller runs its own program the outputs cannot be forced.
    m_timer->start(running ? fastInterval : slowInterval);
    enableToggles(!running);
}

void Debuger::enableToggles(bool en)
{
    for (DebugWidget *tile : qAsConst(m_tiles))
        tile->enableToggle(en);
}

void Debuger::setGpsCoordinates(const QString &text)
{
    ui->gpsCoords->setText(text);
}

QString Debuger::stateText(int code)
{
    switch (code) {
    case 0:
        return tr("Отладка");
    case 1:
        return tr("Работа");
    case 2:
        return tr("Ошибка конф.");
    case 3:
        return tr("Авария ключа");
    case 4:
        return tr("Остановлен");
    default:
        return tr("Состояние %1").arg(code);
    }
}

QString Debuger::eventText(int code, int output)
{
    // The controller numbers its outputs by board; the page numbers them 1-32.
    int shown = output;
    if (output >= 17 && output <= 24)
        shown = output - 16;
    else if (output >= 0 && output <= 8)
        shown = output + 16;
    const QString suffix = QStringLiteral("  ") + QString::number(shown);
    switch (code) {
    case 1:
        return tr("Обрыв цепи") + suffix;
    case 2:
        return tr("КЗ ключа") + suffix;
    case 3:
        return tr("Ошибка приемника GPS");
    case 4:
        return tr("Ошибка часов");
    case 5:
        return tr("ток при вкл. ключе >2,5А - КЗ") + suffix;
    default:
        return tr("Код") + QString::number(code);
    }
}

void Debuger::pollFailed(const QString &error)
{
    m_timer->stop();
    MessageSink::warning(m_mainWindow, tr("Ошибка"), tr("Ошибка чтения состояния выхода. %1").arg(error));
}

void Debuger::readCurrentParameters()
{
    // A click served while a poll waits for its answer may ask for another poll.
    if (m_polling)
        return;
    m_polling = true;
    const LoopGuard page(this);
    poll();
    if (page.alive())
        m_polling = false;
}

void Debuger::poll()
{
    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(false))
        return;
    Connection &link = window->connection;
    // Each request lets the event loop run: the page, the window or the link may be gone afterwards.
    LoopGuard guard({ this, window }, &link);
    const DeviceAccess device(link);

    quint16 faults = 0;
    if (link.m_versionMajor >= 5) {
        QVector<quint16> regs;
        const QString error = device.readHoldingRegisters(currentStart, currentRegisters, &regs);
        if (!guard.intact())
            return;
        if (!error.isEmpty()) {
            pollFailed(error);
            return;
        }
        faults = quint16(regs.value(0) & 0xFF00);
        for (int k = 0; k < m_currentEdits.size(); ++k)
            m_currentEdits.at(k)->setText(
                QStringLiteral("%1").arg(regs.value(k + 1) / 100.0, 3, 'f', 2, QLatin1Char('0')));
    }

    QVector<quint16> regs;
    const QString error = device.readHoldingRegisters(0, stateRegisters, &regs);
    if (!guard.intact())
        return;
    if (!error.isEmpty()) {
        pollFailed(error);
        return;
    }
    QStringList bytes;
    for (quint16 r : qAsConst(regs))
        bytes << QStringLiteral("%1").arg(r, 4, 16, QLatin1Char('0'));
    qDebug() << "Debuger poll:" << bytes.join(QLatin1Char(' '));

    const quint32 outputs = (quint32(regs.value(0)) << 16) | regs.value(1);
    faults |= regs.value(5);
    const quint16 inputs = regs.value(2);
    const quint16 faults25 = regs.value(9);

    for (int b = 0; b < 32; ++b)
        m_tiles.at(LightsOutputs::tileOfBit(b))->setChecked((outputs >> b) & 1u);
    // The register map has no fault bits for outputs 9-16: their pictures stay as they are.
    for (int b = 0; b < 8; ++b) {
        m_tiles.at(16 + b)->setError((faults >> b) & 1u);
        m_tiles.at(b)->setError((faults >> (8 + b)) & 1u);
        m_tiles.at(24 + b)->setError((faults25 >> b) & 1u);
    }
    m_tiles.at(powerTile)->setChecked(inputs & 0x8000);

    ui->label_takt->setText(QString::number(regs.value(3) >> 8));
    ui->label_time->setText(QString::number(regs.value(3) & 0xFF));

    const int state = regs.value(4) & 0xFF;
    if (state != m_mode) {
        m_mode = state;
        restartPolling();
    }
    ui->label_programm->setText(QString::number(regs.value(4) >> 8));
    ui->label_state->setText(stateText(state));

    ui->checkBox_kvpp1->setChecked(inputs & 0x0001);
    ui->checkBox_kvpp2->setChecked(inputs & 0x0002);
    ui->checkBox_blink->setChecked(inputs & 0x0004);
    ui->checkBox_synk1->setChecked(inputs & 0x0008);
    ui->checkBox_synk2->setChecked((regs.value(3) & 0xFF) == 0);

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

void Debuger::on_pushButton_Debug_clicked(bool checked)
{
    if (checked)
        setMode(1);
}

void Debuger::on_pushButton_Manual_toggled(bool checked)
{
    if (checked)
        setMode(0);
}

void Debuger::setMode(int mode)
{
    m_mode = mode;
    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(true))
        return;
    LoopGuard guard({ this, window }, &window->connection);
    const QString error = DeviceAccess(window->connection).writeHoldingRegisters(4, { quint16(mode) });
    if (!guard.alive())
        return;
    if (!error.isEmpty()) {
        MessageSink::warning(window, tr("Ошибка"), tr("Ошибка записи режима работы контроллера. %1").arg(error));
        return;
    }
    if (!guard.intact())
        return;
    readCurrentParameters();
    if (!guard.alive())
        return;
    loadPage();
}

void Debuger::toggledOut()
{
    if (m_mode == 0)
        writeOutput();
}

void Debuger::writeOutput()
{
    quint32 outputs = 0;
    for (int b = 0; b < 32; ++b) {
        if (m_tiles.at(LightsOutputs::tileOfBit(b))->isChecked())
            outputs |= quint32(1) << b;
    }
    const quint16 power = m_tiles.at(powerTile)->isChecked() ? 0x8000 : 0;
    qDebug() << "writeOutput" << outputs;

    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(true))
        return;
    const LoopGuard guard({ this, window });
    const QString error = DeviceAccess(window->connection)
                              .writeHoldingRegisters(0, { quint16(outputs >> 16), quint16(outputs & 0xFFFF), power });
    if (!guard.alive())
        return;
    if (!error.isEmpty())
        MessageSink::warning(window, tr("Ошибка"), tr("Ошибка записи состояния выхода. %1").arg(error));
}

void Debuger::on_pushButton_ReadJurnal_clicked()
{
    Velkorn *window = m_mainWindow;
    if (!window || !window->connection.isConnected(true))
        return;

    // Showing the dialog lets events run already, and they may take the page
    // away: the dialog hangs on the window and goes when the read ends.
    LoopGuard guard({ this, window }, &window->connection);
    QPointer<QWaitDialog> dialog = new QWaitDialog(window);
    dialog->setWindowTitle(tr("Чтение журнала"));
    dialog->setTitle(tr("Подождите, идет чтение журнала"));
    dialog->forceShow();
    if (!guard.intact()) {
        delete dialog;
        return;
    }

    m_journalModel->removeRows(0, m_journalModel->rowCount());

    QString error;
    for (int i = 0; i < journalRecords; ++i) {
        QVector<quint8> bytes;
        error = DeviceAccess(window->connection)
                    .readHoldingBytes(journalStart + journalRecordRegisters * i, journalRecordRegisters, &bytes);
        if (!guard.intact())
            break;
        if (!error.isEmpty())
            break;
        if (!guard.processEvents())
            break;
        const int number = (bytes.value(0) << 8) | bytes.value(1);
        if (number == 0xFFFF)
            break;
        const QDateTime stamp = Velkorn::dateTimeFromBcd(bytes.mid(2, 6));
        QList<QStandardItem *> row;
        row << new QStandardItem(QString::number(number))
            << new QStandardItem(stamp.date().toString(QStringLiteral("dd.MM.yyyy")))
            << new QStandardItem(stamp.time().toString(QStringLiteral("hh:mm:ss")))
            << new QStandardItem(eventText(bytes.value(8), bytes.value(9)));
        m_journalModel->appendRow(row);
    }
    delete dialog;
    if (guard.alive())
        ui->tableView->resizeColumnsToContents();
    if (!guard.intact() || error.isEmpty())
        return;
    MessageSink::warning(window, tr("Ошибка"), tr("Ошибка чтения журнала аварий. %1").arg(error));
    if (guard.alive())
        m_timer->stop();
}
