#include "deviceaccess.h"

#include "connection.h"
#include "modbusdata.h"
#include "qfuncreadcoil.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qfuncwritesinglecoil.h"
#include "qmbsyncport.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Runs the request once; the error text on failure, empty on success.
template <typename Func> QString run(Func *function)
{
    std::unique_ptr<Func> owned(function);
    if (DeviceAccess::failed(owned->exec()))
        return owned->errorText();
    return QString();
}

} // namespace

modb_lib::QMBSyncPort *DeviceAccess::port() const
{
    return m_link ? m_link->m_port : m_port;
}

int DeviceAccess::address() const
{
    return m_link ? m_link->m_address : m_address;
}

QString DeviceAccess::notConnectedText()
{
    return QCoreApplication::translate("Connection", "Необходимо подключиться к контроллеру.");
}

QString DeviceAccess::readHoldingBytes(int start, int count, QVector<quint8> *out) const
{
    if (!port())
        return notConnectedText();
    std::unique_ptr<QFuncReadHoldingReg> func(
        QFuncReadHoldingReg::create(address(), start, static_cast<quint16>(count), port()));
    if (failed(func->exec()))
        return func->errorText();
    if (out)
        *out = func->result();
    return QString();
}

QString DeviceAccess::readHoldingRegisters(int start, int count, QVector<quint16> *out) const
{
    QVector<quint8> bytes;
    const QString error = readHoldingBytes(start, count, &bytes);
    if (error.isEmpty() && out)
        *out = byteArrayToRegs(bytes);
    return error;
}

QString DeviceAccess::readCoils(int start, int count, QVector<quint8> *out) const
{
    if (!port())
        return notConnectedText();
    std::unique_ptr<QFuncReadCoil> func(QFuncReadCoil::create(address(), start, static_cast<quint16>(count), port()));
    if (failed(func->exec()))
        return func->errorText();
    if (out)
        *out = func->result();
    return QString();
}

QString DeviceAccess::writeHoldingRegisters(int start, const QVector<quint16> &values) const
{
    return writeHoldingBytes(start, regsToByteArray(values));
}

QString DeviceAccess::writeHoldingBytes(int start, const QByteArray &data) const
{
    if (!port())
        return notConnectedText();
    return run(QFuncWriteHoldingReg::create(address(), start, data, false, port()));
}

QString DeviceAccess::writeCoil(int coil, int value) const
{
    if (!port())
        return notConnectedText();
    return run(QFuncWriteSingleCoil::create(address(), coil, value, port()));
}
