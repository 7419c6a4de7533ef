#include "velkorn.h"

#include "project.h"
#include "stackwidget.h"

Velkorn::Velkorn(QWidget *parent) : QWidget(parent), connection(this) { }
Velkorn::~Velkorn() = default;
QString Velkorn::projectKindTitle(int) { return QString(); }
int Velkorn::projectKindOfDocument(const QString &) { return 0; }
void Velkorn::switchToPage(StackWidget *) { }
QPushButton *Velkorn::addTabButton(const QString &) { return nullptr; }
QPushButton *Velkorn::addPage(StackWidget *) { return nullptr; }
QPushButton *Velkorn::addPageWithCaption(StackWidget *, const QString &) { return nullptr; }
void Velkorn::setCurrentPage(QWidget *) { }
StackWidget *Velkorn::currentPage() const { return nullptr; }
bool Velkorn::closeProject() { return true; }
void Velkorn::openFile(const QString &) { }
void Velkorn::saveProject() { }
void Velkorn::updateRecentFiles(const QString &, bool) { }
void Velkorn::updateRecentFileActions() { }
bool Velkorn::newProject(int) { return false; }
QDateTime Velkorn::dateTimeFromBcd(const QVector<quint8> &) { return QDateTime(); }
QVector<quint8> Velkorn::dateTimeToBcd(const QDate &, const QTime &, qint16, bool) { return {}; }
bool Velkorn::readDateTime(QDate &, QTime &, qint16 &, bool) { return false; }
bool Velkorn::writeDateTime(const QDate &, const QTime &, qint16, bool) { return false; }
void Velkorn::on_newBeeperProject() { }
void Velkorn::on_newOstrelProject() { }
void Velkorn::on_newOstrel2Project() { }
void Velkorn::on_saveFile() { }
void Velkorn::on_openFile() { }
void Velkorn::on_saveAsFile() { }
void Velkorn::on_Connect() { }
void Velkorn::on_Disconnect() { }
void Velkorn::on_WriteToDevice() { }
void Velkorn::on_WriteToEEPROM() { }
void Velkorn::on_ResetFromEEPROM() { }
void Velkorn::on_ReadFromDevice() { }
void Velkorn::on_print() { }
void Velkorn::on_about() { }
void Velkorn::enableEEPROM(bool) { }
void Velkorn::updateAppearance() { }
bool Velkorn::saveOnExit() { return true; }
bool Velkorn::isVisiblePage(QWidget *) { return false; }
void Velkorn::selectDirectionsTab() { }
void Velkorn::selectProgramsTab() { }
void Velkorn::selectDebugTab() { }
void Velkorn::selectWeekTab() { }
void Velkorn::selectSyncTab() { }
void Velkorn::selectConnectionTab() { }
void Velkorn::selectBeeperConfigTab() { }
void Velkorn::selectBeeperScheduleTab() { }
void Velkorn::on_pushButton_File_clicked() { }
void Velkorn::setClockTime() { }
void Velkorn::showWorkspace() { }
void Velkorn::printSlot(QPrinter *) { }
void Velkorn::openRecentFile() { }
void Velkorn::closeEvent(QCloseEvent *event) { QWidget::closeEvent(event); }
