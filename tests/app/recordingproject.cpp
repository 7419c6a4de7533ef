/*
 * Stands in for a device's project by logging its operations and holding one text as its data.
 * toXml() puts that text into a document, and isModified() compares the result with the text last
 * taken as saved. Loading takes two steps: readValue() parses a document without needing a
 * project, and applyDocument() copies the parsed value into one. Device operations become register
 * requests over the main window's link.
 */
#include "recordingproject.h"

#include "deviceaccess.h"
#include "qwaitdialog.h"
#include "testlog.h"
#include "velkorn.h"

#include <QApplication>
#include <QDomDocument>

RecordingProject::RecordingProject(int kind, QObject *parent)
    : Project(parent)
    , m_kind(kind)
{
    // A new project starts unmodified; the tests make the changes they need.
    m_savedText = toXml();
}

QString RecordingProject::typeName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("lights");
    case 2:
        return QStringLiteral("beeper");
    case 4:
        return QStringLiteral("ostrel");
    case 5:
        return QStringLiteral("ostrel_zharv");
    default:
        return QStringLiteral("kind%1").arg(kind);
    }
}

QString RecordingProject::title()
{
    return Velkorn::projectKindTitle(m_kind);
}

void RecordingProject::log(const QString &what)
{
    testLog() << QStringLiteral("%1:%2").arg(m_kind).arg(what);
}

void RecordingProject::setDefaults()
{
    log(QStringLiteral("setDefaults"));
}

QString RecordingProject::toXml()
{
    QDomDocument doc(QStringLiteral("xml"));
    QDomElement root = doc.createElement(QStringLiteral("project"));
    root.setAttribute(QStringLiteral("version"), 4);
    root.setAttribute(QStringLiteral("build"), 15);
    root.setAttribute(QStringLiteral("type"), typeName(m_kind));
    doc.appendChild(root);
    QDomElement data = doc.createElement(QStringLiteral("data"));
    data.appendChild(doc.createTextNode(m_data));
    root.appendChild(data);
    return doc.toString(1);
}

namespace {

// Carries what readValue() found to applyDocument(), next to the version and build that the base
// type holds.
struct RecordingValue : DocumentValue
{
    QString data;
    QString text;
};

} // namespace

std::unique_ptr<DocumentValue> RecordingProject::readValue(int kind, const QDomDocument &document)
{
    testLog() << QStringLiteral("%1:readDocument").arg(kind);
    auto value = std::make_unique<RecordingValue>();
    const QDomElement root = document.documentElement();
    // A missing attribute counts as 4, but one that is present and not a number becomes 0, which
    // is what toInt() returns on failure.
    value->version = root.attribute(QStringLiteral("version"), QStringLiteral("4")).toInt();
    value->build = root.attribute(QStringLiteral("build"), QStringLiteral("15")).toInt();
    value->data = root.firstChildElement(QStringLiteral("data")).text();
    value->text = document.toString(1);
    return value;
}

bool RecordingProject::applyDocument(const DocumentValue &value)
{
    log(QStringLiteral("applyDocument"));
    // A value of another type is refused before any field changes, though the call is already in
    // the log.
    const auto *recorded = dynamic_cast<const RecordingValue *>(&value);
    if (!recorded)
        return false;
    // m_savedText stays as it was, so a load that changes the data leaves the project modified
    // until takeSavedState() gets the matching text.
    m_loadedText = recorded->text;
    m_fileVersion = recorded->version;
    m_fileBuild = recorded->build;
    m_data = recorded->data;
    return true;
}

void RecordingProject::takeSavedState(const QString &written)
{
    // The log calls this step "markSaved", not by the method's name.
    log(QStringLiteral("markSaved"));
    m_savedText = written;
}

bool RecordingProject::isModified()
{
    // Whole documents are compared, so putting the old data back makes the project unmodified
    // again.
    return toXml() != m_savedText;
}

bool RecordingProject::onConnected()
{
    log(QStringLiteral("onConnected"));
    return true;
}

void RecordingProject::noteWaitDialogs()
{
    if (!mainWindow)
        return;
    for (QWaitDialog *dialog : mainWindow->findChildren<QWaitDialog *>())
        m_waitDialogs << dialog->windowTitle() + (dialog->isVisible() ? QString() : QStringLiteral(" (hidden)"));
}

void RecordingProject::readFromDevice()
{
    log(QStringLiteral("readFromDevice"));
    noteWaitDialogs();
    QVector<quint16> values;
    // An empty error text means success. On an error, or any count but one value, m_value keeps
    // what it had.
    if (DeviceAccess(mainWindow->connection).readHoldingRegisters(100, 1, &values).isEmpty() && values.size() == 1)
        m_value = values.first();
}

bool RecordingProject::checkBeforeWrite()
{
    log(QStringLiteral("checkBeforeWrite"));
    return m_agreeToWrite;
}

bool RecordingProject::writeRegister(int reg, quint16 value)
{
    return DeviceAccess(mainWindow->connection).writeHoldingRegisters(reg, { value }).isEmpty();
}

void RecordingProject::writeToDevice()
{
    log(QStringLiteral("writeToDevice"));
    noteWaitDialogs();
    writeRegister(100, m_value);
}

bool RecordingProject::writeToEEPROM()
{
    log(QStringLiteral("writeToEEPROM"));
    return writeRegister(3840, 1);
}

bool RecordingProject::restoreFromEEPROM()
{
    log(QStringLiteral("restoreFromEEPROM"));
    return writeRegister(3840, 2);
}

QString RecordingProject::htmlReport(double pageWidth, double pageHeight)
{
    // Records each requested page size, so a test can see how often and with what dimensions a
    // report was asked for.
    m_reportSizes << qMakePair(pageWidth, pageHeight);
    return m_report.isEmpty() ? QStringLiteral("<p>report</p>") : m_report;
}
