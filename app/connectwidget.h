#pragma once

#include <QWidget>

class Velkorn;

namespace Ui {
class ConnectWidget;
}

// The indicator at the right end of the top bar: what the link is connected
// to (port, address and firmware, or gateway and firmware).
class ConnectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectWidget(QWidget *parent = nullptr);
    ~ConnectWidget() override;

    QString portName;
    int slaveAddress = -1;
    QString versionText;
    qint64 serialNumber = 0;
    bool linkUp = false;
    quint32 gatewayIp = 0;
    int gatewayPort = 0;
    Ui::ConnectWidget *ui = nullptr;
    Velkorn *mainWindow = nullptr;

    // The text shown and the resource path of the status image shown.
    QString text() const;
    QString imagePath() const { return m_imagePath; }

public slots:
    void connected(bool en);
    void updateArrearance(bool useSN);
    void updateArrearance();

private:
    QString m_imagePath;
};
