#include "documentroads.h"

#include "devicekinds.h"
#include "documentoutline.h"
#include "documenttext.h"
#include "documentvalue.h"
#include "fileerrortext.h"
#include "filedialogmodel.h"
#include "globals.h"
#include "messagesink.h"
#include "project.h"
#include "projectkinds.h"
#include "projectwatch.h"
#include "recentfiles.h"
#include "tracecategories.h"
#include "velkorn.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>

#include <cmath>

#include <sys/stat.h>

namespace {

const QString lastPathKey = QStringLiteral("lastPath");

// What the path names when it is no regular file (after symbolic links): a
// document is only ever read from one. Opening a named pipe waits for a writer
// and reading a device may never end, so such a path is refused before it is
// opened. Empty for a regular file and for a path that cannot be looked at,
// which the open road reports when it fails to open it.
QString notARegularFile(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return DocumentRoads::tr("это папка");
    if (S_ISFIFO(st.st_mode))
        return DocumentRoads::tr("это именованный канал");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return DocumentRoads::tr("это устройство");
    if (S_ISSOCK(st.st_mode))
        return DocumentRoads::tr("это сокет");
    return DocumentRoads::tr("это не обычный файл");
}

// A write that the system cuts short (the disk filled up part-way) leaves the
// device without a reason; what is left is written again until it is all
// written or the system names why it cannot be.
bool writeWhole(QSaveFile &file, const QByteArray &data)
{
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

// The same for what waits in the write buffer: a flush is tried again only
// after one that wrote a part of it.
bool flushWhole(QSaveFile &file)
{
    qint64 left = file.bytesToWrite();
    while (!file.flush()) {
        if (file.bytesToWrite() == 0 || file.bytesToWrite() >= left)
            return false;
        left = file.bytesToWrite();
    }
    return true;
}

// The one filter of the open and save dialogs.
QString documentFilter()
{
    return DocumentRoads::tr("Документы Velkorn (*.%1)").arg(projectExtension);
}

// The kind of the document type; a kind this build does not serve is still
// named in the refusal.
int kindOfType(const QString &type)
{
    qCDebug(lcApp).noquote() << "Document type:" << type;
    return DeviceKinds::kindOfDocumentType(type);
}

} // namespace

DocumentRoads::DocumentRoads(Velkorn &window, RecentFiles &recentFiles)
    : m_window(window)
    , m_recentFiles(recentFiles)
{
}

int DocumentRoads::kindOfDocument(const QString &text)
{
    return kindOfType(DocumentOutline(text).type());
}

bool DocumentRoads::saveQuestion()
{
    Project *const project = m_window.project;
    if (!project)
        return true;
    // The visible page may hold edits it has not yet stored into the project:
    // it stores them as before a save, so that the question sees them.
    if (!storeVisibleEdits())
        return false;
    if (!project->isModified())
        return true;
    const ProjectWatch asked(project);
    const QMessageBox::StandardButton answer = MessageSink::question(&m_window, tr("Velkorns"),
        tr("Сохранить изменения в проекте перед закрытием?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The answer was about that project; a replacement that came meanwhile was
    // never asked about and must not be saved or dropped on its strength.
    if (!asked.same(m_window.project))
        return false;
    if (answer == QMessageBox::Yes) {
        qCDebug(lcApp) << "Yes was clicked";
        // A save that was cancelled or failed must not let the changes go.
        return store();
    }
    if (answer == QMessageBox::No) {
        qCDebug(lcApp) << "No was clicked";
        return true;
    }
    qCDebug(lcApp) << "Cancel was clicked";
    return false;
}

bool DocumentRoads::closeProject()
{
    if (m_window.project) {
        if (!saveQuestion())
            return false;
        delete m_window.project;
        m_window.project = nullptr;
    }
    m_window.fileName.clear();
    return true;
}

bool DocumentRoads::newProject(int kind)
{
    const ProjectKind *registered = ProjectKinds::find(kind);
    if (!registered || !registered->create)
        return false;
    const auto create = registered->create;
    if (!closeProject())
        return false;
    m_window.project = create(&m_window);
    m_window.showWorkspace();
    m_window.enableEEPROM(m_window.connection.isConnected(false));
    emit m_window.appearanceChanged();
    return true;
}

void DocumentRoads::open()
{
    if (m_window.project && !saveQuestion())
        return;
    const ProjectWatch asked(m_window.project);
    QFileDialog dialog(
        &m_window, tr("Выберите имя файла"), appSettings().value(lastPathKey).toString(), documentFilter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    FileDialogModel::install(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return;
    // A project that came while the dialog was open was not asked about.
    if (!asked.same(m_window.project))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    openFile(path);
    QApplication::restoreOverrideCursor();
}

void DocumentRoads::openRecent(const QString &path)
{
    // The entry replaces the project like "Открыть..." does: only after the question.
    if (m_window.project && !saveQuestion())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    openFile(path);
    QApplication::restoreOverrideCursor();
}

bool DocumentRoads::readDocument(const QString &path, DocumentText &text)
{
    // The path may come back from the recent files long after it was chosen:
    // what it names now is looked at first. It stays in the list, as the file
    // may be put back there.
    const QString notRegular = notARegularFile(path);
    if (!notRegular.isEmpty()) {
        m_window.warn(tr("Ошибка"), tr("Файл %1 не является документом проекта: %2.").arg(path, notRegular));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_recentFiles.update(path, true);
        m_window.warn(tr("Ошибка"), tr("Ошибка открытия файла %1.\n %2").arg(path, FileErrorText::of(file)));
        return false;
    }
    appSettings().setValue(lastPathKey, QFileInfo(path).absolutePath());
    // The size is checked before anything is read; a file that reports no
    // size of its own (a pipe, a device) is still read no further than the limit.
    QByteArray bytes;
    qint64 size = file.size();
    if (size <= DocumentOutline::maxSize) {
        bytes = file.read(DocumentOutline::maxSize + 1);
        size = qMax(size, qint64(bytes.size()));
    }
    file.close();
    if (size > DocumentOutline::maxSize) {
        m_recentFiles.update(path, true);
        const QLocale locale(QLocale::Russian, QLocale::Russia);
        const double mebibyte = 1024.0 * 1024.0;
        // Rounded up, so that a size just over the limit does not read as the limit.
        const double shown = std::ceil(size * 10.0 / mebibyte) / 10.0;
        m_window.warn(tr("Ошибка"),
            tr("Файл %1 не является документом проекта: его размер %2 МБ больше допустимых %3 МБ.")
                .arg(path, locale.toString(shown, 'f', 1), locale.toString(DocumentOutline::maxSize / mebibyte)));
        return false;
    }
    text = DocumentText::decode(bytes);
    return true;
}

void DocumentRoads::openFile(const QString &path)
{
    DocumentText decoded;
    if (!readDocument(path, decoded))
        return;

    // Everything that can refuse the document comes before the open project
    // is put away: the outline parses it, and the kind reads it into its
    // plain value.
    const DocumentOutline outline(decoded.text);
    if (!outline.isValid()) {
        m_recentFiles.update(path, true);
        m_window.warn(tr("Ошибка"),
            tr("Файл %1 не является документом проекта: %2 (строка %3, столбец %4).")
                .arg(path, outline.error())
                .arg(outline.line())
                .arg(outline.column()));
        return;
    }
    const int kind = kindOfType(outline.type());
    const ProjectKind *registered = ProjectKinds::find(kind);
    if (!registered || !registered->create || !registered->readDocument) {
        m_recentFiles.update(path, true);
        const QString title = DeviceKinds::title(kind);
        m_window.warn(tr("Ошибка"),
            title.isEmpty()
                ? tr("Файл %1 содержит проект неизвестного типа.").arg(path)
                : tr("Файл %1 содержит проект %2, который эта версия программы не поддерживает.").arg(path, title));
        return;
    }
    Connection &connection = m_window.connection;
    if (connection.isConnected(false) && connection.controllerKind() != kind) {
        m_window.warn(tr("Ошибка"),
            tr("Программа подключена к контроллеру %1, а в открываевом файле содержится контроллер %2.")
                .arg(DeviceKinds::title(connection.controllerKind()), DeviceKinds::title(kind)));
        return;
    }
    const ProjectKind entry = *registered;
    const std::unique_ptr<DocumentValue> value = entry.readDocument(outline.document());
    value->textProblems = decoded.problems;
    decoded = DocumentText();

    m_recentFiles.update(path, false);
    delete m_window.project;
    m_window.project = nullptr;
    m_window.fileName = path;
    m_window.project = entry.create(&m_window);
    // Building the pages, the hooks and the warnings let events run, in which
    // the project may be replaced: the steps below belong to the one opened here.
    Project *const project = m_window.project;
    const ProjectWatch opened(project);
    m_window.showWorkspace();
    if (!opened.same(m_window.project))
        return;
    const Taken taken = take(&m_window, project, kind, *value);
    if (taken == Taken::Gone)
        return;
    if (taken == Taken::Refused) {
        // A reader whose value the kind's project does not take is a fault of
        // the build: the document is refused and the new project stays as
        // "Новый" gives it, under no name.
        qCWarning(lcApp) << "The project of kind" << kind << "refused the value its reader gave";
        m_recentFiles.update(path, true);
        m_window.fileName.clear();
        m_window.enableEEPROM(connection.isConnected(false));
        emit m_window.appearanceChanged();
        m_window.warn(tr("Ошибка"), tr("Файл %1 содержит проект неизвестного типа.").arg(path));
        return;
    }
    m_window.enableEEPROM(connection.isConnected(false));
    emit m_window.appearanceChanged();
    // The pages show the new project behind the warnings.
    warnOpened(project, entry, *value);
}

DocumentRoads::Taken DocumentRoads::take(Velkorn *window, Project *project, int kind, const DocumentValue &value)
{
    if (!project->applyDocument(value))
        return Taken::Refused;
    // The hooks work on the window's project and pages; they let events run,
    // in which the project may be replaced.
    if (window && window->project == project) {
        const ProjectWatch opened(project);
        ProjectKinds::runHook(kind, &ProjectKind::afterLoad, window);
        if (!opened.same(window->project))
            return Taken::Gone;
        ProjectKinds::runHook(kind, &ProjectKind::afterOpen, window);
        if (!opened.same(window->project))
            return Taken::Gone;
    }
    project->takeOpenedState(!value.problems.isEmpty() || !value.textProblems.isEmpty());
    return Taken::Opened;
}

void DocumentRoads::warnOpened(Project *project, const ProjectKind &entry, const DocumentValue &value)
{
    const ProjectWatch opened(project);
    Project::warnDocumentProblems(&m_window, value);
    if (!opened.same(m_window.project))
        return;
    if (entry.warnsOldDocuments && value.version < programVersion) {
        m_window.warn(tr("Внимание!!!"),
            tr("Файл был создан в версии программы %1.%2. Текущая версия %3.%4. В проекте могут "
               "быть некорректные данные.")
                .arg(value.version)
                .arg(value.build)
                .arg(programVersion)
                .arg(programBuild));
    }
}

void DocumentRoads::save()
{
    if (!m_window.project)
        return;
    store();
    emit m_window.appearanceChanged();
}

void DocumentRoads::saveAs()
{
    if (!m_window.project)
        return;
    saveAsRoad();
}

bool DocumentRoads::storeVisibleEdits()
{
    const ProjectWatch stored(m_window.project);
    ProjectKinds::runHook(m_window.project->kind(), &ProjectKind::beforeSave, &m_window);
    return m_window.project && stored.same(m_window.project);
}

bool DocumentRoads::store()
{
    if (!m_window.project)
        return false;
    if (!storeVisibleEdits())
        return false;
    if (m_window.fileName.isEmpty())
        return saveAsRoad();
    return writeDocument(m_window.fileName);
}

bool DocumentRoads::saveAsRoad()
{
    if (!m_window.project)
        return false;
    QFileDialog dialog(
        &m_window, tr("Выберите имя файла"), appSettings().value(lastPathKey).toString(), documentFilter());
    dialog.setDefaultSuffix(projectExtension);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    FileDialogModel::install(dialog);
    const ProjectWatch named(m_window.project);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The name was chosen for that project, not for one that replaced it meanwhile.
    if (!named.same(m_window.project))
        return false;
    QString &fileName = m_window.fileName;
    bool saved = false;
    if (accepted && !dialog.selectedFiles().isEmpty()) {
        const QString previous = fileName;
        const QString chosen = dialog.selectedFiles().constFirst();
        // The next dialog opens where the user looked, whether or not the
        // project could be written there.
        appSettings().setValue(lastPathKey, QFileInfo(chosen).absolutePath());
        fileName = chosen;
        saved = store();
        // A name the project could not be written under is not its name.
        if (!saved)
            fileName = previous;
    } else if (!fileName.isEmpty()) {
        appSettings().setValue(lastPathKey, QFileInfo(fileName).absolutePath());
    }
    emit m_window.appearanceChanged();
    return saved;
}

bool DocumentRoads::writeDocument(const QString &path)
{
    // The saved state is taken only once the file is complete on disk.
    const QString text = m_window.project->toXml();
    const QByteArray data = text.toUtf8();
    QSaveFile file(path);
    QString error;
    // A small document stays in the write buffer until the commit, and the
    // commit takes no notice of a failure to flush it: it would put a short
    // file in place of the original. So the flush is checked on its own, and
    // a document that did not reach the temporary file whole is never committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        error = FileErrorText::of(file);
    else if (!writeWhole(file, data) || !flushWhole(file))
        error = FileErrorText::of(file);
    else if (!file.commit())
        error = FileErrorText::of(file);
    if (!error.isEmpty()) {
        // Drops the temporary file; the original stays as it was.
        file.cancelWriting();
        m_window.warn(
            tr("Ошибка"), tr("Не удалось сохранить проект в файл %1. %2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    m_window.project->takeSavedState(text);
    m_recentFiles.update(path, false);
    return true;
}
