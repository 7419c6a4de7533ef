/*
 * Tells whether a project has unsaved changes by comparing its freshly serialised text with the
 * text kept at the last save. A separate flag keeps it modified when a load or read left values
 * out, even if the texts match. Opening and saving both pass through takeSavedState, which sets
 * the text and clears the flag.
 */
#include "project.h"

#include "connection.h"
#include "deviceaccess.h"
#include "documentnumbers.h"
#include "documenttext.h"
#include "messagesink.h"
#include "velkorn.h"

#include <QTextCodec>

#include <utility>

Project::Project(QObject *parent)
    : QObject(parent)
    , mainWindow(qobject_cast<Velkorn *>(parent))
{
}

Project::~Project() = default;

void Project::warnDocumentProblems(QWidget *parent, const DocumentValue &value)
{
    // The text's problems are no refused values: they have their own preface.
    QStringList text;
    if (!value.textProblems.isEmpty())
        text.append(DocumentText::warning(value.textProblems));
    if (!value.problems.isEmpty())
        text.append(value.warning.isEmpty() ? DocumentNumbers::documentReadWarning(value.problems) : value.warning);
    if (text.isEmpty())
        return;
    MessageSink::problems(parent, text.join(QLatin1Char(' ')), value.textProblems + value.problems);
}

void Project::takeOpenedState(bool incomplete)
{
    // markSaved clears the flag through takeSavedState, so the flag is set after it; the other
    // order would forget an incomplete load.
    markSaved();
    m_loadIncomplete = incomplete;
}

QString Project::markSaved()
{
    const QString text = toXml();
    takeSavedState(text);
    return text;
}

void Project::takeSavedState(const QString &written)
{
    m_loadIncomplete = false;
    savedXml = written;
}

bool Project::isModified()
{
    return m_loadIncomplete || toXml() != savedXml;
}

void Project::takeReadState(const QStringList &problems)
{
    // savedXml stays untouched, so read values that differ from the saved text still count as
    // changes.
    m_loadIncomplete = !problems.isEmpty();
    m_readProblems = problems;
}

QStringList Project::takeReadProblems()
{
    return std::exchange(m_readProblems, QStringList());
}

QString Project::htmlReport(double, double)
{
    return QString();
}

QString Project::readTextRegisters(int start, int count)
{
    if (!mainWindow || !mainWindow->connection.m_port)
        return QString();
    QVector<quint8> data;
    if (!DeviceAccess(mainWindow->connection).readHoldingBytes(start, count, &data).isEmpty())
        return QString();
    QByteArray bytes;
    for (quint8 b : qAsConst(data)) {
        // Text ends at the first zero byte: 65, 66, 0, 67 gives "AB".
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
    }
    return QTextCodec::codecForName("CP1251")->toUnicode(bytes);
}
