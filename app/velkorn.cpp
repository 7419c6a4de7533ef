/*
 * Builds the window and routes its menu, buttons and signals. The constructor makes the actions,
 * the helper objects and the connection page in an order where later steps use what earlier ones
 * made. Most slots pass straight on to a helper such as DocumentRoads, DeviceRoads or PageSet,
 * while the window keeps what they share: project, fileName and connection. showWorkspace()
 * rebuilds the pages for the current project, and the link's connected(bool) signal switches the
 * device actions. The title follows project and fileName when appearanceChanged is emitted.
 */
#include "velkorn.h"

#include "ui_velkorn.h"

#include "connectionsetup.h"
#include "connectwidget.h"
#include "deviceclock.h"
#include "deviceroads.h"
#include "devicekinds.h"
#include "documentroads.h"
#include "globals.h"
#include "messagesink.h"
#include "project.h"
#include "projectkinds.h"
#include "pageset.h"
#include "recentfiles.h"
#include "reportprinter.h"
#include "stackwidget.h"
#include "tracecategories.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#ifndef VELKORN_REVISION
// Taken when the build defines no revision of its own; on_about() prints it.
#define VELKORN_REVISION "0000000"
#endif

namespace {

// The link's "not connected" warning, shown on the window that owns the link.
void showLinkWarning(QObject *parent, const QString &title, const QString &text)
{
    // A parent that is no widget casts to null, and the warning is then raised without a window as
    // its parent.
    MessageSink::warning(qobject_cast<QWidget *>(parent), title, text);
}

} // namespace

Velkorn::Velkorn(QWidget *parent)
    : QWidget(parent)
    , connection(this)
{
    ui = new Ui::Velkorn;
    ui->setupUi(this);
    // The Window flag keeps this a window of its own even when a parent is given.
    setWindowFlags(windowFlags() | Qt::Window);
    Connection::setWarningHook(&showLinkWarning);

    // Must be connected before the emit further down, which sets the first title and disables
    // printing while there is no project.
    connect(this, &Velkorn::appearanceChanged, this, &Velkorn::updateAppearance);
    createActions();
    // createActions() has to run first: it makes the RecentFiles object that is dereferenced here.
    roads.reset(new DocumentRoads(*this, *recentFiles));
    deviceRoads.reset(new DeviceRoads(*this));

    tabButtons = new QButtonGroup(this);
    tabButtons->setExclusive(true);
    tabButtons->addButton(ui->pushButtonConnect);
    ui->pushButtonConnect->setChecked(true);
    pages.reset(new PageSet(ui->stackedWidget, ui->optionalMenuBar, ui->mainMenuBar, tabButtons));

    // Needs pages and the button group. With project still null it creates the connection page and
    // shows it.
    showWorkspace();

    connectWidget = new ConnectWidget(this);
    connect(&connection, &Connection::connected, connectWidget, &ConnectWidget::connected);
    ui->horizontalLayout->addWidget(connectWidget);

    emit appearanceChanged();

    connect(&clockTimer, &QTimer::timeout, this, &Velkorn::setClockTime);
    // In milliseconds: setClockTime() runs about once a second, the first time a second after the
    // start.
    clockTimer.start(1000);
}

Velkorn::~Velkorn()
{
    clockTimer.stop();
    // The pages and the project go while the window and its link still exist:
    // their destructors may reach both through mainWindow().
    for (int i = ui->stackedWidget->count() - 1; i >= 0; --i)
        delete ui->stackedWidget->widget(i);
    // The loop above has deleted the connection page, which the link was given as its parameters.
    // The link is a member and outlives this body, so it must let go of the pointer here.
    connection.setParameters(nullptr);
    connectionSetup = nullptr;
    delete project;
    project = nullptr;
    // Comes last because the loop reads ui->stackedWidget. This frees only the struct of pointers;
    // the widgets still left go as children of the window.
    delete ui;
}

