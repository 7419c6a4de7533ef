#include "project.h"

#include "connection.h"
#include "deviceaccess.h"
#include "documentnumbers.h"
#include "documentoutline.h"
#include "velkorn.h"
#include "xmlparsingexception.h"

#include <QTextCodec>

Project::Project(QObject *parent)
    : QObject(parent)
    , mainWindow(qobject_cast<Velkorn *>(parent))
{
}

Project::~Project() = default;

bool Project::loadXml(const QString &text)
{
    QDomDocument document;
    if (!DocumentOutline::parse(text, &document))
        return false;
    return loadDocument(document, text);
}

QString Project::markSaved()
{
    const QString text = toXml();
    takeSavedState(text);
    return text;
}

void Project::takeSavedState(const QString &written)
{
    // The open road marks the project saved right after a load that was not
    // whole; that mark must not hide it.
    if (m_openMarkPending)
        m_openMarkPending = false;
    else
        m_loadIncomplete = false;
    savedXml = written;
}

bool Project::isModified()
{
    return m_loadIncomplete || toXml() != savedXml;
}

void Project::takeLoadedState(const QString &text, bool incomplete)
{
    savedXml = text;
    m_loadIncomplete = incomplete;
    m_openMarkPending = incomplete;
}

void Project::takeReadState(bool incomplete)
{
    m_loadIncomplete = incomplete;
    m_openMarkPending = false;
}

QString Project::htmlReport(double, double)
{
    return QString();
}

int Project::readIntAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    int value = 0;
    QStringList problems;
    if (!DocumentNumbers::intAttribute(element, name, defaultValue, &value, &problems))
        throw XMLParsingException(problems.constFirst());
    return value;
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
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
    }
    return QTextCodec::codecForName("CP1251")->toUnicode(bytes);
}
