#include "velkorn.h"

#include "bcd.h"
#include "ui_velkorn.h"

#include "connectionsetup.h"
#include "connectwidget.h"
#include "globals.h"
#include "messagesink.h"
#include "project.h"
#include "projectkinds.h"
#include "deviceaccess.h"
#include "qwaitdialog.h"
#include "loopguard.h"
#include "stackwidget.h"
#include "textdocument.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

#ifndef VELKORN_REVISION
#define VELKORN_REVISION "0000000"
#endif

namespace {

const QString lastPathKey = QStringLiteral("lastPath");
const QString recentFilesKey = QStringLiteral("recentFileList");
constexpr int maxRecentFiles = 5;

// The link's "not connected" warning, shown on the window that owns the link.
void showLinkWarning(QObject *parent, const QString &title, const QString &text)
{
    MessageSink::warning(qobject_cast<QWidget *>(parent), title, text);
}

// The kinds write documents a few levels deep; far deeper nesting is no project
// and would exhaust the stack of the recursive DOM parse that loads a document.
constexpr int maxDocumentDepth = 64;
// A project document takes a few hundred kilobytes; far larger files are
// refused before they are read.
constexpr qint64 maxDocumentSize = 16 * 1024 * 1024;

// What the open road learns of a document in one streaming pass, before any
// DOM is built: whether it is well-formed and shallow enough, and its root's type.
struct DocumentOutline
{
    bool valid = false;
    QString error;
    qint64 line = 0;
    qint64 column = 0;
    // The root element's "type" attribute; empty when the document is not valid.
    QString type;
};

DocumentOutline outlineDocument(const QString &text)
{
    DocumentOutline outline;
    QXmlStreamReader reader(text);
    // As the DOM parse of the kinds: prefixes are names, not namespaces.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool root = true;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (root) {
                outline.type = reader.attributes().value(QStringLiteral("type")).toString();
                root = false;
            }
            if (++depth > maxDocumentDepth) {
                reader.raiseError(Velkorn::tr("вложенность элементов глубже %1 уровней").arg(maxDocumentDepth));
                break;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (reader.hasError()) {
        outline.error = reader.errorString();
        outline.line = reader.lineNumber();
        outline.column = reader.columnNumber();
        outline.type.clear();
        return outline;
    }
    outline.valid = true;
    return outline;
}

// The registered kind of the document type; a kind this build does not serve
// is still named in the refusal.
int kindOfType(const QString &type)
{
    qDebug().noquote() << "Document type:" << type;
    if (const int kind = ProjectKinds::kindOfDocumentType(type))
        return kind;
    return kindOfDocumentType(type);
}

// The project a road started with: after a box, a dialog or a hook let events
// run, whether the window still has that very project and not a replacement.
class ProjectWatch
{
public:
    explicit ProjectWatch(Project *project)
        : m_guard(project)
        , m_project(project)
    {
    }
    bool same(const Project *current) const { return m_guard.alive() && current == m_project; }

private:
    LoopGuard m_guard;
    const Project *m_project;
};

// Runs a kind's hook, if it has one; the hook may replace the registration list.
void runHook(int kind, std::function<void(Velkorn *)> ProjectKind::*hook, Velkorn *window)
{
    const ProjectKind *registered = ProjectKinds::find(kind);
    if (!registered || !(registered->*hook))
        return;
    const auto call = registered->*hook;
    call(window);
}

} // namespace

Velkorn::Velkorn(QWidget *parent)
    : QWidget(parent)
    , connection(this)
{
    ui = new Ui::Velkorn;
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Window);
    Connection::setWarningHook(&showLinkWarning);

    connect(this, &Velkorn::appearanceChanged, this, &Velkorn::updateAppearance);
    createActions();

    tabButtons = new QButtonGroup(this);
    tabButtons->setExclusive(true);
    tabButtons->addButton(ui->pushButtonConnect);
    ui->pushButtonConnect->setChecked(true);

    showWorkspace();

    connectWidget = new ConnectWidget(this);
    connect(&connection, &Connection::connected, connectWidget, &ConnectWidget::connected);
    ui->horizontalLayout->addWidget(connectWidget);

    emit appearanceChanged();

    connect(&clockTimer, &QTimer::timeout, this, &Velkorn::setClockTime);
    clockTimer.start(1000);
}

