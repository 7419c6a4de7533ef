#include "project.h"

#include "connection.h"
#include "qfuncreadholdingreg.h"
#include "qmbsyncport.h"
#include "velkorn.h"
#include "xmlparsingexception.h"

#include <QDebug>
#include <QTextCodec>

#include <memory>

Project::Project(QObject *parent) : QObject(parent), mainWindow(qobject_cast<Velkorn *>(parent)) { }

Project::~Project() = default;

QString Project::htmlReport(double, double)
{
    return QString();
}

int Project::readIntAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    const QString text = element.hasAttribute(name) ? element.attribute(name) : QString::number(defaultValue);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) {
        qDebug().noquote() << "Error while reading attribute " + name;
        throw XMLParsingException(tr("Ошибка чтения атрибута ") + name);
    }
    return value;
}

QString Project::readTextRegisters(int start, int count)
{
    if (!mainWindow || !mainWindow->connection.m_port)
        return QString();
    Connection &link = mainWindow->connection;
    std::unique_ptr<QFuncReadHoldingReg> func(
        QFuncReadHoldingReg::create(link.m_address, start, static_cast<quint16>(count), link.m_port));
    if (func->exec() != 0)
        return QString();
    QByteArray bytes;
    for (quint8 b : func->result()) {
        if (b == 0)
            break;
        bytes.append(static_cast<char>(b));
    }
    return QTextCodec::codecForName("CP1251")->toUnicode(bytes);
}
