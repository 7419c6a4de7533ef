/*
 * Carries out single MODBUS requests and reports the outcome as a text. The register calls only
 * convert between 16-bit values and bytes and hand over to the byte calls; those and the coil
 * calls look for a port before a request object is built. The two file-local helpers then own that
 * object, execute it and take the text or data from it before it is deleted.
 */
#include "deviceaccess.h"

#include "connection.h"
#include "modbusdata.h"
#include "modbusstatus.h"
#include "qfuncreadcoil.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qfuncwritesinglecoil.h"
#include "qmbsyncport.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Runs the request once; the error text on failure, empty on success.
QString run(modb_lib::QMBFunction *function)
{
    std::unique_ptr<modb_lib::QMBFunction> owned(function);
    // The returned text is built before owned is destroyed, so the request can still be asked for
    // it.
    if (modb_lib::isFailure(owned->exec()))
        return owned->errorText();
    return QString();
}

// The same for a read, whose data goes to out on success only.
QString read(QFuncReadReg *function, QVector<quint8> *out)
{
    std::unique_ptr<QFuncReadReg> owned(function);
    if (modb_lib::isFailure(owned->exec()))
        return owned->errorText();
    // With a null out the exchange still runs and its error is reported; only the data is dropped.
    if (out)
        *out = owned->result();
    return QString();
}

} // namespace

modb_lib::QMBSyncPort *DeviceAccess::port() const
{
    // With a link set, its port counts even when null; there is no falling back to m_port.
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
    return read(QFuncReadHoldingReg::create(address(), start, static_cast<quint16>(count), port()), out);
}

QString DeviceAccess::readHoldingRegisters(int start, int count, QVector<quint16> *out) const
{
    QVector<quint8> bytes;
    const QString error = readHoldingBytes(start, count, &bytes);
    // On failure the caller's vector keeps its former contents.
    if (error.isEmpty() && out)
        *out = byteArrayToRegs(bytes);
    return error;
}

QString DeviceAccess::readCoils(int start, int count, QVector<quint8> *out) const
{
    if (!port())
        return notConnectedText();
    return read(QFuncReadCoil::create(address(), start, static_cast<quint16>(count), port()), out);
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