Velkorn::~Velkorn()
{
    clockTimer.stop();
    // The pages and the project go while the window and its link still exist:
    // their destructors may reach both through mainWindow().
    for (int i = ui->stackedWidget->count() - 1; i >= 0; --i)
        delete ui->stackedWidget->widget(i);
    connection.setParameters(nullptr);
    connectionSetup = nullptr;
    delete project;
    project = nullptr;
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
    writeEEPROMAct = makeAction(tr("Записать в ПЗУ"), &Velkorn::on_WriteToEEPROM, false);
    resetEEPROMAct = makeAction(tr("Сбросить из ПЗУ"), &Velkorn::on_ResetFromEEPROM, false);
    printAct = makeAction(tr("Печать..."), &Velkorn::on_print);
    aboutAct = makeAction(tr("О программе..."), &Velkorn::on_about);

    for (QAction *&act : recentFileActs) {
        act = new QAction(this);
        act->setVisible(false);
        connect(act, &QAction::triggered, this, &Velkorn::openRecentFile);
    }

    newMenu = mainMenu.addMenu(tr("Новый"));
    // Kinds may register after the window exists; look again whenever the menu opens.
    connect(newMenu, &QMenu::aboutToShow, this, &Velkorn::updateNewMenu);
    updateNewMenu();
    mainMenu.addAction(openAct);
    mainMenu.addAction(saveAct);
    mainMenu.addAction(saveAsAct);
    recentFilesMenu = mainMenu.addMenu(tr("Недавние файлы"));
    recentFilesMenu->setToolTipsVisible(true);
    for (QAction *act : recentFileActs)
        recentFilesMenu->addAction(act);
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

    connect(&connection, &Connection::connected, writeAct, &QAction::setEnabled);
    connect(&connection, &Connection::connected, readAct, &QAction::setEnabled);
    connect(&connection, &Connection::connected, this, &Velkorn::enableEEPROM);
    connect(&connection, &Connection::connected, connectAct, [this](bool on) { connectAct->setEnabled(!on); });
    connect(&connection, &Connection::connected, disconnectAct, &QAction::setEnabled);

    updateRecentFileActions();
}

