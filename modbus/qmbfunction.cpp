/*
 * Runs one request from frame to parsed answer: the subclass builds and parses, the synchronous
 * port exchanges, and m_errorText keeps the failure text.
 */
#include "qmbfunction.h"

#include "qmbsyncport.h"

namespace modb_lib {

QMBFunction::QMBFunction(QMBPortMaster *port, QObject *parent)
    : QObject(parent)
    , m_port(port)
{
}

int QMBFunction::exec()
{
    // Null for a null port as well as for one of another type.
    auto *port = qobject_cast<QMBSyncPort *>(m_port);
    if (!port) {
        // Asked of a link that has no open port.
        m_errorText = QMBPort::tr("Ошибка открытия порта - ") + QMBPort::tr("порт не открыт");
        return mbsOpenError;
    }
    const QVector<quint8> request = makeRequest();
    // Returns before parseResponse(), so a text set by makeRequest() survives.
    if (request.isEmpty())
        return mbsRequestCheckError;
    QVector<quint8> answer;
    int status = port->TxRxMessage(request, &answer);
    // Takes status by reference and may turn a good exchange into a failure, as the coil read does
    // on a wrong byte count.
    parseResponse(status, answer);
    return status;
}

QString QMBFunction::errorText()
{
    return m_errorText;
}

QString QMBFunction::portStatusText(int status, int packetStatus) const
{
    return m_port ? m_port->statusText(status, QString(), packetStatus) : QString();
}

void QMBFunction::takeErrorText(int status, const QVector<quint8> &answer)
{
    if (status > 4)
        m_errorText = m_port->errorText(answer);
    else
        m_errorText.clear();
}

} // namespace modb_lib
