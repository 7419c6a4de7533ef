#pragma once

#include "connection.h"

#include <QDate>
#include <QDateTime>
#include <QMenu>
#include <QTime>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>

class QAction;
class QButtonGroup;
class QPrinter;
class QPushButton;
class Project;
class StackWidget;
class ConnectionSetup;
class ConnectWidget;
class Direction;
class Programm;
class Debuger;
class WeekPlane;
class Synchronization;
class BeeperConfig;
class BeeperSchedule;
class DeviceRoads;
class DocumentRoads;
class PageSet;
class RecentFiles;

namespace Ui {
class Velkorn;
}

// The program's one window: the top bar with the menu, the page buttons, the
// connection button, the clock and the indicator, and the page stack below.
// It owns the current project and the device link. Its document roads, the
// device roads without a wait dialog of their own, the recent files, the page
// set, the device clock and the printed report live in classes of their own;
// the window's slots and members forward to them.
class Velkorn : public QWidget
{
    Q_OBJECT

public:
    explicit Velkorn(QWidget *parent = nullptr);
    ~Velkorn() override;

    Project *project = nullptr;
    QButtonGroup *tabButtons = nullptr;
    Direction *directionPage = nullptr;
    Programm *lightsProgramPage = nullptr;
    Debuger *debugerPage = nullptr;
    WeekPlane *lightsSchedulePage = nullptr;
    Synchronization *synchronizationPage = nullptr;
    ConnectionSetup *connectionSetup = nullptr;
    Connection connection;
    ConnectWidget *connectWidget = nullptr;
    QString projectName;
    BeeperConfig *beeperConfig = nullptr;
    BeeperSchedule *beeperSchedule = nullptr;

    static QString projectKindTitle(int kind);
    static int projectKindOfDocument(const QString &text);

    // Page sets
    void switchToPage(StackWidget *page);
    QPushButton *addTabButton(const QString &text);
    QPushButton *addPage(StackWidget *page);
    // Adds a page to the stack with a button of the given caption that shows
    // it through the page switch (the kinds whose pages carry no title). A
    // page with a name (KindPages) is the one its selection slot shows.
    QPushButton *addPageWithCaption(StackWidget *page, const QString &caption, const QString &name = QString());
    // The page of the current set registered under the name; null when there is none.
    StackWidget *pageNamed(const QString &name) const;
    // Makes a page current without the page protocol (the beeper's first page).
    void setCurrentPage(QWidget *page);
    StackWidget *currentPage() const;

    // Documents
    bool closeProject();
    void openFile(const QString &path);
    void saveProject();
    void updateRecentFiles(const QString &path, bool remove);
    void updateRecentFileActions();
    QString currentFileName() const { return fileName; }
    // Replaces the project by a new one of the kind (the save question first);
    // false when the user cancelled or the kind is not built.
    bool newProject(int kind);

    // Device clock
    static QDateTime dateTimeFromBcd(const QVector<quint8> &bytes);
    static QVector<quint8> dateTimeToBcd(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm);
    // A failed read is named in a box, its text also in `error` where given.
    bool readDateTime(QDate &date, QTime &time, qint16 &timeZone, bool shortForm, QString *error = nullptr);
    bool writeDateTime(const QDate &date, const QTime &time, qint16 timeZone, bool shortForm);

    QMenu *mainMenuForTest() { return &mainMenu; }
    // The "Новый" entry of the kind; null when the kind offers none.
    QAction *newAction(int kind) const;

    // Called by the connection page after it has reconnected the link (address
    // change): a device of a kind that differs from the project's, or of a kind
    // the program cannot serve, is refused and the link closed.
    void checkConnectedKind();

signals:
    void appearanceChanged();

public slots:
    void on_newBeeperProject();
    void on_newOstrelProject();
    void on_newOstrel2Project();
    void on_saveFile();
    void on_openFile();
    void on_saveAsFile();
    void on_Connect();
    void on_Disconnect();
    void on_WriteToDevice();
    void on_WriteToEEPROM();
    void on_ResetFromEEPROM();
    void on_ReadFromDevice();
    void on_print();
    void on_about();
    void enableEEPROM(bool en);
    void updateAppearance();
    bool saveOnExit();
    bool isVisiblePage(QWidget *w);
    void selectDirectionsTab();
    void selectProgramsTab();
    void selectDebugTab();
    void selectWeekTab();
    void selectSyncTab();
    void selectConnectionTab();
    void selectBeeperConfigTab();
    void selectBeeperScheduleTab();
    void on_pushButton_File_clicked();
    void setClockTime();
    void showWorkspace();
    void printSlot(QPrinter *printer);
    void openRecentFile();

protected:
    void closeEvent(QCloseEvent *event) override;

public:
    Ui::Velkorn *ui = nullptr;
    QMenu mainMenu;
    QMenu *newMenu = nullptr;
    // The entries of "Новый", one for each registered kind that offers one.
    QList<QAction *> newActions;
    QAction *openAct = nullptr;
    QAction *saveAct = nullptr;
    QAction *saveAsAct = nullptr;
    QAction *connectAct = nullptr;
    QAction *disconnectAct = nullptr;
    QAction *writeAct = nullptr;
    QAction *readAct = nullptr;
    QAction *writeEEPROMAct = nullptr;
    QAction *resetEEPROMAct = nullptr;
    QAction *printAct = nullptr;
    QAction *aboutAct = nullptr;
    QString fileName;
    QTimer clockTimer;
    QMenu *recentFilesMenu = nullptr;
    QAction *recentFileActs[5] = {};

private:
    friend class DeviceRoads;
    friend class DocumentRoads;

    void createActions();
    QAction *makeAction(const QString &text, void (Velkorn::*slot)(), bool enabled = true);
    // Builds the "Новый" entries from the registered kinds.
    void updateNewMenu();
    // Refuses a device operation when the project is not of the connected device's kind.
    bool projectMatchesDevice();
    // A warning box on the window; a wait cursor is lifted while it shows.
    void warn(const QString &title, const QString &text);
    void inform(const QString &text);

    std::unique_ptr<PageSet> pages;
    std::unique_ptr<RecentFiles> recentFiles;
    std::unique_ptr<DocumentRoads> roads;
    std::unique_ptr<DeviceRoads> deviceRoads;
};
