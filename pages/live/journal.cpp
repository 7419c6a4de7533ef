#include "journal.h"
#include "ui_journal.h"

#include "deviceaccess.h"
#include "journalrecord.h"
#include "loopguard.h"
#include "messagesink.h"
#include "projectostrel.h"
#include "velkorn.h"
#include "waitscope.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

Journal::Journal(QWidget *parent)
    : StackWidget(tr("Журнал"), parent)
    , ui(new Ui::JournalPage)
{
    model = new QStandardItemModel(0, 2, this);
    ui->setupUi(this);
    proxyModel = new QSortFilterProxyModel(this);
    proxyModel->setSortRole(Qt::UserRole);
    proxyModel->setSourceModel(model);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
    ui->tableView->setModel(proxyModel);
    model->setHorizontalHeaderLabels({ tr("Дата/Время"), tr("Сообщение") });
    ui->tableView->setColumnWidth(0, 150);
    ui->tableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(ui->pushButton_ReadJurnal, &QPushButton::clicked, this, &Journal::readJournal);
}

Journal::~Journal()
{
    delete ui;
}

void Journal::appendRow(const JournalRecord &record, const QString &message)
{
    auto *stamp = new QStandardItem(record.timeStamp.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    stamp->setData(record.timeStamp, Qt::UserRole);
    model->appendRow({ stamp, new QStandardItem(message) });
}

void Journal::readJournal()
{
    Velkorn *window = mainWindow();
    if (!window || !window->connection.isConnected(true))
        return;

    // Showing the dialog already lets events run (it waits for the window
    // system), and the page may go there. The dialog belongs to the window, not
    // to the page: a page that goes while the dialog shows itself must not take
    // the dialog along in the middle of that.
    WaitScope wait(
        window, tr("Чтение журнала"), tr("Подождите, идет чтение журнала"), LoopGuard(this, &window->connection));
    if (!wait.show())
        return;
    LoopGuard &guard = wait.guard();

    // Rows come in read order; the sort of an earlier read must not place them.
    proxyModel->sort(-1);
    model->removeRows(0, model->rowCount());

    const DeviceAccess access(window->connection);
    bool complete = true;
    for (int n = 0; n < BlockCount; ++n) {
        QVector<quint8> bytes;
        const int start = JournalRecord::FirstRegister + n * RecordsPerBlock * JournalRecord::RegistersPerRecord;
        const QString error
            = access.readHoldingBytes(start, RecordsPerBlock * JournalRecord::RegistersPerRecord, &bytes);
        if (!guard.alive())
            return;
        if (!error.isEmpty()) {
            MessageSink::warning(window, tr("Ошибка"), tr("Ошибка чтения журнала аварий. %1").arg(error));
            complete = false;
            break;
        }
        if (!guard.processEvents()) {
            complete = false;
            break;
        }
        // The project may have been replaced meanwhile; the texts come from the one in place now.
        ProjectOstrel *p = ProjectOstrel::ofWindow(window);
        if (!p) {
            complete = false;
            break;
        }
        for (int r = 0; r < RecordsPerBlock; ++r) {
            const JournalRecord record = JournalRecord::decode(bytes, r * JournalRecord::Size);
            if (record.isValid())
                appendRow(record, p->warningText(record.code, record.param1, record.param2, record.param3));
        }
    }
    if (!guard.alive())
        return;
    if (complete)
        proxyModel->sort(0, Qt::AscendingOrder);
}
