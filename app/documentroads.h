#pragma once

#include <QCoreApplication>
#include <QString>

class DocumentText;
class DocumentValue;
class Project;
class RecentFiles;
struct ProjectKind;
class Velkorn;

// The window's document roads: a new project, opening a document (through the
// dialog or from the recent files), saving it under its name or a new one, and
// the save question before the project is closed or replaced. They work on the
// window's project and file name, keep the last folder and the recent files in
// the settings, and run the kind's hooks at their places.
class DocumentRoads
{
    Q_DECLARE_TR_FUNCTIONS(DocumentRoads)

public:
    DocumentRoads(Velkorn &window, RecentFiles &recentFiles);

    // The save question: true when the project may go (there is none, it has
    // no changes, it was saved, or the user let the changes go).
    bool saveQuestion();
    // Deletes the project after the save question; false when it stays.
    bool closeProject();
    // Replaces the project by a new one of the kind (the save question first);
    // false when the user cancelled or the kind is not built.
    bool newProject(int kind);

    // "Открыть...": the save question, the file dialog, then the document.
    void open();
    // A recent file's entry: the save question, then the document.
    void openRecent(const QString &path);
    // Opens the document as the project of its kind, replacing the current
    // one without asking; a file that is no document of a built kind, or one
    // of another kind than the connected device, is refused with a warning.
    void openFile(const QString &path);

    // "Сохранить": under the file name, or the save dialog when there is none.
    void save();
    // "Сохранить как...".
    void saveAs();
    // The save road with its outcome: false when nothing was written.
    bool store();

    // The kind of a document text, read from its root's "type" attribute; 0
    // when the text is no document or its type names no kind.
    static int kindOfDocument(const QString &text);

    // How a project took the value the kind's reader gave of a document.
    enum class Taken { Opened, Refused, Gone };
    // The open's last step, once the value is read and the project that
    // takes it stands: the project applies the value (Refused when it does
    // not take it), the kind's hooks run when it is the window's project,
    // and it takes the opened state, modified when the value names problems.
    // Gone when the project was replaced meanwhile. The warnings are the
    // caller's.
    static Taken take(Velkorn *window, Project *project, int kind, const DocumentValue &value);

private:
    // Reads and decodes the document file, refusing a path that names no
    // regular file, a file that cannot be read or one too large for a project;
    // false after the refusal.
    bool readDocument(const QString &path, DocumentText &text);
    // The warnings of an open, once the pages show the opened project: the
    // values the document did not give as the project holds them, then an
    // older program version.
    void warnOpened(Project *project, const ProjectKind &entry, const DocumentValue &value);
    // The kind's preparation of a save (the visible page stores its edits into
    // the project); false when the project went or was replaced meanwhile.
    bool storeVisibleEdits();
    bool saveAsRoad();
    bool writeDocument(const QString &path);

    Velkorn &m_window;
    RecentFiles &m_recentFiles;
};