QAction *Velkorn::makeAction(const QString &text, void (Velkorn::*slot)(), bool enabled)
{
    auto *action = new QAction(text, this);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void Velkorn::createActions()
{
    openAct = makeAction(tr("Открыть..."), &Velkorn::on_openFile);
    saveAct = makeAction(tr("Сохранить"), &Velkorn::on_saveFile);
    saveAsAct = makeAction(tr("Сохранить как..."), &Velkorn::on_saveAsFile);
    connectAct = makeAction(tr("Подключиться"), &Velkorn::on_Connect);
    // The device actions wait for the link.
    disconnectAct = makeAction(tr("Отключиться"), &Velkorn::on_Disconnect, false);
    writeAct = makeAction(tr("Записать"), &Velkorn::on_WriteToDevice, false);
    readAct = makeAction(tr("Считать"), &Velkorn::on_ReadFromDevice, false);
    // These two follow the link through enableEEPROM() and not directly, since the project must
    // support the EEPROM as well.
    writeEEPROMAct = makeAction(tr("Записать в ПЗУ"), &Velkorn::on_WriteToEEPROM, false);
    resetEEPROMAct = makeAction(tr("Сбросить из ПЗУ"), &Velkorn::on_ResetFromEEPROM, false);
    printAct = makeAction(tr("Печать..."), &Velkorn::on_print);
    aboutAct = makeAction(tr("О программе..."), &Velkorn::on_about);

    newMenu = mainMenu.addMenu(tr("Новый"));
    // Kinds may register after the window exists; look again whenever the menu opens.
    connect(newMenu, &QMenu::aboutToShow, this, &Velkorn::updateNewMenu);
    // Filled once now, so that newAction() can find the entries before the menu has ever been
    // opened.
    updateNewMenu();
    mainMenu.addAction(openAct);
    mainMenu.addAction(saveAct);
    mainMenu.addAction(saveAsAct);
    recentFilesMenu = mainMenu.addMenu(tr("Недавние файлы"));
    recentFiles.reset(new RecentFiles(recentFilesMenu, this));
    static_assert(RecentFiles::maxFiles == sizeof(recentFileActs) / sizeof(recentFileActs[0]), "one entry a file");
    for (int i = 0; i < RecentFiles::maxFiles; ++i) {
        recentFileActs[i] = recentFiles->entry(i);
        // The entries share one slot, which tells them apart by sender() and reads the path from
        // the action's data.
        connect(recentFileActs[i], &QAction::triggered, this, &Velkorn::openRecentFile);
    }
    mainMenu.addSeparator();
    mainMenu.addAction(connectAct);
    mainMenu.addAction(disconnectAct);
    mainMenu.addSeparator();
    mainMenu.addAction(writeAct);
    mainMenu.addAction(readAct);
    mainMenu.addAction(writeEEPROMAct);
    mainMenu.addAction(resetEEPROMAct);
    mainMenu.addSeparator();
    mainMenu.addAction(printAct);
    mainMenu.addSeparator();
    mainMenu.addAction(aboutAct);

    // The signal carries the new link state, so one connection enables the action on true and
    // disables it on false.
    connect(&connection, &Connection::connected, writeAct, &QAction::setEnabled);
    connect(&connection, &Connection::connected, readAct, &QAction::setEnabled);
    connect(&connection, &Connection::connected, this, &Velkorn::enableEEPROM);
    connect(&connection, &Connection::connected, connectAct, [this](bool on) { connectAct->setEnabled(!on); });
    connect(&connection, &Connection::connected, disconnectAct, &QAction::setEnabled);

    updateRecentFileActions();
}

void Velkorn::updateNewMenu()
{
    // The menu owns its entries: clearing it deletes the old ones.
    newActions.clear();
    newMenu->clear();
    for (const ProjectKind &kind : ProjectKinds::offered()) {
        // The lambda captures this copy of the number, not the loop's reference, so a later click
        // does not depend on the registry entry.
        const int k = kind.kind;
        QAction *action = newMenu->addAction(kind.newEntry);
        action->setData(k);
        connect(action, &QAction::triggered, this, [this, k] { newProject(k); });
        newActions.append(action);
    }
    newMenu->menuAction()->setEnabled(!newActions.isEmpty());
}

QAction *Velkorn::newAction(int kind) const
{
    // A returned pointer is good only until the entries are rebuilt, which happens each time the
    // menu opens; do not keep it.
    for (QAction *action : newActions) {
        if (action->data().toInt() == kind)
            return action;
    }
    return nullptr;
}

QString Velkorn::projectKindTitle(int kind)
{
    return DeviceKinds::title(kind);
}

int Velkorn::projectKindOfDocument(const QString &text)
{
    return DocumentRoads::kindOfDocument(text);
}

// ---------------------------------------------------------------------------
// Page sets

void Velkorn::showWorkspace()
{
    pages->removeButtons();

    // Created once and kept through later rebuilds, so its signals are connected a single time;
    // connecting again would run the slots twice for one signal.
    if (!connectionSetup) {
        connectionSetup = new ConnectionSetup(this);
        connection.setParameters(connectionSetup);
        connect(ui->pushButtonConnect, &QPushButton::clicked, this, &Velkorn::selectConnectionTab);
        ui->stackedWidget->addWidget(connectionSetup);
        connect(&connection, &Connection::connected, connectionSetup, &ConnectionSetup::connected);
    }

    // Takes out the pages of the old set but spares the connection page, which the link still uses
    // for its parameters.
    pages->removePages(connectionSetup);
    // The pointers of the old set would dangle.
    directionPage = nullptr;
    lightsProgramPage = nullptr;
    debugerPage = nullptr;
    lightsSchedulePage = nullptr;
    synchronizationPage = nullptr;
    beeperConfig = nullptr;
    beeperSchedule = nullptr;

    if (!project) {
        ui->stackedWidget->setCurrentWidget(connectionSetup);
        ui->pushButtonConnect->setChecked(true);
        return;
    }
    const ProjectKind *kind = ProjectKinds::find(project->kind());
    // A kind that is not registered, or that has no page builder, gets no pages beyond the
    // connection page.
    if (kind && kind->buildPages) {
        const auto buildPages = kind->buildPages;
        buildPages(this);
    }
}

void Velkorn::switchToPage(StackWidget *page)
{
    pages->switchTo(page);
}

QPushButton *Velkorn::addTabButton(const QString &text)
{
    return pages->addButton(text);
}

QPushButton *Velkorn::addPage(StackWidget *page)
{
    return addPageWithCaption(page, page->title());
}

QPushButton *Velkorn::addPageWithCaption(StackWidget *page, const QString &caption, const QString &name)
{
    return pages->add(page, caption, name);
}

void Velkorn::setCurrentPage(QWidget *page)
{
    pages->setCurrent(page);
}

StackWidget *Velkorn::currentPage() const
{
    return pages->current();
}

bool Velkorn::isVisiblePage(QWidget *w)
{
    return pages->isCurrent(w);
}

StackWidget *Velkorn::pageNamed(const QString &name) const
{
    return pages->named(name);
}

void Velkorn::selectDirectionsTab()
{
    // The lookup goes by name in the current set, so the slot needs no page pointer of its own; in
    // a set without this page it yields null, and null is what is passed on.
    switchToPage(pageNamed(KindPages::directions));
}

void Velkorn::selectProgramsTab()
{
    switchToPage(pageNamed(KindPages::programs));
}

void Velkorn::selectDebugTab()
{
    switchToPage(pageNamed(KindPages::debug));
}

void Velkorn::selectWeekTab()
{
    switchToPage(pageNamed(KindPages::week));
}

void Velkorn::selectSyncTab()
{
    switchToPage(pageNamed(KindPages::sync));
}

void Velkorn::selectConnectionTab()
{
    // Needs no lookup by name: this page belongs to no project's set and has its own pointer.
    switchToPage(connectionSetup);
}

void Velkorn::selectBeeperConfigTab()
{
    switchToPage(pageNamed(KindPages::beeperConfig));
}

void Velkorn::selectBeeperScheduleTab()
{
    switchToPage(pageNamed(KindPages::beeperSchedule));
}

// ---------------------------------------------------------------------------
// Frame

void Velkorn::enableEEPROM(bool en)
{
    // Needs the link, a project and its EEPROM support together. The answer holds for the moment
    // of the call: a change of project under an open link shows only after another call.
    const bool on = en && project && project->supportsEEPROM();
    writeEEPROMAct->setEnabled(on);
    resetEEPROMAct->setEnabled(on);
}

void Velkorn::updateAppearance()
{
    qCDebug(lcApp) << "Appearance changed";
    QString title;
    // With the file /data/plan.xml and a project titled X the result is "plan.xml - Velkorn [X]";
    // with neither it is plain "Velkorn".
    if (!fileName.isEmpty())
        title = QFileInfo(fileName).fileName() + QStringLiteral(" - ");
    title += QStringLiteral("Velkorn");
    if (project)
        title += QStringLiteral(" [") + project->title() + QStringLiteral("]");
    setWindowTitle(title);
    printAct->setEnabled(project != nullptr);
}

void Velkorn::setClockTime()
{
    ui->clock->setTime(QTime::currentTime());
}

void Velkorn::on_pushButton_File_clicked()
{
    // Opens the menu under the button's lower left corner and returns only when the menu has
    // closed.
    mainMenu.exec(ui->pushButton_File->mapToGlobal(ui->pushButton_File->rect().bottomLeft()));
}

void Velkorn::closeEvent(QCloseEvent *event)
{
    // False from the save question means the window must stay, so the event is ignored and nothing
    // is closed.
    if (saveOnExit())
        event->accept();
    else
        event->ignore();
}

void Velkorn::warn(const QString &title, const QString &text)
{
    // A box under the wait cursor of the open road would look busy.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Qt stacks override cursors: one is popped here and one pushed after the box, so the caller's
    // own restore still finds its match.
    if (busy)
        QApplication::restoreOverrideCursor();
    MessageSink::warning(this, title, text);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Velkorn::inform(const QString &text)
{
    MessageSink::information(this, tr("Сообщение"), text);
}

// ---------------------------------------------------------------------------
// Device roads

void Velkorn::on_Connect()
{
    deviceRoads->connectDevice();
}

void Velkorn::checkConnectedKind()
{
    deviceRoads->checkConnectedKind();
}

bool Velkorn::projectMatchesDevice()
{
    return deviceRoads->projectMatchesDevice();
}

void Velkorn::on_Disconnect()
{
    // Goes straight to the link, unlike the other device slots, which pass through DeviceRoads.
    connection.close();
}

void Velkorn::on_ReadFromDevice()
{
    deviceRoads->readFromDevice();
}

void Velkorn::on_WriteToDevice()
{
    deviceRoads->writeToDevice();
}

void Velkorn::on_WriteToEEPROM()
{
    deviceRoads->writeToEEPROM();
}

void Velkorn::on_ResetFromEEPROM()
{
    deviceRoads->restoreFromEEPROM();
}

// ---------------------------------------------------------------------------
// Device clock

QDateTime Velkorn::dateTimeFromBcd(const QVector<quint8> &bytes)
{
    return DeviceClock::decode(bytes);
}

QVector<quint8> Velkorn::dateTimeToBcd(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm)
{
    return DeviceClock::encode(date, time, timeZone, shortForm);
}

bool Velkorn::readDateTime(QDate &date, QTime &time, qint16 &timeZone, bool shortForm, QString *error)
{
    // Read into a local string, because the box needs the text even when the caller passed no
    // error pointer.
    QString failure;
    if (DeviceClock::read(connection, date, time, timeZone, shortForm, &failure))
        return true;
    // A read may fail without a text: no box opens then, but the caller still gets false.
    if (!failure.isEmpty())
        warn(tr("Ошибка"), failure);
    // Written on failure only, even if the text is empty; after a successful read the caller's
    // string is unchanged.
    if (error)
        *error = failure;
    return false;
}

bool Velkorn::writeDateTime(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm)
{
    QString error;
    if (DeviceClock::write(connection, date, time, timeZone, shortForm, &error))
        return true;
    // As in readDateTime(), an empty text means no box; here the caller learns only true or false.
    if (!error.isEmpty())
        warn(tr("Ошибка"), error);
    return false;
}

// ---------------------------------------------------------------------------
// Document roads

bool Velkorn::saveOnExit()
{
    return roads->saveQuestion();
}

bool Velkorn::closeProject()
{
    return roads->closeProject();
}

bool Velkorn::newProject(int kind)
{
    return roads->newProject(kind);
}

void Velkorn::on_newOstrelProject()
{
    newProject(KindOstrel);
}

void Velkorn::on_newOstrel2Project()
{
    newProject(KindOstrel2);
}

void Velkorn::on_newBeeperProject()
{
    newProject(KindBeeper);
}

void Velkorn::on_openFile()
{
    roads->open();
}

void Velkorn::openRecentFile()
{
    // sender() is null when the slot is called directly and not by a signal; nothing is opened
    // then.
    if (auto *action = qobject_cast<QAction *>(sender()))
        roads->openRecent(action->data().toString());
}

void Velkorn::openFile(const QString &path)
{
    roads->openFile(path);
}

void Velkorn::on_saveFile()
{
    roads->save();
}

void Velkorn::on_saveAsFile()
{
    roads->saveAs();
}

void Velkorn::saveProject()
{
    roads->store();
}

void Velkorn::updateRecentFiles(const QString &path, bool remove)
{
    recentFiles->update(path, remove);
}

void Velkorn::updateRecentFileActions()
{
    recentFiles->show();
}

// ---------------------------------------------------------------------------
// Print and About

void Velkorn::on_print()
{
    // The callback goes through printSlot(), which checks project and printer again at the time it
    // is called.
    if (project)
        ReportPrinter::preview(this, [this](QPrinter *printer) { printSlot(printer); });
}

void Velkorn::printSlot(QPrinter *printer)
{
    if (project && printer)
        ReportPrinter::print(project, printer);
}

void Velkorn::on_about()
{
    // The last three values go in with one arg() call, so a percent sign inside one is not taken
    // for a placeholder. __DATE__ is the day this source was compiled, which an incremental build
    // may leave older than the program.
    QMessageBox::information(this, tr("О программе"),
        QStringLiteral("Velkorn\nВерсия: %1.%2\nДата сборки: %3 Комит: %4 \nQt version: %5")
            .arg(programVersion)
            .arg(programBuild)
            .arg(QStringLiteral(__DATE__), QStringLiteral(VELKORN_REVISION), QStringLiteral(QT_VERSION_STR)));
}
