/*
 * Fills a table with the connected controller and its extension boards. Showing the page and
 * pressing the read button both end in readAndShow, which has the project read the board list and
 * then rebuilds the table from the project's records and the connection's own address and version.
 * loadPage leaves quietly without a link, while the button goes straight to the read.
 */
#include "equipment.h"
#include "ui_equipment.h"

#include "loopguard.h"
#include "projectostrel.h"
#include "velkorn.h"

#include <QTableWidgetItem>

namespace {
constexpr int NameColumnWidth = 200;
}

Equipment::Equipment(QWidget *parent)
    : StackWidget(tr("Оборудование"), parent)
    , ui(new Ui::Equipment)
{
    ui->setupUi(this);
    ui->tableWidget->setColumnWidth(0, NameColumnWidth);
}

Equipment::~Equipment()
{
    delete ui;
}

ProjectOstrel *Equipment::model() const
{
    return ProjectOstrel::of(this);
}

void Equipment::loadPage()
{
    Velkorn *window = mainWindow();
    // Showing the page talks to the controller only while one is connected.
    if (!window || !window->connection.isConnected(false))
        return;
    readAndShow();
}

void Equipment::on_pushButton_read_clicked()
{
    // Without a link the board read itself tells the user to connect.
    readAndShow();
}

void Equipment::readAndShow()
{
    Velkorn *window = mainWindow();
    ProjectOstrel *project = model();
    if (!window || !project)
        return;
    // The page and the project are used again after the read, so both are put under the guard
    // before it and checked right after it.
    LoopGuard guard({ this, project });
    project->readBoardList();
    if (!guard.alive())
        return;
    // The link is tested again because it can drop during the read; the old rows then stay.
    if (window->connection.isConnected(false))
        refill(project);
}

void Equipment::refill(ProjectOstrel *project)
{
    while (ui->tableWidget->rowCount() > 0)
        ui->tableWidget->removeRow(0);

    const Connection &link = mainWindow()->connection;
    BoardEntry controller;
    // Type -1 marks the controller's own row, which addRow gives no slot cell.
    controller.type = -1;
    controller.address = link.m_address;
    controller.versionMajor = link.m_versionMajor;
    controller.versionMinor = link.m_versionMinor;
    addRow(controller, 0);

    // The first record of type 0 ends the list: types 3, 5, 0, 7 fill rows 1 and 2 only.
    for (int i = 0; i < ProjectOstrel::BoardCount && project->boards[i].type != 0; ++i)
        addRow(project->boards[i], i + 1);

    // Board names are longer than the column's 200 pixels in some fonts.
    ui->tableWidget->resizeColumnToContents(0);
    // The width constant is a minimum: contents of 260 pixels keep 260, contents of 150 get 200.
    ui->tableWidget->setColumnWidth(0, qMax(NameColumnWidth, ui->tableWidget->columnWidth(0)));
}

void Equipment::addRow(const BoardEntry &entry, int row)
{
    ProjectOstrel *project = model();
    QTableWidget *table = ui->tableWidget;
    table->insertRow(row);

    table->setItem(row, 0, new QTableWidgetItem(project ? project->boardName(entry.type) : QString()));

    auto centred = [](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    table->setItem(row, 1, centred(entry.address < 1 ? QString() : QString::number(entry.address)));
    // The controller's own row has no slot.
    if (entry.type != -1)
        table->setItem(row, 2, centred(entry.slot < 1 ? QString() : QString::number(entry.slot)));
    // Both parts must be 0 for a blank cell; major 0 with minor 3 shows "0.3".
    const bool noVersion = entry.versionMajor == 0 && entry.versionMinor == 0;
    table->setItem(row, 3,
        centred(noVersion ? QString() : QStringLiteral("%1.%2").arg(entry.versionMajor).arg(entry.versionMinor)));
}
