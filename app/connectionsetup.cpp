#include "connectionsetup.h"

ConnectionSetup::ConnectionSetup(QWidget *parent) : StackWidget(parent) { }
ConnectionSetup::~ConnectionSetup() = default;
void ConnectionSetup::loadPage() { }
void ConnectionSetup::savePage() { }
void ConnectionSetup::saveSettings() { }
int ConnectionSetup::address() const { return 247; }
bool ConnectionSetup::useTcpGateway() const { return false; }
QString ConnectionSetup::gatewayIp() const { return QString(); }
int ConnectionSetup::gatewayPort() const { return 502; }
QString ConnectionSetup::portName() const { return QString(); }
int ConnectionSetup::timeout() const { return 300; }
void ConnectionSetup::searchControllers() { }
void ConnectionSetup::changeAddress() { }
void ConnectionSetup::connected(bool) { }
void ConnectionSetup::on_searchControllersButton_clicked() { }
void ConnectionSetup::on_changeAddressButton_clicked() { }
void ConnectionSetup::on_checkBoxTCP_stateChanged(int) { }
