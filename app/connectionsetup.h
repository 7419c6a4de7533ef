#pragma once

#include "connectionparameters.h"
#include "stackwidget.h"

class Connection;

namespace Ui {
class ConnectionSetup;
}

// The page on which the engineer chooses the serial port or the TCP gateway,
// searches the bus for controllers and gives a controller a new address. Its
// entries are kept in the settings file; the link reads them through the
// accessors whenever it creates a port.
class ConnectionSetup : public StackWidget, public ConnectionParameters
{
    Q_OBJECT

public:
    explicit ConnectionSetup(QWidget *parent = nullptr);
    ~ConnectionSetup() override;

    void loadPage() override;
    void savePage() override;
    void saveSettings();

    int address() const override;
    bool useTcpGateway() const override;
    QString gatewayIp() const override;
    int gatewayPort() const override;
    QString portName() const override;
    int timeout() const override;

    void searchControllers();
    void changeAddress();

    Ui::ConnectionSetup *ui = nullptr;

public slots:
    void connected(bool en);
    void on_searchControllersButton_clicked();
    void on_changeAddressButton_clicked();
    void on_checkBoxTCP_stateChanged(int arg1);

private:
    // The main window's link; null while the page has no main window.
    Connection *link() const;
    // Boxes about the link go on the main window (on the page without one).
    QWidget *boxParent();
};
