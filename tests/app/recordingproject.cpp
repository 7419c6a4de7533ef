#include "recordingproject.h"

#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qmbsyncport.h"
#include "qwaitdialog.h"
#include "testlog.h"
#include "velkorn.h"

#include <QApplication>
#include <QDomDocument>

#include <memory>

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

bool RecordingProject::loadXml(const QString &text)
{
    log(QStringLiteral("loadXml"));
    m_loadedText = text;
    QDomDocument doc;
    if (!doc.setContent(text))
        return false;
    const QDomElement root = doc.documentElement();
    m_fileVersion = root.attribute(QStringLiteral("version"), QStringLiteral("4")).toInt();
    m_fileBuild = root.attribute(QStringLiteral("build"), QStringLiteral("15")).toInt();
    m_data = root.firstChildElement(QStringLiteral("data")).text();
    return true;
}

QString RecordingProject::markSaved()
{
    log(QStringLiteral("markSaved"));
    m_savedText = toXml();
    return m_savedText;
}

bool RecordingProject::isModified()
{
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
    Connection &link = mainWindow->connection;
    std::unique_ptr<QFuncReadHoldingReg> func(QFuncReadHoldingReg::create(link.m_address, 100, 1, link.m_port));
    if (func->exec() == 0 && func->result().size() == 2)
        m_value = static_cast<quint16>(func->result().at(0) << 8 | func->result().at(1));
}

bool RecordingProject::checkBeforeWrite()
{
    log(QStringLiteral("checkBeforeWrite"));
    return m_agreeToWrite;
}

void RecordingProject::writeRegister(int reg, quint16 value)
{
    Connection &link = mainWindow->connection;
    QByteArray data;
    data.append(static_cast<char>(value >> 8));
    data.append(static_cast<char>(value & 0xFF));
    std::unique_ptr<QFuncWriteHoldingReg> func(
        QFuncWriteHoldingReg::create(link.m_address, reg, data, false, link.m_port));
    func->exec();
}

void RecordingProject::writeToDevice()
{
    log(QStringLiteral("writeToDevice"));
    noteWaitDialogs();
    writeRegister(100, m_value);
}

void RecordingProject::writeToEEPROM()
{
    log(QStringLiteral("writeToEEPROM"));
    writeRegister(3840, 1);
}

void RecordingProject::restoreFromEEPROM()
{
    log(QStringLiteral("restoreFromEEPROM"));
    writeRegister(3840, 2);
}

QString RecordingProject::htmlReport(double pageWidth, double pageHeight)
{
    m_reportSizes << qMakePair(pageWidth, pageHeight);
    return m_report.isEmpty() ? QStringLiteral("<p>report</p>") : m_report;
}
