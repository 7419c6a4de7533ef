#pragma once

#include "modbusstatus.h"

#include <QObject>
#include <QVector>

namespace modb_lib {

class QMBPortMaster;

// One MODBUS request: builds its frame, runs it on the link's synchronous port,
// parses the answer and keeps the results and the text of a failure.
class QMBFunction : public QObject
{
    Q_OBJECT

public:
    QMBFunction(QMBPortMaster *port, QObject *parent);

    virtual QVector<quint8> makeRequest() = 0;
    virtual void parseResponse(int &status, const QVector<quint8> &answer) = 0;
    virtual int exec();
    virtual QString errorText();

protected:
    QString portStatusText(int status, int packetStatus) const;
    // The port's text after a failed exchange with this answer, none after a good one.
    void takeErrorText(int status, const QVector<quint8> &answer);

    QMBPortMaster *m_port;
    QString m_errorText;
};

} // namespace modb_lib