void Velkorn::updateNewMenu()
{
    QList<ProjectKind> offered;
    for (const ProjectKind &kind : ProjectKinds::all()) {
        if (!kind.newEntry.isEmpty() && kind.create)
            offered.append(kind);
    }
    std::stable_sort(offered.begin(), offered.end(),
        [](const ProjectKind &a, const ProjectKind &b) { return a.newEntryOrder < b.newEntryOrder; });

    // The menu owns its entries: clearing it deletes the old ones.
    newActions.clear();
    newMenu->clear();
    for (const ProjectKind &kind : qAsConst(offered)) {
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
    for (QAction *action : newActions) {
        if (action->data().toInt() == kind)
            return action;
    }
    return nullptr;
}

QString Velkorn::projectKindTitle(int kind)
{
    return kindTitle(kind);
}

int Velkorn::projectKindOfDocument(const QString &text)
{
    return kindOfType(outlineDocument(text).type);
}

// ---------------------------------------------------------------------------
// Page sets

void Velkorn::showWorkspace()
{
    while (QLayoutItem *item = ui->optionalMenuBar->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    if (!connectionSetup) {
        connectionSetup = new ConnectionSetup(this);
        connection.setParameters(connectionSetup);
        connect(ui->pushButtonConnect, &QPushButton::clicked, this, &Velkorn::selectConnectionTab);
        ui->stackedWidget->addWidget(connectionSetup);
        connect(&connection, &Connection::connected, connectionSetup, &ConnectionSetup::connected);
    }

    for (int i = ui->stackedWidget->count() - 1; i >= 0; --i) {
        QWidget *w = ui->stackedWidget->widget(i);
        if (w == connectionSetup)
            continue;
        ui->stackedWidget->removeWidget(w);
        delete w;
    }
    // The pointers of the old set would dangle.
    pageSet.clear();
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
    if (kind && kind->buildPages) {
        const auto buildPages = kind->buildPages;
        buildPages(this);
    }
}

void Velkorn::switchToPage(StackWidget *page)
{
    if (!page)
        return;
    if (StackWidget *current = currentPage())
        current->leavePage();
    ui->stackedWidget->setCurrentWidget(page);
    page->loadPage();
}

QPushButton *Velkorn::addTabButton(const QString &text)
{
    auto *button = new QPushButton(text, ui->mainMenuBar);
    button->setCheckable(true);
    tabButtons->addButton(button);
    return button;
}

QPushButton *Velkorn::addPage(StackWidget *page)
{
    return addPageWithCaption(page, page->title());
}

QPushButton *Velkorn::addPageWithCaption(StackWidget *page, const QString &caption)
{
    QPushButton *button = addTabButton(caption);
    // The button goes with the page set, so the page outlives every click.
    connect(button, &QPushButton::clicked, this, [this, page] { switchToPage(page); });
    ui->optionalMenuBar->addWidget(button);
    ui->stackedWidget->addWidget(page);
    pageSet.append(page);
    return button;
}

void Velkorn::setCurrentPage(QWidget *page)
{
    ui->stackedWidget->setCurrentWidget(page);
}

StackWidget *Velkorn::currentPage() const
{
    return qobject_cast<StackWidget *>(ui->stackedWidget->currentWidget());
}

bool Velkorn::isVisiblePage(QWidget *w)
{
    return w && ui->stackedWidget->currentWidget() == w;
}

StackWidget *Velkorn::pageOfSet(int index, const void *kept) const
{
    // The kinds keep typed pointers to their pages; the set holds the same
    // pages in button order, so a kept pointer says the page exists.
    if (!kept || index < 0 || index >= pageSet.size())
        return nullptr;
    return pageSet.at(index);
}

void Velkorn::selectDirectionsTab()
{
    switchToPage(pageOfSet(0, directionPage));
}

void Velkorn::selectProgramsTab()
{
    switchToPage(pageOfSet(1, lightsProgramPage));
}

void Velkorn::selectDebugTab()
{
    switchToPage(pageOfSet(2, debugerPage));
}

void Velkorn::selectWeekTab()
{
    switchToPage(pageOfSet(3, lightsSchedulePage));
}

void Velkorn::selectSyncTab()
{
    switchToPage(pageOfSet(4, synchronizationPage));
}

void Velkorn::selectConnectionTab()
{
    switchToPage(connectionSetup);
}

void Velkorn::selectBeeperConfigTab()
{
    switchToPage(pageOfSet(0, beeperConfig));
}

void Velkorn::selectBeeperScheduleTab()
{
    switchToPage(pageOfSet(1, beeperSchedule));
}

// ---------------------------------------------------------------------------
// Frame

void Velkorn::enableEEPROM(bool en)
{
    const bool on = en && project && project->supportsEEPROM();
    writeEEPROMAct->setEnabled(on);
    resetEEPROMAct->setEnabled(on);
}

void Velkorn::updateAppearance()
{
    qDebug() << "Appearance changed";
    QString title;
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
    mainMenu.exec(ui->pushButton_File->mapToGlobal(ui->pushButton_File->rect().bottomLeft()));
}

void Velkorn::closeEvent(QCloseEvent *event)
{
    if (saveOnExit())
        event->accept();
    else
        event->ignore();
}

void Velkorn::warn(const QString &title, const QString &text)
{
    // A box under the wait cursor of the open road would look busy.
    const bool busy = QApplication::overrideCursor() != nullptr;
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
    StackWidget *page = currentPage();
    // The message boxes below run the event loop, in which the page may go.
    const LoopGuard pageGuard(page);
    if (page)
        page->savePage();
    const QString error = connection.connectToController();
    if (!error.isEmpty()) {
        warn(tr("Ошибка"), connection.connectErrorText(error));
        return;
    }
    inform(tr("Успешное подключение к контроллеру."));
    if (page && pageGuard.alive())
        page->loadPage();

    const int deviceKind = connection.controllerKind();
    if (project && project->kind() == deviceKind) {
        project->onConnected();
        return;
    }
    if (refuseUnservedDevice(deviceKind))
        return;
    if (!newProject(deviceKind)) {
        // The old project stays; a link to a device of another kind would let
        // it be written there.
        connection.close();
        return;
    }
    // Its first steps may show boxes; the read is for the project made here.
    const ProjectWatch made(project);
    project->onConnected();
    if (!made.same(project))
        return;
    enableEEPROM(true);
    if (!connection.isConnected(true))
        return;
    readConfiguration();
}

bool Velkorn::refuseUnservedDevice(int deviceKind)
{
    if (deviceKind == 6) {
        inform(tr("Обнаружен неподдерживаемый тип контроллера. Для работы с ним необходимо использовать старую "
                  "версию программы."));
    } else if (!ProjectKinds::has(deviceKind)) {
        inform(tr("Обнаружен контроллер неизвестного типа."));
    } else {
        return false;
    }
    connection.close();
    return true;
}

void Velkorn::checkConnectedKind()
{
    if (!connection.isConnected(false))
        return;
    const int deviceKind = connection.controllerKind();
    if (refuseUnservedDevice(deviceKind))
        return;
    if (project && !projectMatchesDevice())
        connection.close();
}

bool Velkorn::projectMatchesDevice()
{
    const int deviceKind = connection.controllerKind();
    if (project->kind() == deviceKind)
        return true;
    QString device = projectKindTitle(deviceKind);
    if (device.isEmpty())
        device = tr("неизвестного типа");
    warn(tr("Ошибка"), tr("Проект %1 не соответствует подключенному контроллеру %2.").arg(project->title(), device));
    return false;
}

void Velkorn::readConfiguration()
{
    QWaitDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Чтение конфигурации"));
    dialog.setTitle(tr("Подождите, идет чтение конфигурации"));
    // Showing the dialog and the read let the event loop run; the project
    // must still be the one read.
    const LoopGuard guard(project);
    dialog.forceShow();
    if (!guard.alive())
        return;
    project->readFromDevice();
    if (guard.alive())
        runHook(project->kind(), &ProjectKind::afterRead, this);
}

void Velkorn::on_Disconnect()
{
    connection.close();
}

void Velkorn::on_ReadFromDevice()
{
    if (!project)
        return;
    if (!connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    readConfiguration();
}

void Velkorn::on_WriteToDevice()
{
    if (!project)
        return;
    if (!connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    // The check and the hook may show boxes: what is written must be the
    // project that was checked.
    const ProjectWatch checked(project);
    if (!project->checkBeforeWrite() || !checked.same(project))
        return;
    runHook(project->kind(), &ProjectKind::beforeWrite, this);
    if (!checked.same(project))
        return;
    QWaitDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Запись конфигурации"));
    dialog.setTitle(tr("Подождите, идет запись конфигурации"));
    dialog.forceShow();
    if (!checked.same(project))
        return;
    project->writeToDevice();
}

void Velkorn::on_WriteToEEPROM()
{
    if (!project)
        return;
    // The check, the refusals and the question let events run: the store is
    // sent only for the project the user confirmed it for.
    const ProjectWatch confirmed(project);
    if (!project->checkBeforeWrite() || !confirmed.same(project))
        return;
    if (!connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    if (!project->canWriteToEEPROM() || !confirmed.same(project))
        return;
    const QMessageBox::StandardButton answer = MessageSink::question(this, tr("Сохранение в ПЗУ"),
        tr("Сейчас будет производится запись конфигурации в ПЗУ контроллера. Все предыдущие настройки будут "
           "утеряны. Продолжать?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !confirmed.same(project))
        return;
    project->writeToEEPROM();
}

void Velkorn::on_ResetFromEEPROM()
{
    if (!project || !connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    project->restoreFromEEPROM();
}

// ---------------------------------------------------------------------------
// Device clock

QDateTime Velkorn::dateTimeFromBcd(const QVector<quint8> &bytes)
{
    if (bytes.size() < 6)
        return QDateTime();
    const int second = fromBcd(bytes.at(0));
    const int minute = fromBcd(bytes.at(1));
    // Bits 6 and 7 of the hours byte carry no digit.
    const int hour = (bytes.at(2) & 0x0F) + ((bytes.at(2) >> 4) & 0x03) * 10;
    // Journal entries carry no weekday: their date starts at byte 3.
    const int at = bytes.size() > 6 ? 4 : 3;
    const int day = fromBcd(bytes.at(at));
    const int month = fromBcd(bytes.at(at + 1) & 0x7F);
    const int year = fromBcd(bytes.at(at + 2)) + 2000;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDateTime would turn an invalid time into midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

QVector<quint8> Velkorn::dateTimeToBcd(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm)
{
    // Two BCD digits hold the years 2000 to 2099 only.
    if (!date.isValid() || !time.isValid() || date.year() < 2000 || date.year() > 2099)
        return {};
    QVector<quint8> bytes { toBcd(time.second()), toBcd(time.minute()), toBcd(time.hour()),
        static_cast<quint8>(date.dayOfWeek()), toBcd(date.day()), toBcd(date.month()), toBcd(date.year() - 2000), 0 };
    if (!shortForm) {
        const auto zone = static_cast<quint16>(timeZone);
        bytes << static_cast<quint8>(zone >> 8) << static_cast<quint8>(zone & 0xFF);
    }
    return bytes;
}

bool Velkorn::readDateTime(QDate &date, QTime &time, qint16 &timeZone, bool shortForm)
{
    if (!connection.isConnected(true))
        return false;
    QVector<quint8> bytes;
    const QString error = DeviceAccess(connection).readHoldingBytes(shortForm ? 182 : 256, shortForm ? 4 : 5, &bytes);
    if (!error.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Ошибка чтения даты/времени. %1").arg(error);
        return false;
    }
    const QDateTime dateTime = dateTimeFromBcd(bytes);
    date = dateTime.date();
    time = dateTime.time();
    if (bytes.size() > 8)
        timeZone = static_cast<qint16>(static_cast<quint16>(bytes.at(8) << 8 | bytes.at(9)));
    return true;
}

bool Velkorn::writeDateTime(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm)
{
    if (!connection.isConnected(true))
        return false;
    const QVector<quint8> bytes = dateTimeToBcd(date, time, timeZone, shortForm);
    if (bytes.isEmpty()) {
        warn(tr("Ошибка"),
            tr("Ошибка записи даты/времени. %1").arg(tr("Часы контроллера принимают даты с 2000 по 2099 год.")));
        return false;
    }
    QByteArray data;
    for (quint8 b : bytes)
        data.append(static_cast<char>(b));
    const QString error = DeviceAccess(connection).writeHoldingBytes(shortForm ? 182 : 256, data);
    if (!error.isEmpty()) {
        warn(tr("Ошибка"), tr("Ошибка записи даты/времени. %1").arg(error));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Document roads

bool Velkorn::saveOnExit()
{
    if (!project)
        return true;
    // The visible page may hold edits it has not yet stored into the project:
    // it stores them as before a save, so that the question sees them.
    if (!storeVisibleEdits())
        return false;
    if (!project->isModified())
        return true;
    const ProjectWatch asked(project);
    const QMessageBox::StandardButton answer = MessageSink::question(this, tr("Velkorns"),
        tr("Сохранить изменения в проекте перед закрытием?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The answer was about that project; a replacement that came meanwhile was
    // never asked about and must not be saved or dropped on its strength.
    if (!asked.same(project))
        return false;
    if (answer == QMessageBox::Yes) {
        qDebug() << "Yes was clicked";
        // A save that was cancelled or failed must not let the changes go.
        return storeProject();
    }
    if (answer == QMessageBox::No) {
        qDebug() << "No was clicked";
        return true;
    }
    qDebug() << "Cancel was clicked";
    return false;
}

bool Velkorn::closeProject()
{
    if (project) {
        if (!saveOnExit())
            return false;
        delete project;
        project = nullptr;
    }
    fileName.clear();
    return true;
}

bool Velkorn::newProject(int kind)
{
    const ProjectKind *registered = ProjectKinds::find(kind);
    if (!registered || !registered->create)
        return false;
    const auto create = registered->create;
    if (!closeProject())
        return false;
    project = create(this);
    showWorkspace();
    enableEEPROM(connection.isConnected(false));
    emit appearanceChanged();
    return true;
}

void Velkorn::on_newOstrelProject()
{
    newProject(4);
}

void Velkorn::on_newOstrel2Project()
{
    newProject(5);
}

void Velkorn::on_newBeeperProject()
{
    newProject(2);
}

void Velkorn::on_openFile()
{
    if (project && !saveOnExit())
        return;
    const ProjectWatch asked(project);
    const QString path = QFileDialog::getOpenFileName(this, tr("Выберите имя файла"),
        appSettings().value(lastPathKey).toString(), QStringLiteral("*.") + projectExtension);
    if (path.isEmpty())
        return;
    // A project that came while the dialog was open was not asked about.
    if (!asked.same(project))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    openFile(path);
    QApplication::restoreOverrideCursor();
}

void Velkorn::openRecentFile()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString path = action->data().toString();
    // The entry replaces the project like "Открыть..." does: only after the question.
    if (project && !saveOnExit())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    openFile(path);
    QApplication::restoreOverrideCursor();
}

QString Velkorn::decodeDocument(const QByteArray &bytes)
{
    QString text;
    if (QTextCodec *unicode = QTextCodec::codecForUtfText(bytes, nullptr)) {
        text = unicode->toUnicode(bytes);
    } else {
        // Documents written by older versions are in the Windows Cyrillic code
        // page; anything that is not valid UTF-8 is read as such.
        QTextCodec::ConverterState state;
        text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars > 0 || state.remainingChars > 0)
            text = QTextCodec::codecForName("CP1251")->toUnicode(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void Velkorn::openFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        updateRecentFiles(path, true);
        warn(tr("Ошибка"), tr("Ошибка открытия файла %1.\n %2").arg(path, file.errorString()));
        return;
    }
    appSettings().setValue(lastPathKey, QFileInfo(path).absolutePath());
    // The size is checked before anything is read; a file that reports no
    // size of its own (a pipe, a device) is still read no further than the limit.
    QByteArray bytes;
    qint64 size = file.size();
    if (size <= maxDocumentSize) {
        bytes = file.read(maxDocumentSize + 1);
        size = qMax(size, qint64(bytes.size()));
    }
    file.close();
    if (size > maxDocumentSize) {
        updateRecentFiles(path, true);
        const QLocale locale(QLocale::Russian, QLocale::Russia);
        const double mebibyte = 1024.0 * 1024.0;
        // Rounded up, so that a size just over the limit does not read as the limit.
        const double shown = std::ceil(size * 10.0 / mebibyte) / 10.0;
        warn(tr("Ошибка"),
            tr("Файл %1 не является документом проекта: его размер %2 МБ больше допустимых %3 МБ.")
                .arg(path, locale.toString(shown, 'f', 1), locale.toString(maxDocumentSize / mebibyte)));
        return;
    }
    QString text = decodeDocument(bytes);
    bytes = QByteArray();

    // Refuse what no project class can take before anything is replaced; only
    // the kind's own load builds a DOM of the document.
    const DocumentOutline outline = outlineDocument(text);
    if (!outline.valid) {
        updateRecentFiles(path, true);
        warn(tr("Ошибка"),
            tr("Файл %1 не является документом проекта: %2 (строка %3, столбец %4).")
                .arg(path, outline.error)
                .arg(outline.line)
                .arg(outline.column));
        return;
    }
    const int kind = kindOfType(outline.type);
    const ProjectKind *registered = ProjectKinds::find(kind);
    if (!registered || !registered->create) {
        updateRecentFiles(path, true);
        const QString title = projectKindTitle(kind);
        warn(tr("Ошибка"),
            title.isEmpty()
                ? tr("Файл %1 содержит проект неизвестного типа.").arg(path)
                : tr("Файл %1 содержит проект %2, который эта версия программы не поддерживает.").arg(path, title));
        return;
    }
    if (connection.isConnected(false) && connection.controllerKind() != kind) {
        warn(tr("Ошибка"),
            tr("Программа подключена к контроллеру %1, а в открываевом файле содержится контроллер %2.")
                .arg(projectKindTitle(connection.controllerKind()), projectKindTitle(kind)));
        return;
    }
    const ProjectKind entry = *registered;

    updateRecentFiles(path, false);
    delete project;
    project = nullptr;
    fileName = path;

    project = entry.create(this);
    // The hooks and the version warning let events run, in which the project
    // may be replaced: the steps below belong to the one opened here.
    const ProjectWatch opened(project);
    showWorkspace();
    if (!opened.same(project))
        return;
    project->loadXml(text);
    text.clear();
    runHook(kind, &ProjectKind::afterLoad, this);
    if (!opened.same(project))
        return;
    if (entry.warnsOldDocuments && project->fileVersion() < programVersion) {
        warn(tr("Внимание!!!"),
            tr("Файл был создан в версии программы %1.%2. Текущая версия %3.%4. В проекте могут "
               "быть некорректные данные.")
                .arg(project->fileVersion())
                .arg(project->fileBuild())
                .arg(programVersion)
                .arg(programBuild));
        if (!opened.same(project))
            return;
    }
    runHook(kind, &ProjectKind::afterOpen, this);
    if (!opened.same(project))
        return;
    project->markSaved();
    enableEEPROM(connection.isConnected(false));
    emit appearanceChanged();
}

void Velkorn::on_saveFile()
{
    if (!project)
        return;
    storeProject();
    emit appearanceChanged();
}

void Velkorn::on_saveAsFile()
{
    if (!project)
        return;
    saveAsRoad();
}

void Velkorn::saveProject()
{
    storeProject();
}

bool Velkorn::storeVisibleEdits()
{
    const ProjectWatch stored(project);
    runHook(project->kind(), &ProjectKind::beforeSave, this);
    return project && stored.same(project);
}

bool Velkorn::storeProject()
{
    if (!project)
        return false;
    if (!storeVisibleEdits())
        return false;
    if (fileName.isEmpty())
        return saveAsRoad();
    return writeDocument(fileName);
}

bool Velkorn::saveAsRoad()
{
    if (!project)
        return false;
    QFileDialog dialog(this, tr("Выберите имя файла"), appSettings().value(lastPathKey).toString(),
        tr("Velkorn document (*.%1)").arg(projectExtension));
    dialog.setDefaultSuffix(projectExtension);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const ProjectWatch named(project);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The name was chosen for that project, not for one that replaced it meanwhile.
    if (!named.same(project))
        return false;
    bool saved = false;
    if (accepted && !dialog.selectedFiles().isEmpty()) {
        const QString previous = fileName;
        fileName = dialog.selectedFiles().constFirst();
        saved = storeProject();
        // A name the project could not be written under is not its name.
        if (!saved)
            fileName = previous;
    }
    if (!fileName.isEmpty())
        appSettings().setValue(lastPathKey, QFileInfo(fileName).absolutePath());
    emit appearanceChanged();
    return saved;
}

bool Velkorn::writeDocument(const QString &path)
{
    // The saved state is taken only once the file is complete on disk.
    const QByteArray data = project->toXml().toUtf8();
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        error = file.errorString();
    else if (file.write(data) != data.size())
        error = file.errorString();
    else if (!file.commit())
        error = file.errorString();
    if (!error.isEmpty()) {
        file.cancelWriting();
        warn(tr("Ошибка"), tr("Не удалось сохранить проект в файл %1. %2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    project->markSaved();
    updateRecentFiles(path, false);
    return true;
}

void Velkorn::updateRecentFiles(const QString &path, bool remove)
{
    QStringList files = appSettings().value(recentFilesKey).toStringList();
    files.removeAll(path);
    if (!remove) {
        files.prepend(path);
        while (files.size() > maxRecentFiles)
            files.removeLast();
    }
    appSettings().setValue(recentFilesKey, files);
    updateRecentFileActions();
}

void Velkorn::updateRecentFileActions()
{
    const QStringList files = appSettings().value(recentFilesKey).toStringList();
    const int shown = qMin(files.size(), maxRecentFiles);
    for (int i = 0; i < shown; ++i) {
        const QString &path = files.at(i);
        recentFileActs[i]->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        recentFileActs[i]->setToolTip(path);
        recentFileActs[i]->setData(path);
        recentFileActs[i]->setVisible(true);
    }
    for (int i = shown; i < maxRecentFiles; ++i)
        recentFileActs[i]->setVisible(false);
}

// ---------------------------------------------------------------------------
// Print and About

void Velkorn::on_print()
{
    if (!project)
        return;
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    auto *preview = new QPrintPreviewDialog(
        &printer, this, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    connect(preview, &QPrintPreviewDialog::paintRequested, this, &Velkorn::printSlot);
    preview->exec();
    delete preview;
}

void Velkorn::printSlot(QPrinter *printer)
{
    if (!project || !printer)
        return;
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Millimeter);
    const QRect rect = printer->pageLayout().paintRectPoints();
    const double width = rect.right() - rect.left() + 1;
    const double height = rect.bottom() - rect.top() + 1;
    // The report is laid out for that sheet, one of its pages a sheet, and
    // printed scaled onto it; without a page size the document would get
    // margins and page numbers of its own.
    TextDocument document;
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(width, height));
    document.setHtml(project->htmlReport(width, height));
    document.print(printer);
}

void Velkorn::on_about()
{
    QMessageBox::information(this, tr("О программе"),
        QStringLiteral("Velkorn\nВерсия: %1.%2\nДата сборки: %3 Комит: %4 \nQt version: %5")
            .arg(programVersion)
            .arg(programBuild)
            .arg(QStringLiteral(__DATE__), QStringLiteral(VELKORN_REVISION), QStringLiteral(QT_VERSION_STR)));
}
